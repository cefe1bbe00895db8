/*
 * Operates the pick list and filter dialogs behind cBase with mouse clicks on their widgets, then
 * checks what reaches the caller. A test registers a ScopedHandler for the form type before it
 * calls the picker; when the dialog opens, the handler inspects it, clicks, and closes it by a
 * button, after which the picker returns. MatchDef travels both ways, taking in a prompt or
 * current code and bringing back the chosen code and text. Filters work the same way but append
 * their choice to a cConditions list, while the code-to-text methods open no dialog.
 */
#include "BaseFixture.h"
#include "cConditions.h"
#include "modDBMain.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmMultiMatch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

// Sends press and release events as a user would, so a disabled button does not react.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// List rows are not widgets, so the click goes to the viewport at the centre of the row's
// rectangle. A null item, as RowOf gives for an unknown code, fails here; the ASSERT leaves only
// this helper and the caller runs on.
void ClickItem(QTreeWidget* list, QTreeWidgetItem* item)
{
    ASSERT_TRUE(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The offered rows of the pick list as "code|text", sorted.
QStringList Offered(const frmMatchList& frm)
{
    QStringList rows;
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = frm.lvList->topLevelItem(i);
        // The code is taken from the item's data role, which works even while the code column is
        // hidden.
        rows << r->data(0, frmMatchList::CodeRole).toString() + u'|' + r->text(1);
    }
    // Makes the comparison independent of the display order. The order is that of strings, so 22
    // comes before 4, and the expected lists must be written that way.
    rows.sort();
    return rows;
}

QTreeWidgetItem* RowOf(const frmMatchList& frm, const QString& code)
{
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
        if (frm.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == code)
            return frm.lvList->topLevelItem(i);
    return nullptr;
}

class Pickers : public BaseTest
{
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        // Stops when the base set-up has failed fatally; its ASSERT does not end this function.
        if (HasFatalFailure())
            return;
        // Titles of two types and provinces of two countries are needed so that a picker which
        // ignored its filter would offer a row too many.
        Run({
            "INSERT INTO BTITL (TITID, STEXT, TYPTT) VALUES (1, 'Sig.', 'P'), (2, 'Spett.', 'D'), (3, 'Dott.', 'P')",
            "INSERT INTO BLAND (LANID, MTEXT) VALUES ('DE', 'Germania')",
            "INSERT INTO BREGI (REGID, STEXT, MTEXT, LANID) VALUES ('MI', 'MI', 'Milano', 'IT'), "
            "('GE', 'GE', 'Genova', 'IT'), ('BY', 'BY', 'Baviera', 'DE')",
            "INSERT INTO MCIVA (IVAID, IVAVL, LTEXT) VALUES ('22', 22, 'Aliquota ordinaria'), ('4', 4, 'Ridotta')",
            "INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (1, 'RB30', 'Ricevuta bancaria 30 gg'), "
            "(2, 'RD', 'Rimessa diretta')",
            "INSERT INTO CPACK (PAKID, STEXT, MTEXT) VALUES (1, 'Scatole', 'Scatole di cartone')",
            "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('KG', 'P', 'Chilogrammi')",
        });
        // Without an editable line setEditText has no effect, and the tests could neither preset
        // the text nor see it change.
        combo.setEditable(true);
    }

    QComboBox combo;
};

TORVIK_ON_BOTH_BACKENDS(Pickers);

using PickCall = std::function<bool(cBase&, MatchDef&, QWidget*)>;

// One picker call with the prompt and rows it must offer, the code to click, and the text that
// must then stand in both the MatchDef and the control.
struct PickCase
{
    const char* what;
    PickCall call;
    const char* prompt;
    QStringList offered;
    const char* pick;
    const char* text;
};

TEST_P(Pickers, EachPickerOffersItsTableUnderItsPromptAndWritesTheChoice)
{
    // An empty filter offers the whole table, whereas the country picker offers everything
    // whatever its text argument says. The offered text is not always the same column: payments
    // show MTEXT, while packaging shows STEXT, so Scatole appears and not Scatole di cartone.
    const PickCase cases[] = {
        {"units of a type", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetUnitValue(d, "T", c); },
         "Seleziona Unità di misura", {"GIO|Giorni", "MIN|Minuti"}, "MIN", "Minuti"},
        {"every unit", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetUnitValue(d, "", c); },
         "Seleziona Unità di misura", {"GIO|Giorni", "KG|Chilogrammi", "MIN|Minuti", "NUM|Numero", "PZ|Pezzi"}, "KG",
         "Chilogrammi"},
        {"VAT", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetGIVA(d, c); }, "Seleziona Codice IVA",
         {"22|Aliquota ordinaria", "4|Ridotta"}, "4", "Ridotta"},
        {"titles of a type", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetTitleCode(d, "P", c); },
         "Seleziona Intestazione ", {"1|Sig.", "3|Dott."}, "3", "Dott."},
        {"every title", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetTitleCode(d, "", c); },
         "Seleziona Intestazione ", {"1|Sig.", "2|Spett.", "3|Dott."}, "2", "Spett."},
        {"countries", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetLandCode(d, "ignorato", c); },
         "Seleziona Paese ", {"DE|Germania", "IT|Italia"}, "DE", "Germania"},
        {"provinces of a country", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetRegionCode(d, "IT", c); },
         "Seleziona Provincia ", {"GE|GE", "MI|MI"}, "MI", "MI"},
        {"every province", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetRegionCode(d, "", c); },
         "Seleziona Provincia ", {"BY|BY", "GE|GE", "MI|MI"}, "BY", "BY"},
        {"payments", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetPaymentCode(d, c); },
         "Seleziona condizione di pagamento", {"1|Ricevuta bancaria 30 gg", "2|Rimessa diretta"}, "2",
         "Rimessa diretta"},
        {"packaging", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetPackCode(d, c); },
         "Seleziona aspetto dei beni", {"1|Scatole"}, "1", "Scatole"},
        {"transport reasons", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetTRReasonCode(d, c); },
         "Seleziona causale trasporto", {"1|Vendita", "2|Conto lavorazione"}, "2", "Conto lavorazione"},
        {"supply types", [](cBase& b, MatchDef& d, QWidget* c) { return b.GetTAppCode(d, c); },
         "Seleziona Tipo approviggionamento",
         {"AQ|Acquisto", "CL|Conto lavoro", "CT|Conto terzi", "ND|Nessuno", "PR|Produzione"}, "CL", "Conto lavoro"},
    };
    for (const PickCase& c : cases) {
        // A fresh one for each case, because a prompt left over from the previous picker would be
        // kept.
        MatchDef def;
        // The checks inside the handler run only if the dialog opens; this flag makes a dialog
        // that never appeared a failure.
        bool shown = false;
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
            shown = true;
            EXPECT_EQ(frm.windowTitle(), QStringLiteral("Selezione singola")) << c.what;
            EXPECT_EQ(frm.lblSubTitle->text(), QString::fromUtf8(c.prompt)) << c.what;
            EXPECT_EQ(Offered(frm), c.offered) << c.what;
            ClickItem(frm.lvList, RowOf(frm, QString::fromUtf8(c.pick)));
            Click(frm.cmdOk);
        });
        // Clears the text of the previous case, so that a match afterwards proves this picker
        // wrote it.
        combo.setEditText(QString());
        EXPECT_TRUE(c.call(*base, def, &combo)) << c.what;
        EXPECT_TRUE(shown) << c.what;
        EXPECT_EQ(def.sCode, QString::fromUtf8(c.pick)) << c.what;
        EXPECT_EQ(def.sText, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(def.sSubTitle, QString::fromUtf8(c.prompt)) << c.what;
        // The dialog showed its title although this field stays empty, so the title is supplied
        // without being written back to the caller.
        EXPECT_TRUE(def.sCaption.isEmpty());
        EXPECT_EQ(def.iPicMode, 1);
        EXPECT_EQ(def.lPicIndex, 2);
        EXPECT_TRUE(def.bShowPic);
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(Pickers, ACallersPromptIsKeptAndTheCurrentCodePreselected)
{
    MatchDef def;
    // Differs from the picker's own prompt in the small i and the missing final blank, so the
    // check can tell which one was used.
    def.sSubTitle = QStringLiteral("Seleziona intestazione");
    def.sCode = QStringLiteral("2");
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
        EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona intestazione"));
        // Leaves only the handler when it fails, but guards the dereference in the next line.
        ASSERT_TRUE(frm.SelectedRow());
        EXPECT_EQ(frm.SelectedRow()->text(1), QStringLiteral("Spett."));
        // Sorted by text, the codes hidden.
        EXPECT_EQ(frm.lvList->topLevelItem(0)->text(1), QStringLiteral("Dott."));
        EXPECT_EQ(frm.lvList->columnWidth(0), 0);
        // Accepted without a click on a row, so the code that returns is the preselected one.
        Click(frm.cmdOk);
    });
    // The control is optional: with null the choice comes back through def alone.
    EXPECT_TRUE(base->GetTitleCode(def, "", nullptr));
    EXPECT_EQ(def.sSubTitle, QStringLiteral("Seleziona intestazione"));
    // After the call def also tells where the choice came from: the table, its code field and its
    // text field.
    EXPECT_EQ(def.sSource, QStringLiteral("BTITL"));
    EXPECT_EQ(def.sCodeField, QStringLiteral("TITID"));
    EXPECT_EQ(def.sTextField, QStringLiteral("stext"));
    EXPECT_TRUE(def.bTextOnly);
    EXPECT_EQ(def.sCode, QStringLiteral("2"));
}

TEST_P(Pickers, CancelChangesNothingAndRemovingWritesTheDeletedMark)
{
    MatchDef def;
    def.sCode = QStringLiteral("1");
    def.sText = QStringLiteral("Sig.");
    combo.setEditText(QStringLiteral("Sig."));
    {
        // The inner block ends this handler before the second one for the same form type is
        // registered below.
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
            // Another row is selected first, so the test shows that Cancel drops a real choice and
            // not merely that nothing was picked.
            ClickItem(frm.lvList, RowOf(frm, "2"));
            Click(frm.cmdCancel);
        });
        EXPECT_FALSE(base->GetTitleCode(def, "", &combo));
    }
    EXPECT_EQ(def.sCode, QStringLiteral("1"));
    EXPECT_EQ(def.sText, QStringLiteral("Sig."));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Sig."));

    // Removing counts as a choice and returns true. Callers must therefore expect true together
    // with an empty code, and the mark in place of a text.
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) { Click(frm.cmdDel); });
    EXPECT_TRUE(base->GetTitleCode(def, "", &combo));
    EXPECT_EQ(def.sCode, QString());
    EXPECT_EQ(def.sText, QStringLiteral("#Eliminato#"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("#Eliminato#"));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Pickers, AnEmptyTableIsSaidAndOpensNoList)
{
    MatchDef def;
    combo.setEditText(QStringLiteral("prima"));
    // Registered only to fail: with no rows to offer, the picker must stop before it opens the
    // dialog.
    modModal::ScopedHandler<frmMatchList> h([&](frmMatchList&) { ADD_FAILURE() << "the list opened"; });
    // The result is the same false as after Cancel; what sets the two apart is the message, which
    // quotes the picker's prompt.
    EXPECT_FALSE(base->GetTRTypeCode(def, &combo));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Non esistono valori relativi a: 'Seleziona mezzo di trasporto'"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
    EXPECT_EQ(combo.currentText(), QStringLiteral("prima"));
}

using CodeText = QString (cBase::*)(const QString&, QWidget*);

TEST_P(Pickers, CodeTextsAnswerNotAssignedForZeroAndWriteOnlyAFoundText)
{
    // SetUp leaves this table alone, since the test of the empty list relies on finding nothing in
    // it.
    DB().Exec(QStringLiteral("INSERT INTO CTRAD (TRAID, STEXT, MTEXT) VALUES (1, 'Vettore', 'A mezzo vettore')"));
    DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (3, 'SN', NULL)"));
    // The last field says whether the control receives the answer or keeps the text it had.
    const struct
    {
        CodeText member;
        const char* code;
        const char* text;
        bool written;
    } cases[] = {
        {&cBase::GetPaymentText, "0", "Non attribuito", true},
        {&cBase::GetPaymentText, "", "", false},
        {&cBase::GetPaymentText, "99", "", false},
        {&cBase::GetPaymentText, "1abc", "", false},
        {&cBase::GetPaymentText, "3", "", false}, // Null text
        {&cBase::GetPaymentText, "2", "Rimessa diretta", true},
        {&cBase::GetPackText, "1", "Scatole", true},
        {&cBase::GetPackText, "0", "Non attribuito", true},
        {&cBase::GetTRReasonText, "1", "Vendita", true},
        {&cBase::GetTRTypeText, "1", "A mezzo vettore", true},
    };
    for (const auto& c : cases) {
        // The starting text reveals an unwanted write. An unknown code such as 99 answers empty
        // and must leave prima standing, while 0 answers Non attribuito and does replace it.
        QLineEdit box(QStringLiteral("prima"));
        EXPECT_EQ((base->*c.member)(QString::fromLatin1(c.code), &box), QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(box.text(), c.written ? QString::fromUtf8(c.text) : QStringLiteral("prima")) << c.code;
        // The same answer is due without a control to write to.
        EXPECT_EQ((base->*c.member)(QString::fromLatin1(c.code), nullptr), QString::fromUtf8(c.text)) << c.code;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

// ---- List filters ----------------------------------------------------------------

QString ConditionsText(const cConditions& c)
{
    QStringList out;
    // Conditions are numbered from 1, so Count() is itself the last valid index.
    for (int i = 1; i <= c.Count(); ++i)
        out << c.Condition(i).FieldName() + u' ' + QString::number(c.Condition(i).Operator()) + u' '
                   + modDBMain::NullToStr(c.Condition(i).FieldValue());
    return out.join(QStringLiteral("; "));
}

void PickFilter(frmMultiMatch& frm, const QString& code, const QString& operatorText)
{
    // This dialog shows the code as the text of column 0, so it can be searched there. Exactly one
    // hit is required, because an ambiguous or missing row would make the click meaningless.
    const QList<QTreeWidgetItem*> found = frm.lvList->findItems(code, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << code.toStdString();
    ClickItem(frm.lvList, found[0]);
    // An operator text that is not in the box gives index -1, which clears the selection. The row
    // and the operator have to be set before Add is clicked.
    frm.cmbOper->setCurrentIndex(frm.cmbOper->findText(operatorText));
    Click(frm.cmdAdd);
}

TEST_P(Pickers, AFilterAddsItsConditionOnTheCallersFieldWithOrWithoutAControl)
{
    DB().Exec(QStringLiteral("INSERT INTO MSTOR (STOID, STEXT) VALUES (2, 'Esterno')"));
    cConditions list;
    // A condition that is already there shows that a filter appends and does not replace the list.
    list.Add(QStringLiteral("STATE"), QStringLiteral("A"));

    MatchDef stores;
    {
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona filtro Magazzino"));
            PickFilter(frm, "2", "Uguale");
            Click(frm.cmdOk);
        });
        // The last argument names the field of the caller's query. The condition goes on STORID,
        // while the codes themselves are still read from STOID, the key of MSTOR; def keeps the
        // two apart as sCodeField and sValueField.
        EXPECT_TRUE(base->FilterStore(stores, list, nullptr, nullptr, "STORID"));
    }
    EXPECT_EQ(ConditionsText(list), QStringLiteral("STATE 0 A; STORID 0 2"));
    EXPECT_EQ(stores.sCodeField, QStringLiteral("STORID"));
    EXPECT_EQ(stores.sValueField, QStringLiteral("STOID"));
    EXPECT_EQ(stores.sText, QStringLiteral("Esterno"));

    // With a control the filter shows there, red while it excludes.
    QLabel shown;
    MatchDef supply;
    {
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona filtro Tipo Approvigionamento"));
            PickFilter(frm, "AQ", "Diverso");
            Click(frm.cmdOk);
        });
        EXPECT_TRUE(base->FilterTApp(supply, list, &shown, nullptr, "TIPAP"));
    }
    EXPECT_EQ(ConditionsText(list), QStringLiteral("STATE 0 A; STORID 0 2; TIPAP 1 AQ"));
    EXPECT_EQ(shown.text(), QStringLiteral("Acquisto"));
    EXPECT_EQ(shown.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(supply.sValueField, QStringLiteral("TAPID"));

    MatchDef units;
    {
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QStringLiteral("Seleziona Unità di misura"));
            PickFilter(frm, "KG", "Uguale");
            Click(frm.cmdOk);
        });
        // No field name is passed, so the condition falls on UDMID, the key of the unit table, and
        // sValueField stays empty.
        EXPECT_TRUE(base->FilterUnit(units, list, &shown));
    }
    EXPECT_EQ(ConditionsText(list), QStringLiteral("STATE 0 A; STORID 0 2; TIPAP 1 AQ; UDMID 0 KG"));
    EXPECT_EQ(shown.text(), QStringLiteral("Chilogrammi"));
    // The same label was red after the previous filter, so an including filter must set the colour
    // back and not just leave it.
    EXPECT_EQ(shown.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_TRUE(units.sValueField.isEmpty());

    // Cancelled: the list stays as it was.
    modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& frm) { Click(frm.cmdCancel); });
    // The units definition still carries the choice made before; cancelling must not add it again,
    // so the count stays at STATE plus the three filters.
    EXPECT_FALSE(base->FilterUnit(units, list, &shown));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

} // namespace

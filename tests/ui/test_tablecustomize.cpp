#include "servicesFixture.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace services_test;
using testdb::Backend;

namespace {

const QString RequiredQuestion = QStringLiteral(
    "Attenzione: il campo è obbligatorio.\nPer annullare l'inserimento cliccare 'Annulla', altrimenti su 'OK' per continuare");
const QString Duplicate = QStringLiteral("Attenzione: valori ripetuti non ammessi.");

// The editing rules of the code-table editor, driven through its grid.
class EditorRules : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        if (HasFatalFailure())
            return;
        DB().Exec(QStringLiteral("INSERT INTO TIVA (IVAID, IVAVL, STEXT) VALUES ('04', '4', 'Quattro'), ('22', '22', 'Ordinaria')"));
        DB().Exec(QStringLiteral("INSERT INTO TUTYPE (UTYID, MTEXT) VALUES ('NR', 'Numero'), ('PS', 'Peso')"));
        DB().Exec(QStringLiteral("INSERT INTO TUNIT (UDMID, MTEXT, UTYID) VALUES ('PZ', 'Pezzi', 'NR'), ('KG', 'Chili', 'PS')"));
        DB().Exec(QStringLiteral("INSERT INTO TPARAM (PARAM, FLAG, VALS, CSTH) VALUES ('A', 1, 'x', 5)"));
    }

    // Opens the editor on a table and runs the script in it; the rows are
    // written when the script confirms.
    void Open(const QString& table, const cRsFields& fields, const std::function<void(frmTableCustomize&)>& script,
              bool allowEdit = true)
    {
        MasterDef def = Editable(table);
        def.bAllowEdit = allowEdit;
        modModal::ScopedHandler<frmTableCustomize> h([&](frmTableCustomize& frm) {
            script(frm);
            if (frm.isVisible())
                Click(frm.cmdCancel);
        });
        modServices::DefineMasterData(def, &fields);
    }

    static cRsFields UnitFields()
    {
        cRsFields f;
        f.Add(QStringLiteral("UDMID"), {}, QStringLiteral("Cod."), true, 600, 5, true, true, true);
        f.Add(QStringLiteral("MTEXT"), {}, QStringLiteral("Descrizione"), true, 1600, 40);
        f.Add(QStringLiteral("UTYID"), {}, QStringLiteral("Tipo"), true, 900, 5, true, false, true, {}, 1, 0,
              QStringLiteral("TUTYPE"), QStringLiteral("UTYID"));
        f.AddOrder(QStringLiteral("UDMID"));
        return f;
    }
    static cRsFields ParamFields(const QString& flagDefault, bool flagFirst = false)
    {
        cRsFields f;
        if (flagFirst)
            f.Add(QStringLiteral("FLAG"), {}, QStringLiteral("Attivo"), true, 700, 2, true, false, false, flagDefault, 3);
        f.Add(QStringLiteral("PARAM"), {}, QStringLiteral("Nome"), true, 1500, 50, true, true, false);
        if (!flagFirst)
            f.Add(QStringLiteral("FLAG"), {}, QStringLiteral("Attivo"), true, 700, 2, true, false, false, flagDefault, 3);
        f.Add(QStringLiteral("VALS"), {}, QStringLiteral("Valore"), true, 1900, 0);
        f.Add(QStringLiteral("CSTH"), {}, QStringLiteral("Numero"), true, 900, 0, true, false, false, {}, 4);
        return f;
    }
    QStringList Prompts() const { return boxes.Prompts(); }
};

INSTANTIATE_TEST_SUITE_P(Db, EditorRules, ::testing::Values(Backend::SQLite), testdb::BackendName);

TEST_P(EditorRules, ANewRowStartsOnItsRequiredKeyAndAnEmptyOneAsksWhetherToGoOn)
{
    Open(QStringLiteral("TIVA"), VatFields(), [&](frmTableCustomize& frm) {
        Click(frm.cmdAdd);
        EXPECT_EQ(GridRows(frm).last(), QStringLiteral("I||0|"));
        ASSERT_TRUE(frm.IsEditing());
        EXPECT_EQ(frm.EditRow(), 3);
        EXPECT_EQ(frm.EditCol(), 1);
        EXPECT_EQ(frm.txtEdit->maxLength(), 3);
        // OK keeps the cell in editing.
        boxes.Queue(modMessage::Ok);
        TypeAndEnter(frm, QString());
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_EQ(boxes.Messages()[0].prompt, RequiredQuestion);
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkCancel | modMessage::Exclamation);
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Errore"));
        EXPECT_TRUE(frm.IsEditing());
        EXPECT_EQ(frm.grdTable->Rows(), 3);
        // Cancel removes the new row.
        boxes.Queue(modMessage::Cancel);
        QTest::keyClick(frm.txtEdit, Qt::Key_Return);
        EXPECT_FALSE(frm.IsEditing());
        EXPECT_FALSE(frm.txtEdit->isVisible());
        EXPECT_EQ(frm.grdTable->Rows(), 2);
    });
}

TEST_P(EditorRules, UniqueKeysOfNewRowsAreTestedAgainstEveryRowPartByPart)
{
    cRsFields fields; // the second key part neither required nor defaulted
    fields.Add(QStringLiteral("IVAID"), {}, QStringLiteral("Cod."), true, 600, 3, true, true, true);
    fields.Add(QStringLiteral("IVAVL"), {}, QStringLiteral("Val."), true, 600, 5, true, true, false);
    fields.AddOrder(QStringLiteral("IVAID"));
    Open(QStringLiteral("TIVA"), fields, [&](frmTableCustomize& frm) {
        SelectRow(frm, 1);
        Click(frm.cmdDel); // ("04", "4") hidden, still counted
        Click(frm.cmdAdd);
        TypeAndEnter(frm, QStringLiteral("04")); // a key part still empty passes
        EXPECT_TRUE(boxes.Messages().isEmpty());
        Edit(frm, 3, 2, QStringLiteral("4 ")); // the test runs again once it is filled
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_EQ(boxes.Messages()[0].prompt, Duplicate);
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
        EXPECT_TRUE(frm.IsEditing());
        TypeAndEnter(frm, QStringLiteral("44"));
        EXPECT_FALSE(frm.IsEditing());
        // ("2", "20") and ("22", "0") are different keys.
        for (const auto& [id, vl] : {std::pair{"2", "20"}, {"22", "0"}, {"x", "1"}, {"X", "1"}}) {
            Click(frm.cmdAdd);
            TypeAndEnter(frm, QString::fromLatin1(id));
            Edit(frm, frm.grdTable->Rows(), 2, QString::fromLatin1(vl));
        }
        EXPECT_EQ(boxes.Messages().size(), 1) << Prompts().join(u'\n').toStdString(); // letter case counts
        EXPECT_EQ(GridRows(frm).mid(2), (QStringList{"I|04|44", "I|2|20", "I|22|0", "I|x|1", "I|X|1"}));
        Edit(frm, 7, 1, QStringLiteral("x"));
        EXPECT_EQ(boxes.Messages().size(), 2);
        EXPECT_TRUE(frm.IsEditing());
    });
}

TEST_P(EditorRules, LoadedRowsAreMarkedOnlyByRealChanges)
{
    Open(QStringLiteral("TPARAM"), ParamFields(QString()), [&](frmTableCustomize& frm) {
        Edit(frm, 1, 3, QStringLiteral("x")); // the same text
        Edit(frm, 1, 3, QString());           // a cleared text cell keeps its value
        EXPECT_EQ(GridRows(frm), QStringList{"|A|3|x|5"});
        Edit(frm, 1, 4, QString()); // a cleared number cell becomes 0
        EXPECT_EQ(GridRows(frm), QStringList{"U|A|3|x|0"});
        Edit(frm, 1, 4, QStringLiteral("12abc"));
        EXPECT_EQ(frm.grdTable->CellText(1, 4), QStringLiteral("12"));
        Edit(frm, 1, 4, QStringLiteral("2.5"));
        EXPECT_EQ(frm.grdTable->CellText(1, 4), QStringLiteral("2,5"));
        Edit(frm, 1, 4, QStringLiteral("1000000"));
        EXPECT_EQ(frm.grdTable->CellText(1, 4), QStringLiteral("1000000"));
        // Escape drops what was typed.
        DoubleClick(frm, 1, 3);
        QTest::keyClicks(frm.txtEdit, QStringLiteral("zzz"));
        QTest::keyClick(frm.txtEdit, Qt::Key_Escape);
        EXPECT_FALSE(frm.IsEditing());
        EXPECT_TRUE(frm.isVisible());
        EXPECT_EQ(frm.grdTable->CellText(1, 3), QStringLiteral("x"));
        // Tab keeps it.
        DoubleClick(frm, 1, 3);
        QTest::keyClicks(frm.txtEdit, QStringLiteral("y"));
        QTest::keyClick(frm.txtEdit, Qt::Key_Tab);
        EXPECT_FALSE(frm.IsEditing());
        EXPECT_EQ(frm.grdTable->CellText(1, 3), QStringLiteral("y"));
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << Prompts().join(u'\n').toStdString();
}

// A formatted number (a work centre's cost) that was no number kept its
// cell in editing without a word. It is refused by its column, stays in
// the editor, is refused again at "Conferma", and nothing is written.
TEST_P(EditorRules, AFormattedNumberThatIsNoNumberStaysInItsEditorRefused)
{
    cRsFields fields;
    fields.Add(QStringLiteral("PARAM"), {}, QStringLiteral("Nome"), true, 1500, 50, true, true, false);
    fields.Add(QStringLiteral("CSTH"), {}, QStringLiteral("costo orario"), true, 900, 20, true, false, false, {}, 5, 0,
               {}, {}, 5);
    const QStringList refused{QStringLiteral("Il valore '1,2,3' non è un numero valido per il campo 'costo orario'.")};
    Open(QStringLiteral("TPARAM"), fields, [&](frmTableCustomize& frm) {
        // Its text selected as the editor opens: a paste replaced none of it
        // (a pasted "-1" into 5 read "5-1").
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        DoubleClick(frm, 1, 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(frm.txtEdit->selectedText(), QStringLiteral("5"));
        frm.CancelEdit();
        Edit(frm, 1, 2, QStringLiteral("1,2,3"));
        EXPECT_EQ(Prompts(), refused);
        EXPECT_TRUE(frm.IsEditing());
        EXPECT_EQ(frm.txtEdit->text(), QStringLiteral("1,2,3"));
        EXPECT_EQ(GridRows(frm), QStringList{"|A|5"});
        boxes.Clear();
        Click(frm.cmdOk);
        EXPECT_EQ(Prompts(), refused);
        EXPECT_TRUE(frm.isVisible());
        EXPECT_FALSE(frm.OK);
        // Corrected with its thousands point, the cell takes it.
        boxes.Clear();
        TypeAndEnter(frm, QStringLiteral("1.234,5"));
        EXPECT_TRUE(boxes.Messages().isEmpty()) << Prompts().join(u'\n').toStdString();
        EXPECT_FALSE(frm.IsEditing());
        EXPECT_EQ(GridRows(frm), QStringList{"U|A|1.234,50"});
    });
    EXPECT_EQ(QueryRows(QStringLiteral("SELECT PARAM, CSTH FROM TPARAM")), QStringList{"A|5"});
}

// Check boxes once toggled only on a double click or a press on their first
// pixels: a click anywhere on the cell or Space toggles them.
TEST_P(EditorRules, CheckBoxesToggleOnAClickOrSpaceAndStartTickedWithoutADefault)
{
    Open(QStringLiteral("TPARAM"), ParamFields(QString(), true), [&](frmTableCustomize& frm) {
        // The first cell of the new row is the check box: the edit started on it toggles it.
        Click(frm.cmdAdd);
        EXPECT_EQ(GridRows(frm).last(), QStringLiteral("I|2|||"));
        PressCheck(frm, 2, 1);
        EXPECT_EQ(frm.grdTable->CellItemData(2, 1).toInt(), 1);
        EXPECT_EQ(frm.RowState(2), QStringLiteral("I"));
        struct Case { const char* name; std::function<void()> act; int icon; } cases[] = {
            {"click in the middle", [&] { QTest::mouseClick(frm.grdTable->viewport(), Qt::LeftButton, {}, CellCentre(frm, 1, 1)); }, 2},
            {"Space", [&] { QTest::keyClick(frm.grdTable, Qt::Key_Space); }, 3},
            {"a letter", [&] { QTest::keyClick(frm.grdTable, Qt::Key_X); }, 3},
            {"double click", [&] { DoubleClick(frm, 1, 1); }, 2}, // once, not twice
        };
        for (const Case& c : cases) {
            c.act();
            EXPECT_EQ(frm.grdTable->CellIcon(1, 1), c.icon) << c.name;
            EXPECT_FALSE(frm.IsEditing()) << c.name;
        }
        EXPECT_EQ(GridRows(frm).first(), QStringLiteral("U|2|A|x|5"));
    });
    for (const auto& [def, icon] : {std::pair{"forse", 3}, {"Vero", 3}, {"1", 3}, {"0", 2}, {"Falso", 2}}) {
        Open(QStringLiteral("TPARAM"), ParamFields(QString::fromLatin1(def)), [&](frmTableCustomize& frm) {
            Click(frm.cmdAdd);
            EXPECT_EQ(frm.grdTable->CellIcon(2, 2), icon) << def;
        });
    }
}

// Tab once ended the edit and left the next keys nowhere: a new VAT code kept
// rate 0 and an empty description. Tab goes on to the next cell, and typing
// there starts its edit, as in any grid.
TEST_P(EditorRules, TabGoesOnToTheNextCellWhereTypingStartsItsEdit)
{
    // The keys go where the window sends them: to the widget holding the focus.
    auto type = [](frmTableCustomize& frm, const QString& text) {
        for (QChar ch : text)
            QTest::keyClick(frm.focusWidget(), ch.toLatin1());
    };
    auto key = [](frmTableCustomize& frm, Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(frm.focusWidget(), k, m);
    };
    Open(QStringLiteral("TIVA"), VatFields(), [&](frmTableCustomize& frm) {
        Click(frm.cmdAdd);
        type(frm, QStringLiteral("10"));
        key(frm, Qt::Key_Tab);
        EXPECT_FALSE(frm.IsEditing());
        EXPECT_EQ(frm.focusWidget(), frm.grdTable);
        EXPECT_EQ(frm.grdTable->currentColumn(), 1);
        type(frm, QStringLiteral("10")); // the first key opens the editor and is its first character
        EXPECT_EQ(frm.EditCol(), 2);
        key(frm, Qt::Key_Tab);
        type(frm, QStringLiteral("Ridotta"));
        key(frm, Qt::Key_Return);
        EXPECT_EQ(GridRows(frm).last(), QStringLiteral("I|10|10|Ridotta"));
        // Shift+Tab goes back, the edit of a loaded row marks it.
        frm.grdTable->setCurrentCell(0, 2);
        type(frm, QStringLiteral("Quattro per cento"));
        key(frm, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(frm.grdTable->currentColumn(), 1);
        EXPECT_EQ(frm.RowState(1), QStringLiteral("U"));
        Click(frm.cmdOk);
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << Prompts().join(u'\n').toStdString();
    EXPECT_EQ(QueryRows(QStringLiteral("SELECT IVAID, IVAVL, STEXT FROM TIVA ORDER BY IVAID")),
              (QStringList{"04|4|Quattro per cento", "10|10|Ridotta", "22|22|Ordinaria"}));
}

TEST_P(EditorRules, ListCellsTakeTypedCodesOrThePickListsChoice)
{
    const cRsFields fields = UnitFields();
    MatchDef asked;
    modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& frm) {
        asked.sSubTitle = frm.lblSubTitle->text();
        for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
            if (frm.lvList->topLevelItem(i)->text(0) == QStringLiteral("PS"))
                frm.lvList->setCurrentItem(frm.lvList->topLevelItem(i));
        Click(frm.cmdOk);
    });
    Open(QStringLiteral("TUNIT"), fields, [&](frmTableCustomize& frm) {
        // Rows by code: KG, PZ. The same code through the pick list changes nothing.
        DoubleClick(frm, 1, 3);
        ASSERT_TRUE(frm.cmbEdit->isVisible());
        frm.cmbEdit->showPopup();
        EXPECT_EQ(asked.sSubTitle, QStringLiteral("Seleziona "));
        EXPECT_TRUE(frm.IsEditing());
        EXPECT_EQ(frm.RowState(1), QString());
        QTest::keyClick(frm.cmbEdit->lineEdit(), Qt::Key_Return);
        // Another code marks the row.
        DoubleClick(frm, 2, 3);
        frm.cmbEdit->showPopup();
        EXPECT_EQ(frm.grdTable->CellText(2, 3), QStringLiteral("PS"));
        EXPECT_EQ(frm.RowState(2), QStringLiteral("U"));
        QTest::keyClick(frm.cmbEdit->lineEdit(), Qt::Key_Return);
        // Typed, too.
        Edit(frm, 1, 3, QStringLiteral("NR"));
        EXPECT_EQ(frm.RowState(1), QStringLiteral("U"));
        // A required list cell of a new row may stay empty without a question.
        Click(frm.cmdAdd);
        TypeAndEnter(frm, QStringLiteral("LT"));
        Edit(frm, 3, 3, QString());
        EXPECT_FALSE(frm.IsEditing());
        Click(frm.cmdOk);
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << Prompts().join(u'\n').toStdString();
    EXPECT_EQ(QueryRows(QStringLiteral("SELECT UDMID, UTYID FROM TUNIT ORDER BY UDMID")),
              (QStringList{"KG|NR", "LT|", "PZ|PS"}));
}

TEST_P(EditorRules, WithEditingNotAllowedOnlyCheckBoxesAnswer)
{
    Open(QStringLiteral("TPARAM"), ParamFields(QString()), [&](frmTableCustomize& frm) {
        for (int col : {1, 3, 4}) {
            DoubleClick(frm, 1, col);
            EXPECT_FALSE(frm.IsEditing()) << col;
        }
        PressCheck(frm, 1, 2);
        EXPECT_EQ(frm.grdTable->CellIcon(1, 2), 2);
    }, false);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TPARAM"), QStringLiteral("FLAG")).toInt(), 1);
}

TEST_P(EditorRules, TheWindowKeepsItsControlsAnchoredAndCannotShrink)
{
    Open(QStringLiteral("TIVA"), VatFields(), [&](frmTableCustomize& frm) {
        const QRect grid = frm.grdTable->geometry();
        const QRect ok = frm.cmdOk->geometry();
        const QRect add = frm.cmdAdd->geometry();
        frm.resize(frm.width() + 100, frm.height() + 60);
        QCoreApplication::processEvents();
        EXPECT_EQ(frm.grdTable->geometry(), grid.adjusted(0, 0, 100, 60));
        EXPECT_EQ(frm.cmdOk->geometry(), ok.translated(100, 60));
        EXPECT_EQ(frm.cmdAdd->geometry(), add.translated(0, 60));
        EXPECT_EQ(frm.minimumSize(), QSize(600, 420));
    });
}

} // namespace

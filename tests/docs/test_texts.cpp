/*
 * Checks the state and type texts that the shipped schema stores, their lookup by code, and the
 * list filters built on them. The Texts tests compare table contents and run the schema steps a
 * second time over changed data. The Filters tests open the real multi-select dialog and work it
 * from a handler, which has to be registered before the filter call because that call returns only
 * when the dialog is closed. A confirmed choice then ends up in a MatchDef, a cConditions object
 * and, if one is given, a text box.
 */
#include "DocsFixture.h"
#include "cConditions.h"
#include "windows/frmMultiMatch.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace docs_test;

namespace {

class Texts : public DocsTest
{
};

TORVIK_ON_BOTH_BACKENDS(Texts);

TEST_P(Texts, ANewDatabaseHoldsTheStatesTypesAndTheLockTable)
{
    EXPECT_EQ(Count(QStringLiteral("BSTAD")), 14);
    EXPECT_EQ(Count(QStringLiteral("BDOCT")), 22);
    const RecordsetPtr dta = DB().GetRsData(QStringLiteral("BDOCT"), QStringLiteral("DOCLO, STEXT, LTEXT"), 0,
                                            QStringLiteral("DOCTP = 'DTA'"));
    // Reading values needs a current row, so the test stops here if the type is missing.
    ASSERT_FALSE(dta->Eof());
    EXPECT_EQ(dta->Value(0).toString(), QStringLiteral("B"));
    // Proposed texts are stored without their star.
    EXPECT_EQ(dta->Value(1).toString(), QStringLiteral("DDT ingresso"));
    EXPECT_EQ(dta->Value(2).toString(), QStringLiteral("Documento di ingresso DDT"));
    EXPECT_EQ(Count(QStringLiteral("BDOCT"), QStringLiteral("STEXT LIKE '%*%' OR LTEXT LIKE '%*%'")), 0);
    EXPECT_EQ(Count(QStringLiteral("BSTAD"), QStringLiteral("STEXT LIKE '%*%'")), 0);

    const auto lock = DB().TableInfoOf(QStringLiteral("DLOCK"));
    // The checks below go through this result, so a missing table has to end the test.
    ASSERT_TRUE(lock);
    // The key joins class and document id, so the same id can be locked in two classes at once,
    // but a document has one lock row at most.
    EXPECT_EQ(lock->KeyColumns(), (QStringList{"RFDOC", "DOCID"}));
    EXPECT_EQ(lock->Column(QStringLiteral("RFDOC"))->type.size, 1);
    EXPECT_EQ(lock->Column(QStringLiteral("RFTYP"))->type.size, 3);
    EXPECT_EQ(lock->Column(QStringLiteral("USRADD"))->type.size, 50);
    EXPECT_EQ(lock->Column(QStringLiteral("HNAME"))->type.size, 64);
    EXPECT_EQ(lock->Column(QStringLiteral("DTADD"))->type.kind, ColumnKind::DateTime);

    // The steps run again over a database that has them: nothing changes, no lock is lost.
    DB().Exec(QStringLiteral("INSERT INTO DLOCK (RFDOC, DOCID, USRADD) VALUES ('O', 1, 'magazzino')"));
    // The changed text tells apart a step that only adds missing rows from one that writes the
    // shipped text again: "Aperta" has to be still there at the end.
    DB().Exec(QStringLiteral("UPDATE BSTAD SET STEXT = 'Aperta' WHERE STATE = 'OP'"));
    // With the stored versions back at 0 the steps count as not yet applied, so the next call
    // really runs them again.
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 0, DBPTH = 0"));
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    EXPECT_EQ(Count(QStringLiteral("BSTAD")), 14);
    EXPECT_EQ(Count(QStringLiteral("BDOCT")), 22);
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 1);
    EXPECT_EQ(docs->GetDocStateText(QStringLiteral("OP")), QStringLiteral("Aperta"));
}

TEST_P(Texts, StateAndTypeTexts)
{
    // The extra rows bring cases the shipped texts may not have: blanks at the end, a Null text
    // and, below, a type without a class.
    DB().Exec(QStringLiteral("INSERT INTO BSTAD (STATE, STEXT) VALUES ('ZB', 'Bloccato  '), ('ZN', NULL)"));
    DB().Exec(QStringLiteral("INSERT INTO BDOCT (DOCTP, STEXT, DOCLO) VALUES ('ZZB', 'Tipo  ', NULL)"));
    struct Case
    {
        const char* code;
        const char* state; // trimmed
        const char* type;  // as stored
        const char* cls;
    };
    // The same code goes to the three lookups, and a code unknown to one of them gives the empty
    // text: "DTA" is a type of class B but no state. Case is ignored, and the quote in "O'X" must
    // not break the statement.
    const Case cases[] = {
        {"", "", "", ""},
        {"OP", "Aperto", "", ""},
        {"op", "Aperto", "", ""},
        {"ZB", "Bloccato", "", ""},
        {"ZN", "", "", ""}, // a Null text is the empty text
        {"DTA", "", "DDT ingresso", "B"},
        {"FAT", "", "Fattura", "F"},
        {"ZZB", "", "Tipo  ", ""},
        {"O'X", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString code = QLatin1String(c.code);
        // State texts lose their trailing blanks and type texts keep them: 'Bloccato  ' comes back
        // as "Bloccato", 'Tipo  ' unchanged.
        EXPECT_EQ(docs->GetDocStateText(code), QLatin1String(c.state)) << c.code;
        EXPECT_EQ(docs->GetDocTypeText(code), QLatin1String(c.type)) << c.code;
        EXPECT_EQ(docs->GetDocType(code), QLatin1String(c.cls)) << c.code;
    }
}

// The list filters, as a user works the multi-select dialog.
class Filters : public DocsTest
{
protected:
    // Reads code and text of the offered rows as "FAT|Fattura". The rows are sorted so that the
    // comparison does not depend on the order of the dialog.
    static QStringList Offered(const frmMultiMatch& frm)
    {
        QStringList rows;
        for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
            rows << frm.lvList->topLevelItem(i)->text(0) + u'|' + frm.lvList->topLevelItem(i)->text(1);
        rows.sort();
        return rows;
    }
    // Chooses one offered value as equal and confirms.
    static void Choose(frmMultiMatch& frm, const QString& code)
    {
        const QList<QTreeWidgetItem*> found = frm.lvList->findItems(code, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        frm.lvList->setCurrentItem(found[0]);
        frm.cmbOper->setCurrentIndex(frm.cmbOper->findText(QStringLiteral("Uguale")));
        QTest::mouseClick(frm.cmdAdd, Qt::LeftButton);
        QTest::mouseClick(frm.cmdOk, Qt::LeftButton);
    }
    // Conditions are counted from 1, so the loop runs up to and including Count.
    QStringList FilterText() const
    {
        QStringList out;
        for (int i = 1; i <= filter.Count(); ++i)
            out << filter.Condition(i).FieldName() + QStringLiteral(" = ") + filter.Condition(i).FieldValue().toString();
        return out;
    }

    cConditions filter;
};

TORVIK_ON_BOTH_BACKENDS(Filters);

TEST_P(Filters, TheTypeFilterOffersOnlyTheTypesOfItsClass)
{
    MatchDef def;
    QStringList offered;
    QString prompt;
    {
        // The handler plays the user while FilterDocType waits for the dialog. What it reads goes
        // into variables outside the block, because the dialog exists only during the call.
        modModal::ScopedHandler<frmMultiMatch> user([&](frmMultiMatch& frm) {
            offered = Offered(frm);
            prompt = frm.lblSubTitle->text();
            QTest::mouseClick(frm.cmdCancel, Qt::LeftButton);
        });
        QLineEdit box(QStringLiteral("Tutti"));
        // Cancelling returns false and leaves both the box and the conditions as they were, but
        // the definition has been filled in by then, as the checks below show.
        EXPECT_FALSE(docs->FilterDocType(def, filter, QStringLiteral("F"), &box));
        EXPECT_EQ(box.text(), QStringLiteral("Tutti"));
    }
    EXPECT_EQ(offered, (QStringList{"FAT|Fattura", "NAC|Nota credito", "NAD|Nota debito"}));
    EXPECT_EQ(prompt, QStringLiteral("Filtra Tipo documento"));
    EXPECT_EQ(filter.Count(), 0);
    EXPECT_EQ(def.sSource, QStringLiteral("BDOCT"));
    EXPECT_EQ(def.sCodeField, QStringLiteral("DOCTP"));
    EXPECT_EQ(def.sTextField, QStringLiteral("STEXT"));
    EXPECT_TRUE(def.sValueField.isEmpty());
    EXPECT_EQ(def.iPicMode, 1);
    EXPECT_EQ(def.lPicIndex, 2);
    EXPECT_TRUE(def.bShowPic);
    EXPECT_TRUE(def.bTextOnly);
    EXPECT_TRUE(def.sCaption.isEmpty());
}

TEST_P(Filters, TheStateFilterReadsBstadAndFiltersTheListsStateColumn)
{
    MatchDef def;
    // A subtitle set by the caller is kept; without one the filter supplies its own, such as
    // "Filtra Tipo documento" above.
    def.sSubTitle = QStringLiteral("Seleziona stato");
    QString prompt;
    modModal::ScopedHandler<frmMultiMatch> user([&](frmMultiMatch& frm) {
        prompt = frm.lblSubTitle->text();
        Choose(frm, QStringLiteral("OP"));
    });
    QLineEdit box;
    ASSERT_TRUE(docs->FilterDocState(def, filter, &box));
    EXPECT_EQ(prompt, QStringLiteral("Seleziona stato"));
    // Two column names are at work: the codes are read from STATE, but the condition is set on
    // DOCST, the column of the list being filtered.
    EXPECT_EQ(FilterText(), QStringList{QStringLiteral("DOCST = OP")});
    EXPECT_EQ(def.sValueField, QStringLiteral("STATE"));
    EXPECT_EQ(box.text(), def.sText);
    EXPECT_FALSE(box.text().isEmpty());

    // Without a control only the conditions change.
    MatchDef movements;
    cConditions other;
    // The first handler is still in scope here. The prompt and the condition checked below can
    // only come about if the newer one answers.
    modModal::ScopedHandler<frmMultiMatch> again([&](frmMultiMatch& frm) {
        prompt = frm.lblSubTitle->text();
        Choose(frm, QStringLiteral("EMAQ"));
    });
    ASSERT_TRUE(docs->FilterMovType(movements, other, nullptr));
    EXPECT_EQ(prompt, QStringLiteral("Filtra causali movimento"));
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.Condition(1).FieldName(), QStringLiteral("MOVID"));
    // Movement types are not limited to text as document types are, where bTextOnly is true.
    EXPECT_FALSE(movements.bTextOnly);
}

} // namespace

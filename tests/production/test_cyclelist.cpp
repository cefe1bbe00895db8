/*
 * Opens frmCICList by its function code and checks what the rows show, how the filters add up and
 * what the command keys do. The tests press commands through ItemClick and compare the codes in
 * the first column with the four cycles stored by SetUp. A list shows the rows of its last load,
 * so a change made elsewhere appears only after it loads again. Modal windows are answered by
 * handlers and message boxes by queued answers, and both must be in place before the command that
 * opens them.
 */
#include "CycleFixture.h"

#include "DataError.h"
#include "ScopedExport.h"
#include "TorvikError.h"
#include "WorkbookReader.h"
#include "cApplication.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmCIC1.h"
#include "windows/frmCICList.h"
#include "windows/frmMultiMatch.h"

#include <QComboBox>
#include <QLabel>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace production_test;

namespace {

// The cycle list as the menu opens it.
class CycleList : public CycleTest
{
protected:
    void SetUp() override
    {
        CycleTest::SetUp();
        if (HasFatalFailure())
            return;
        // ABC is the beginning of ABCD, which tells an exact match from one with an asterisk. ABCD
        // alone gets the state ST, so a filter on that state has a single hit.
        AddItem(QStringLiteral("ABC"), QStringLiteral("Albero"));
        AddItem(QStringLiteral("ABCD"), QStringLiteral("Albero lungo"), QStringLiteral("SERV"), QStringLiteral("ST"));
        AddItem(QStringLiteral("XYZ"), QStringLiteral("Perno"));
        // The spaces are there on purpose, to show that the list trims the state text.
        DB().Exec("UPDATE BSTAM SET STEXT = '  Normale  ' WHERE STATE = 'NM'");
        for (const char* item : {"ABC", "ABCD", "XYZ"})
            Cycle(QString::fromLatin1(item), {10, 20});
        // A cycle whose item is gone: its texts are Null.
        DB().Exec("INSERT INTO MCIC1 (MATID, TDCIC) VALUES ('ORFANO', '00')");
    }
    void TearDown() override
    {
        // The lists go first, while the base fixture they were opened from is still set up.
        qDeleteAll(Lists());
        CycleTest::TearDown();
    }
    // The lists open now, in no particular order.
    static QList<frmCICList*> Lists()
    {
        QList<frmCICList*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<frmCICList*>(w))
                out << l;
        return out;
    }
    frmCICList* OpenList()
    {
        const int before = int(Lists().size());
        app->RunFCode(QStringLiteral("CICLI"));
        const QList<frmCICList*> now = Lists();
        EXPECT_EQ(int(now.size()), before + 1);
        // Lists() has no fixed order, so the new window is the one not yet in opened. This holds
        // as long as lists are opened only through here and stay open until TearDown. If none is
        // found the result is null, which the tests check with ASSERT_TRUE.
        for (frmCICList* l : now)
            if (!opened.contains(l)) {
                opened << l;
                return l;
            }
        return nullptr;
    }
    static QStringList Codes(const frmCICList& l)
    {
        QStringList out;
        for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
            out << l.lvList->topLevelItem(i)->text(0);
        // Sorted, so that comparisons do not depend on the order shown; expected lists must
        // therefore be in alphabetical order too.
        out.sort();
        return out;
    }
    static void Select(frmCICList& l, const QString& code)
    {
        for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* row = l.lvList->topLevelItem(i); row->text(0) == code) {
                // The current row and the selected row are separate things in a Qt tree, so both
                // are set, as a click would do.
                l.lvList->setCurrentItem(row);
                row->setSelected(true);
                return;
            }
        // This failure does not stop the test, which goes on with whatever row was selected
        // before.
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    QList<frmCICList*> opened;
    const QStringList all{"ABC", "ABCD", "ORFANO", "XYZ"};
};

TORVIK_ON_BOTH_BACKENDS(CycleList);

TEST_P(CycleList, TheMenuOpensAListOfEveryCycle)
{
    frmCICList* l = OpenList();
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->isVisible());
    // With this attribute Qt deletes the window when it is closed, so a pointer to a list must not
    // be used after closing it.
    EXPECT_TRUE(l->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(l->windowTitle(), "Gestione cicli di lavoro");
    EXPECT_EQ(Codes(*l), all);
    QStringList bars;
    for (int i = 0; i < l->ebList->BarCount(); ++i)
        bars << l->ebList->BarAt(i)->Key();
    EXPECT_EQ(bars, QStringList({"BLK1", "FILTER", "VIEW", "OPT"}));
    QStringList headers;
    for (int c = 0; c < l->lvList->columnCount(); ++c)
        headers << l->lvList->headerItem()->text(c);
    EXPECT_EQ(headers, QStringList({"Cod. Ciclo", "Desc. Ciclo", "Desc. Materiale", "stato", "tipo", "categ"}));
    // Cells: the state text trimmed, Null texts empty, the 10-point font.
    Select(*l, "ABC");
    QTreeWidgetItem* abc = l->lvList->currentItem();
    EXPECT_EQ(QStringList({abc->text(1), abc->text(2), abc->text(3), abc->text(4), abc->text(5)}),
              QStringList({"Ciclo ABC", "Albero", "Normale", "Prodotto finito", "Generica"}));
    EXPECT_EQ(abc->font(0).pointSize(), 10);
    Select(*l, "ORFANO");
    QTreeWidgetItem* orphan = l->lvList->currentItem();
    // Starts at 1 because column 0 holds the code. The cycle text is empty as well, since ORFANO
    // was stored without one.
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(orphan->text(c), "") << c;
    // Sorting toggles on the header click.
    l->SortColumn(0);
    EXPECT_EQ(l->lvList->topLevelItem(0)->text(0), "ABC");
    l->SortColumn(0);
    EXPECT_EQ(l->lvList->topLevelItem(0)->text(0), "XYZ");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(CycleList, TextFiltersReplaceTheLastLoadAndCombosWaitForTheNextLoad)
{
    frmCICList* l = OpenList();
    ASSERT_TRUE(l);
    struct Step
    {
        const char* code;
        const char* desc;
        QStringList rows;
    };
    // All steps run on the same list, so each one also checks that the previous filter is gone:
    // ABC* and XYZ* together would give no row. Without an asterisk the whole code must match, so
    // ABC leaves ABCD out, while "*lungo" finds "Albero lungo" by its end.
    const std::vector<Step> steps{
        {"ABC", "", {"ABC"}},
        {"ABC*", "", {"ABC", "ABCD"}},
        {"XYZ*", "", {"XYZ"}},         // the earlier code no longer holds
        {"", "*lungo", {"ABCD"}},
        {"", "", {"ABC", "ABCD", "ORFANO", "XYZ"}}, // an emptied box filters no more
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        l->txtMatCode->setText(QString::fromLatin1(s.code));
        l->txtDesc->setText(QString::fromLatin1(s.desc));
        l->ItemClick("ADDFILT");
        EXPECT_EQ(Codes(*l), s.rows);
    }
    // A state chosen in the combo shows only at the next load, and stays until "Rimuovi".
    {
        // The handler must exist before dropDown is emitted, because the choice window opens and
        // closes inside that signal. The braces end its life right after.
        modModal::ScopedHandler<frmMultiMatch> pick([](frmMultiMatch& m) {
            EXPECT_EQ(m.lblSubTitle->text(), "Filtra Stato materiale");
            const QList<QTreeWidgetItem*> found = m.lvList->findItems("ST", Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1);
            m.lvList->setCurrentItem(found[0]);
            m.cmbOper->setCurrentIndex(m.cmbOper->findText("Uguale"));
            // The condition has to be added before OK, as two separate clicks.
            m.cmdAdd->click();
            m.cmdOk->click();
        });
        emit l->cmbState->dropDown();
    }
    // The combo shows the text of the state, not the code ST that was picked.
    EXPECT_EQ(l->cmbState->currentText(), "Sostituito");
    EXPECT_EQ(Codes(*l), all);
    // "Ciclo*" fits ABC, ABCD and XYZ alike, so a result of ABCD alone proves that the state
    // condition is applied as well.
    l->txtDist->setText("Ciclo*");
    l->ItemClick("REFRESH");
    EXPECT_EQ(Codes(*l), QStringList{"ABCD"});
    // Adding the text filters again replaces only the text conditions. If the state were lost
    // here, three rows would come back.
    l->ItemClick("ADDFILT");
    EXPECT_EQ(Codes(*l), QStringList{"ABCD"});
    l->ItemClick("REMFILT");
    EXPECT_EQ(Codes(*l), all);
    // The conditions must be gone as well as the texts on screen, or the next load would still
    // filter by something the user no longer sees.
    EXPECT_EQ(l->cConditions_.Count(), 0);
    for (QLineEdit* t : {l->txtMatCode, l->txtDesc, l->txtDist})
        EXPECT_EQ(t->text(), "");
    for (cPickCombo* c : {l->cmbState, l->cmbMatType, l->cmbCateg})
        EXPECT_EQ(c->currentText(), "");
}

TEST_P(CycleList, CommandsWithoutARowAndTheCycleCommands)
{
    frmCICList* l = OpenList();
    ASSERT_TRUE(l);
    // A tree can keep a current row with nothing selected, so both are cleared.
    l->lvList->setCurrentItem(nullptr);
    l->lvList->clearSelection();
    for (const char* key : {"CMD1", "CMD2", "CMD8", "DBFND"})
        l->ItemClick(QString::fromLatin1(key));
    l->lvList_DblClick();
    const QString none = QStringLiteral("Selezionare una distinta base.");
    // Five actions, four boxes: one of them stays silent when there is no row.
    EXPECT_EQ(boxes.Prompts(), QStringList({none, none, none, none}));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");

    // View, edit and the double click open the selected cycle.
    boxes.Clear();
    QStringList seen;
    // Records the title and cancels at once, so that each command returns without changing the
    // cycle.
    modModal::ScopedHandler<frmCIC1> h([&](frmCIC1& w) {
        seen << w.windowTitle();
        w.cmdCancel->click();
    });
    Select(*l, "XYZ");
    l->ItemClick("CMD1");
    l->ItemClick("CMD2");
    l->lvList_DblClick();
    // CMD1 and the double click open the cycle for viewing, CMD2 for editing.
    EXPECT_EQ(seen, QStringList({"Visualizza ciclo di lavoro: XYZ", "Modifica ciclo di lavoro: XYZ",
                                 "Visualizza ciclo di lavoro: XYZ"}));

    // "Nuovo Ciclo" reloads only after a saved cycle.
    QString answer;
    // The hook replaces the opening of a new cycle. It reads answer by reference, so the test can
    // change the outcome between two clicks.
    mat->hooks().NewCycle = [&](const QString&, const QString&) { return answer; };
    // Stored behind the list's back: NEW can appear in the list only if it really loads again.
    Cycle("NEW", {10});
    l->ItemClick("CMD3");
    // An empty answer stands for a cycle that was not saved, so the old rows stay although NEW is
    // already in the table.
    EXPECT_EQ(Codes(*l), all);
    answer = QStringLiteral("NEW");
    l->ItemClick("CMD3");
    EXPECT_TRUE(Codes(*l).contains("NEW"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(CycleList, DeletingACycle)
{
    frmCICList* l = OpenList();
    ASSERT_TRUE(l);
    Select(*l, "ABC");
    boxes.Queue(modMessage::No);
    l->ItemClick("CMD8");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              "Eliminare la distinta base per il materialeABC?\r\nAttenzione: l'operazione non si può annullare");
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    // After No both phases are still stored.
    EXPECT_EQ(Phases("ABC").size(), 2);

    // A failure after the first statement leaves both tables and the list.
    boxes.Clear();
    // The store calls this after a statement has run, so the throw comes when part of the delete
    // is already done. Both tables must then be back as they were, which needs the statements to
    // share one transaction.
    l->store.AfterStatement = [](const QString&) {
        throw TorvikError(DataError::InvalidArgument, QStringLiteral("test"), QStringLiteral("guasto"));
    };
    boxes.Queue(modMessage::Yes);
    l->ItemClick("CMD8");
    // The question comes first and the error second.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Messages()[1].prompt.endsWith("nella procedura Form frmCICList->pDelCicLav"))
        << boxes.Messages()[1].prompt.toStdString();
    EXPECT_EQ(Count("MCIC1", "MATID = 'ABC'"), 1);
    EXPECT_EQ(Phases("ABC").size(), 2);
    EXPECT_EQ(Codes(*l), all);

    // Yes removes the header and the phases; a second list keeps the row until it reloads.
    frmCICList* other = OpenList();
    ASSERT_TRUE(other);
    // Without this the next delete would fail in the same way.
    l->store.AfterStatement = nullptr;
    Select(*l, "ABC");
    boxes.Queue(modMessage::Yes);
    l->ItemClick("CMD8");
    EXPECT_EQ(Count("MCIC1", "MATID = 'ABC'"), 0);
    EXPECT_TRUE(Phases("ABC").isEmpty());
    EXPECT_EQ(Codes(*l), QStringList({"ABCD", "ORFANO", "XYZ"}));
    // Deleting updates only the list that did it.
    EXPECT_EQ(Codes(*other), all);
    other->ItemClick("REFRESH");
    EXPECT_EQ(Codes(*other), QStringList({"ABCD", "ORFANO", "XYZ"}));
}

TEST_P(CycleList, PrintsAndExportsUnderItsTitles)
{
    modServices::AttachPrintLibrary();
    frmCICList* l = OpenList();
    ASSERT_TRUE(l);
    // The command runs inside PreviewTexts, which returns the texts of the preview.
    const QStringList printed = PreviewTexts([&] { l->ItemClick("PRTL"); });
    EXPECT_TRUE(printed.contains("Lista Cicli lavoro")) << printed.join(u'|').toStdString();
    // Must be alive before the export command runs, since it collects the files that the export
    // opens.
    ScopedExport exported;
    l->ItemClick("2XLS");
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> sheets = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    // The sheet is named after the window title, while the printout has a title of its own.
    EXPECT_EQ(sheets[0].name, "Gestione cicli di lavoro");
    EXPECT_EQ(sheets[0].Value(0, 0).toString(), "Cod. Ciclo");
    // The heading row and the four cycles.
    EXPECT_EQ(int(sheets[0].rows.size()), 5);
}

} // namespace

// The partner list windows as opened from the menu: kinds, filters, rows,
// sorting, print, export and "Crea".
#include "PartnersFixture.h"

#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "controls/cExplorerBar.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "services/modServices.h"
#include "windows/frmBParItem.h"
#include "windows/frmBParList.h"
#include "windows/frmMain.h"
#include "windows/frmPreview.h"
#include "windows/frmSearchBP.h"
#include "windows/zcPrinter.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

namespace partners_test {
namespace {

class List : public PartnersTest, protected ScopedExport
{
protected:
    // Finds the new window as the last entry of subWindowList, which Qt returns in creation order,
    // so earlier lists may stay open. The result is null when the area is empty or the last window
    // is of another class; callers assert on it before use.
    frmBParList* Open(qint32 kind)
    {
        bp->ShowBPManage(kind);
        frmMain* main = app->MainWindow();
        QList<QMdiSubWindow*> subs = main->mdiArea->subWindowList();
        return subs.isEmpty() ? nullptr : qobject_cast<frmBParList*>(subs.last()->widget());
    }
    // Reads column 0 of the rows in the order shown. A test that compares several names must
    // therefore sort them first or look one up.
    static QStringList Names(const frmBParList& w)
    {
        QStringList names;
        for (int i = 0; i < w.lvList->topLevelItemCount(); ++i)
            names << w.lvList->topLevelItem(i)->text(0);
        return names;
    }
};
TORVIK_ON_BOTH_BACKENDS(List);

TEST_P(List, EachKindHasItsCaptionWordsAndPartners)
{
    // Kind 4 is a subset of kind 2: "Gamma Trasporti" is a supplier but is missing from the rated
    // ones. The names stand in alphabetical order because the result is sorted before the
    // comparison.
    const struct
    {
        qint32 kind;
        const char* caption;
        const char* view;
        QStringList names;
    } cases[] = {{1, "Visualizzazione elenco clienti", "Visualizza cliente", {"Alfa Spa", "Zeta Clienti"}},
                 {2, "Visualizzazione elenco fornitori", "Visualizza fornitore",
                  {"Beta Srl", "Epsilon Forniture", "Gamma Trasporti"}},
                 {4, "Visualizzazione elenco fornitori rilevanti per la valutazione", "Visualizza fornitore",
                  {"Beta Srl", "Epsilon Forniture"}},
                 {5, "Visualizzazione elenco Agenti", "Visualizza agente", {"Delta Agente"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        frmBParList* w = Open(c.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->eType, c.kind);
        EXPECT_EQ(w->ebList->BarByKey(QStringLiteral("BLK1"))->ItemByKey(QStringLiteral("CMD1"))->Text(),
                  QString::fromUtf8(c.view));
        QStringList names = Names(*w);
        names.sort();
        EXPECT_EQ(names, c.names);
    }
}

TEST_P(List, TheFunctionCodesOpenTheListsAsSubWindows)
{
    frmMain* main = app->MainWindow();
    // These four codes must lead to kinds 1, 2, 4 and 5 in that order; the titles below are
    // compared in creation order.
    for (const char* code : {"CustAdm", "SuppAdm", "ValFor", "AgeAdm"})
        app->RunFCode(QLatin1String(code));
    QStringList titles;
    for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
        titles << sub->widget()->windowTitle();
    EXPECT_EQ(titles, (QStringList{"Visualizzazione elenco clienti", "Visualizzazione elenco fornitori",
                                   "Visualizzazione elenco fornitori rilevanti per la valutazione",
                                   "Visualizzazione elenco Agenti"}));
    main->mdiArea->closeAllSubWindows();
    // No event loop runs between the two calls, so the windows must have left the area by the time
    // closeAllSubWindows returns.
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
}

TEST_P(List, AFilterRunAgainReplacesTheEarlierOneAndRemoveShowsAll)
{
    // Kind 4 starts with two rows, Beta and Epsilon, and has conditions of its own. That makes it
    // possible to see whether a filter change drops them.
    frmBParList* w = Open(4);
    ASSERT_NE(w, nullptr);
    w->txtName->setText(QStringLiteral("Beta Srl"));
    w->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Names(*w), QStringList{"Beta Srl"});
    // Corrected: the new name alone, with the kind's conditions kept.
    w->txtName->setText(QStringLiteral("Eps*"));
    w->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Names(*w), QStringList{"Epsilon Forniture"});
    w->txtName->setText(QStringLiteral("Gamma Trasporti")); // a supplier, not rated
    // REFRESH has to read the box again: with the old filter Epsilon would still be listed, and
    // without the kind's conditions Gamma would appear.
    w->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_TRUE(Names(*w).isEmpty());
    // The city is typed but never applied, so REMFILT must empty the boxes themselves and not just
    // undo the active filter.
    w->txtCity->setText(QStringLiteral("Milano"));
    w->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_TRUE(w->txtName->text().isEmpty());
    EXPECT_TRUE(w->txtCity->text().isEmpty());
    EXPECT_EQ(Names(*w).size(), 2);
    // Two conditions remain with every box empty: these are the kind's own, which REMFILT must not
    // take away.
    EXPECT_EQ(w->Conditions().Count(), 2);
}

TEST_P(List, RowsIconsPrivacyAndTheNumericSort)
{
    DB().Exec(QStringLiteral("UPDATE MBPS1 SET PRIVF = 1 WHERE BPSID = 1"));
    // Ids 9 and 10 tell the two ways of sorting apart: as text the order would be 1, 10, 6, 9.
    // Inserting 10 before 9 keeps the insertion order from passing as sorted.
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (10, 'C', 'Omega'), (9, 'C', 'Kappa')"));
    frmBParList* w = Open(1);
    ASSERT_NE(w, nullptr);
    QTreeWidget& lv = *w->lvList;
    ASSERT_EQ(lv.topLevelItemCount(), 4);
    for (int i = 0; i < lv.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv.topLevelItem(i);
        EXPECT_EQ(item->data(0, frmBParList::IconRole).toInt(), 63);
        // Column 10 holds the id and column 11 the privacy flag. Only partner 1 was flagged above,
        // so the other three rows must leave the cell empty.
        EXPECT_EQ(item->text(11), item->text(10) == QLatin1String("1") ? QStringLiteral("Si") : QString());
        if (item->text(10) == QLatin1String("1")) {
            // The list joins street and number with a blank, while the address blocks put a comma
            // between them.
            EXPECT_EQ(item->text(3), QStringLiteral("Via Roma 1"));
            EXPECT_EQ(item->text(4), QStringLiteral("MI"));
        }
    }
    w->SortColumn(10);
    QStringList ids;
    for (int i = 0; i < lv.topLevelItemCount(); ++i)
        ids << lv.topLevelItem(i)->text(10);
    EXPECT_EQ(ids, (QStringList{"1", "6", "9", "10"}));
    // A second call on the same column turns the order round, so 10 comes first.
    w->SortColumn(10);
    EXPECT_EQ(lv.topLevelItem(0)->text(10), QStringLiteral("10"));
    // The stripes follow the new order.
    EXPECT_NE(lv.topLevelItem(0)->background(0), lv.topLevelItem(1)->background(0));
    // Rows 0 and 2 match and row 1 differs, so the colours go by position. Had they travelled with
    // their items, the sort could have put two equal stripes side by side.
    EXPECT_EQ(lv.topLevelItem(0)->background(0), lv.topLevelItem(2)->background(0));
    Open(2);
    frmBParList* s = Open(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lvList->topLevelItem(0)->data(0, frmBParList::IconRole).toInt(), 64);
}

TEST_P(List, TheTileViewShowsTheSearchKeyUnderTheName)
{
    frmBParList* w = Open(1);
    ASSERT_NE(w, nullptr);
    // The row is looked up by name, so the test doesn't depend on the list's order. The same index
    // is then used for the tiles, which must keep the rows in that order.
    const int alfa = Names(*w).indexOf(QStringLiteral("Alfa Spa"));
    ASSERT_GE(alfa, 0);
    w->ItemClick(QStringLiteral("VIEW1"));
    EXPECT_EQ(w->lvViews->CurrentView(), cListViews::vwTile);
    ExpectTileWithKey(*w->lvViews, alfa, QStringLiteral("Alfa Spa"), QStringLiteral("ALF"));
}

TEST_P(List, PrintExportAndCreate)
{
    modServices::AttachPrintLibrary();
    frmBParList* w = Open(5);
    ASSERT_NE(w, nullptr);
    QStringList printed;
    {
        // The handler runs while PRTL is being carried out, and the preview is closed at its end.
        // The texts are therefore copied into printed, which outlives the window.
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            zcDocument& doc = *p.Document()->Document();
            // DocumentItems counts from 1, hence the <= in the loop. ItemAs gives null for an item
            // that isn't a text block, and such items are skipped.
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
                if (const auto b = doc.DocumentItems().ItemAs<zcTextBlock>(i))
                    printed << b->Text();
            p.cmdClose->click();
        });
        w->ItemClick(QStringLiteral("PRTL"));
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("Visualizzazione elenco Agenti"))) << printed.join(u'\n').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Delta Agente"))) << printed.join(u'\n').toStdString();
    w->ItemClick(QStringLiteral("2XLS"));
    ASSERT_EQ(opened.size(), 1);
    const std::vector<WorkbookSheet> book = WorkbookReader::Read(opened[0]);
    ASSERT_EQ(book.size(), 1u);
    // The only agent stands in row 1 and not in row 0, so the partners start one row down.
    EXPECT_EQ(book[0].Value(1, 0), QVariant(QStringLiteral("Delta Agente")));
    // "Crea": the new agent is stored, and listed only after "Aggiorna".
    {
        modModal::ScopedHandler<frmBParItem> h([](frmBParItem& card) {
            card.txtBPName->setText(QStringLiteral("Nuovo Agente Spa"));
            // setText clears the modified flag of a QLineEdit and doesn't emit editingFinished.
            // Both are supplied by hand to imitate typing, and setModified must come after setText
            // or it would be undone.
            card.txtBPName->setModified(true);
            emit card.txtBPName->editingFinished();
            card.cmdOk->click();
        });
        w->ItemClick(QStringLiteral("CMD3"));
    }
    EXPECT_EQ(w->lvList->topLevelItemCount(), 1);
    w->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(w->lvList->topLevelItemCount(), 2);
    // Without a selected row, "Visualizza" does nothing.
    w->lvList->clearSelection();
    // Qt keeps the current item apart from the selection, so clearing the selection alone would
    // leave a row that "Visualizza" could still pick up.
    w->lvList->setCurrentItem(nullptr);
    // "Crea" has already shown one frmBParItem in this test. The count of 0 below holds only
    // because it starts again here.
    modModal::ClearHandlers();
    w->ItemClick(QStringLiteral("CMD1"));
    EXPECT_EQ(modModal::ShownCount("frmBParItem"), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
} // namespace partners_test

namespace partners_test {
namespace {

TEST_P(List, TheSearchWindowShowsTheSelectedPartnerReadOnly)
{
    // Stays at -1 if the card is never opened.
    qint32 mode = -1;
    QString shownName;
    {
        // The handlers nest: SearchBP shows the search window, and SHOW inside its handler opens
        // the card. The card's handler must therefore be in place before SearchBP is called.
        modModal::ScopedHandler<frmBParItem> card([&](frmBParItem& c) {
            mode = c.Mode;
            shownName = c.txtBPName->text();
            c.cmdCancel->click();
        });
        modModal::ScopedHandler<frmSearchBP> search([&](frmSearchBP& s) {
            s.lvList->clearSelection();
            s.ItemClick(QStringLiteral("SHOW")); // nothing selected: nothing shown
            for (int i = 0; i < s.lvList->topLevelItemCount(); ++i)
                if (s.lvList->topLevelItem(i)->text(0) == QLatin1String("Beta Srl"))
                    s.lvList->setCurrentItem(s.lvList->topLevelItem(i));
            s.ItemClick(QStringLiteral("SHOW"));
            s.cmdCancel->click();
        });
        QString name;
        bp->SearchBP(cBPartner::skAny, name);
    }
    // Exactly one: a SHOW that opened a card without a selection would make it two.
    EXPECT_EQ(modModal::ShownCount("frmBParItem"), 1);
    EXPECT_EQ(mode, frmBParItem::ViewMode);
    EXPECT_EQ(shownName, QStringLiteral("Beta Srl"));
}

} // namespace
} // namespace partners_test

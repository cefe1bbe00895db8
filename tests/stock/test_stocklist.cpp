/*
 * Drives the stock list window through its controls and action codes, and compares what it shows,
 * prints and exports with a fixed stock of four item and store pairs. SetUp writes the rows, Open
 * builds a window on the current stock or on a stored day, and Shown turns its model into text
 * lines that are compared after each action. Windows opened on the way are answered by handlers
 * that must be set before the action. Fast filter, store conditions and search act on one list and
 * partly cancel one another, so the order of steps within a test matters.
 */
#include "StockFixture.h"

#include "ScopedExport.h"
#include "StockSnapshot.h"
#include "WorkbookReader.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modDDIC.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmMultiMatch.h"
#include "windows/frmPreview.h"
#include "windows/frmProdItem.h"
#include "windows/frmStockItem.h"
#include "windows/frmStockList.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

using namespace stock_test;

// The stock list over a small fixture: three items in two stores and a store
// without a description.
class StockListWindow : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        AddItem(QStringLiteral("A1"), QStringLiteral("Vite"));
        AddItem(QStringLiteral("A2"), QStringLiteral("Dado"));
        AddItem(QStringLiteral("B1"), QStringLiteral("Rondella"));
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET ETEXT = 'zincato' WHERE MATID = 'A2'"));
        // Store 1 is not inserted here: it comes from the base fixture with the text Magazzino.
        DB().Exec(QStringLiteral("INSERT INTO MSTOR (STOID, STEXT) VALUES (2, 'Esterno')"));
        DB().Exec(QStringLiteral("INSERT INTO MSTOR (STOID, STEXT) VALUES (3, NULL)"));
        // The two A1 rows, 10 and 2.5, are added up in the list, so five stock rows make four list
        // rows. They differ in situation: customer material for A1, only locked stock for A2,
        // negative free stock for B1 in store 1 and plain free stock in store 3.
        Put("A1", 1, "", 0, "10", "0", "2");
        Put("A1", 1, "L", 0, "2.5");
        Put("A2", 2, "", 0, "0", "3");
        Put("B1", 1, "", 0, "-1", "0", "0", "4");
        Put("B1", 3, "", 0, "7");
    }
    // InitForm fills the list without the window being shown. An empty day means the current
    // stock; a stored day is given as dd/MM/yyyy text.
    std::unique_ptr<frmStockList> Open(const QString& day = QString())
    {
        auto f = std::make_unique<frmStockList>(*app);
        f->InitForm(day);
        return f;
    }
    // The list's rows as "store|item|free|locked|cli|cle" in the list's order,
    // a group's title as "[title]" before its rows.
    static QStringList Shown(QTreeView& lv, bool sorted = true)
    {
        QStringList rows;
        const QAbstractItemModel& m = *lv.model();
        // A std::function, because the walk calls itself for the rows of a group. A row with
        // children is taken as a title and its other columns are not read.
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m.rowCount(parent); ++r) {
                const QModelIndex first = m.index(r, 0, parent);
                if (m.hasChildren(first)) {
                    rows << QStringLiteral("[%1]").arg(first.data().toString());
                    walk(first);
                    continue;
                }
                QStringList cells;
                // The description in column 2 and the columns after 6 are left out.
                for (int c : {0, 1, 3, 4, 5, 6})
                    cells << m.index(r, c, parent).data().toString();
                rows << cells.join(u'|');
            }
        };
        walk(QModelIndex());
        // Sorting suits tests to which the order does not matter. It would tear titles from their
        // rows, so grouped lists are read with sorted set to false.
        if (sorted)
            rows.sort();
        return rows;
    }
    static QStringList S(QStringList rows)
    {
        // Expected rows need the same sort as Shown: a row with an empty store is written first in
        // the tests, but its leading bar comes after the letters in code order and sorts last.
        rows.sort();
        return rows;
    }
    static void Select(QTreeView& lv, const QString& item, const QString& store)
    {
        // Only top-level rows are searched, so nothing is found in a grouped list, and without a
        // match the current row stays. The store is given by its text, not its number.
        const QAbstractItemModel& m = *lv.model();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.index(r, 1).data().toString() == item && m.index(r, 0).data().toString() == store)
                lv.setCurrentIndex(m.index(r, 0));
    }
};

TEST_P(StockListWindow, OpensOnStockAndFiltersFast)
{
    auto f = Open();
    EXPECT_EQ(f->windowTitle(), "Visualizzazione lista");
    EXPECT_EQ(f->cmbFast->currentText(), "Con Giacenza");
    // The opening filter passes free stock above zero: 12,5 and 7 are listed, 0 and -1 are not.
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"|B1|7|0|0|0", "Magazzino|A1|12,5|0|2|0"}));
    // Entry 1 leaves the row with customer material, 2 the one with locked stock, 3 those with
    // free stock of zero or less, and 5 every row.
    const struct {
        int entry;
        QStringList rows;
    } cases[] = {
        {1, {"Magazzino|A1|12,5|0|2|0"}},
        {2, {"Esterno|A2|0|3|0|0"}},
        {3, {"Esterno|A2|0|3|0|0", "Magazzino|B1|-1|0|0|4"}},
        {4, {"|B1|7|0|0|0", "Esterno|A2|0|3|0|0", "Magazzino|B1|-1|0|0|4"}},
        {5, {"|B1|7|0|0|0", "Esterno|A2|0|3|0|0", "Magazzino|A1|12,5|0|2|0", "Magazzino|B1|-1|0|0|4"}},
    };
    for (const auto& c : cases) {
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is emitted by hand here and below.
        f->cmbFast->setCurrentIndex(c.entry);
        emit f->cmbFast->activated(c.entry);
        EXPECT_EQ(Shown(*f->lvList), S(c.rows)) << c.entry;
    }
    // The rows take the colours of their stock situation: locked stock over the stripes.
    app->Setting().SetElement(QStringLiteral("QBLB"), modServices::ColorSection, 0x222222);
    app->Setting().SetElement(QStringLiteral("RA2B"), modServices::ColorSection, 0x333333);
    f->cmbFast->setCurrentIndex(1); // one row: A1, the first, not locked
    emit f->cmbFast->activated(1);
    const QModelIndex a1 = f->lvList->model()->index(0, 5);
    EXPECT_EQ(a1.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0x33, 0x33, 0x33));
    f->cmbFast->setCurrentIndex(2); // A2 with 3 locked
    emit f->cmbFast->activated(2);
    // A2 is the first row of its list too, so by the stripes alone it would be 0x333333; its 3
    // locked pieces override that. Columns other than the quantity concerned are read, because the
    // colour belongs to the whole row.
    const QModelIndex a2 = f->lvList->model()->index(0, 2);
    EXPECT_EQ(a2.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0x22, 0x22, 0x22));
    EXPECT_EQ(a2.siblingAtColumn(4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Back to every row first: under entry 2 neither row of store 1 would be left for the store
    // filter to show.
    f->cmbFast->setCurrentIndex(5);
    emit f->cmbFast->activated(5);

    // A store filter takes effect with "Esegui"; another fast filter drops it.
    f->oCondFilter.Add(QStringLiteral("STOID"), 1, opEqual, relAnd);
    f->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Magazzino|A1|12,5|0|2|0", "Magazzino|B1|-1|0|0|4"}));
    // A2 lies in store 2, so it could not appear if the condition on store 1 still applied.
    f->cmbFast->setCurrentIndex(2);
    emit f->cmbFast->activated(2);
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Esterno|A2|0|3|0|0"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(" / ").toStdString();
}

TEST_P(StockListWindow, EachSearchReplacesTheOneBefore)
{
    auto f = Open();
    f->txtMatCode->setText(QStringLiteral("A1"));
    f->ItemClick(QStringLiteral("ADDSRC"));
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Magazzino|A1|12,5|0|2|0"}));
    // Searching for A1 and B1 together would find nothing. The row with -1 shows that a search
    // also sets aside the opening filter on free stock.
    f->txtMatCode->setText(QStringLiteral("B1"));
    f->ItemClick(QStringLiteral("ADDSRC"));
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"|B1|7|0|0|0", "Magazzino|B1|-1|0|0|4"}));
    f->txtMatCode->clear();
    // The asterisk is a wildcard: zinc* finds zincato, the text that SetUp gave to A2 alone.
    f->txtTxEx->setText(QStringLiteral("zinc*"));
    f->ItemClick(QStringLiteral("ADDSRC"));
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Esterno|A2|0|3|0|0"}));
    // "Ripristina" leaves the list; "Aggiorna" then shows every row.
    f->ItemClick(QStringLiteral("REMSRC"));
    EXPECT_EQ(Shown(*f->lvList).size(), 1);
    f->ItemClick(QStringLiteral("REFRESH"));
    // Four rows include those at 0 and -1, so the opening filter does not come back with the
    // refresh either.
    EXPECT_EQ(Shown(*f->lvList).size(), 4);
    // Empty boxes search nothing.
    f->txtTxEx->clear();
    f->ItemClick(QStringLiteral("ADDSRC"));
    EXPECT_EQ(Shown(*f->lvList).size(), 4);
}

TEST_P(StockListWindow, AStoredDayWithItsFiltersAndAnotherDay)
{
    modEnvironment::SetNow(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    ASSERT_EQ(StockSnapshot::Save(DB(), QDate(2026, 3, 10)), StockSnapshot::SaveOutcome::Copied);
    // An older day with a different row, so that a change of day shows in the caption and in the
    // contents.
    DB().Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY) VALUES (?, 'A2', 2, 5)"), {QDate(2026, 2, 1)});
    auto f = Open(QStringLiteral("10/03/2026"));
    EXPECT_EQ(f->windowTitle(), "Magazzino calcolato al  10/03/2026");
    EXPECT_TRUE(f->bStored);
    // The stored copy adds up A1's lots to 12,5 but holds no customer material, so the 2 of the
    // current list reads 0 here.
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"|B1|7|0|0|0", "Magazzino|A1|12,5|0|0|0"}));
    // The store filter and the search name one column each.
    f->oCondFilter.Add(QStringLiteral("STOID"), 3, opEqual, relAnd);
    f->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"|B1|7|0|0|0"}));
    // A1 has no stock in store 3, so its row can appear only if the search replaces the store
    // condition.
    f->txtMatCode->setText(QStringLiteral("A1"));
    f->ItemClick(QStringLiteral("ADDSRC"));
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Magazzino|A1|12,5|0|0|0"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(" / ").toStdString();

    QStringList offered;
    // Notes each day offered before taking the first. The February day was inserted last, so its
    // first place comes from sorting by date.
    modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& m) {
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
            offered << m.lvList->topLevelItem(i)->text(0);
        m.lvList->setCurrentItem(m.lvList->topLevelItem(0));
        m.cmdOk->click();
    });
    f->ItemClick(QStringLiteral("MagShow"));
    EXPECT_EQ(offered, (QStringList{"01/02/2026", "10/03/2026"}));
    EXPECT_EQ(f->windowTitle(), "Magazzino calcolato al  01/02/2026");
    // The new day is listed without the search for A1, which would have hidden A2.
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Esterno|A2|5|0|0|0"}));
    // StockListWindow has no TearDown of its own, so the test resets the clock it set.
    modEnvironment::SetNow({});
}

TEST_P(StockListWindow, GroupsByStoreAndSortsNumbers)
{
    auto f = Open();
    f->cmbFast->setCurrentIndex(5);
    emit f->cmbFast->activated(5);
    f->ItemClick(QStringLiteral("GRP1"));
    // Groups follow the store's text and not the title shown: the empty text comes before Esterno,
    // whereas Nessuna descrizione would come after Magazzino.
    EXPECT_EQ(Shown(*f->lvList, false), (QStringList{"[Nessuna descrizione]", "|B1|7|0|0|0", "[Esterno]", "Esterno|A2|0|3|0|0",
                                                     "[Magazzino]", "Magazzino|A1|12,5|0|2|0", "Magazzino|B1|-1|0|0|4"}));
    // Printing and export take the rows, not the groups' titles.
    const ListSheet sheet = modDDIC::ListViewSheet(*f->lvList);
    // The list has seven lines, three of them titles; the sheet takes the four rows, and the first
    // keeps its empty store.
    ASSERT_EQ(sheet.rows.size(), 4u);
    EXPECT_EQ(sheet.rows[0][0], "");
    EXPECT_EQ(sheet.rows[1][1], "A2");
    // A refill regroups.
    f->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Shown(*f->lvList, false).first(), "[Nessuna descrizione]");
    f->ItemClick(QStringLiteral("GRP0"));
    EXPECT_EQ(Shown(*f->lvList, false).size(), 4);

    // The first call sorts upwards, a second on the same column downwards. Quantities compare as
    // numbers, -1, 0, 7, 12,5; as text, 12,5 would come before 7.
    f->SortColumn(3);
    QStringList up = Shown(*f->lvList, false);
    EXPECT_EQ(up.first(), "Magazzino|B1|-1|0|0|4");
    EXPECT_EQ(up.last(), "Magazzino|A1|12,5|0|2|0");
    f->SortColumn(3);
    EXPECT_EQ(Shown(*f->lvList, false).first(), "Magazzino|A1|12,5|0|2|0");
}

TEST_P(StockListWindow, LockReloadsWithTheFilterAndADoubleClickShowsTheDetail)
{
    auto f = Open();
    f->ItemClick(QStringLiteral("MatLock")); // no row selected: nothing
    EXPECT_EQ(modModal::ShownCount("frmProdItem"), 0);
    f->txtMatCode->setText(QStringLiteral("A1"));
    f->ItemClick(QStringLiteral("ADDSRC"));
    Select(*f->lvList, QStringLiteral("A1"), QStringLiteral("Magazzino"));
    modModal::ScopedHandler<frmProdItem> q([](frmProdItem& d) {
        d.txtQty->setText(QStringLiteral("4"));
        d.cmdOk->click();
    });
    f->ItemClick(QStringLiteral("MatLock"));
    // Locking takes 4 from the row without a lot: 10 - 4 = 6 free and 4 locked. Lot L keeps its
    // 2.5, so the list below shows 6 + 2,5 = 8,5.
    EXPECT_EQ(Row("A1", 1, "", 0), "6|4|0|2|0");
    // The reload uses the filter: the search result gives way to "Con Giacenza".
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"|B1|7|0|0|0", "Magazzino|A1|8,5|4|2|0"}));

    // The openings are counted because the check inside the handler would go unnoticed if the
    // window never came up.
    int details = 0;
    modModal::ScopedHandler<frmStockItem> h([&](frmStockItem& d) {
        ++details;
        EXPECT_EQ(d.txtMatID->text(), "A1");
    });
    // The row is selected again because the lock reloaded the list.
    Select(*f->lvList, QStringLiteral("A1"), QStringLiteral("Magazzino"));
    emit f->lvList->doubleClicked(f->lvList->currentIndex());
    EXPECT_EQ(details, 1);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(" / ").toStdString();
}

TEST_P(StockListWindow, PrintsTheListUnderItsTitle)
{
    modServices::AttachPrintLibrary();
    auto f = Open();
    // Grouping gives the list a title, Nessuna descrizione, that the printout must not take over.
    f->ItemClick(QStringLiteral("GRP1"));
    QStringList printed;
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        // Document items count from 1. ItemAs gives null for an item that is not a text block, and
        // such items are passed over.
        zcDocument& doc = *p.Document()->Document();
        for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
            if (const auto b = doc.DocumentItems().ItemAs<zcTextBlock>(i))
                printed << b->Text();
        p.cmdClose->click();
    });
    f->ItemClick(QStringLiteral("PRTL"));
    EXPECT_EQ(modModal::ShownCount("frmPreview"), 1);
    EXPECT_TRUE(printed.join(u'\n').contains("Lista Stock a magazzino")) << printed.join(u'\n').toStdString();
    EXPECT_FALSE(printed.join(u'\n').contains("Nessuna descrizione")) << printed.join(u'\n').toStdString();
}

TEST_P(StockListWindow, TheFunctionCodesOpenTheListsAndTheSecondStockRaisesTheFirst)
{
    app->RunFCode(QStringLiteral("Stock"));
    app->RunFCode(QStringLiteral("Stock"));
    int lists = 0;
    // Only visible windows count, as a closed one may still exist. Each is closed once counted, so
    // the next check starts with none open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<frmStockList*>(w); l && l->isVisible()) {
            ++lists;
            EXPECT_EQ(l->ebList->findChildren<QObject*>().isEmpty(), false);
            l->close();
        }
    EXPECT_EQ(lists, 1);
    // No stored day: the pick list says so and no list opens.
    app->RunFCode(QStringLiteral("StStk"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmStockList*>(w) && w->isVisible());

    // A picked day opens a list of its own each time.
    ASSERT_EQ(StockSnapshot::Save(DB(), QDate(2026, 3, 10)), StockSnapshot::SaveOutcome::Copied);
    // One day is stored, so the first entry is the day named in the captions below. The handler
    // answers both picks.
    modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& m) {
        m.lvList->setCurrentItem(m.lvList->topLevelItem(0));
        m.cmdOk->click();
    });
    app->RunFCode(QStringLiteral("StStk"));
    app->RunFCode(QStringLiteral("StStk"));
    // The same caption twice: even for the same day a second window opens, unlike the list of
    // current stock.
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmStockList*>(w) && w->isVisible()) {
            titles << w->windowTitle();
            w->close();
        }
    EXPECT_EQ(titles, (QStringList{"Magazzino calcolato al  10/03/2026", "Magazzino calcolato al  10/03/2026"}));
}

// The store box asks in the filter pick window; "Esegui" then lists the chosen
// stores under the fast filter, and "Rimuovi" empties the box again.
TEST_P(StockListWindow, TheStoreBoxFiltersThroughItsPickWindow)
{
    auto f = Open();
    f->cmbFast->setCurrentIndex(5); // every row
    emit f->cmbFast->activated(5);
    ASSERT_EQ(Shown(*f->lvList).size(), 4);

    // What the pick window is to be told when it opens next. The handler reads it by reference, so
    // a step is assigned before showPopup. Each assignment also sets clear and cancel back to
    // false unless they are given.
    struct Step
    {
        QStringList add; // "code|operator"
        bool clear = false;
        bool cancel = false;
    } step;
    QStringList offered, chosenBefore;
    modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& m) {
        EXPECT_EQ(m.lblSubTitle->text(), "Seleziona filtro Magazzino");
        // Both lists are read before anything is clicked, so chosenBefore holds the choice the
        // window opened with.
        offered.clear();
        for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
            offered << m.lvList->topLevelItem(i)->text(0) + u'|' + m.lvList->topLevelItem(i)->text(1);
        chosenBefore.clear();
        for (int i = 0; i < m.lvSel->topLevelItemCount(); ++i)
            chosenBefore << m.lvSel->topLevelItem(i)->text(0).trimmed() + u'|' + m.lvSel->topLevelItem(i)->text(1);
        if (step.clear)
            m.cmdDel->click();
        for (const QString& a : step.add) {
            const QStringList parts = a.split(u'|');
            // The store is found by its code in column 0. Entry and operator are both set before
            // cmdAdd is clicked, so that they are added as a pair.
            const QList<QTreeWidgetItem*> found = m.lvList->findItems(parts[0], Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1) << a.toStdString();
            m.lvList->setCurrentItem(found[0]);
            found[0]->setSelected(true);
            m.cmbOper->setCurrentIndex(m.cmbOper->findText(parts[1]));
            m.cmdAdd->click();
        }
        (step.cancel ? m.cmdCancel : m.cmdOk)->click();
    });
    const QColor black(0, 0, 0), red(255, 0, 0);
    // Read anew at each call, since the colour changes with the choice: black for a store asked
    // for, red for one left out.
    auto textColour = [&] { return f->cmbStore->palette().color(QPalette::Text); };

    // A cancelled pick leaves the box and the list as they were.
    step = {{QStringLiteral("2|Uguale")}, false, true};
    // The handler adds store 2 and only then cancels, so an added entry must be discarded too.
    // ADDFILT then has no condition to apply.
    f->cmbStore->showPopup();
    EXPECT_EQ(offered, (QStringList{"1|Magazzino", "2|Esterno", "3|"}));
    EXPECT_EQ(f->cmbStore->currentText(), "Selezionare");
    f->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Shown(*f->lvList).size(), 4);

    // One store.
    step = {{QStringLiteral("2|Uguale")}};
    f->cmbStore->showPopup();
    EXPECT_EQ(f->cmbStore->currentText(), "Esterno");
    EXPECT_EQ(textColour(), black);
    EXPECT_EQ(Shown(*f->lvList).size(), 4); // shown only with "Esegui"
    f->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Esterno|A2|0|3|0|0"}));

    // The window shows the earlier choice; a second store makes a multiple choice.
    step = {{QStringLiteral("3|Uguale")}};
    f->cmbStore->showPopup();
    EXPECT_EQ(chosenBefore, (QStringList{"=|Esterno"}));
    EXPECT_EQ(f->cmbStore->currentText(), "Selezione Multipla");
    f->ItemClick(QStringLiteral("ADDFILT"));
    // Two stores act as alternatives: a row may lie in store 2 or in store 3. Required together,
    // they would leave no row.
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"|B1|7|0|0|0", "Esterno|A2|0|3|0|0"}));

    // A store left out, in red; it replaces the earlier choice and keeps the fast filter.
    f->cmbFast->setCurrentIndex(3); // free stock up to 0
    emit f->cmbFast->activated(3);
    step = {{QStringLiteral("2|Diverso")}, true};
    f->cmbStore->showPopup();
    EXPECT_TRUE(chosenBefore.isEmpty()) << chosenBefore.join(", ").toStdString(); // the fast filter started afresh
    EXPECT_EQ(f->cmbStore->currentText(), "Esterno");
    EXPECT_EQ(textColour(), red);
    f->ItemClick(QStringLiteral("ADDFILT"));
    // Entry 3 passes A2 with 0 and B1 with -1, and leaving out store 2 removes A2. A1 in store 1
    // would return if the fast filter had been dropped.
    EXPECT_EQ(Shown(*f->lvList), S(QStringList{"Magazzino|B1|-1|0|0|4"}));

    // "Rimuovi" empties the box and the conditions; "Aggiorna" then lists every row.
    f->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(f->cmbStore->currentText(), "Selezionare");
    EXPECT_EQ(f->oCondFilter.Count(), 0);
    f->ItemClick(QStringLiteral("REFRESH"));
    // The fast filter has gone as well: A1 with 12,5 is listed again although entry 3 was the last
    // one chosen.
    EXPECT_EQ(Shown(*f->lvList).size(), 4);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(" / ").toStdString();
}

// The export writes the shown rows (no group titles) under the column titles,
// the quantities as numbers, into a sheet named after the caption.
TEST_P(StockListWindow, TheExportReadsBackAsTheListShowsIt)
{
    // Collects the paths of the exported files in opened, in the order of the exports.
    ScopedExport exports;
    auto f = Open();
    f->cmbFast->setCurrentIndex(5);
    emit f->cmbFast->activated(5);
    f->ItemClick(QStringLiteral("GRP1"));
    f->ItemClick(QStringLiteral("2XLS"));
    ASSERT_EQ(exports.opened.size(), 1);
    EXPECT_TRUE(exports.opened[0].endsWith("/Visualizzazione lista.xlsx")) << exports.opened[0].toStdString();
    std::vector<WorkbookSheet> book = WorkbookReader::Read(exports.opened[0]);
    ASSERT_EQ(book.size(), 1u);
    const WorkbookSheet& sheet = book[0];
    EXPECT_EQ(sheet.name, "Visualizzazione lista");
    QStringList titles;
    for (int c = 0; c < sheet.ColumnCount(); ++c)
        titles << sheet.Value(0, c).toString();
    EXPECT_EQ(titles, (QStringList{"Magazzino", "Materiale", "Descrizione", "Giag.", "Bloc.", "C.Lav.", "C.Ter.", "Q.Min.",
                                   "Q.Sic.", "U.M."}));
    // One line of column titles and four rows; with the three group titles it would be eight.
    ASSERT_EQ(sheet.RowCount(), 5);
    // Group order: the store without a description first, then "Esterno", then "Magazzino".
    EXPECT_FALSE(sheet.Value(1, 0).isValid()); // a blank cell, not "Nessuna descrizione"
    EXPECT_EQ(sheet.Value(1, 1), QVariant("B1"));
    EXPECT_EQ(sheet.Value(1, 3), QVariant(7.0));
    EXPECT_EQ(sheet.Value(2, 0), QVariant("Esterno"));
    EXPECT_EQ(sheet.Value(2, 2), QVariant("Dado"));
    EXPECT_EQ(sheet.Value(2, 4), QVariant(3.0));
    // The order of the two Magazzino rows is left open, so their quantities are looked up by item.
    // A missing item would give 0, which neither check accepts.
    QHash<QString, double> freeOf;
    for (int r = 3; r <= 4; ++r) {
        EXPECT_EQ(sheet.Value(r, 0), QVariant("Magazzino")) << r;
        freeOf[sheet.Value(r, 1).toString()] = sheet.Value(r, 3).toDouble();
    }
    EXPECT_EQ(freeOf.value("A1"), 12.5);
    EXPECT_EQ(freeOf.value("B1"), -1.0);

    // A stored day: the caption's "/" cannot name a sheet, and the file is
    // written beside the first.
    modEnvironment::SetNow(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    ASSERT_EQ(StockSnapshot::Save(DB(), QDate(2026, 3, 10)), StockSnapshot::SaveOutcome::Copied);
    auto stored = Open(QStringLiteral("10/03/2026"));
    stored->ItemClick(QStringLiteral("2XLS"));
    modEnvironment::SetNow({});
    ASSERT_EQ(exports.opened.size(), 2);
    // The assignment replaces the contents that the reference sheet points to, so only book may be
    // used from here on.
    book = WorkbookReader::Read(exports.opened[1]);
    ASSERT_EQ(book.size(), 1u);
    // The caption has 34 characters. Its slashes become underscores and the name is cut to 30,
    // within the 31 that a worksheet name may have, which drops the year.
    EXPECT_EQ(book[0].name, "Magazzino calcolato al  10_03_");
    ASSERT_EQ(book[0].RowCount(), 3); // "Con Giacenza": A1 in store 1, B1 in store 3
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(" / ").toStdString();
}

// Supplies the backends for the tests defined above, so list texts, order and sums must come out
// the same on each.
TORVIK_ON_BOTH_BACKENDS(StockListWindow);

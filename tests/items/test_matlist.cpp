/*
 * Drives the material list window the way a user does: a function code opens it, toolbar keys sent
 * through ItemClick load, filter, group, print or reset it, and the codes shown are compared with
 * the items inserted before. Changing a filter, a limit or the first/last setting does not touch
 * the rows; a later load or filter run applies it. The tests therefore set their values first and
 * send the key afterwards. A load may fill the list in pages, so long lists have to be completed
 * before their rows are read.
 */
#include "ItemsFixture.h"
#include "ListWorkbook.h"
#include "TransactionScope.h"
#include "cSetting.h"
#include "controls/cPickCombo.h"
#include "modDDIC.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "services/modServices.h"
#include "windows/frmMaterials.h"
#include "windows/frmMultiMatch.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"

#include <QPushButton>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <random>

using namespace items_test;

namespace {

class MatList : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // Without a working base fixture there is nothing to attach to, and a failed ASSERT in the
        // base SetUp does not stop this function by itself.
        if (HasFatalFailure())
            return;
        modServices::AttachPrintLibrary();
    }
    frmMaterials& Open()
    {
        app->RunFCode(QStringLiteral("MatAdm"));
        frmMaterials* frm = mat->MaterialManageWindow();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(frm);
        return *frm;
    }
    // Items M0001.. inserted in a shuffled order: the list must not follow the table's.
    void AddNumbered(int count, int from = 1)
    {
        std::vector<int> n(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            n[size_t(i)] = from + i;
        // The fixed seed gives the same shuffle at each run, so a failure can be repeated.
        std::shuffle(n.begin(), n.end(), std::mt19937(7));
        // One transaction covers all the inserts instead of one for each row, which matters with
        // 500 items.
        TransactionScope tx(DB());
        // Codes are padded with zeros to four digits, 7 giving "M0007", so that text order equals
        // number order. The tests of code order depend on it.
        for (int i : n)
            AddItem(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Articolo %1").arg(i));
        tx.Commit();
    }
    // Reads the item rows in the order shown, whether they stand at the top level or under a
    // group. Group titles are left out.
    static QStringList Codes(const QTreeWidget& lv)
    {
        QStringList codes;
        for (QTreeWidgetItem* item : modServices::ListRows(lv))
            codes << item->text(0);
        return codes;
    }
    // Chooses whether a row limit keeps the last or the first codes. The setting is stored as text
    // and takes effect at the next load, also in a window that is already open.
    void SetLastMode(bool last)
    {
        app->Setting().SetElement(QStringLiteral("LastMode"), QStringLiteral("FilterList"),
                                  last ? QStringLiteral("True") : QStringLiteral("False"));
    }
};

TEST_P(MatList, OpensEmptyAndRefreshListsTheDefaultFilterOnceWindowOnly)
{
    // Three items that differ in state. The default filter leaves out DL and ST, so A1 alone is
    // listed.
    AddItem(QStringLiteral("A1"), QStringLiteral("Normale"));
    AddItem(QStringLiteral("A2"), QStringLiteral("Cancellato"), QStringLiteral("PRDF"), QStringLiteral("DL"));
    AddItem(QStringLiteral("A3"), QStringLiteral("Sostituito"), QStringLiteral("PRDF"), QStringLiteral("ST"));
    frmMaterials& frm = Open();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Gestione anagrafica materiali"));
    EXPECT_EQ(frm.lvList->topLevelItemCount(), 0);
    EXPECT_EQ(frm.cmbState->currentText(), modServices::MultiFilterText);
    EXPECT_EQ(frm.cmbCateg->currentText(), modServices::NoFilterText);
    // The opener loaded the types and categories as entries, the texts unchanged.
    EXPECT_GT(frm.cmbMatType->count(), 0);
    EXPECT_EQ(frm.cmbMatType->currentText(), modServices::NoFilterText);
    frm.ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"A1"}));

    // A second "MatAdm" shows the same window as it stands.
    frm.txtMatCode->setText(QStringLiteral("A*"));
    app->RunFCode(QStringLiteral("MatAdm"));
    // Compares the address, so a new window with the same contents would fail as well.
    EXPECT_EQ(mat->MaterialManageWindow(), &frm);
    EXPECT_EQ(frm.txtMatCode->text(), QStringLiteral("A*"));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"A1"}));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MatList, TheRowLimitKeepsTheFirstOrLastCodesInCodeOrder)
{
    AddNumbered(500);
    frmMaterials& frm = Open();
    // Both ends are included: range(301, 500) gives 200 codes.
    auto range = [](int a, int b) {
        QStringList c;
        for (int i = a; i <= b; ++i)
            c << QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
        return c;
    };
    // With 500 items and limit 200, the last codes start at 500 - 200 + 1 = 301 and the first end
    // at 200. Both come in ascending order. Limit 0 means no limit, and 1000 exceeds what there
    // is, so both list everything.
    const struct
    {
        const char* limit;
        bool last;
        int first, end;
    } cases[] = {{"200", true, 301, 500}, {"200", false, 1, 200}, {"0", true, 1, 500}, {"1000", true, 1, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + (c.last ? " last" : " first"));
        SetLastMode(c.last);
        frm.txtNRow->setText(QLatin1String(c.limit));
        frm.ItemClick(QStringLiteral("REFRESH"));
        // A load may return with only its first page in place, so the rest is fetched now, before
        // the codes are compared.
        frm.CompleteFill();
        EXPECT_FALSE(frm.Filling());
        EXPECT_EQ(Codes(*frm.lvList), range(c.first, c.end));
    }
    // Limit 0: the first page at once, the rest from the event loop; a new load drops the rest.
    frm.txtNRow->setText(QStringLiteral("0"));
    frm.ItemClick(QStringLiteral("REFRESH"));
    // Holds only while PageRows is below the 500 items inserted. With fewer items the list would
    // be complete at once and Filling would be false.
    EXPECT_EQ(frm.lvList->topLevelItemCount(), frmMaterials::PageRows);
    EXPECT_TRUE(frm.Filling());
    // Runs the event loop until the list is full, for 30 seconds at most. Without the loop the
    // remaining pages would not arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frm.Filling(); }, 30000)) << "the list still filling";
    EXPECT_EQ(Codes(*frm.lvList), range(1, 500));
    // Stripes count the rows as shown.
    frm.txtNRow->setText(QStringLiteral("200"));
    SetLastMode(true);
    frm.ItemClick(QStringLiteral("REFRESH"));
    // The last 200 of 500 codes begin at 301.
    EXPECT_EQ(frm.lvList->topLevelItem(0)->text(0), QStringLiteral("M0301"));
}

TEST_P(MatList, FewerItemsThanTheLimitAreAllListed)
{
    AddNumbered(150);
    frmMaterials& frm = Open();
    // No limit is typed here, so the window's own starting value applies. The count is read
    // straight after REFRESH, so all 150 rows have to be there by then, in either mode.
    for (bool last : {true, false}) {
        SetLastMode(last);
        frm.ItemClick(QStringLiteral("REFRESH"));
        EXPECT_EQ(frm.lvList->topLevelItemCount(), 150);
    }
}

TEST_P(MatList, IconsShowWhetherTheItemHasABill)
{
    AddItem(QStringLiteral("B1"), QStringLiteral("Con distinta"));
    AddItem(QStringLiteral("B2"), QStringLiteral("Senza distinta"));
    // One component row is enough for B1 to count as having a bill.
    DB().Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY) VALUES ('B1', 'DB', 1)"));
    frmMaterials& frm = Open();
    frm.ItemClick(QStringLiteral("REFRESH"));
    // ASSERT, because topLevelItem gives a null pointer for a row that does not exist, and the
    // next lines use rows 0 and 1. They are B1 and B2, in code order.
    ASSERT_EQ(frm.lvList->topLevelItemCount(), 2);
    EXPECT_EQ(frm.lvList->topLevelItem(0)->data(0, frmMaterials::IconRole).toInt(), 5);
    EXPECT_EQ(frm.lvList->topLevelItem(1)->data(0, frmMaterials::IconRole).toInt(), 6);
}

TEST_P(MatList, TheQuickFilterEntries)
{
    // The items differ in type, state and the last argument, so that the entries below select
    // different subsets.
    AddItem(QStringLiteral("N1"), QStringLiteral("x"), QStringLiteral("PRDF"), QStringLiteral("NM"), QStringLiteral("AQ"));
    AddItem(QStringLiteral("N2"), QStringLiteral("x"), QStringLiteral("MATP"), QStringLiteral("NM"), QStringLiteral("CL"));
    AddItem(QStringLiteral("D1"), QStringLiteral("x"), QStringLiteral("MATP"), QStringLiteral("DL"));
    AddItem(QStringLiteral("S1"), QStringLiteral("x"), QStringLiteral("MATP"), QStringLiteral("ST"));
    // Only N2 gets a management type, which sets it apart from N1 in a further column.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET TWMID = '1' WHERE MATID = 'N2'"));
    frmMaterials& frm = Open();
    // Entry 0 lists the two items in state NM, 4 the one in DL and 5 the one in ST. Entry 7 lists
    // the four items whatever their state, and it comes last because the check after the loop
    // needs those rows.
    const struct
    {
        int entry;
        QStringList codes;
    } cases[] = {{0, {"N1", "N2"}}, {1, {"N2"}}, {2, {"N1"}},           {3, {"N1"}},
                 {4, {"D1"}},       {5, {"S1"}}, {6, {"N2"}}, {7, {"D1", "N1", "N2", "S1"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(frmMaterials::FastEntries.value(c.entry).toStdString());
        frm.pFastFilter(c.entry);
        EXPECT_EQ(Codes(*frm.lvList), c.codes);
    }
    // "Rimuovi" brings the default filter back without reloading.
    frm.ItemClick(QStringLiteral("REMFILT"));
    // Still the four rows of entry 7. The filter run that follows gives N1 and N2, the same as
    // entry 0.
    EXPECT_EQ(frm.lvList->topLevelItemCount(), 4);
    frm.ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"N1", "N2"}));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MatList, TheSearchMatchesPatternsJoinedByAndAndAFailureKeepsTheRows)
{
    AddItem(QStringLiteral("AB"), QStringLiteral("Vite"));
    AddItem(QStringLiteral("ABC"), QStringLiteral("Vite lunga"));
    AddItem(QStringLiteral("XAB"), QStringLiteral("Dado"));
    frmMaterials& frm = Open();
    // A star stands for any run of characters: "AB*" finds AB and ABC but not XAB, while "AB"
    // alone finds just AB. With both boxes filled an item has to match both, so "AB*" with
    // "*lunga" leaves ABC.
    const struct
    {
        const char *code, *desc;
        QStringList codes;
    } cases[] = {{"AB*", "", {"AB", "ABC"}}, {"AB", "", {"AB"}}, {"AB*", "*lunga", {"ABC"}}, {"", "Dado", {"XAB"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.desc);
        // Both boxes are set in each case, with an empty text where one is unused, so that the
        // pattern of the previous case does not linger.
        frm.txtMatCode->setText(QLatin1String(c.code));
        frm.txtDesc->setText(QLatin1String(c.desc));
        frm.ItemClick(QStringLiteral("ADDSRC"));
        EXPECT_EQ(Codes(*frm.lvList), c.codes);
    }
    // Empty boxes do nothing.
    frm.txtDesc->clear();
    frm.txtMatCode->clear();
    frm.ItemClick(QStringLiteral("ADDSRC"));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"XAB"}));
    // Makes sure that the single message counted below comes from the failing search.
    ASSERT_TRUE(boxes.Messages().isEmpty());

    // A search that fails says so; the rows of the earlier answer stay.
    DB().Exec(QStringLiteral("DROP VIEW LMATS02"));
    frm.txtMatCode->setText(QStringLiteral("AB*"));
    frm.ItemClick(QStringLiteral("ADDSRC"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    // The middle of the message comes from the database and depends on the backend. value(0) gives
    // an empty string if there is no prompt, where an index would be out of range.
    EXPECT_TRUE(boxes.Prompts().value(0).startsWith(QStringLiteral("Errore ")));
    EXPECT_TRUE(boxes.Prompts().value(0).endsWith(QStringLiteral("nella procedura pSearchList of Form frmMaterials")));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"XAB"}));
}

TEST_P(MatList, GroupsPrintAndExportGiveTheItemRowsWithoutTitles)
{
    AddItem(QStringLiteral("G1"), QStringLiteral("a"));
    AddItem(QStringLiteral("G2"), QStringLiteral("b"), QStringLiteral("PRDF"), QStringLiteral("XX")); // no state text
    AddItem(QStringLiteral("G3"), QStringLiteral("c"));
    frmMaterials& frm = Open();
    frm.ItemClick(QStringLiteral("REFRESH"));
    // Groups by state. G2 has a state without a text, so it goes under the placeholder title,
    // which comes first; G1 and G3 share the other group.
    frm.ItemClick(QStringLiteral("GRP4"));
    ASSERT_GE(frm.lvList->topLevelItemCount(), 2);
    QTreeWidgetItem* first = frm.lvList->topLevelItem(0);
    EXPECT_EQ(first->text(0), frmMaterials::NoTitleText);
    // Titles are top-level rows that cannot be selected, with the items as their children.
    EXPECT_FALSE(first->flags() & Qt::ItemIsSelectable);
    ASSERT_EQ(first->childCount(), 1);
    EXPECT_EQ(first->child(0)->text(0), QStringLiteral("G2"));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"G2", "G1", "G3"}));

    // The export takes the three items in the order of the groups and leaves the titles out, so
    // its first row is G2.
    const ListSheet sheet = modDDIC::ListViewSheet(*frm.lvList);
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0].value(0), QStringLiteral("G2"));
    EXPECT_EQ(sheet.columns.size(), 9u); // the bill column is hidden

    // The print key is sent inside PreviewTexts, which returns the texts that reached the preview.
    // The placeholder title must not be among them.
    const QStringList printed = PreviewTexts([&] { frm.ItemClick(QStringLiteral("PRTL")); });
    EXPECT_TRUE(printed.contains(QStringLiteral("Lista Materiali")));
    EXPECT_TRUE(printed.contains(QStringLiteral("G1")));
    EXPECT_TRUE(printed.contains(QStringLiteral("G2")));
    EXPECT_FALSE(printed.contains(frmMaterials::NoTitleText));

    // Sorting keeps the groups; "Rimuovi Raggrup." gives the rows back in their order.
    frm.SortColumn(0);
    frm.SortColumn(0);
    EXPECT_EQ(frm.lvList->topLevelItem(0)->text(0), frmMaterials::NoTitleText);
    frm.ItemClick(QStringLiteral("GRP0"));
    // Three top-level rows again means that the titles are gone and the items are no longer
    // children.
    EXPECT_EQ(frm.lvList->topLevelItemCount(), 3);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MatList, ItemActionsWithoutASelectedRow)
{
    AddItem(QStringLiteral("E1"), QStringLiteral("a"));
    frmMaterials& frm = Open();
    frm.ItemClick(QStringLiteral("REFRESH"));
    // The list has one row but none is selected. These three keys must ask for a selection; the
    // two sent after the loop do nothing and stay silent.
    for (const char* key : {"MatEdit", "MatShow", "MatCopy"}) {
        boxes.Clear();
        frm.ItemClick(QLatin1String(key));
        ASSERT_EQ(boxes.Messages().size(), 1) << key;
        EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Selezionare una riga."));
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
    }
    boxes.Clear();
    frm.ItemClick(QStringLiteral("DBFND"));
    frm.ItemClick(QStringLiteral("MatRev"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MatList, AComboChoiceTakesEffectAtTheNextRun)
{
    AddItem(QStringLiteral("C1"), QStringLiteral("a"));
    AddItem(QStringLiteral("C2"), QStringLiteral("b"), QStringLiteral("PRDF"), QStringLiteral("DL"));
    AddItem(QStringLiteral("C3"), QStringLiteral("c"), QStringLiteral("PRDF"), QStringLiteral("ST"));
    frmMaterials& frm = Open();
    // The pick list shows the default filter as its choice; this time: states NM and DL.
    QStringList preset;
    auto choose = [&](std::initializer_list<std::pair<const char*, const char*>> picks) {
        return std::make_unique<modModal::ScopedHandler<frmMultiMatch>>([&preset, picks](frmMultiMatch& m) {
            preset.clear();
            for (int i = 0; i < m.lvSel->topLevelItemCount(); ++i)
                preset << m.lvSel->topLevelItem(i)->text(0) + u'|' + m.lvSel->topLevelItem(i)->text(1);
            // Empties the selection first. Otherwise the conditions already there would stay
            // beside the new picks.
            m.cmdDel_Click();
            for (const auto& [code, oper] : picks) {
                const QList<QTreeWidgetItem*> found = m.lvList->findItems(QLatin1String(code), Qt::MatchExactly, 0);
                ASSERT_EQ(found.size(), 1) << code;
                m.lvList->setCurrentItem(found[0]);
                m.cmbOper->setCurrentIndex(m.cmbOper->findText(QLatin1String(oper)));
                m.cmdAdd_Click();
            }
            m.cmdOk_Click();
        });
    };
    {
        // The handler has to exist before the signal, which opens the pick list and waits for it.
        // The inner block removes it before the next one is installed.
        auto h = choose({{"NM", "Uguale"}, {"DL", "Uguale"}});
        emit frm.cmbState->dropDown();
    }
    EXPECT_EQ(preset.size(), 2) << preset.join(u';').toStdString();
    EXPECT_EQ(frm.cmbState->currentText(), modServices::MultiFilterText);
    EXPECT_EQ(frm.lvList->topLevelItemCount(), 0); // not reloaded
    frm.ItemClick(QStringLiteral("ADDFILT"));
    // Two "Uguale" choices on the same column widen the result: an item in NM or in DL is listed,
    // so C3 in ST is left out.
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"C1", "C2"}));
    {
        auto h = choose({{"DL", "Diverso"}});
        emit frm.cmbState->dropDown();
    }
    // A single choice shows its own text in place of the text for several. Red marks an exclusion:
    // "Diverso" with DL lists whatever is not in DL, here C1 and C3.
    EXPECT_EQ(frm.cmbState->currentText(), QStringLiteral("Cancellato"));
    EXPECT_EQ(frm.cmbState->palette().color(QPalette::Text), QColor(Qt::red));
    frm.ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"C1", "C3"}));
    // "Rimuovi": the default filter and texts again, the rows stay until the next run.
    frm.ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(frm.cmbState->currentText(), modServices::MultiFilterText);
    // C1 and C3 from the run before. The default filter, already back in the box, reduces them to
    // C1 only when ADDFILT is sent.
    EXPECT_EQ(frm.lvList->topLevelItemCount(), 2);
    frm.ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Codes(*frm.lvList), (QStringList{"C1"}));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TORVIK_ON_BOTH_BACKENDS(MatList);

} // namespace

// The production order list by order and by position, opened through the
// stock area's hook as the menu opens it.
#include "ProductionFixture.h"

#include "ScopedExport.h"
#include "TransactionScope.h"
#include "WorkbookReader.h"
#include "cProdStock.h"
#include "cSetting.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmOdpList.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

using namespace production_test;

namespace {

// Order stores production orders directly, Open shows a list through the hook and finds its
// window, and Column reads back what the list displays. The tests compare these texts after each
// change of filter, limit or sort.
class OdpList : public ProductionTest
{
protected:
    // An order with one position; its id.
    qint32 Order(const char* state, const char* item, const char* posState = nullptr, qint32 rfDoc = 0,
                 const QDate& reqDt = QDate(2026, 1, 10))
    {
        // Orders are numbered 1, 2, 3 in the sequence of the calls, and the list shows them as
        // "1.2026" and so on. Without a sales document both reference fields are NULL, not 0.
        DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, ORDDT, REQDT, RFTYP, RFDOC) "
                                 "VALUES ('ODP', ?, 2026, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(state), ++number, QDate(2026, 1, 5), reqDt,
                   rfDoc ? QVariant(QStringLiteral("O")) : QVariant(), rfDoc ? QVariant(rfDoc) : QVariant()});
        const qint32 id = DB().GetFieldVal(QStringLiteral("DODP1"), QStringLiteral("MAX(DOCID)")).toInt();
        // The position takes the order's state unless posState is given, which lets a test store a
        // closed position in an order still in work.
        DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYUM) "
                                 "VALUES (?, 1, ?, ?, 5, 'PZ', 1)"),
                  {id, QString::fromLatin1(posState ? posState : state), QString::fromLatin1(item)});
        return id;
    }
    // The hook returns no window, so the new one is found among the top-level widgets as the
    // frmOdpList not yet in opened. A test may thus keep both lists open at once. The result is
    // null if none appeared, hence the ASSERT_TRUE after each call.
    frmOdpList* Open(int mode)
    {
        mode == 0 ? app->PeS()->ShowOrdList() : app->PeS()->ShowOrdDet();
        frmOdpList* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<frmOdpList*>(w); l && !opened.contains(l))
                found = l;
        EXPECT_TRUE(found);
        opened << found;
        return found;
    }
    // The fixture owns the windows that Open found and deletes them before the base class tears
    // down.
    void TearDown() override
    {
        for (frmOdpList* l : opened)
            delete l;
        ProductionTest::TearDown();
    }
    // Texts of one column from top to bottom, in the sequence in which ListRows returns the rows.
    static QStringList Column(const frmOdpList& l, int col)
    {
        QStringList out;
        for (QTreeWidgetItem* i : modServices::ListRows(*l.lvList))
            out << i->text(col);
        return out;
    }
    int number = 0;
    QList<frmOdpList*> opened;
};

TORVIK_ON_BOTH_BACKENDS(OdpList);

TEST_P(OdpList, OpensOnOpenAndInWorkAndFiltersByItsQuickEntries)
{
    Order("OP", "AB1");
    // Order in work, position closed: this is the row on which the two lists must disagree.
    Order("OW", "AB2", "CL");
    Order("CL", "XY1");
    Order("CA", "AB3");
    // Another document type, which must stay out of the list under every quick filter, including
    // the one that shows the rest.
    DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES ('OOP', 'OP', 2026, 99)"));
    frmOdpList* l = Open(0);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("lista documenti di Produzione"));
    EXPECT_EQ(l->cmbFast->currentText(), QStringLiteral("Aperti/In corso"));
    EXPECT_EQ(Column(*l, 0), (QStringList{"1.2026", "2.2026"}));
    EXPECT_EQ(l->lvList->headerItem()->text(5), QStringLiteral("Rif.Odv"));
    EXPECT_EQ(l->lvList->columnWidth(0), 1440 / 15);
    // Each entry is an index of cmbFast with the numbers expected by order and by position. Entry
    // 1 finds order 2 by its state OW but no position, because its position is CL; entry 2 finds
    // that position together with order 3.
    const struct
    {
        int entry;
        QStringList orders, positions;
    } cases[] = {
        {0, {"1.2026"}, {"1.2026"}},
        {1, {"2.2026"}, {}},
        {2, {"3.2026"}, {"2.2026", "3.2026"}},
        {5, {"1.2026", "2.2026"}, {"1.2026", "2.2026"}}, // "In ritardo": the order's state in both
        {7, {"4.2026"}, {"4.2026"}},
        {8, {"1.2026", "2.2026"}, {"1.2026"}},
        {6, {"1.2026", "2.2026", "3.2026", "4.2026"}, {"1.2026", "2.2026", "3.2026", "4.2026"}},
    };
    frmOdpList* d = Open(1);
    ASSERT_TRUE(d);
    // Entry 6 comes last on purpose: the checks below need the list by order unfiltered, with its
    // four rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        l->cmbFast->setCurrentIndex(c.entry);
        d->cmbFast->setCurrentIndex(c.entry);
        EXPECT_EQ(Column(*l, 0), c.orders);
        EXPECT_EQ(Column(*d, 0), c.positions);
    }
    // "Tutti i documenti" after "In ritardo" leaves the opener's condition only.
    EXPECT_EQ(l->oCond.Count(), 1);
    // A second click on a header reverses the sort.
    l->lvList->header()->sectionClicked(0);
    EXPECT_EQ(Column(*l, 0).first(), QStringLiteral("1.2026"));
    // The first click sorted upwards from 1.2026; this one turns the sort round, so 4.2026 comes
    // first.
    l->lvList->header()->sectionClicked(0);
    EXPECT_EQ(Column(*l, 0).first(), QStringLiteral("4.2026"));
    // The commands on the order do nothing without a selected row.
    l->lvList->clearSelection();
    boxes.Clear();
    // The prompts were cleared just before, so a message found afterwards can only come from these
    // four commands.
    for (const char* key : {"CMD1", "CMD2", "CMD3", "CMD4"})
        l->ItemClick(QString::fromLatin1(key));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(OdpList, TheRowLimitReadsTheLastOrTheFirstRows)
{
    {
        // One unit around the 500 inserts saves a commit per row.
        TransactionScope t(DB());
        for (int i = 0; i < 500; ++i)
            DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES ('ODP', 'OP', 2026, ?)"),
                      {i + 1});
        t.Commit();
    }
    frmOdpList* l = Open(0);
    ASSERT_TRUE(l);
    // The list holds 200 of the 500 rows, by default the last ones: 301 to 500, still shown in
    // ascending order.
    QStringList rows = Column(*l, 0);
    ASSERT_EQ(rows.size(), 200);
    EXPECT_EQ(rows.first(), QStringLiteral("301.2026"));
    EXPECT_EQ(rows.last(), QStringLiteral("500.2026"));
    // With LastMode off the same limit takes the rows from the start, 1 onwards. The setting takes
    // effect with the next LoadList.
    app->Setting().SetElement(QStringLiteral("LastMode"), QStringLiteral("FilterList"), QStringLiteral("False"));
    l->LoadList();
    rows = Column(*l, 0);
    ASSERT_EQ(rows.size(), 200);
    EXPECT_EQ(rows.first(), QStringLiteral("1.2026"));
    // Zero, an empty box and a text that is no number each lift the limit, so the 500 rows are
    // loaded.
    for (const char* limit : {"0", "", "abc"}) {
        l->txtNRow->setText(QString::fromLatin1(limit));
        l->LoadList();
        EXPECT_EQ(Column(*l, 0).size(), 500) << limit;
    }
    // A negative limit is not taken as "no limit": it leaves the list empty.
    l->txtNRow->setText(QStringLiteral("-5"));
    l->LoadList();
    EXPECT_TRUE(Column(*l, 0).isEmpty());
}

TEST_P(OdpList, PositionFilterAndItsGroupAndTheRemoval)
{
    // Number 17 of 2025 must appear as "17.2025" in column 5 of the order that refers to it; the
    // other rows stay blank there.
    DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID) VALUES ('ODV', 'OP', 2025, 17, 1)"));
    const qint32 sales = DB().GetFieldVal(QStringLiteral("DODV1"), QStringLiteral("MAX(DOCID)")).toInt();
    Order("OP", "AB1", nullptr, sales);
    Order("OW", "XY1");
    // Cancelled, so the opening quick filter hides it; it serves to show later when that filter is
    // really gone.
    Order("CA", "AB9");
    // An order with phases: its header's item and quantities, "-" as position.
    DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, NEWOP, MATID, MATXT, ORQTY, QTYUM) "
                             "VALUES ('ODP', 'OW', 2026, 50, 1, 'ABF', 'Fasi', 8, 2)"));
    frmOdpList* orders = Open(0);
    ASSERT_TRUE(orders);
    EXPECT_EQ(Column(*orders, 5), (QStringList{"17.2025", "", ""}));
    frmOdpList* l = Open(1);
    ASSERT_TRUE(l);
    EXPECT_EQ(Column(*l, 2), (QStringList{"1", "1", "-"}));
    EXPECT_EQ(Column(*l, 4), (QStringList{"AB1", "XY1", "ABF"}));
    // The header's ORQTY of 8 is shown as it stands, not multiplied by its QTYUM of 2, and with a
    // decimal comma.
    EXPECT_EQ(Column(*l, 6).last(), QStringLiteral("8,00"));
    // "Esegui" with a pattern: one group on the item or the header's item, inside the quick filter.
    l->txtMatCode->setText(QStringLiteral("AB*"));
    // AB9 fits the pattern too but is cancelled, so its absence shows that the pattern narrows the
    // quick filter and does not replace it.
    l->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(*l, 4), (QStringList{"AB1", "ABF"}));
    l->txtMatCode->setText(QStringLiteral("XY*"));
    // The new pattern takes the place of the old one. Were both kept and joined by AND, no item
    // could fit AB* and XY* together.
    l->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(*l, 4), QStringList{"XY1"});
    // A quantity: bound with its comparison; a text that is no number loads nothing.
    l->txtMatCode->clear();
    // With "<" and 5,5 the two orders of 5 remain and ABF with its 8 drops out.
    l->cmbQty->setEditText(QStringLiteral("<"));
    l->txtQty->setText(QStringLiteral("5,5"));
    l->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(Column(*l, 4), (QStringList{"AB1", "XY1"}));
    l->txtQty->setText(QStringLiteral("tanti"));
    boxes.Clear();
    l->ItemClick(QStringLiteral("ADDFILT"));
    EXPECT_EQ(boxes.Prompts(), QStringList{"Il valore 'tanti' non è un numero valido per il campo 'Quantità ordine'."});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
    // "Rimuovi": the opener's and the date box's fixed conditions stay, the boxes say "Selezionare".
    l->oCond.Add(QStringLiteral("ORDDT"), QStringLiteral("05/01/2026"), opEqual, relAnd, QString(), QVariant(), true);
    l->cmbDocState->setEditText(QStringLiteral("Aperto"));
    l->ItemClick(QStringLiteral("REMFILT"));
    EXPECT_EQ(l->oCond.Count(), 2);
    EXPECT_EQ(l->cmbDocState->currentText(), QStringLiteral("Selezionare"));
    // AB9 is back because the quick filter went too. ABF is missing because it was stored without
    // ORDDT, and NULL does not equal 05/01/2026.
    EXPECT_EQ(Column(*l, 4), (QStringList{"AB1", "XY1", "AB9"}));
}

// Each row coloured by its order's state, place and due date; the list's
// printout and its workbook carry what the list shows.
TEST_P(OdpList, RowColoursPrintoutAndWorkbook)
{
    // The two orders share the state OP and differ in due date; the third keeps the default date
    // of 10 January 2026.
    Order("OP", "AB1", nullptr, 0, QDate(2000, 1, 10)); // long overdue
    Order("OP", "AB2", nullptr, 0, QDate(2999, 1, 10));
    Order("OW", "AB3");
    frmOdpList* l = Open(0);
    ASSERT_TRUE(l);
    const QList<QTreeWidgetItem*> rows = modServices::ListRows(*l->lvList);
    ASSERT_EQ(rows.size(), 3);
    // State and due date of the three orders in list sequence, since the loop pairs them with the
    // rows by index.
    const struct
    {
        const char* state;
        QDate due;
    } expected[] = {{"OP", QDate(2000, 1, 10)}, {"OP", QDate(2999, 1, 10)}, {"OW", QDate(2026, 1, 10)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The expected colours are not written out: SetDocRowColor paints a scratch item with the
        // same state, place and date, and the listed row must match it. The place counts from 1,
        // so row 0 is passed as 1.
        QTreeWidget tree;
        tree.setColumnCount(1);
        auto* item = new QTreeWidgetItem(&tree);
        QString st = QLatin1String(expected[i].state);
        modServices::SetDocRowColor(*item, QStringLiteral("EPP"), st, i + 1, expected[i].due);
        EXPECT_EQ(rows[i]->background(0), item->background(0));
        EXPECT_EQ(rows[i]->foreground(0), item->foreground(0));
    }
    EXPECT_NE(rows[0]->background(0), rows[1]->background(0)) << "the overdue order stands out";

    // Catches the exported workbook so that its path can be read from opened; it must exist before
    // the export command runs.
    ScopedExport exported;
    l->ItemClick(QStringLiteral("2XLS"));
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> sheets = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    // Row 0 of the sheet holds the column headings, so the three orders stand in rows 1 to 3.
    EXPECT_EQ(sheets[0].Value(0, 0).toString(), l->lvList->headerItem()->text(0));
    QStringList numbers;
    for (int r = 1; r <= 3; ++r)
        numbers << sheets[0].Value(r, 0).toString();
    EXPECT_EQ(numbers, Column(*l, 0));
    // Dates go out as dates, not as the texts shown.
    EXPECT_EQ(sheets[0].Value(1, 4), QVariant(QDate(2000, 1, 10)));

    modServices::AttachPrintLibrary();
    // The preview's texts are joined into one string, so the title and each order number are found
    // wherever they were printed.
    const QString printed = PreviewTexts([&] { l->ItemClick(QStringLiteral("PRTL")); }).join(u'\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("Lista Ordini di produzione"))) << printed.toStdString();
    for (const QString& n : Column(*l, 0))
        EXPECT_TRUE(printed.contains(n)) << n.toStdString();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace

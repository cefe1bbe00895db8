/*
 * Checks how bills of materials are counted, searched by component, shown and created, through the
 * item manager and, for counts, the bill object as well. Each test writes its own rows first, then
 * calls the manager. Windows are modal, so a handler must be in place before the call that opens
 * one; it copies out what the window shows, and the expectations on that copy follow once the call
 * returns. Messages collect in a shared list that the tests read or clear.
 */
#include "ProductionFixture.h"

#include "windows/frmDBas1.h"
#include "windows/frmListDet.h"

#include <QHeaderView>
#include <QTreeWidget>

using namespace production_test;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own to instantiate.
class WhereUsed : public ProductionTest
{
};

TORVIK_ON_BOTH_BACKENDS(WhereUsed);

TEST_P(WhereUsed, CountIsByItemAndType)
{
    Bill("A", {"X"}, "DB");
    Bill("A", {"X"}, "DL");
    Bill("B", {"X"}, "DL");
    const struct
    {
        const char* item;
        // An empty type counts across types: A has one DB and one DL bill, so "" gives 2 and
        // either type alone gives 1.
        const char* type;
        qint32 count;
    } cases[] = {{"A", "", 2}, {"A", "DB", 1}, {"A", "DL", 1}, {"B", "DB", 0}, {"B", "", 1}, {"NONE", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(bills->GetDBCount(c.item, c.type), c.count) << c.item << " " << c.type;
        // The same through the item manager's entry.
        EXPECT_EQ(mat->GetDBCount(c.item, c.type), c.count);
    }
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(WhereUsed, ListsEveryBillHoldingTheItem)
{
    // Unused: the message and no window.
    mat->FindDBUsed("X");
    // Must be fatal on failure, because the next line indexes the first message.
    ASSERT_EQ(boxes.Prompts(), QStringList{"Non sono stati trovati impieghi in distinte basi per il materiale: X"});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
    EXPECT_EQ(modModal::ShownCount("frmListDet"), 0);
    // Without this the earlier notice would fail the empty-messages check at the end.
    boxes.Clear();

    AddItem("P1", "Telaio");
    Header("P1", "DB");
    Position("P1", "X", "0.5", "DB", "010", 1, "Vite lunga");
    Header("P1", "XX");
    DB().Exec("INSERT INTO MDISB2 (MATID, TDBID, MATSE) VALUES ('P1', 'XX', 'X')"); // Null text and quantity
    // GONE gets a bill but no item record, so its row must still be listed, with an empty parent
    // description.
    Header("GONE", "DL");
    Position("GONE", "X", "2", "DL");
    QStringList caption, headers;
    QList<QStringList> rows;
    int width = 0;
    {
        // Runs inside the FindDBUsed call below. If no window opened, rows would stay empty and
        // the size assertion would stop the test before any indexing.
        modModal::ScopedHandler<frmListDet> h([&](frmListDet& frm) {
            caption << frm.windowTitle();
            for (int i = 0; i < frm.lvList->columnCount(); ++i)
                headers << frm.lvList->headerItem()->text(i);
            for (int r = 0; r < frm.lvList->topLevelItemCount(); ++r) {
                QStringList cells;
                for (int i = 0; i < 6; ++i)
                    cells << frm.lvList->topLevelItem(r)->text(i);
                // The seventh cell is the raw type code, which tells DL and XX apart although both
                // display as "Distinta Esterna".
                cells << frm.lvList->topLevelItem(r)->data(0, frmListDet::TagRole).toString();
                rows << cells;
            }
            width = frm.width();
            EXPECT_EQ(frm.MaterialCol, 1);
            EXPECT_EQ(frm.DBTypeCol, 0);
            EXPECT_EQ(frm.Action, 3);
            // A double click opens the parent's bill for viewing.
            QStringList opened;
            modModal::ScopedHandler<frmDBas1> bill([&](frmDBas1& b) { opened << b.windowTitle(); });
            // Row 1 is P1's DB bill, since GONE sorts first.
            frm.RowAction(*frm.lvList->topLevelItem(1));
            EXPECT_EQ(opened, QStringList{"Visualizza distinta base: P1"});
        });
        mat->FindDBUsed("X");
    }
    EXPECT_EQ(caption, QStringList{"Visualizzazione impieghi in distinta per materiale: X"});
    EXPECT_EQ(headers, (QStringList{"Tipo Distinta", "Materiale Padre", "Descrizione Padre", "Materiale Figlio",
                                    "Descrizione Distinta", "Q.tà Distinta"}));
    EXPECT_GT(width, 600); // 1.4 times, within the offscreen screen
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"Distinta Esterna", "GONE", "", "X", "", "2", "DL"}));
    EXPECT_EQ(rows[1], (QStringList{"Distinta tecnica", "P1", "Telaio", "X", "Vite lunga", "0,5", "DB"}));
    EXPECT_EQ(rows[2], (QStringList{"Distinta Esterna", "P1", "Telaio", "X", "", "", "XX"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(WhereUsed, TheLowerAreasReachTheBillsThroughTheirHooks)
{
    AddItem("P", "Padre");
    AddItem("C", "Figlio");
    // P now holds C, so the pair C, P further down would close the loop.
    Bill("P", {"C"});
    // The item manager's single level.
    Quantity q = Q("2");
    RecordsetPtr rs = mat->GetDBList("P", q, "DB", false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("QTY").value<Quantity>(), Q("2"));
    rs = mat->GetCompDBList("P", q, "DB", true, true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Value("MATSE").toString(), "C");

    // Show and new bill reach the window.
    QStringList titles;
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& frm) { titles << frm.windowTitle(); });
    // True opens the bill for editing, hence "Modifica" in the title where the list's double click
    // gave "Visualizza".
    mat->ShowDisBas("P", "DB", true);
    EXPECT_EQ(mat->AddDisBas("DB", "C"), QString());
    EXPECT_EQ(titles, (QStringList{"Modifica distinta base: P", "Nuova distinta base: C"}));

    // The bulk run refuses a pair that closes a cycle: nothing written, counted as not created.
    const cMaterials::BillRun run = mat->CreateBills({{"C", "P"}});
    EXPECT_EQ(run.created, 0);
    EXPECT_EQ(run.failed, 1);
    // Both tables are counted, so a half-written bill would show.
    EXPECT_EQ(Count("MDISB1", "MATID = 'C'"), 0);
    EXPECT_EQ(Count("MDISB2", "MATID = 'C'"), 0);
    ASSERT_FALSE(boxes.Messages().isEmpty());
    EXPECT_TRUE(boxes.Prompts().last().contains("distinta ciclica (C > P > C)")) << boxes.Prompts().last().toStdString();
    // A pair that closes none is written.
    EXPECT_EQ(mat->CreateBills({{"N", "C"}}).created, 1);
}

} // namespace

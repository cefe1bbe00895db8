/*
 * Checks how the cost of an item is calculated from its bill and its work phases, and how the
 * result is stored as a shifting history of three costs. cCostCalc computes a CostResult,
 * cCostStore writes the costs, and frmCCST joins the two behind its Calcola and Salva buttons.
 * Tests fill the tables directly through the fixture's helpers and then either ask the engine or
 * work the window and compare its lists. The window outlives the call that opens it and the
 * store's hook is static, so both are cleaned up after each test.
 */
#include "MrpFixture.h"

#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "TorvikError.h"
#include "cCostCalc.h"
#include "cCostStore.h"
#include "windows/frmCCST.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QGroupBox>
#include <QTreeWidget>

#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modModal.h"
#include "services/modServices.h"
#include "services/windows/frmTableCustomize.h"

#include <QTest>

using namespace production_test;

namespace {

// The helpers write rows with plain SQL and so can also set up data that has no item behind it or
// that forms a cycle.
class Cost : public MrpTest
{
protected:
    void TearDown() override
    {
        // The hook is static, so one left in place would also fail the saves of the following
        // tests.
        cCostStore::afterItem = {};
        // Found first: deleting a window deletes its popups, which are top-level too.
        QList<QPointer<frmCCST>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmCCST*>(w))
                windows << f;
        // A QPointer turns null when its window is destroyed, so a window deleted along with an
        // earlier one ends in a delete of null, which does nothing.
        for (const QPointer<frmCCST>& f : windows)
            delete f.data();
        MrpTest::TearDown();
    }
    // Runs the function code and then looks for a visible window, since the call does not hand one
    // back. A hidden window is not returned, and null means that none was shown.
    frmCCST* Open()
    {
        app->RunFCode("CCST");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmCCST*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // A cost left out is stored as NULL, which is not the same as 0: History prints "-" for the
    // one and "0" for the other.
    void StoredCost(const QString& item, const QVariant& c1, const QVariant& c2 = {}, const QVariant& c3 = {})
    {
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET CSTH1 = ?, CSTH2 = ?, CSTH3 = ? WHERE MATID = ?"), {c1, c2, c3, item});
    }
    void Centre(const QString& id, const QVariant& hourly)
    {
        DB().Exec(QStringLiteral("INSERT INTO MCLAV (CDLID, STEXT, CSTH) VALUES (?, ?, ?)"),
                  {id, QStringLiteral("Centro ") + id, hourly});
    }
    // The times are in minutes. The tests expect the first two once per run and the third once per
    // piece: 10, 5 and 2 for 3 pieces make 10 + 5 + 2 x 3 = 21.
    void PhaseOf(const QString& item, int pos, const QString& centre, const char* t1, const char* t2, const char* t3)
    {
        DB().Exec(QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, CDLID, TCIC1, TCIC2, TCIC3, UMTC1) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 'min')"),
                  {item, pos, centre, QVariant::fromValue(Q(t1)), QVariant::fromValue(Q(t2)), QVariant::fromValue(Q(t3))});
    }
    void ListPrice(const QString& item, const char* price)
    {
        DB().Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('A1', 'A', 1, ?, ?)"),
                  {item, QVariant::fromValue(*Currency::Parse(QString::fromLatin1(price)))});
    }
    // Adds one component and creates the parent's header on the first call. The base quantity
    // therefore counts on that first call alone; on a later one for the same parent it has no
    // effect.
    void BillOf(const QString& parent, const QString& component, const char* qty, const char* base = "1")
    {
        if (!DB().RecordExist(QStringLiteral("MDISB1"), QStringLiteral("MATID = ? AND TDBID = 'DB'"), {parent}))
            Header(parent, QStringLiteral("DB"), base);
        // Numbers the components in the order of the calls, starting at 1.
        const int seq = Count(QStringLiteral("MDISB2"), QStringLiteral("MATID = ?"), {parent}) + 1;
        Position(parent, component, qty, QStringLiteral("DB"), QString(), seq);
    }
    static QStringList Rows(const QTreeWidget* lv)
    {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < lv->columnCount(); ++c)
                cells << lv->topLevelItem(i)->text(c);
            out << cells.join(u'|');
        }
        return out;
    }
    // The button comes last because a change to the item or the quantity disables "Salva" again.
    void Calculate(frmCCST& f, const QString& item, const QString& qty, bool components = false)
    {
        f.cmbMatID->setEditText(item);
        f.txtQty->setText(qty);
        f.chkRic->setChecked(components);
        f.cmdOk->click();
    }
    // Gives the three costs from newest to oldest, so "3,5/-/-" is one stored cost with two empty
    // places behind it.
    QString History(const QString& item)
    {
        const RecordsetPtr rs = DB().GetRsData(QStringLiteral("MMAT1"), QStringLiteral("CSTH1, CSTH2, CSTH3"), 0,
                                               QStringLiteral("MATID = ?"), QString(), {item});
        QStringList out;
        for (int i = 0; i < 3; ++i)
            out << (rs->Value(i).isNull() ? QStringLiteral("-") : StockValues::ToQty(rs->Value(i)).ToPlainDisplay());
        return out.join(u'/');
    }
    // Calculates without the window, so the result still holds repeated messages and the list of
    // computed costs.
    CostResult Engine(const QString& item, const char* qty, bool components)
    {
        return cCostCalc(DB(), *mat, *bills).Calculate(item, Q(qty), components);
    }
    static QStringList Checks(const CostResult& r)
    {
        QStringList out;
        for (const CostCheck& c : r.checks)
            out << c.type + u'|' + c.matId + u'|' + c.eText;
        return out;
    }
};

TORVIK_ON_BOTH_BACKENDS(Cost);

// Follows one item without a bill from the calculation to the stored cost, so the whole total
// comes from its single phase.
TEST_P(Cost, TheWorkedExampleThroughTheWindow)
{
    Item("X");
    Centre("C30", 30);
    // For 3 pieces this is 10 + 5 + 2 x 3 = 21 minutes, and 21 minutes at 30 an hour cost 10,50.
    PhaseOf("X", 10, "C30", "10", "5", "2");
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Calcolo costi materiale");
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_EQ(f->txtQty->text(), "1");
    Calculate(*f, "X", "3");
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(f->lvFasi), QStringList{"10|C30|Centro C30|21|min|10,50|"});
    EXPECT_EQ(Rows(f->lvTot),
              (QStringList{"DB|Totale costi di acquisto da distinta base per: X|0,00",
                           "DB|Totale costi di produzione distinta base per: X|0,00",
                           "DB|Totale costo di produzione del materiale come da distinta per: X|0,00",
                           "LV|Totale costi di lavorazione da fasi|10,50",
                           "TC|Totale costo calcolato del materiale X|10,50"}));
    EXPECT_EQ(f->lvTot->topLevelItem(4)->background(0).color(), QColor(255, 255, 128));
    EXPECT_EQ(f->lvTot->topLevelItem(4)->data(0, Qt::UserRole).toString(), "TC");
    EXPECT_EQ(f->lvTot->topLevelItem(0)->font(1).pointSize(), 10);
    // The field keeps four decimals, while the list shows the same total with two.
    EXPECT_EQ(f->dTotCost.ToString(), "10.5000");
    EXPECT_TRUE(f->lvList->topLevelItemCount() == 0);
    EXPECT_TRUE(f->cmdSave->isEnabled());
    EXPECT_EQ(f->lblMatDes->text(), "Articolo X");

    // A second "CCST" shows the same window with its contents.
    f->hide();
    // Open finds visible windows only, so getting f back proves that the hidden one was shown
    // again and not replaced.
    EXPECT_EQ(Open(), f);
    EXPECT_EQ(f->lvTot->topLevelItemCount(), 5);

    // The save: Yes stores total / quantity as the new cost, and disables "Salva".
    boxes.Queue(modMessage::Yes);
    f->cmdSave->click();
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Salvare i valori calcolati come stosto standard in anagrafica?");
    EXPECT_EQ(boxes.Messages()[0].style & modMessage::IconMask, modMessage::Question);
    EXPECT_EQ(boxes.Messages()[1].prompt, "Calcolo costi fissato in anagrafica correttamente");
    EXPECT_EQ(boxes.Messages()[1].style & modMessage::IconMask, modMessage::Information);
    // 10,50 for 3 pieces gives 3,5 for one; the two older places had nothing to receive.
    EXPECT_EQ(History("X"), "3,5/-/-");
    EXPECT_FALSE(f->cmdSave->isEnabled());
}

// One bill mixes the ways a component can be priced or fail to be priced, and it is calculated
// with and without the option that calculates components.
TEST_P(Cost, ComponentsByTheirSupplyType)
{
    // P: purchased with and without prices, produced with and without a cost, no supply type.
    Item("P");
    // The supply types are AQ for purchased and PR for produced; "ND" and the empty text both
    // count as having none.
    for (const auto& [id, tipap] : {std::pair{"A1", "AQ"}, {"A2", "AQ"}, {"A3", "AQ"}, {"S1", "PR"}, {"S2", "PR"},
                                    {"N1", "ND"}, {"N2", ""}})
        Item(QLatin1String(id), QLatin1String(tipap));
    StoredCost("A2", 4);
    ListPrice("A3", "2.5");
    StoredCost("S1", 0, 7); // the previous cost answers
    StoredCost("N2", 3);
    BillOf("P", "A1", "1");
    BillOf("P", "A2", "2");
    BillOf("P", "A3", "2");
    BillOf("P", "S1", "1");
    BillOf("P", "S2", "1");
    BillOf("P", "N1", "1");
    BillOf("P", "N2", "2");
    // Two phases on a centre without hourly cost give one message; "FOR" and " FOR " none.
    Centre("W0", 0);
    // Only the code with the leading blank is stored as a centre. Plain "FOR" has no row, and its
    // phase is shown as "Esterno".
    Centre(" FOR", 0);
    PhaseOf("P", 10, "W0", "1", "0", "0");
    PhaseOf("P", 20, "W0", "1", "0", "0");
    PhaseOf("P", 30, "FOR", "10", "0", "5");
    PhaseOf("P", 40, " FOR", "1", "0", "0");

    // The stored rows are the same in both rounds; the rounds differ in what happens to S2, the
    // produced component without a cost.
    for (bool components : {false, true}) {
        const CostResult r = Engine("P", "2", components);
        QStringList bill;
        for (const CostRow& row : r.bill)
            bill << row.tag + u':' + row.cells.join(u'|');
        const QString s2 = components ? QStringLiteral("P:DB|S2|Articolo S2|2|PZ| -- | -- ||| ")
                                      : QStringLiteral("P:DB|S2|Articolo S2|2|PZ| -- | -- |||procedere al calcolo costi "
                                                       "del componente distinta");
        // Quantities are doubled because two P are calculated: A2 is 2 x 2 = 4 at 4,00, hence
        // 16,00. N2 shows 12,00 in its row, yet that amount is not part of the totals below.
        QStringList expected{
            "P:DB|A1|Articolo A1|2|PZ| -- || -- ||",
            "P:DB|A2|Articolo A2|4|PZ|4,00|| -- |16,00|",
            "P:DB|A3|Articolo A3|4|PZ| -- ||2,50||trovato prezzo di listino d'acquisto",
            "P:DB|S1|Articolo S1|2|PZ|7,00|7,00||14,00|",
            s2,
            "P:DB|N1|Articolo N1|2|PZ| -- ||||modificare anagrafica materiale",
            "P:DB|N2|Articolo N2|4|PZ|3,00|||12,00|modificare anagrafica materiale"};
        if (components) {
            // S2 has no bill and no phases: its calculation ends at 0.
            expected[4] = "P:DB|S2|Articolo S2|2|PZ| -- | -- |||Controllare gli errori di calcolo e procedere alla "
                          "loro correzione";
        }
        EXPECT_EQ(bill, expected) << components;
        QStringList phases;
        for (const CostRow& row : r.phases)
            phases << row.cells.join(u'|');
        // The time of phase 30 is 10 + 5 x 2 = 20 minutes, with cost 0,00 and no message.
        EXPECT_EQ(phases,
                  (QStringList{"10|W0|Centro W0|1|min|---|impostare un costo orario per centro di lavoro: W0",
                               "20|W0|Centro W0|1|min|---|impostare un costo orario per centro di lavoro: W0",
                               "30|FOR|Esterno|20|min|0,00|", "40| FOR|Centro  FOR|1|min|0,00|"}));
        // Purchase: A2 by its stored cost 4 x 4, A3 2.5 x 4; production: S1 7 x 2.
        QStringList totals;
        for (const CostRow& row : r.totals)
            totals << row.cells[2];
        // With the option on, the first five totals are those of the nested calculation of S2, all
        // zero; the last five are P's and equal the other round.
        if (components)
            EXPECT_EQ(totals, (QStringList{"0,00", "0,00", "0,00", "0,00", "0,00", "26,00", "14,00", "40,00", "0,00",
                                           "40,00"}));
        else
            EXPECT_EQ(totals, (QStringList{"26,00", "14,00", "40,00", "0,00", "40,00"}));
        EXPECT_EQ(r.total.ToString(), "40.0000");
        QStringList checks = Checks(r);
        // A2 has both an error for the missing purchase price and a warning for the stored cost
        // used in its place. A3 and S1 were priced without remark and do not appear.
        QStringList expectedChecks{
            "E|A1|Non è stato rilevato un costo di acquisto",
            "E|A2|Non è stato rilevato un costo di acquisto",
            "W|A2|Viene usato il prezzo standard da anagrafica come acquisto",
            components ? "W|S2|Procedo a calcolare costo del componente distinta"
                       : "E|S2|Non è stato rilevato un costo standard calcolato",
            "E|N1|è privo di tipo approvigionamento",
            "E|N2|è privo di tipo approvigionamento",
            "E|W0|non ha un costo orario",
            "E|W0|non ha un costo orario"};
        // Position 4 is directly after the warning that S2 is being calculated, since the failure
        // is noted when that calculation ends.
        if (components)
            expectedChecks.insert(4, "E|S2|Non è stato possibile calcolare il costo standard! Correggere gli errori");
        EXPECT_EQ(checks, expectedChecks) << components;
        // S2 ended at 0, so there is no component cost to hand on for storing.
        EXPECT_TRUE(r.computed.empty());
    }

    // The window keeps one record for the two phases; S1 with its cost runs no nested calculation.
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    Calculate(*f, "P", "2", true);
    QStringList msgs = Rows(f->lvMsg);
    EXPECT_EQ(msgs.count("E|W0|Centro W0|non ha un costo orario"), 1);
    // The engine reported nine checks, two of them identical for W0, and the window keeps one of
    // those.
    EXPECT_EQ(msgs.size(), 8);
    // The user data of the first column holds the picture's number: 5 on an error row, 26 on a
    // warning row.
    EXPECT_EQ(f->lvMsg->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 5);
    EXPECT_EQ(f->lvMsg->topLevelItem(2)->data(0, Qt::UserRole).toInt(), 26);
    EXPECT_EQ(Rows(f->lvTot).size(), 10); // S2's calculation and P's
}

// A total of zero still fills the totals list, but it does not enable "Salva".
TEST_P(Cost, NoBillNoPhasesAndNothingPricedLeaveSaveAsItWas)
{
    Item("E");
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    Calculate(*f, "E", "1");
    EXPECT_EQ(f->lvList->topLevelItemCount(), 0);
    EXPECT_EQ(f->lvFasi->topLevelItemCount(), 0);
    EXPECT_EQ(Rows(f->lvTot).last(), "TC|Totale costo calcolato del materiale E|0,00");
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_TRUE(f->dTotCost.IsZero());
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// S is needed in two places, by P directly and through T, which shows whether its cost is worked
// out consistently and stored a single time.
TEST_P(Cost, NestedCalculationsCostOncePerUnitAndAreStored)
{
    // P holds 2 S and 1 T; T holds 3 S; S (no stored cost) holds 4 A at 1.5 and a phase;
    // three levels: P > T > S > A.
    for (const char* id : {"P", "S", "T"})
        Item(QLatin1String(id));
    Item("A", "AQ");
    ListPrice("A", "1.5");
    BillOf("P", "S", "2");
    BillOf("P", "T", "1");
    BillOf("T", "S", "3");
    BillOf("S", "A", "4", "2"); // base quantity 2: 2 A per S
    Centre("C60", 60);
    PhaseOf("S", 10, "C60", "1", "1", "1"); // 3 minutes for one S: 3,00
    PhaseOf("P", 10, "C60", "0", "0", "1");

    // The single-level lists read together equal the single reads.
    const QStringList items{"P", "T", "S", "A"};
    const std::vector<Quantity> qtys{Q("2"), Q("1"), Q("0"), Q("1")};
    const std::vector<BillRows> set = bills->LevelRowsSet(items, qtys, "DB");
    // The set answers in the order of the items asked for, so one index pairs the item, its
    // quantity and its rows.
    for (qsizetype i = 0; i < items.size(); ++i) {
        Quantity q = qtys[size_t(i)];
        EXPECT_EQ(Lines(set[size_t(i)]), Lines(bills->LevelRows(items[i], q, "DB", false))) << items[i].toStdString();
    }
    EXPECT_EQ(Lines(set[2]), QStringList{"0 S>A 4"}); // 0: the base quantity

    const CostResult r = Engine("P", "2", true);
    // S: 2 x 1.5 + 3 = 6 per unit; T: 3 x 6 = 18; P for 2: 4 x 6 + 2 x 18 + 2 minutes = 62.
    EXPECT_EQ(r.total.ToString(), "62.0000");
    QStringList bill;
    // Picks component, quantity, unit cost and row total. The cost cells of A are empty because it
    // is priced from the list.
    for (const CostRow& row : r.bill)
        bill << row.tag + u'>' + row.cells[1] + u' ' + row.cells[3] + u' ' + row.cells[6] + u' ' + row.cells[8];
    // The rows of a nested calculation follow the row that needed it, so "S>A 2" appears under
    // both uses of S, each time for one S.
    EXPECT_EQ(bill, (QStringList{"P>S 4 6,00 24,00", "S>A 2  ", "P>T 2 18,00 36,00", "T>S 3 6,00 18,00", "S>A 2  "}));
    // S stands before T, which contains it, and is listed once although it is used twice.
    std::vector<std::pair<QString, Currency>> computed{{"S", *Currency::Parse(u"6")}, {"T", *Currency::Parse(u"18")}};
    EXPECT_EQ(r.computed, computed);
    // The warning is given at each use of S, unlike the computed cost.
    EXPECT_EQ(Checks(r).count("W|S|Procedo a calcolare costo del componente distinta"), 2);
    // The statements grow with the levels, not with the components.
    EXPECT_LE(r.statements, 20);

    // The save stores S, T and P (62 / 2), each once, and a component priced by its stored cost keeps its history.
    Item("K");
    StoredCost("K", 5);
    // One K at 5 for each of two P adds 10, which takes the total from 62 to 72.
    BillOf("P", "K", "1");
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    Calculate(*f, "P", "2", true);
    EXPECT_EQ(f->dTotCost.ToString(), "72.0000");
    boxes.Queue(modMessage::Yes);
    f->cmdSave->click();
    EXPECT_EQ(History("S"), "6/-/-");
    EXPECT_EQ(History("T"), "18/-/-");
    // P is stored per piece: 72 / 2 = 36.
    EXPECT_EQ(History("P"), "36/-/-");
    // K was priced from its stored cost and not calculated, so the save leaves it alone.
    EXPECT_EQ(History("K"), "5/-/-");
    // One question and one confirmation cover the three items stored.
    EXPECT_EQ(boxes.Messages().size(), 2);
}

// Takes one item through quantities that are valid, unusable and negative, and watches when
// "Salva" is available.
TEST_P(Cost, TheQuantityIsReadTheItalianWay)
{
    Item("X");
    Item("A", "AQ");
    ListPrice("A", "2");
    BillOf("X", "A", "1");
    Centre("C60", 60);
    PhaseOf("X", 10, "C60", "0", "0", "2"); // 2 minutes per unit
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    // "1,5": the bill for 1.5 (3) and the phases for 1.5 (3); the save divides by 1.5.
    Calculate(*f, "X", "1,5");
    // 1.5 pieces of A at 2 make 3, and 2 x 1.5 = 3 minutes at 60 an hour make another 3.
    EXPECT_EQ(f->dTotCost.ToString(), "6.0000");
    // The fourth field of a phase row is its time in minutes.
    EXPECT_EQ(Rows(f->lvFasi)[0].section(u'|', 3, 3), "3");
    boxes.Queue(modMessage::Yes);
    f->cmdSave->click();
    EXPECT_EQ(History("X"), "4/-/-");
    // "0,5" runs; "5a", "0" and an empty box do nothing.
    Calculate(*f, "X", "0,5");
    EXPECT_EQ(f->dTotCost.ToString(), "2.0000");
    // The values checked are those left by the "0,5" run: an unusable text must neither clear the
    // lists nor change the total.
    for (const char* text : {"5a", "0", ""}) {
        Calculate(*f, "X", QLatin1String(text));
        EXPECT_EQ(f->lvTot->topLevelItemCount(), 5) << text;
        EXPECT_EQ(f->dTotCost.ToString(), "2.0000") << text;
    }
    f->cmbMatID->setEditText("");
    f->txtQty->setText("1");
    f->cmdOk->click();
    EXPECT_EQ(f->lvTot->topLevelItemCount(), 5);

    // A negative quantity runs and leaves "Salva" disabled; so does an edit after "Calcola".
    Calculate(*f, "X", "-1");
    EXPECT_EQ(f->dTotCost.ToString(), "-4.0000");
    EXPECT_FALSE(f->cmdSave->isEnabled());
    Calculate(*f, "X", "10");
    EXPECT_TRUE(f->cmdSave->isEnabled());
    // Changing the item after the calculation disables "Salva", as the total on show belongs to X
    // and no longer to the code in the box.
    f->cmbMatID->setEditText("A");
    EXPECT_FALSE(f->cmdSave->isEnabled());
    Calculate(*f, "X", "10");
    f->txtQty->setText("5");
    EXPECT_FALSE(f->cmdSave->isEnabled());
    // Quantity 10 stores a tenth: 40 / 10.
    Calculate(*f, "X", "10");
    boxes.Queue(modMessage::Yes);
    f->cmdSave->click();
    // The first save's 4 moves to the second place even though the new cost is equal to it.
    EXPECT_EQ(History("X"), "4/4/-");
}

// With the components calculated, P needs S and S needs P again, so the calculation has to stop
// instead of going round.
TEST_P(Cost, ACyclicBillStopsTheCalculationWhole)
{
    Item("P");
    Item("S");
    BillOf("P", "S", "1");
    BillOf("S", "P", "1"); // damaged rows, written directly
    Centre("C60", 60);
    PhaseOf("P", 10, "C60", "1", "0", "0");
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    Calculate(*f, "P", "1", true);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.contains("Distinta ciclica (P > S > P)")) << boxes.Prompts()[0].toStdString();
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith("nella procedura Form frmCCST->pCCST"));
    // P's own phase could have been priced, yet no list shows anything: a calculation that fails
    // leaves no partial result.
    for (QTreeWidget* lv : {f->lvList, f->lvFasi, f->lvMsg, f->lvTot})
        EXPECT_EQ(lv->topLevelItemCount(), 0);
    EXPECT_FALSE(f->cmdSave->isEnabled());
    // Without the option the stored bills are only read, one level: no cycle is met.
    Calculate(*f, "P", "1", false);
    // Still the one message from before, so this run added none.
    EXPECT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(f->lvList->topLevelItemCount(), 1);
}

// A save puts the new cost first and moves the older ones back one place, but a zero or empty cost
// does not overwrite the place behind it.
TEST_P(Cost, TheSaveShiftsTheHistoryAllOrNone)
{
    const struct
    {
        const char* item;
        QVariant c1, c2, c3;
        const char* after;
    } cases[] = {
        {"H1", 10, 8, 5, "12/10/8"},
        {"H2", 0, 8, 5, "12/8/8"},
        {"H3", 10, 0, 5, "12/10/5"},
        {"H4", {}, {}, {}, "12/-/-"},
    };
    std::vector<std::pair<QString, Currency>> costs;
    for (const auto& c : cases) {
        Item(QLatin1String(c.item));
        StoredCost(QLatin1String(c.item), c.c1, c.c2, c.c3);
        costs.push_back({QLatin1String(c.item), Currency::FromInt(12)});
    }
    // A cost this small checks that four decimals survive the save.
    costs.push_back({"H5", *Currency::Parse(u"0.0042")});
    Item("H5");
    cCostStore(DB()).SaveCosts(costs);
    for (const auto& c : cases)
        EXPECT_EQ(History(QLatin1String(c.item)), QLatin1String(c.after)) << c.item;
    EXPECT_EQ(History("H5"), "0,0042/-/-");

    // A failure after the first item, or an unknown item, stores nothing.
    cCostStore::afterItem = [](const QString&) { throw TorvikError(5, QStringLiteral("test"), QStringLiteral("guasto")); };
    // The hook throws once the first item, H1, has been written, so the costs are already partly
    // saved at that point.
    EXPECT_THROW(cCostStore(DB()).SaveCosts(costs), TorvikError);
    cCostStore::afterItem = {};
    // Had the first item stayed written, H1 would now read "12/12/10".
    EXPECT_EQ(History("H1"), "12/10/8");
    try {
        // The existing item is listed before the unknown one, so there is a change to take back
        // when the second fails.
        cCostStore(DB()).SaveCosts({{"H1", Currency::FromInt(1)}, {"NESSUNO", Currency::FromInt(1)}});
        // Reached only if the save returned normally, which would otherwise pass without any
        // check.
        ADD_FAILURE() << "no failure";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Description(), "Il materiale 'NESSUNO' non esiste in anagrafica: costi non salvati.");
    }
    EXPECT_EQ(History("H1"), "12/10/8");
}

// Uses a code that has a bill but no item row, so it can be calculated but not stored.
TEST_P(Cost, TheWindowReportsAMissingItemAndStoresNothing)
{
    // A code typed in the box that is no item is calculated; its save is refused whole.
    Item("S");
    Item("A", "AQ");
    ListPrice("A", "1");
    BillOf("S", "A", "1");
    BillOf("GHOST", "S", "1");
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    Calculate(*f, "GHOST", "1", true);
    // One S holds one A at list price 1, so the total is 1.
    EXPECT_EQ(f->dTotCost.ToString(), "1.0000");
    EXPECT_EQ(f->lblMatDes->text(), "");
    boxes.Queue(modMessage::Yes);
    f->cmdSave->click();
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[1].prompt, "Il materiale 'GHOST' non esiste in anagrafica: costi non salvati.");
    EXPECT_EQ(boxes.Messages()[1].style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[1].title, "Brantel Torvik.");
    EXPECT_EQ(History("S"), "-/-/-"); // S was stored first, and rolled back
    // No to the question stores nothing either.
    boxes.Queue(modMessage::No);
    // The refused save left "Salva" usable, so this press asks again. The No adds the question and
    // no second box after it.
    f->cmdSave->click();
    EXPECT_EQ(boxes.Messages().size(), 3);
}

// Two connections save a cost for the same item at the same time, and neither shift of the history
// may be lost.
TEST_P(Cost, TwoSavesOfOneItemShiftItsHistoryTwice)
{
    Item("R");
    // Repeated because the side that comes first can vary; each round resets the history to a
    // single 5.
    for (int round = 0; round < 3; ++round) {
        StoredCost("R", 5);
        RaceTwo(1, [](clsDB& db, int side, int) {
            cCostStore(db).SaveCosts({{"R", Currency::FromInt(side == 0 ? 7 : 9)}});
        });
        // Each save shifted the history once: 5 went down twice, whichever came first.
        const QString h = History("R");
        // If 9 is stored first, the history goes from 5 to 9/5 and then to 7/9/5. A lost update
        // would leave something like "7/5/-".
        EXPECT_TRUE(h == u"7/9/5" || h == u"9/7/5") << h.toStdString();
    }
}

// Works the window without any calculation: records are added by hand, and the commands are called
// by their keys.
TEST_P(Cost, MessagesPanelsExportsAndCommands)
{
    frmCCST* f = Open();
    ASSERT_TRUE(f);
    // The check set: blanks around a code do not make another record; another type does.
    f->pInitRsCheck();
    f->pAddCheck("E", 1, "C1", Currency(), "PZ", "testo", "uno");
    // Same type and same code once trimmed, so this record is dropped; the first one stays with
    // its text and position, as checked below.
    f->pAddCheck("E", 2, "  C1 ", Currency::FromInt(3), "KG", "testo", "due");
    f->pAddCheck("W", 3, "C1", Currency(), "PZ", "testo", "tre");
    f->pAddCheck("I", 4, "C2", Currency(), "", "info", "");
    ASSERT_EQ(f->rsCheck.size(), 3u);
    EXPECT_EQ(f->rsCheck[0].matXt, "uno");
    EXPECT_EQ(f->rsCheck[0].posId, 1);
    // "Messaggi" before any calculation is empty.
    f->ItemClick("VIEW3");
    EXPECT_EQ(f->frames->currentWidget(), static_cast<QWidget*>(f->Frame3));
    // Showing the panel does not fill it: the records are in rsCheck, and pRefreshMSG below brings
    // them to the list.
    EXPECT_EQ(f->lvMsg->topLevelItemCount(), 0);
    f->pRefreshMSG();
    EXPECT_EQ(Rows(f->lvMsg), (QStringList{"E|C1|uno|testo", "W|C1|tre|testo", "I|C2||info"}));
    QList<int> images;
    for (int i = 0; i < 3; ++i)
        images << f->lvMsg->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    // The pictures by type: 5 for E, 26 for W and 4 for I.
    EXPECT_EQ(images, (QList<int>{5, 26, 4}));

    // Exports: an empty list exports nothing; the title is the panel's prefix and the code.
    ScopedExport exports;
    f->cmbMatID->setEditText("P1");
    f->ItemClick("VIEW1");
    f->ItemClick("2XLS");
    // The panel "VIEW1" has no rows, so no file is made and nothing is opened.
    EXPECT_TRUE(exports.opened.isEmpty());
    f->ItemClick("VIEW3");
    f->ItemClick("2XLS");
    ASSERT_EQ(exports.opened.size(), 1);
    // Reads the exported file back, so the sheet is checked as written and not as the window
    // believes it.
    const std::vector<WorkbookSheet> book = WorkbookReader::Read(exports.opened[0]);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].name, "Messaggi calcolo per P1");
    EXPECT_EQ(book[0].RowCount(), 4); // the titles and the three records
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();

    // The item commands with an empty box do nothing; "Apri distinta base" needs "TPRD1".
    f->cmbMatID->setEditText("");
    // "NONE" is no command at all and has to be passed over just as quietly.
    for (const char* key : {"MAT", "DIBA", "CICL", "NONE"})
        f->ItemClick(QLatin1String(key));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    // Takes the general permission away from the session, so the next command must be refused by a
    // message.
    session.all = false;
    f->cmbMatID->setEditText("P1");
    f->ItemClick("DIBA");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith("Non si dispone")) << boxes.Prompts()[0].toStdString();
}

// The window opens wider than it was built for its lists: the side bar stays
// at its left edge over its height, and each command is what a click where it
// shows reaches, giving its panel or its table.
TEST_P(Cost, TheSideBarAnswersAtTheSizeTheWindowOpensAt)
{
    // The area matters while the window opens and takes its size, so the override is lifted
    // directly afterwards.
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    frmCCST* f = Open();
    modServices::SetAvailableAreaOverride({});
    ASSERT_TRUE(f);
    // Lets pending layout events run, since the positions read below would otherwise still be the
    // old ones.
    QCoreApplication::processEvents();
    ASSERT_GT(f->width(), 900); // grown for the bill's columns
    EXPECT_EQ(f->ebList->geometry(), QRect(0, 0, f->ebList->width(), f->height()));
    // Finds a command by key and clicks at the point where its centre shows. If another widget
    // lies there, the failure names that widget and nothing is clicked.
    auto click = [&](const char* key) {
        cExplorerBar::Item* item = nullptr;
        for (int b = 0; b < f->ebList->BarCount() && !item; ++b)
            item = f->ebList->BarAt(b)->ItemByKey(QLatin1String(key));
        if (!item)
            return false;
        const QPoint at = item->mapTo(f, item->rect().center());
        QWidget* hit = f->childAt(at);
        if (hit != item) {
            ADD_FAILURE() << key << " \"" << item->text().toStdString() << "\" covered by "
                          << (hit ? hit->metaObject()->className() : "nothing");
            return false;
        }
        // The event goes to the widget found at that point, so the position is translated into
        // that widget's own coordinates.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(f, at));
        return true;
    };
    // "VIEW1" comes last, after another panel has been shown, so that reaching Frame1 is a change
    // made by its click.
    const struct
    {
        const char* key;
        QGroupBox* frame;
        QTreeWidget* list;
    } panels[] = {{"VIEW2", f->Frame2, f->lvFasi}, {"VIEW3", f->Frame3, f->lvMsg}, {"VIEW4", f->Frame4, f->lvTot},
                  {"VIEW1", f->Frame1, f->lvList}};
    for (const auto& p : panels) {
        ASSERT_TRUE(click(p.key));
        EXPECT_EQ(f->frames->currentWidget(), static_cast<QWidget*>(p.frame)) << p.key;
        EXPECT_TRUE(p.list->isVisible()) << p.key;
        // The list must begin to the right of the side bar, or the bar would hide its first
        // column.
        EXPECT_GE(p.list->mapTo(f, QPoint(0, 0)).x(), f->ebList->width()) << p.key;
    }
    QStringList tables;
    // Records the title of each table window that opens, which tells which table the command
    // "ACT2" reached.
    modModal::ScopedHandler<frmTableCustomize> table([&](frmTableCustomize& t) { tables << t.lblTitle->text(); });
    ASSERT_TRUE(click("ACT2"));
    EXPECT_EQ(tables, QStringList{QStringLiteral("Definizione centri di lavoro")});
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace

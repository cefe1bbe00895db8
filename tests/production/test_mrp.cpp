/*
 * Checks the requirements run against a database: the tests write items, bills, stock and
 * documents through the fixture's helpers, start a run, and compare the rows it leaves with
 * expected text lines or counts. DMRP1 holds one row per run, and the rows of DMRP2 and DMRP3
 * belong to it through MRPID. A run with an empty item id covers all items and replaces the
 * earlier runs, while a run for one item is added to them, so the order of runs within a test
 * decides the counts. One test starts no run and compares the reads for many items with the single
 * calls. The failure and concurrency tests also go through Main_MRP, cBatchJob or cMrpRun
 * directly, to see what is left when a run breaks off or meets another.
 */
#include "MrpFixture.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cBatchJob.h"
#include "cProdStock.h"

#include <QDir>
#include <QFile>

#include <barrier>

using namespace production_test;

namespace {

class MrpRun : public MrpTest
{
protected:
    // Empties what a case writes, so the cases of a table share one database.
    void Reset()
    {
        // A table that a case starts to write must be added here, or its rows stay for the next
        // case and change its totals. Table names cannot be bound as parameters, so each is joined
        // into the statement.
        for (const char* t : {"DMRP1", "DMRP2", "DMRP3", "MMAT1", "MDISB1", "MDISB2", "STOCK", "DODV1", "DODV2",
                              "DDEL1", "DDEL2", "DODA1", "DODA2", "DODP1", "DODP2"})
            DB().Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
    // The position quantities are for base units of the parent: with base 3 and a position of 2, 9
    // of the parent need 9 * 2 / 3 = 6. The items themselves are not created here; the cases call
    // Item first.
    void BillOf(const QString& parent, std::initializer_list<std::pair<const char*, const char*>> positions,
                const char* base = "1")
    {
        Header(parent, QStringLiteral("DB"), base);
        for (const auto& [component, qty] : positions)
            Position(parent, QString::fromUtf8(component), qty);
    }
};

TORVIK_ON_BOTH_BACKENDS(MrpRun);

TEST_P(MrpRun, RequirementsPerItemAsTheRunComputesThem)
{
    struct Case
    {
        const char* name;
        // Kept as a function because it must run after Reset, inside the loop, and not while the
        // table is being built.
        std::function<void()> setup;
        // One line per item, in item order. The number after the id is 2 for an item reached
        // through a bill and without outgoing documents of its own, 1 for another item with
        // documents, and 3 for the rest. Then come stock, outgoing, incoming, minimum, parent and
        // supply type.
        QStringList rows; // DMRP2 of the run, in Result's form
    };
    const std::vector<Case> cases{
        {"no documents: every item without requirement",
         [&] {
             // B's minimum of 4 comes back as sc:4 but is no requirement by itself: the item stays
             // at 3.
             Item("A");
             Item("B", "AQ", "4");
             Item("N", "");
         },
         {"A 3 st:0 um:0 em:0 sc:0 p:NULL t:PR", "B 3 st:0 um:0 em:0 sc:4 p:NULL t:AQ",
          "N 3 st:0 um:0 em:0 sc:0 p:NULL t:"}},
        {"a produced item brings its component in",
         [&] {
             Item("P");
             Item("C", "AQ");
             BillOf("P", {{"C", "2"}});
             Sale("P", "10");
         },
         {"C 2 st:0 um:20 em:0 sc:0 p:P t:AQ", "P 1 st:0 um:10 em:0 sc:0 p:NULL t:PR"}},
        {"the component's own outgoing quantity adds to it",
         [&] {
             // 10 * 2 from the bill plus the 5 sold give um:25. C's own sale also turns its 2 into
             // 1 and clears the parent.
             Item("P");
             Item("C", "AQ");
             BillOf("P", {{"C", "2"}});
             Sale("P", "10");
             Sale("C", "5");
         },
         {"C 1 st:0 um:25 em:0 sc:0 p:NULL t:AQ", "P 1 st:0 um:10 em:0 sc:0 p:NULL t:PR"}},
        {"incoming only: a dependent item keeps its kind, another is primary",
         [&] {
             // C's purchase fills em: but leaves its 2 and its parent P. X stands in no bill, so
             // its 3 purchased and 2 in production, em:5, make it 1.
             Item("P");
             Item("C", "AQ");
             Item("X", "AQ");
             BillOf("P", {{"C", "2"}});
             Sale("P", "10");
             Purchase("C", "7");
             Purchase("X", "3");
             Production("X", "2");
         },
         {"C 2 st:0 um:20 em:7 sc:0 p:P t:AQ", "P 1 st:0 um:10 em:0 sc:0 p:NULL t:PR",
          "X 1 st:0 um:0 em:5 sc:0 p:NULL t:AQ"}},
        {"an empty supply type is not exploded, nor a produced component on its own",
         [&] {
             // P's 4 stop at P, so S receives no quantity. S is PR and has a bill, but with
             // nothing to pass on C stays at 0 too.
             Item("P", "");
             Item("S");
             Item("C", "AQ");
             BillOf("P", {{"S", "1"}});
             BillOf("S", {{"C", "1"}});
             Sale("P", "4");
         },
         {"C 3 st:0 um:0 em:0 sc:0 p:NULL t:AQ", "P 1 st:0 um:4 em:0 sc:0 p:NULL t:",
          "S 3 st:0 um:0 em:0 sc:0 p:NULL t:PR"}},
        {"base quantity 3, two levels, a component of two products, the gross explosion",
         [&] {
             // C gets 6 from P and 5 * 3 = 15 from Q, together 21. S gets 5 * 2 = 10 and D 10 * 3
             // = 30. The parent shown is the product whose explosion reached the item, not the
             // bill directly above it: D stands in S's bill but shows Q.
             Item("P");
             Item("Q");
             Item("S");
             Item("C", "AQ");
             Item("D", "AQ");
             BillOf("P", {{"C", "2"}}, "3"); // 9 of P: 6 C
             BillOf("Q", {{"S", "2"}, {"C", "3"}});
             BillOf("S", {{"D", "3"}}); // S's stock does not lower D
             Stock("S", "100");
             Sale("P", "9");
             Sale("Q", "5");
         },
         {"C 2 st:0 um:21 em:0 sc:0 p:P t:AQ", "D 2 st:0 um:30 em:0 sc:0 p:Q t:AQ",
          "P 1 st:0 um:9 em:0 sc:0 p:NULL t:PR", "Q 1 st:0 um:5 em:0 sc:0 p:NULL t:PR",
          "S 2 st:100 um:10 em:0 sc:0 p:Q t:PR"}},
        {"an outgoing total of 0 explodes nothing",
         [&] {
             // The delivery line exists, so P is 1 although its total is 0. C is not reached and
             // must stay at 3, not become a 2 with quantity 0.
             Item("P");
             Item("C", "AQ");
             BillOf("P", {{"C", "2"}});
             Delivery("P", "0");
         },
         {"C 3 st:0 um:0 em:0 sc:0 p:NULL t:AQ", "P 1 st:0 um:0 em:0 sc:0 p:NULL t:PR"}},
        {"a delivery note made from an order is not counted twice; stock from both sources",
         [&] {
             // Of the order's 10, 4 are already delivered: the open 6 plus the note's 4 give
             // um:10, where counting the order in full would give 14. The stock rows of 6 and 4
             // give st:10. B shows that stock alone leaves an item at 3.
             Item("A", "AQ", "3");
             Sale("A", "10", "4");
             Delivery("A", "4");
             Stock("A", "6", 1);
             Stock("A", "4", 2);
             Item("B", "AQ");
             Stock("B", "2");
         },
         {"A 1 st:10 um:10 em:0 sc:3 p:NULL t:AQ", "B 3 st:2 um:0 em:0 sc:0 p:NULL t:AQ"}},
        {"an apostrophe in an item id",
         [&] {
             // Both the parent and the component carry the quote, since either id would end an SQL
             // literal early if it were joined in unescaped.
             Item("O'NEIL");
             Item("C'1", "AQ");
             BillOf("O'NEIL", {{"C'1", "2"}});
             Sale("O'NEIL", "3");
         },
         {"C'1 2 st:0 um:6 em:0 sc:0 p:O'NEIL t:AQ", "O'NEIL 1 st:0 um:3 em:0 sc:0 p:NULL t:PR"}},
        {"the first parent in code order, on both engines",
         [&] {
             // Z is created and sold before M, so taking the parent by creation or sale order
             // would give Z instead of M.
             Item("Z");
             Item("M");
             Item("C", "AQ");
             BillOf("Z", {{"C", "1"}});
             BillOf("M", {{"C", "1"}});
             Sale("Z", "1");
             Sale("M", "2");
         },
         {"C 2 st:0 um:3 em:0 sc:0 p:M t:AQ", "M 1 st:0 um:2 em:0 sc:0 p:NULL t:PR",
          "Z 1 st:0 um:1 em:0 sc:0 p:NULL t:PR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also removes the previous case's run, so the count of one DMRP1 row below speaks of
        // this case alone.
        Reset();
        c.setup();
        const qint32 id = RunMrp();
        EXPECT_EQ(Result(id), c.rows);
        EXPECT_EQ(Count("DMRP1"), 1);
        EXPECT_EQ(Count("DMRP1", "DTEND IS NULL"), 0);
    }
    // The messages are gathered over the whole table, so a box in one case fails the test here,
    // outside that case's trace.
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(MrpRun, DocumentLinesOfThePrimaryRequirements)
{
    Item("A", "AQ");
    Item("P");
    Item("C", "AQ");
    BillOf("P", {{"C", "1"}});
    // Created first but dated a day after the next order, so sorting by date would swap the two
    // lines. The id is kept for the UPDATE below.
    const int second = Sale("A", "2", "0", QVariant(), QDate(2026, 6, 2));
    Sale("A", "3", "0", QVariant(), QDate(2026, 6, 1)); // a later document: after the first
    Delivery("A", "1", QDate(2026, 6, 3));
    Purchase("A", "4", QDate(2026, 6, 4));
    Production("A", "5", QDate(2026, 6, 5));
    // A document without a number must still get its label: joining text with NULL in SQL can make
    // the whole result NULL, and the expected line keeps [.2026 Pos. 1].
    DB().Exec("UPDATE DODV1 SET DOCNR = NULL WHERE DOCID = ?", {second});
    Sale("P", "1");
    Purchase("C", "9"); // C is dependent: none of its lines
    const qint32 id = RunMrp();

    QStringList lines;
    DB().ReadForward("SELECT MATID, COUNT, MSIGN, QTYFB, UMQTY, DOCTP, NDOC, DTDOC, DNOTE FROM DMRP3 WHERE MRPID = ? "
                     "ORDER BY MATID, COUNT",
                     {id}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                         // A NULL note and an empty one would both print as [], so the suffix
                         // tells them apart.
                         lines << QStringLiteral("%1 %2 %3 %4 %5 %6 [%7] %8 [%9]%10")
                                      .arg(v[0].toString(), v[1].toString(), v[2].toString(), Num(v[3]),
                                           v[4].toString(), v[5].toString(), v[6].toString(),
                                           v[7].toDate().toString(Qt::ISODate), v[8].toString())
                                      .arg(v[8].isNull() ? QStringLiteral(" NULL") : QString());
                     });
    // The lines are grouped by document type, ODV, ODP, DDT, ODA, and not by date or creation: A's
    // production order was created last but stands third. COUNT starts again at 1 for each item.
    EXPECT_EQ(lines, (QStringList{
                         "A 1 - 2 PZ ODV [.2026 Pos. 1] 2026-06-02 []",
                         "A 2 - 3 PZ ODV [2.2026 Pos. 1] 2026-06-01 []",
                         "A 3 + 5 PZ ODP [5.2026 Pos. 1] 2026-06-05 []",
                         "A 4 - 1 PZ DDT [3.2026 Pos. 1] 2026-06-03 []",
                         "A 5 + 4 PZ ODA [4.2026 Pos. 1] 2026-06-04 []",
                         "P 1 - 1 PZ ODV [6.2026 Pos. 1] 2026-05-04 []",
                     }));
    EXPECT_EQ(Count("DMRP3", "MATID = 'C'"), 0);

    // The proposal of the result view: stock 10, incoming 5, outgoing 20, minimum 3.
    Reset();
    Item("A", "AQ", "3");
    Stock("A", "10");
    Purchase("A", "5");
    Sale("A", "20");
    RunMrp();
    // MSIGN is a number in this view, while in DMRP3 it is + or -.
    EXPECT_EQ(Rows("SELECT MATID, MTEXT, MSIGN, TIPAP, PNOTE FROM L_MPR_Result"),
              (QStringList{"A|Articolo A|1|AQ|"}));
    // 10 + 5 - 20 - 3 = -8: the minimum is taken off as well, so a negative value is the quantity
    // lacking.
    EXPECT_EQ(StockValues::ToQty(Value("L_MPR_Result", "MRPQY", "MATID = ?", {"A"})), Q("-8"));
}

TEST_P(MrpRun, OneItemRunKeepsEarlierRunsAndListsTheOthersWithoutRequirement)
{
    Item("P");
    Item("C", "AQ");
    Item("Q");
    BillOf("P", {{"C", "2"}});
    BillOf("Q", {{"C", "5"}});
    Sale("P", "10");
    Sale("Q", "1");
    const qint32 full = RunMrp();
    const QStringList before = Result(full);
    // The lower-case id must find item P.
    const qint32 one = RunMrp("p");
    const qint32 again = RunMrp("Q");
    // Ids grow with each run, which LatestRun and the later comparisons by id build on.
    EXPECT_LT(full, one);
    EXPECT_LT(one, again);
    EXPECT_EQ(Count("DMRP1"), 3);
    EXPECT_EQ(Result(full), before);
    // C shows the 20 for P alone; the 5 that Q's order would add are left out. Q stands at 3 in
    // spite of its sale, because its documents are outside this run.
    EXPECT_EQ(Result(one), (QStringList{"C 2 st:0 um:20 em:0 sc:0 p:P t:AQ", "P 1 st:0 um:10 em:0 sc:0 p:NULL t:PR",
                                        "Q 3 st:0 um:0 em:0 sc:0 p:NULL t:PR"}));
    EXPECT_EQ(Count("DMRP3", "MRPID = ?", {one}), 1);
    // A full run replaces them all.
    const qint32 last = RunMrp();
    // Three runs were present before, so this shows that the one-item runs go as well as the
    // earlier full one.
    EXPECT_EQ(Count("DMRP1"), 1);
    EXPECT_EQ(Count("DMRP2", "MRPID <> ?", {last}), 0);
    EXPECT_EQ(Count("DMRP3", "MRPID <> ?", {last}), 0);
}

TEST_P(MrpRun, SetReadsEqualTheSingleCalls)
{
    // Bills with shared sub-assemblies and a base quantity other than 1.
    for (const char* i : {"P1", "P2", "S1", "S2"})
        Item(i);
    for (const char* i : {"C1", "C2", "C3"})
        Item(i, "AQ", "2");
    BillOf("P1", {{"S1", "2"}, {"C1", "1"}}, "4");
    // S2 is reached directly from P2 and also through S1, and C1 stands in bills at several
    // depths, so a set read that mixes up levels or parents gives other rows.
    BillOf("P2", {{"S1", "1"}, {"S2", "3"}});
    BillOf("S1", {{"C2", "3"}, {"S2", "1"}});
    BillOf("S2", {{"C3", "0.5"}, {"C1", "2"}}, "2");
    Stock("C1", "3", 1);
    Stock("C1", "4", 2);
    Stock("S2", "1.5");
    // Written directly to give C2 both quantities and BPSID 7, which the InWk reads at the end of
    // the test ask for.
    DB().Exec("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES ('C2', 1, 'L1', 7, 2, 5)");

    // The list includes C1, which has no bill, and S1 with a default quantity, so these edge cases
    // must agree as well.
    const QStringList parents{"P1", "P2", "S1", "C1"};
    const std::vector<Quantity> qtys{Q("10"), Q("3"), Quantity(), Q("1")};
    // Each component has a different value, so a row that takes another item's value is noticed.
    dispo = {{"S1", Q("1")}, {"S2", Q("2")}, {"C1", Q("3")}, {"C2", Q("4")}, {"C3", Q("5")}};
    const std::vector<BillRows> set = bills->CompactRowsSet(parents, qtys, "DB", true);
    ASSERT_EQ(set.size(), size_t(parents.size()));
    for (qsizetype i = 0; i < parents.size(); ++i) {
        // A copy, so that qtys stays as it is for the totals below, whatever the call does with
        // its argument.
        Quantity q = qtys[size_t(i)];
        const BillRows single = bills->CompactRows(parents[i], q, "DB", true, true);
        // The sizes must agree before the loop indexes both lists by the same row number.
        ASSERT_EQ(set[size_t(i)].size(), single.size()) << parents[i].toStdString();
        for (size_t r = 0; r < single.size(); ++r) {
            const BillRow& a = set[size_t(i)][r];
            const BillRow& b = single[r];
            EXPECT_EQ(std::tie(a.level, a.matId, a.matSe, a.qty, a.dbQty, a.tipAp, a.dispo),
                      std::tie(b.level, b.matId, b.matSe, b.qty, b.dbQty, b.tipAp, b.dispo));
        }
    }

    // The lists summed per component, in their order of first listing, with
    // the first parent listing it: read level by level or every bill at once.
    QStringList order;
    // Per component, the summed quantity and the index in parents of the first parent that lists
    // it. The hash has no order of its own, so order keeps the sequence.
    QHash<QString, std::pair<Quantity, qsizetype>> sums;
    for (qsizetype i = 0; i < parents.size(); ++i)
        for (const BillRow& r : set[size_t(i)]) {
            // The parent index is set at the first sight of a component and not touched
            // afterwards; later rows add to the quantity alone.
            if (!sums.contains(r.matSe)) {
                order << r.matSe;
                sums.insert(r.matSe, {Quantity(), i});
            }
            sums[r.matSe].first += r.qty;
        }
    for (bool everyBill : {false, true}) {
        const std::vector<cBillService::ComponentTotal> totals = bills->CompactTotals(parents, qtys, "DB", everyBill);
        ASSERT_EQ(totals.size(), size_t(order.size()));
        for (size_t t = 0; t < totals.size(); ++t) {
            EXPECT_EQ(totals[t].matSe, order[qsizetype(t)]);
            EXPECT_EQ(std::pair(totals[t].qty, totals[t].parent), sums.value(order[qsizetype(t)])) << t;
        }
    }

    cProdStock& stock = *app->PeS();
    const QHash<QString, Quantity> free = cProdStock::GetGiacMatAll(DB(), "Stock", 0);
    const QHash<QString, Quantity> avail = cProdStock::GetDispoMatAll(DB());
    for (const char* i : {"P1", "S2", "C1", "C2", "C3"}) {
        // P1 and C3 have no stock row. For an item absent from the hash, value gives a default
        // Quantity, and the single call must return the same.
        EXPECT_EQ(free.value(i), stock.GetGiacMat(i, "", "Stock", "", 0)) << i;
        EXPECT_EQ(avail.value(i), stock.GetDispoMat(i)) << i;
        // The run takes the attributes from the master: the same as the attribute view's.
        EXPECT_EQ(StockValues::ToQty(mat->GetMaterialAttr(16, i)),
                  StockValues::ToQty(Value("MMAT1", "QTYMIN", "MATID = ?", {i})))
            << i;
        EXPECT_EQ(mat->GetMaterialAttr(14, i).toString(), Value("MMAT1", "TIPAP", "MATID = ?", {i}).toString()) << i;
    }
    EXPECT_EQ(cProdStock::GetGiacMatAll(DB(), "InWk", 7).value("C2"), stock.GetGiacMat("C2", "", "InWk", "", 7));
}

TEST_P(MrpRun, AFailedRunLeavesThePreviousRunAsItWas)
{
    Item("P");
    Item("S");
    Item("C", "AQ");
    BillOf("P", {{"S", "1"}});
    BillOf("S", {{"C", "1"}});
    // With P, S and C this makes 153 result rows, enough for the hook below to break off a run
    // after 100.
    for (int i = 0; i < 150; ++i)
        Item(QStringLiteral("X%1").arg(i, 3, 10, QChar(u'0')), "AQ");
    Sale("P", "2");
    const qint32 good = RunMrp();
    const QStringList before = Result(good);
    // Kept to show later that the row is still the same finished run and not one rewritten under
    // the same id.
    const QVariant end = Value("DMRP1", "DTEND", "MRPID = ?", {good});
    ASSERT_FALSE(end.isNull());
    // Called after each failure. The one DMRP3 row is P's sale; a failed run that left lines
    // behind would raise that count.
    auto intact = [&] {
        EXPECT_EQ(Count("DMRP1"), 1);
        EXPECT_EQ(Value("DMRP1", "DTEND", "MRPID = ?", {good}), end);
        EXPECT_EQ(Result(good), before);
        EXPECT_EQ(Count("DMRP3"), 1);
    };

    // A cyclic bill, written directly as damaged data: one box naming the path.
    Position("S", "P", "1");
    // Main_MRP turns the error into a return value of false and one box. The direct call of
    // cMrpRun further down lets the exception through instead.
    EXPECT_FALSE(app->PeS()->Main_MRP(""));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Errore 3219 (Distinta ciclica (P > S > P): esplosione della distinta di P interrotta.) "
                             "nella procedura Modulo di classe cProdStock->Main_MRP"));
    intact();
    DB().Exec("DELETE FROM MDISB2 WHERE MATID = 'S' AND MATSE = 'P'");

    // A failure after half of the result rows.
    cMrpRun failing(DB());
    // The hook is given the number of rows written so far and throws from inside the run, so rows
    // already written must be undone along with the removal of the previous run.
    failing.afterResultChunk = [](qsizetype written) {
        if (written >= 100)
            throw TorvikError(DataError::Refused, "test", "Connessione persa");
    };
    EXPECT_EQ(testdb::ErrorNumber([&] { failing.Run(""); }), DataError::Refused);
    intact();

    // The cause removed, the next run succeeds.
    boxes.Clear();
    EXPECT_TRUE(app->PeS()->Main_MRP(""));
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_GT(LatestRun(), good);
    EXPECT_EQ(Count("DMRP1"), 1);
    EXPECT_EQ(Count("DMRP2"), 153);
}

TEST_P(MrpRun, TheBatchJobLogsItsOutcomeWithoutABox)
{
    QTemporaryDir program;
    modEnvironment::SetProgramFolder(program.path());
    // The clock is held still, so the time in the log lines and in DTSTA can be compared exactly.
    modEnvironment::SetNow(QDateTime(QDate(2026, 3, 2), QTime(6, 0, 0)));
    app->hooks().ConnectForBatch = [] { return true; };
    // Reads the file anew at each call, since each job adds a line to it.
    auto log = [&] {
        QFile f(QDir(program.path()).filePath("TorvikMRP.log"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    };
    Item("P");
    Item("S");
    BillOf("P", {{"S", "1"}});
    Sale("P", "2");
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::Mrp), cBatchJob::Success);
    EXPECT_EQ(log(), QStringList{"02/03/2026 06:00:00 Calcolo MRP Eseguito"});
    const qint32 good = LatestRun();
    EXPECT_EQ(Value("DMRP1", "DTSTA", "MRPID = ?", {good}).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(6, 0, 0)));

    Position("S", "P", "1");
    // The exit value alone reports the failure to the caller; the text goes to the log, and no box
    // may appear.
    EXPECT_NE(cBatchJob::Run(*app, cBatchJob::Kind::Mrp), cBatchJob::Success);
    const QStringList lines = log();
    // The second job must append: the success line stays first, and lines[1] is read only if it
    // exists.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("02/03/2026 06:00:00 Errore 3219 (Distinta ciclica (P > S > P): esplosione della "
                                       "distinta di P interrotta.) nella procedura Modulo di classe cProdStock->Main_MRP"));
    // The failed job leaves no newer run, and the single finished DMRP1 row is still the earlier
    // one.
    EXPECT_EQ(LatestRun(), good);
    EXPECT_EQ(Count("DMRP1", "DTEND IS NOT NULL"), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    // Both settings are global, so they are put back for the tests that follow, the folder before
    // program deletes it.
    modEnvironment::SetNow(QDateTime());
    modEnvironment::SetProgramFolder(QString());
}

TEST_P(MrpRun, TwoWorkstationsRunningAtOnceLeaveConsistentRuns)
{
    // Every third item, M000 to M297, is PR and gets a bill with the next item and one sale: 100
    // sales among 300 items.
    for (int i = 0; i < 300; ++i)
        Item(QStringLiteral("M%1").arg(i, 3, 10, QChar(u'0')), i % 3 ? "AQ" : "PR");
    for (int i = 0; i < 300; i += 3) {
        // The pointer from qPrintable lives until the end of the whole statement, so BillOf can
        // still read it; stored in a variable first, it would dangle.
        BillOf(QStringLiteral("M%1").arg(i, 3, 10, QChar(u'0')),
               {{qPrintable(QStringLiteral("M%1").arg(i + 1, 3, 10, QChar(u'0'))), "2"}});
        Sale(QStringLiteral("M%1").arg(i, 3, 10, QChar(u'0')), "5");
    }
    // Every run present is complete: finished, and all its rows there.
    auto consistent = [](clsDB& db) {
        QStringList bad;
        db.ReadForward("SELECT r.MRPID, r.DTEND, (SELECT COUNT(*) FROM DMRP2 x WHERE x.MRPID = r.MRPID), "
                       "(SELECT COUNT(*) FROM L_MPR_Result x WHERE x.MRPID = r.MRPID) FROM DMRP1 r",
                       {}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                           // Each run lists all 300 items, a one-item run too, so the same number
                           // holds for both kinds.
                           if (v[1].isNull() || v[2].toInt() != 300 || v[3].toInt() != 300)
                               bad << v[0].toString();
                       });
        return bad;
    };
    const int orphans = 0;
    // The opposite check to consistent: rows whose run no longer exists, as could remain when one
    // run deletes while the other writes.
    auto orphanRows = [&](clsDB& db) {
        return db.GetFieldVal("DMRP2", "COUNT(*)", "MRPID NOT IN (SELECT MRPID FROM DMRP1)").toInt()
               + db.GetFieldVal("DMRP3", "COUNT(*)", "MRPID NOT IN (SELECT MRPID FROM DMRP1)").toInt();
    };
    // First two full runs against each other, then a full run against one for M000.
    const QStringList materials[] = {{"", ""}, {"", "M000"}};
    for (const QStringList& pair : materials) {
        SCOPED_TRACE(pair.join(u'/').toStdString());
        // Gives the reader and both sides a finished run to start from, which the full run must
        // replace.
        RunMrp();
        if (IsSQLite()) {
            // One file, one writer: the same sequences one after the other.
            for (const QString& m : pair)
                RunMrp(m);
        } else {
            std::atomic<bool> done{false};
            std::atomic<int> seen{0};
            std::thread reader([&] {
                // The reader has its own connection, so it sees what a third workstation would see
                // while the two runs are under way.
                const std::unique_ptr<clsDB> db = Database().OpenAnother();
                while (!done) {
                    const QStringList bad = consistent(*db);
                    if (!bad.isEmpty())
                        ADD_FAILURE() << "incomplete run " << bad.join(u',').toStdString();
                    ++seen;
                }
            });
            // Each side works on the connection handed to it and takes its item id from pair by
            // its side number.
            RaceTwo(1, [&](clsDB& db, int side, int) { cMrpRun(db).Run(pair[side]); });
            // The flag is set after both runs end; the reader then finishes its pass and is joined
            // before its count is read.
            done = true;
            reader.join();
            // Without at least one pass the reader would have checked nothing, and its silence
            // would prove nothing.
            EXPECT_GT(seen.load(), 0);
        }
        EXPECT_TRUE(consistent(DB()).isEmpty());
        EXPECT_EQ(orphanRows(DB()), orphans);
        const int runs = Count("DMRP1");
        // Of two full runs the later replaces the earlier, so one is left. With M000, the order
        // decides: if the full run comes last it removes the other and 1 remains; if M000 comes
        // last it is added and 2 remain.
        if (pair[1].isEmpty())
            EXPECT_EQ(runs, 1);
        else
            EXPECT_TRUE(runs == 1 || runs == 2) << runs;
        // The full run's 100 order lines, and the one-item run's one.
        EXPECT_EQ(Count("DMRP3"), runs == 1 ? 100 : 101);
    }
}

} // namespace

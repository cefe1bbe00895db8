// Purchase requests written for the bought components of a production order.
#include "ProdFixture.h"

#include "DbConnection.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cProdOrders.h"
#include "ProdOrderHooks.h"


using namespace stock_test;

// Each test describes bought items with Component, puts them on the production order with Need and
// runs pes->ParseODPFabb, then compares the rows written to DODA1, DODA2 and DODA3. SetUp leaves
// one order without any needs, so a test's own calls decide what is requested.
class ProdRequests : public ProdTest
{
protected:
    void SetUp() override
    {
        ProdTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure())
            return;
        year = modEnvironment::Today().year();
        // The two codes differ only by a leading zero, with rates 4 and 40. If codes were compared
        // as numbers, '04' could find the wrong row: on a net value of 10 the VAT would be 4
        // instead of the expected 0,4.
        Run({"INSERT INTO MCIVA (IVAID, IVAVL) VALUES ('04', 4)", "INSERT INTO MCIVA (IVAID, IVAVL) VALUES ('4', 40)",
             "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('LA1', 'A', 'Acquisti')"});
        // The 17 is the order's number; with the year it comes back as the header text of each
        // request, "17." followed by the year.
        odp = AddOdp("ODC", "OP", 0, year, 17);
    }
    // A component with its supply type, supplier, VAT code and purchase list.
    void Component(const char* id, const char* tipap, QVariant supplier, const char* vat = "", const char* price = nullptr)
    {
        AddItem(QLatin1String(id), QStringLiteral("Testo %1").arg(QLatin1String(id)), QStringLiteral("PRDF"),
                QStringLiteral("NM"), QLatin1String(tipap));
        // An empty vat is stored as NULL, not as an empty text, and an invalid supplier QVariant
        // leaves SUPPID NULL too.
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET SUPPID = ?, IVAMM = ?, LISTMM = 'LA1' WHERE MATID = ?"),
                  {supplier, *vat ? QVariant(QString::fromLatin1(vat)) : QVariant(), QLatin1String(id)});
        // The list row is keyed by supplier as well as item, so without a supplier no price is
        // written. The text must be one that Currency::Parse accepts, because its result is
        // dereferenced at once.
        if (price && supplier.isValid())
            DB().Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES ('LA1', 'A', ?, ?, ?)"),
                      {supplier, QLatin1String(id), QVariant::fromValue(*Currency::Parse(QString::fromLatin1(price)))});
    }
    void Need(qint32 pos, const char* matId, const char* qty)
    {
        // The position given here is the production order's. It returns in PTEXT, while the
        // request numbers its own positions from 1.
        DB().Exec(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, MATID, ORQTY, UMQTY) VALUES (?, ?, ?, ?, 'PZ')"),
                  {odp, pos, QLatin1String(matId), QVariant::fromValue(Q(qty))});
    }
    QStringList Headers()
    {
        // The RFDOC condition drops requests that a test inserts by hand only to set the
        // numbering, such as number 41 below.
        return Rows(QStringLiteral("SELECT DOCTP, SERIE, DOCST, DOCYE, DOCNR, BPSID, HTEXT, ORDNR, RFTYP, RFDOC, NETVL, "
                                   "IVAVL, TOTVL FROM DODA1 WHERE DOCTP = 'RDA' AND RFDOC IS NOT NULL ORDER BY DOCNR"));
    }

    int year = 0;
    qint32 odp = 0;
};

TEST_P(ProdRequests, NothingToRequest)
{
    pes->ParseODPFabb(odp); // no rows
    // This item has a supplier, so only its supply type PR keeps it out of the requests.
    Component("MADE", "PR", 5);
    Component("NOSUP", "AQ", QVariant());
    Component("COVERED", "AQ", 5);
    // Free stock of 6 against a need of 6: a need exactly equal to the availability is covered.
    Put(QStringLiteral("COVERED"), 1, QString(""), 0, "6");
    Need(1, "MADE", "3");
    Need(2, "NOSUP", "3");
    Need(3, "COVERED", "6");
    pes->ParseODPFabb(odp);
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA3")), 0);
    // Items that cannot be requested, like NOSUP without a supplier, are passed over without a
    // message.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ProdRequests, OneRequestPerSupplierInSupplierOrder)
{
    // The series counts on from the year's last request; other series do not count.
    DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCTP, SERIE, DOCYE, DOCNR) VALUES ('RDA', 'RDA', ?, 41)"), {year});
    // If the document type were ignored, the next number would be 91 instead of 42.
    DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCTP, SERIE, DOCYE, DOCNR) VALUES ('DTA', 'DTA', ?, 90)"), {year});
    Component("A1", "AQ", 5, "22");
    Component("A2", "AQ ", 5, "", "3"); // a trailing blank: as wide as the column allows
    Component("A3", "AQ", 5, "04", "2.5");
    // B1 comes last in the order but has the lower supplier number, so its request must be written
    // first and get number 42.
    Component("B1", "AQ", 3, "04", "2.5");
    Put(QStringLiteral("A3"), 1, QString(""), 0, "3.999");
    Need(1, "A1", "2");
    Need(2, "A2", "1");
    Need(3, "A3", "4"); // above the availability by a little: all 4 requested
    Need(4, "B1", "4");
    pes->ParseODPFabb(odp);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    const QString ref = QStringLiteral("17.%1").arg(year);
    const QStringList headers = Headers();
    ASSERT_EQ(headers.size(), 2);
    // 4 pieces at 2,5 make 10 net; 4 percent VAT is 0,4 and the total 10,4.
    EXPECT_EQ(headers[0], QStringLiteral("RDA|RDA|PL|%1|42|3|%2||P|%3|10|0,4|10,4").arg(year).arg(ref).arg(odp));
    // The header sums its positions: A1 without a price gives 0, A2 gives 3 and A3 gives 10, so 13
    // net. Only A3 brings VAT, 0,4.
    EXPECT_EQ(headers[1], QStringLiteral("RDA|RDA|PL|%1|43|5|%2||P|%3|13|0,4|13,4").arg(year).arg(ref).arg(odp));
    const qint32 first = Value(QStringLiteral("DODA1"), QStringLiteral("DOCID"), QStringLiteral("DOCNR = 42"), {}).toInt();
    const qint32 second = Value(QStringLiteral("DODA1"), QStringLiteral("DOCID"), QStringLiteral("DOCNR = 43"), {}).toInt();
    const QDate today = Value(QStringLiteral("DODA1"), QStringLiteral("ORDDT"), QStringLiteral("DOCID = ?"), {first}).toDate();
    EXPECT_EQ(today, modEnvironment::Today());
    EXPECT_EQ(Value(QStringLiteral("DODA1"), QStringLiteral("CONDT"), QStringLiteral("DOCID = ?"), {second}).toDate(), today);
    EXPECT_EQ(Count(QStringLiteral("DODA3"), QStringLiteral("DOCID IN (?, ?)"), {first, second}), 2);
    const QString cols = QStringLiteral("SELECT POSID, POSST, MATID, MATXT, ORQTY, UMQTY, LISID, LISPR, NETPR, SCOPR, "
                                        "IVAID, NETVL, IVAVL, TOTVL, PTEXT FROM DODA2 WHERE DOCID = %1 ORDER BY POSID");
    // The position restarts at 1 in this request, while the text keeps the production position 4.
    EXPECT_EQ(Rows(cols.arg(first)), QStringList{"1|OP|B1|Testo B1|4|PZ|LA1|2,5|2,5|0|04|10|0,4|10,4|Pos produzione: 4"});
    // No price: 0 and values 0, also after a priced position; no VAT code stays empty.
    EXPECT_EQ(Rows(cols.arg(second)),
              (QStringList{"1|OP|A1|Testo A1|2|PZ|LA1|0|0|0|22|0|0|0|Pos produzione: 1",
                           "2|OP|A2|Testo A2|1|PZ|LA1|3|3|0||3|0|3|Pos produzione: 2",
                           "3|OP|A3|Testo A3|4|PZ|LA1|2,5|2,5|0|04|10|0,4|10,4|Pos produzione: 3"}));
}

// Calls WriteRequests directly, because the failure has to fall at a chosen position and the
// numbering has to be replaced through the hooks.
TEST_P(ProdRequests, AFailedWriteLeavesNoRequest)
{
    ProdOrders::RequestHeader header{year, modEnvironment::Today(), QStringLiteral("1.2026"), QStringLiteral("P"), odp};
    ProdOrders::RequestPosition good{QStringLiteral("B1"), QString(), QStringLiteral("PZ"), QString(), QString(),
                                     QString(), Q("1"), {}, {}, {}, {}};
    ProdOrders::RequestPosition bad = good;
    bad.unit = QStringLiteral("TROPPOLUNGA"); // wider than the column
    // The bad position comes after a complete request and after a good position of its own
    // request. Both must disappear with it, so the unit undone is the whole list of requests and
    // not the single document.
    const std::vector<ProdOrders::PurchaseRequest> requests{{3, {good}}, {5, {good, bad, good}}};
    ProdOrderHooks hooks;
    EXPECT_THROW(ProdOrders::WriteRequests(DB(), hooks, header, requests), TorvikError);
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA3")), 0);
    // A numbering that gives no number stops the write: never a request numbered 0.
    hooks.PurchaseNumber = [](clsDB&, qint32, const QString&) { return 0LL; };
    EXPECT_THROW(ProdOrders::WriteRequests(DB(), hooks, header, {{3, {good}}}), TorvikError);
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
    // Purchasing's numbering, once attached, gives the number.
    hooks.PurchaseNumber = [](clsDB&, qint32, const QString& type) { return type == u"RDA" ? 500LL : 0LL; };
    // The hook gives 500 only when asked for type RDA; for another type it would give 0 and the
    // write would stop. The single row found also shows that the two failed calls left nothing.
    ProdOrders::WriteRequests(DB(), hooks, header, {{3, {good}}});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCNR, SERIE FROM DODA1")), QStringList{"500|RDA"});
}

// Five bought components of one supplier, and what their requests hold.
class ProdRequestsFive : public ProdRequests
{
protected:
    void SetUp() override
    {
        ProdRequests::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 1; i <= 5; ++i) {
            // The id is kept in a named QByteArray so that the pointers from constData stay valid
            // through both calls.
            const QByteArray id = "C" + QByteArray::number(i);
            Component(id.constData(), "AQ", 5, "04", "2.5");
            Need(i, id.constData(), "2");
        }
    }
    QStringList Positions()
    {
        // There is no filter on the document, so the comparison with written holds only while the
        // table has the positions of one run.
        return Rows(QStringLiteral("SELECT MATID, NETVL, IVAVL, TOTVL FROM DODA2 ORDER BY POSID"));
    }
    // For each item, 2 pieces at 2,5 make 5 net, 4 percent VAT is 0,2 and the total 5,2.
    const QStringList written{"C1|5|0,2|5,2", "C2|5|0,2|5,2", "C3|5|0,2|5,2", "C4|5|0,2|5,2", "C5|5|0,2|5,2"};
};

TEST_P(ProdRequestsFive, AnAmountThatCannotBeComputedStopsTheRequestsWritingNothing)
{
    // The rate table unreadable: the first position's failure ends the action,
    // which reports it once; no position is written with amounts of 0.
    DB().Exec(QStringLiteral("ALTER TABLE MCIVA RENAME TO MCIVX"));
    EXPECT_THROW(pes->ParseODPFabb(odp), TorvikError);
    // The failure reaches the caller as an exception only; a box as well would report it twice.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);
    DB().Exec(QStringLiteral("ALTER TABLE MCIVX RENAME TO MCIVA"));
    // Only the table's name has been put back, so the same call now succeeding shows that the
    // failed run left nothing in its way.
    pes->ParseODPFabb(odp);
    EXPECT_EQ(Positions(), written);
}

TEST_P(ProdRequestsFive, ASessionKilledWhileTheRequestsAreMadeFailsThemOnceAndTheNextRunWrites)
{
    if (IsSQLite())
        GTEST_SKIP() << "an embedded file has no server session to lose";
    // Killed within the production order's save, as the save runs them: the
    // amounts are not computed on a lost session, nothing is written.
    {
        // With a transaction open, a silent reconnection would lose the work already done in it,
        // so the lost connection must come out as an error. The block ends the scope before the
        // counts below use the connection again.
        TransactionScope scope(DB());
        Database().KillSession(DB());
        const long number = testdb::ErrorNumber([&] { pes->ParseODPFabb(odp); });
        EXPECT_TRUE(DbConnection::IsConnectionLost(number)) << number;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);

    // Killed inside the requests' own unit, once it has its number: the same.
    int kills = 0;
    // Only the first call kills the session, before NextNumber queries it. A hidden second attempt
    // would therefore find a working session and succeed, and kills would show 2.
    pes->orderHooks().PurchaseNumber = [&](clsDB& db, qint32 y, const QString& type) {
        if (kills++ == 0)
            Database().KillSession(db);
        return RetryingUnit::NextNumber(db, QStringLiteral("DODA1"), QStringLiteral("DOCNR"),
                                        QStringLiteral("DOCTP = ? AND DOCYE = ?"), {type, y});
    };
    const long number = testdb::ErrorNumber([&] { pes->ParseODPFabb(odp); });
    EXPECT_TRUE(DbConnection::IsConnectionLost(number)) << number;
    EXPECT_EQ(kills, 1); // not run again
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);

    // The next run is on a session opened again, and writes every amount.
    pes->ParseODPFabb(odp);
    EXPECT_EQ(Positions(), written);
    // Killed between two actions: the next one does not notice.
    Database().KillSession(DB());
    pes->ParseODPFabb(odp);
    // The second run requests the same five needs again: earlier requests are not deducted, so 5
    // and 5 make 10 positions.
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 10);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}
// TEST_P cases run only for a fixture that is instantiated, so this derived one needs its own line
// besides that of ProdRequests.
TORVIK_ON_BOTH_BACKENDS(ProdRequestsFive);

TEST_P(ProdRequests, TwoWorkstationsWriteRequestsAtOnce)
{
    constexpr int kEach = 8;
    ProdOrders::RequestPosition pos{QStringLiteral("B1"), QString(), QStringLiteral("PZ"), QString(), QString(),
                                    QString(), Q("1"), {}, {}, {}, {}};
    Race([&](clsDB& db, int side) {
        const ProdOrderHooks hooks;
        // The sides count from 0, so the requests refer to documents 1 and 2.
        const ProdOrders::RequestHeader header{year, modEnvironment::Today(), QString(), QStringLiteral("P"), side + 1};
        // Each round writes two requests with three positions in all, and both sides compete for
        // the same year's numbers.
        for (int i = 0; i < kEach; ++i)
            ProdOrders::WriteRequests(db, hooks, header, {{3, {pos}}, {5, {pos, pos}}});
    });
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 4 * kEach);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("DODA1"), QStringLiteral("COUNT(DISTINCT DOCNR)")).toInt(), 4 * kEach);
    // Two sides with 8 rounds of two requests make 32. With 32 rows, 32 different numbers and a
    // highest of 32, the numbering has neither duplicates nor gaps.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("DODA1"), QStringLiteral("MAX(DOCNR)")).toInt(), 4 * kEach);
    // Two sides, 8 rounds and three positions a round make 48.
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 6 * kEach);
}

TORVIK_ON_BOTH_BACKENDS(ProdRequests);

// Several workstations invoicing and posting at once: on MariaDB each client
// opens its connection in its own thread and all start together at a
// barrier; on SQLite the same workloads run one client after the other.
#include "DataError.h"
#include "InvoicingFixture.h"
#include "RetryingUnit.h"
#include "cSalesUnit.h"
#include "TorvikError.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"
#include "cDocInvoice.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <map>
#include <thread>
#include <vector>

using namespace sales_test;

namespace {

// One workstation: its own application object over its own connection,
// with the stand-in for accounting.
struct Client
{
    std::unique_ptr<cApplication> app;
    std::unique_ptr<clsDB> db;
    PostingDouble accounting;
};

class InvoicingRace : public InvoicingTest
{
protected:
    // Runs body(c, app) for clients workstations; the failures a body throws
    // are counted by kind: refused as changed elsewhere / refused by the
    // date order / anything else (a test failure).
    struct Outcome
    {
        std::atomic<int> done{0}, overtaken{0}, lateDate{0}, other{0};
    };
    template <class Body>
    void RunClients(int clients, Outcome& out, Body body)
    {
        std::vector<Client> ws(static_cast<size_t>(clients));
        for (Client& c : ws) {
            c.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
            modBase::Attach(*c.app);
            modDocs::Attach(*c.app);
            modSales::Attach(*c.app);
        }
        auto run = [&](int i, std::barrier<>* start) {
            Client& c = ws[size_t(i)];
            try {
                c.db = Database().OpenAnother();
                c.db->SetAuditUser(QStringLiteral("ws%1").arg(i));
                c.app->SetDB(c.db.get());
                c.accounting.Install(*c.app);
                if (start)
                    start->arrive_and_wait();
                body(i, *c.app);
                ++out.done;
            } catch (...) {
                const TorvikError e = TorvikError::FromCurrent();
                if (e.Number() == DataError::ChangedElsewhere && e.Description() == SalesUnit::ChangedElsewhereText())
                    ++out.overtaken;
                else if (e.Number() == DataError::Refused && e.Description().startsWith(QLatin1String("La data fattura")))
                    ++out.lateDate;
                else {
                    ++out.other;
                    ADD_FAILURE() << e.what();
                }
            }
            c.app->SetDB(nullptr);
            c.db.reset();
        };
        if (IsSQLite()) {
            for (int i = 0; i < clients; ++i)
                run(i, nullptr);
            return;
        }
        std::barrier<> start(clients);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back(run, i, &start);
        for (std::thread& t : threads)
            t.join();
    }
    // "FAT" without windows on the note as the client loads it.
    static qint32 Fat(cApplication& app, qint32 note)
    {
        cDeliveryNote n;
        cDeliveryStore(*app.DB()).Load(note, n);
        return cDocDelivery::CloseAndInvoice(app, n);
    }
    qint32 OpenInvoice(const QDate& date)
    {
        return DB()
            .ExecInsert(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, CONDT) "
                                       "VALUES ('FAT', 'OP', 'C', 'N', ?, 0, 1, ?)"),
                        {date.year(), date})
            .toInt();
    }
    static void Post(cApplication& app, qint32 invoice)
    {
        const auto plan = std::make_shared<int>(invoice);
        cDocInvoice::PostInvoice(app, invoice, QStringLiteral("C"), 0, plan);
    }
};

// Two workstations invoice one note: one invoice; the other is refused and writes nothing.
TEST_P(InvoicingRace, TwoFatOfOneNoteMakeOneInvoice)
{
    const qint32 note = OrderNote();
    Outcome out;
    RunClients(2, out, [&](int, cApplication& app) { Fat(app, note); });
    EXPECT_EQ(out.done.load(), 1);
    EXPECT_EQ(out.overtaken.load(), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT2")), 3);
    EXPECT_EQ(Qtycf(1), QStringLiteral("5,00"));
    EXPECT_EQ(NoteState(note), QStringLiteral("CL"));
}

// Two notes of one order position invoiced at once: the invoiced quantity is the sum.
TEST_P(InvoicingRace, TwoNotesOfOnePositionAddUp)
{
    const qint32 notes[] = {Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "2", 1}}),
                            Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "1.5", 1}, {2, "A1", "1", 1}})};
    Outcome out;
    RunClients(2, out, [&](int c, cApplication& app) { Fat(app, notes[c]); });
    EXPECT_EQ(out.done.load(), 2);
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 2);
    EXPECT_EQ(Qtycf(1), QStringLiteral("4,50"));
}

// Eight workstations post invoices of one year: numbers 1..n, no gap, no
// duplicate, and no unit run again for a deadlock or a lock wait (a retry
// would only hide a fault in the units' locking order).
TEST_P(InvoicingRace, EightClientsNumberOneYearWithoutGapOrDuplicate)
{
    constexpr int kClients = 8, kEach = 3;
    std::vector<qint32> invoices;
    for (int i = 0; i < kClients * kEach; ++i)
        invoices.push_back(OpenInvoice(QDate(2026, 5, 10)));
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    Outcome out;
    RunClients(kClients, out, [&](int c, cApplication& app) {
        for (int k = 0; k < kEach; ++k)
            Post(app, invoices[size_t(c * kEach + k)]);
    });
    EXPECT_EQ(out.done.load(), kClients);
    std::vector<int> numbers;
    DB().ReadRows(QStringLiteral("SELECT DOCNR FROM DFAT1 WHERE DOCST = 'CL' AND DOCYE = 2026"), {},
                  [&](const QVariantList& r) { numbers.push_back(r[0].toInt()); });
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(numbers.size(), size_t(kClients * kEach));
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], int(i + 1)) << "a gap or a duplicate";
    EXPECT_EQ(Count(QStringLiteral("TPOSTMARK")), kClients * kEach);
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    EXPECT_EQ(after.deadlocks - before.deadlocks, 0);
    EXPECT_EQ(after.lockWaits - before.lockWaits, 0);
    EXPECT_EQ(after.duplicates - before.duplicates, 0);
    EXPECT_EQ(after.givenUp - before.givenUp, 0);
}

// Two postings whose dates are in the wrong order: a lower number never
// carries the later date; the refused one stays open and unnumbered.
TEST_P(InvoicingRace, PostingsInTheWrongDateOrderAreNeverBothAccepted)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const int year = 2030 + round;
        const qint32 later = OpenInvoice(QDate(year, 5, 11)), earlier = OpenInvoice(QDate(year, 5, 10));
        // The later-dated one first on SQLite: the earlier one must then be refused.
        const qint32 order[] = {later, earlier};
        Outcome out;
        RunClients(2, out, [&](int c, cApplication& app) { Post(app, order[c]); });
        EXPECT_EQ(out.done.load() + out.lateDate.load(), 2);
        std::map<int, QDate> byNumber;
        DB().ReadRows(QStringLiteral("SELECT DOCNR, CONDT FROM DFAT1 WHERE DOCST = 'CL' AND DOCYE = ?"), {year},
                      [&](const QVariantList& r) { byNumber[r[0].toInt()] = r[1].toDate(); });
        EXPECT_EQ(int(byNumber.size()), out.done.load());
        QDate last;
        for (const auto& [nr, date] : byNumber) {
            EXPECT_GE(date, last) << "number " << nr << " dated before a lower number";
            last = date;
        }
        if (out.lateDate.load() == 1) {
            EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DFAT1 WHERE DOCID = ?"), {earlier}).toInt(), 0);
            EXPECT_EQ(Count(QStringLiteral("TPOSTMARK"), QStringLiteral("DOCID = ?"), {earlier}), 0);
        }
        if (IsSQLite()) {
            EXPECT_EQ(out.lateDate.load(), 1);
        }
    }
}

TORVIK_ON_BOTH_BACKENDS(InvoicingRace);

} // namespace

// Several workstations on the same purchase documents: on MariaDB each client
// has its own connection in its own thread, all started at a barrier; on
// SQLite the same workloads run client after client and give the same result.
#include "FlowFixture.h"

#include "RetryingUnit.h"
#include "TorvikError.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <barrier>
#include <mutex>
#include <set>
#include <thread>

using namespace purch_test;

namespace {

// Race starts a client's slot at Done and overwrites it only for the two flow exceptions; another
// exception leaves Done in the slot but fails the test.
enum class Outcome { Done, Overtaken, Nothing };

// The receipt of one LAM position of qty into store 1.
MovPosting::Posting Receipt(qint32 note, const char* qty)
{
    // Header, request and line describe the same movement and must agree: movId and docRif tie
    // request to header, and row 1 ties line to request. The parse result is dereferenced
    // unchecked, so qty has to be a valid number.
    MovPosting::Posting p;
    MovPosting::Header h;
    h.movId = QStringLiteral("EMDT");
    h.docTyp = QStringLiteral("B");
    h.docRif = note;
    p.headers.push_back(h);
    MovPosting::Request rq;
    rq.matId = QStringLiteral("LAM");
    rq.qty = *Quantity::Parse(QString::fromLatin1(qty));
    rq.um = QStringLiteral("PZ");
    rq.sign = QStringLiteral("+");
    rq.movId = h.movId;
    rq.docRif = note;
    rq.posRif = 1;
    rq.docTyp = QStringLiteral("B");
    rq.mgfld = QStringLiteral("Stock");
    rq.row = 1;
    p.requests.push_back(rq);
    MovPosting::Line l;
    l.row = 1;
    l.matId = rq.matId;
    l.store = 1;
    l.qty = rq.qty;
    l.um = rq.um;
    l.kind = rq.mgfld;
    l.sign = rq.sign;
    l.posRif = 1;
    p.lines.push_back(l);
    return p;
}

} // namespace

class PurchRace : public FlowTest
{
protected:
    // Runs work(connection, client) for n clients; the outcome of each.
    std::vector<Outcome> Race(int n, const std::function<void(clsDB&, int)>& work)
    {
        // Sized before the threads start, so each client writes its own element without a lock.
        std::vector<Outcome> out(size_t(n), Outcome::Done);
        // The barrier opens when n threads have arrived. Clients run one after another must not
        // wait on it, because the first would block for good; hence the wait flag.
        std::barrier start(n);
        std::mutex m;
        const auto one = [&](int i, bool wait) {
            std::unique_ptr<clsDB> db = Database().OpenAnother();
            if (wait)
                start.arrive_and_wait();
            int attempts = 0;
            try {
                RetryingUnit::Run(*db, [&] {
                    // Counted inside the unit, so a unit that is run again raises it: 3 runs are 2
                    // retries.
                    ++attempts;
                    work(*db, i);
                });
            } catch (const PurchaseFlow::Overtaken&) {
                out[size_t(i)] = Outcome::Overtaken;
            } catch (const PurchaseFlow::NothingToDo&) {
                out[size_t(i)] = Outcome::Nothing;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                ADD_FAILURE() << "client " << i << ": " << e.what();
            }
            if (attempts > 1) {
                // retries is shared by the clients, so the mutex that guards failure reports
                // guards it too.
                std::lock_guard<std::mutex> g(m);
                retries += attempts - 1;
            }
            db->CloseDB();
        };
        if (IsSQLite()) {
            for (int i = 0; i < n; ++i)
                one(i, false);
        } else {
            std::vector<std::thread> threads;
            // The thread gets a copy of the lambda, but that copy still refers to out, start and m
            // on this stack frame. The joins below therefore have to finish before Race returns.
            for (int i = 0; i < n; ++i)
                threads.emplace_back(one, i, true);
            for (std::thread& t : threads)
                t.join();
        }
        std::cout << "[ retries  ] " << retries << std::endl;
        return out;
    }
    // This hides the fixture's Count for tables, which is why the tests write FlowTest::Count for
    // rows.
    static int Count(const std::vector<Outcome>& v, Outcome o) { return int(std::count(v.begin(), v.end(), o)); }
    int retries = 0;
};
TORVIK_ON_BOTH_BACKENDS(PurchRace);

TEST_P(PurchRace, ANoteReceivedByTwoWorkstationsRaisesTheStockOnce)
{
    const qint32 note = Doc(QStringLiteral("DTA"), {QStringLiteral("7")});
    // Built once before the race and only read by the clients, who all post the same receipt.
    const MovPosting::Posting p = Receipt(note, "7");
    const std::vector<Outcome> out = Race(3, [&](clsDB& db, int) { PurchaseFlow::ReceiveNote(db, note, p); });
    EXPECT_EQ(Count(out, Outcome::Done), 1);
    EXPECT_EQ(Count(out, Outcome::Overtaken), 2);
    // 7 and not 14 or 21: the two overtaken clients left no quantity behind.
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("7"));
    EXPECT_EQ(FlowTest::Count(QStringLiteral("DMOV1"), QStringLiteral("DOCRIF = ?"), {note}), 1);
    // States gives the document's state, a bar, then the positions' states separated by commas;
    // here the note and its single position are closed.
    EXPECT_EQ(States(note), QStringLiteral("CL|CL"));
}

TEST_P(PurchRace, ADocumentInvoicedByTwoWorkstationsGivesOneInvoice)
{
    const qint32 order = Doc(QStringLiteral("ODA"), {QStringLiteral("10"), QStringLiteral("5")});
    // Marks both positions as fully delivered, so that there is something to invoice.
    DB().Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = ORQTY WHERE DOCID = ?"), {order});
    const std::vector<Outcome> out =
        Race(3, [&](clsDB& db, int) { PurchaseFlow::Invoice(db, order, QDate(2026, 5, 12)); });
    EXPECT_EQ(Count(out, Outcome::Done), 1);
    // Whether a losing client is overtaken or finds nothing left depends on timing, so only the
    // sum is fixed: one Done and two of either kind.
    EXPECT_EQ(Count(out, Outcome::Done) + Count(out, Outcome::Overtaken) + Count(out, Outcome::Nothing), 3);
    EXPECT_EQ(FlowTest::Count(QStringLiteral("DFAT1")), 1);
    EXPECT_EQ(FlowTest::Count(QStringLiteral("DFAT2")), 2);
    EXPECT_EQ(States(order), QStringLiteral("CL|CL,CL"));
}

// Receipts of new notes, conversions of requests and saves of orders at once:
// the year's "DTA" and "ODA" series without duplicates or gaps.
TEST_P(PurchRace, TheSeriesStayWholeUnderConcurrentReceiptsConversionsAndSaves)
{
    // Held by pointer so that a set keeps its address while the vector grows. Sets and inputs are
    // prepared here because app belongs to the main thread; the clients only read them.
    std::vector<std::unique_ptr<cPositionSet>> sets;
    std::vector<PurchInput> inputs;
    for (int i = 0; i < 6; ++i) {
        sets.push_back(std::make_unique<cPositionSet>());
        AddPosition(*app, *sets.back(), QStringLiteral("LAM"), QStringLiteral("2"), QStringLiteral("1"));
        inputs.push_back(Input(*sets.back(), i < 4 ? QStringLiteral("DTA") : QStringLiteral("ODA")));
    }
    const qint32 rda1 = Doc(QStringLiteral("RDA"), {QStringLiteral("1")});
    const qint32 rda2 = Doc(QStringLiteral("RDA"), {QStringLiteral("1")});
    // Clients 0 to 3 save and receive a note, 4 and 5 convert a request each, 6 and 7 save an
    // order. The last two use inputs 4 and 5, hence c - 2.
    const std::vector<Outcome> out = Race(8, [&](clsDB& db, int c) {
        if (c < 4) {
            const cPurchaseStore::Number n = cPurchaseStore(db).SaveNew(inputs[size_t(c)]);
            // The posting needs the id that SaveNew has just given, so it is built inside the
            // unit; a retry builds it again for its new id.
            MovPosting::Posting p = Receipt(n.docid, "2");
            PurchaseFlow::StampReceipt(p, n.docid, PurchaseFlow::ReceiptText(n.number, n.year));
            PurchaseFlow::ReceiveNote(db, n.docid, p);
        } else if (c < 6) {
            PurchaseFlow::ConvertRequest(db, c == 4 ? rda1 : rda2, QStringLiteral("OP"));
        } else {
            cPurchaseStore(db).SaveNew(inputs[size_t(c - 2)]);
        }
    });
    EXPECT_EQ(Count(out, Outcome::Done), 8);
    // Four notes fill "DTA"; two converted requests and two saved orders fill "ODA". Both series
    // must therefore read exactly 1, 2, 3, 4, and a rolled back attempt may not use up a number.
    for (const char* series : {"DTA", "ODA"}) {
        std::vector<int> numbers;
        DB().ReadRows(QStringLiteral("SELECT DOCNR FROM DODA1 WHERE SERIE = ? AND DOCYE = 2026 ORDER BY DOCNR"),
                      {QLatin1String(series)}, [&](const QVariantList& r) { numbers.push_back(r[0].toInt()); });
        EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4})) << series;
    }
    // Four notes of 2 pieces each.
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("8"));
    EXPECT_EQ(FlowTest::Count(QStringLiteral("DMOV1")), 4);
}

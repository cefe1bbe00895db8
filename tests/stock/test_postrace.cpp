/*
 * Posts randomly generated movement documents from eight clients, takes some of them back, and
 * compares the STOCK table with totals kept in memory. Generate builds a request set together with
 * the cell changes it should cause, using Book to turn a quantity into a change on one cell. The
 * client lambda calls Write and, once that returns without throwing, adds those changes to a
 * shared map under a mutex. On MariaDB the clients run in threads released together by a barrier;
 * on SQLite they run one after another. Two more threads then compete to reverse one posting, and
 * ReadCells reads the table back for the comparison.
 */
#include "StockFixture.h"

#include "TorvikError.h"
#include "RetryingUnit.h"
#include "cMovPosting.h"

#include <atomic>
#include <barrier>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using namespace stock_test;
using namespace MovPosting;

namespace {

// A stock cell: item, store, batch, partner, column.
using Cell = std::tuple<QString, qint32, QString, qint32, QString>;
using StockCells = std::map<Cell, Quantity>;

// Any kind other than InWk and OutWk lands in FREQY, so a new kind with a column of its own must
// be added here.
QString ColumnOf(const QString& kind)
{
    return kind == u"InWk" ? QStringLiteral("CLIQY") : kind == u"OutWk" ? QStringLiteral("CLEQY") : QStringLiteral("FREQY");
}

// The partner belongs to the key only for the two partner columns. An OutWk change of 3 on H1 in
// store 1 for partner 7 goes to {H1, 1, "", 7, CLEQY}, while a Stock change for the same partner
// goes to partner 0 in FREQY.
void Book(StockCells& c, const QString& mat, qint32 store, const QString& kind, qint32 partner, Quantity q)
{
    const bool partnerColumn = kind == u"InWk" || kind == u"OutWk";
    c[{mat, store, QString(), partnerColumn ? partner : 0, ColumnOf(kind)}] += q;
}

// Both vectors run parallel to posting.headers: index h means the same header in all three, and
// later also in the ids that Write returns.
struct Generated
{
    Posting posting;
    std::vector<StockCells> perHeader;   // the changes each header makes
    std::vector<int> positions;     // the positions each header gets
};

// One request set of 1 to 12 lines over a few hot items and stores.
Generated Generate(std::mt19937& rnd, int client, int doc)
{
    Generated g;
    // Gives 0 to n - 1, so n must be above zero.
    auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
    const int lines = 1 + pick(12);
    // Index of each header in posting.headers, or -1 until a line first needs it. The index
    // follows the order of first use: if the first line asks for which = 1, the EMCT header gets
    // index 0 and a later UMSD header gets 1.
    int headerOf[2] = {-1, -1};
    auto header = [&](int which) {
        if (headerOf[which] < 0) {
            headerOf[which] = int(g.posting.headers.size());
            Header h;
            h.movId = which == 0 ? QStringLiteral("UMSD") : QStringLiteral("EMCT");
            h.htext = QStringLiteral("Cliente %1 doc %2").arg(client).arg(doc);
            h.docTyp = QStringLiteral("C");
            // Differs for each document, as doc stays below 1000: client 3, doc 12 gives 3012.
            h.docRif = client * 1000 + doc;
            g.posting.headers.push_back(h);
            g.perHeader.emplace_back();
            g.positions.push_back(0);
        }
        return headerOf[which];
    };
    for (int i = 0; i < lines; ++i) {
        Request rq;
        Line ln;
        rq.row = ln.row = i + 1;
        const int kind = pick(6);
        // One line in five takes an item named after the client, which no other client touches;
        // the rest compete for H1 to H3.
        rq.matId = pick(5) == 0 ? QStringLiteral("N%1_%2").arg(client).arg(pick(3)) : QStringLiteral("H%1").arg(1 + pick(3));
        // From 2 to 5. The lower bound matters for the split below, which puts 1 in the first
        // store and needs something left for the second.
        rq.qty = Quantity(2 + pick(4));
        rq.um = QStringLiteral("PZ");
        rq.mgfld = QStringLiteral("Stock");
        // Kinds 1 and 3 add to stock; 0, 2, 4 and 5 take from it.
        rq.sign = kind == 1 || kind == 3 ? QStringLiteral("+") : QStringLiteral("-");
        int which = 0;
        if (kind == 2) { // an issue to a subcontractor: the counter-change
            rq.trfld = QStringLiteral("OutWk");
            rq.bpsid = 7;
        } else if (kind == 3) { // customer material received
            rq.mgfld = QStringLiteral("InWk");
            rq.bpsid = 8;
        } else if (kind == 4) { // a component that joins the receipt's document
            which = 1;
            rq.mgfld = QStringLiteral("OutWk");
            rq.bpsid = 7;
            rq.skipgr = QStringLiteral("Y");
            header(1);
        } else if (kind == 1 && pick(2) == 0) {
            which = 1;
        }
        rq.header = header(which);
        ln.matId = rq.matId;
        ln.store = 1 + pick(2);
        ln.qty = rq.qty;
        ln.um = rq.um;
        ln.kind = rq.mgfld;
        ln.sign = rq.sign;
        ln.bpsid = rq.bpsid;
        const Quantity sgn = rq.sign == u"+" ? Quantity(1) : Quantity(-1);
        // Predicts what one position does to the cells. With a counter-change the same amount
        // moves the other way: an issue of 3 to partner 7 gives FREQY -3 and CLEQY +3. It reads
        // rq.header, so the header must be assigned before the first call.
        auto book = [&](qint32 store, Quantity q) {
            StockCells& c = g.perHeader[size_t(rq.header)];
            Book(c, rq.matId, store, rq.mgfld, rq.bpsid, q * sgn);
            if (!rq.trfld.isEmpty() && rq.bpsid > 0)
                Book(c, rq.matId, store, rq.trfld, rq.bpsid, -(q * sgn));
        };
        // The splits decide the stores here, not ln.store, and the line counts as two positions. A
        // quantity of 5 becomes 1 in store 1 and 4 in store 2.
        if (kind == 5) { // split over both stores
            const Quantity first(1);
            g.posting.splits.push_back({ln.row, 1, QString(), QString(), first, Quantity(0)});
            g.posting.splits.push_back({ln.row, 2, QString(), QString(), rq.qty - first, Quantity(0)});
            book(1, first);
            book(2, rq.qty - first);
            g.positions[size_t(rq.header)] += 2;
        } else {
            book(ln.store, rq.qty);
            g.positions[size_t(rq.header)] += 1;
        }
        g.posting.requests.push_back(rq);
        g.posting.lines.push_back(ln);
    }
    return g;
}

// Negates every change. It works on its own copy, so the caller's map stays as it was.
StockCells Subtract(StockCells c)
{
    for (auto& [k, v] : c)
        v = -v;
    return c;
}

} // namespace

// Several workstations posting and reversing on the same stock rows at once.
class PostingRace : public StockTest
{
protected:
    // Zero quantities are left out, so a row whose three columns are all zero gives no cell. The
    // expected map is filtered the same way before the comparison. The order of cols must match
    // columns 4 to 6 of the SELECT.
    StockCells ReadCells()
    {
        StockCells out;
        for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT MATID, STOID, LOTID, BPSID, FREQY, CLIQY, CLEQY FROM STOCK"));
             !rs->Eof(); rs->MoveNext()) {
            const char* cols[] = {"FREQY", "CLIQY", "CLEQY"};
            for (int c = 0; c < 3; ++c) {
                const Quantity q = StockValues::ToQty(rs->Value(4 + c));
                if (q != Quantity(0))
                    out[{rs->Value(0).toString(), rs->Value(1).toInt(), rs->Value(2).toString(), rs->Value(3).toInt(),
                         QLatin1String(cols[c])}] = q;
            }
        }
        return out;
    }
};

TEST_P(PostingRace, EveryCommittedLineCountsAndNothingOfAFailedOneRemains)
{
    const bool maria = !IsSQLite();
    const int clients = 8;
    constexpr int kDocs = 25;
    for (int i = 1; i <= 3; ++i)
        for (int s = 1; s <= 2; ++s)
            Put(QStringLiteral("H%1").arg(i), s, "", 0, "1000");
    const StockCells seed = ReadCells();
    ReverseTexts texts;
    std::mutex lock;
    // Starts from the stock as read back, so the final check covers the seeded cells as well as
    // the changes.
    StockCells expected = seed;
    std::map<qint32, int> positionsOf; // committed header -> its positions
    std::atomic<int> retries{0}, reversals{0}, exhausted{0};
    // Shared by the client threads like expected, positionsOf and problems, and so changed only
    // with the mutex held.
    std::vector<qint32> contested;
    std::vector<std::string> problems;

    // The counters are compared as a difference, so retries from before this point don't count.
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    auto client = [&](clsDB& first, int c, std::barrier<>* start) {
        std::unique_ptr<clsDB> reopened;
        clsDB* db = &first;
        // A fixed seed per client gives the same documents on every run; only their interleaving
        // changes.
        std::mt19937 rnd(unsigned(1234 + c));
        if (start)
            start->arrive_and_wait();
        for (int d = 0; d < kDocs; ++d) {
            Generated g = Generate(rnd, c, d);
            Options o;
            o.retried = [&](int) { ++retries; };
            if (c == 0 && d == 10) // fails in the middle of a document
                o.afterPosition = [](int k) {
                    if (k == 1)
                        throw TorvikError(999, QStringLiteral("test"), QStringLiteral("Guasto simulato"));
                };
            if (maria && c == 1 && d == 5) // its connection killed while the transaction is open
                o.afterPosition = [&](int k) {
                    if (k != 1)
                        return;
                    // The id has to be asked on db itself, because the killer connection has a
                    // different one.
                    const QVariant id = db->GetFieldVal(QStringLiteral("(SELECT CONNECTION_ID() AS ID) T"), QStringLiteral("ID"));
                    std::unique_ptr<clsDB> killer = Database().OpenAnother();
                    killer->Exec(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong()));
                    killer->CloseDB();
                };
            std::vector<qint32> ids;
            try {
                ids = Write(*db, g.posting, o);
            } catch (const TorvikError& e) {
                // A planned failure is neither counted nor reported. Any other error must be
                // transient, or it ends up in problems and fails the test.
                const bool planned = (c == 0 && d == 10) || (maria && c == 1 && d == 5);
                if (!planned && RetryingUnit::IsTransient(e.Number())) {
                    ++exhausted; // refused after every attempt: reported, nothing written
                } else if (!planned) {
                    std::lock_guard<std::mutex> g2(lock);
                    problems.push_back("client " + std::to_string(c) + " doc " + std::to_string(d) + ": "
                                       + std::to_string(e.Number()) + " " + e.Description().toStdString());
                }
                // The old connection is gone, so the client's remaining documents go through a new
                // one.
                if (maria && c == 1 && d == 5) {
                    reopened = Database().OpenAnother();
                    db = reopened.get();
                }
                // Nothing is added to expected for a failed document, so whatever it left in STOCK
                // shows up as a difference at the end.
                continue;
            }
            // Taken only after Write has returned, so the postings themselves still overlap.
            std::lock_guard<std::mutex> g2(lock);
            for (size_t h = 0; h < ids.size(); ++h) {
                positionsOf[ids[h]] = g.positions[h];
                for (const auto& [k, v] : g.perHeader[h])
                    expected[k] += v;
            }
            // Some postings are taken back by their own client.
            if (d % 7 == 3) {
                bool back = false;
                {
                    // Released by hand so that Reverse runs alongside the other clients. The guard
                    // g2 still unlocks at the end of its scope, so both the catch branch and the
                    // normal path must lock again first.
                    lock.unlock();
                    try {
                        back = Reverse(*db, ReverseKind::MovDoc, QString::number(ids[0]), QStringLiteral("C"), texts, o);
                    } catch (const TorvikError& e) {
                        lock.lock();
                        problems.push_back("reversal: " + e.Description().toStdString());
                        continue;
                    }
                    lock.lock();
                }
                if (!back) {
                    problems.push_back("reversal refused");
                    continue;
                }
                ++reversals;
                for (const auto& [k, v] : Subtract(g.perHeader[0]))
                    expected[k] += v;
            }
            // Document 4 is not among those its own client takes back, so it is still there to be
            // reversed below.
            if (c == 2 && d == 4)
                contested.push_back(ids[0]);
        }
        if (reopened)
            reopened->CloseDB();
    };

    if (maria) {
        // The count must equal the number of threads that arrive, or they wait forever.
        std::barrier<> start(clients);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                // Connecting comes before the barrier, so that the clients start posting together.
                std::unique_ptr<clsDB> db = Database().OpenAnother();
                client(*db, c, &start);
                db->CloseDB();
            });
        for (std::thread& t : threads)
            t.join();
    } else {
        for (int c = 0; c < clients; ++c) {
            std::unique_ptr<clsDB> db = Database().OpenAnother();
            client(*db, c, nullptr);
            db->CloseDB();
        }
    }
    std::printf("[ posting race ] %s: %d retries, %d postings refused after every attempt, %d reversals\n",
                maria ? "MariaDB" : "SQLite", retries.load(), exhausted.load(), reversals.load());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(contested.size(), 1u);
    // The postings lock the stock rows they share in one order: none waits
    // in a cycle for another, whatever rows and kinds their lines take.
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    EXPECT_EQ(after.deadlocks - before.deadlocks, 0);
    EXPECT_EQ(after.lockWaits - before.lockWaits, 0);

    // Two workstations reverse the same posting at once: one takes it back.
    std::atomic<int> won{0};
    {
        std::barrier<> start(2);
        std::vector<std::thread> threads;
        for (int c = 0; c < 2; ++c)
            threads.emplace_back([&] {
                std::unique_ptr<clsDB> db = Database().OpenAnother();
                start.arrive_and_wait();
                try {
                    if (Reverse(*db, ReverseKind::MovDoc, QString::number(contested[0]), QStringLiteral("C"), texts))
                        ++won;
                } catch (const TorvikError& e) {
                    // An exception leaving a thread would end the whole process, so it becomes a
                    // test failure here. The losing side is expected to get false, not an error.
                    ADD_FAILURE() << e.Description().toStdString();
                }
                db->CloseDB();
            });
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(won.load(), 1);
    // The contested posting's changes are given back once.
    for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT MATID, STOID, MVQTY, FLQTY, TRQTY, BPSID FROM DMOV2 WHERE DOCID = ?"),
                                      {contested[0]});
         !rs->Eof(); rs->MoveNext()) {
        const QString mat = rs->Value(0).toString();
        const qint32 store = rs->Value(1).toInt();
        const Quantity q = StockValues::ToQty(rs->Value(2));
        const qint32 partner = rs->Value(5).toInt();
        // Here q carries its sign. An issue of 3 to partner 7 has MVQTY -3, so FREQY gets 3 back
        // and CLEQY loses 3.
        Book(expected, mat, store, rs->Value(3).toString(), partner, -q);
        if (!rs->Value(4).toString().isEmpty() && partner > 0)
            Book(expected, mat, store, rs->Value(4).toString(), partner, q);
    }

    StockCells wanted;
    for (const auto& [k, v] : expected)
        if (v != Quantity(0))
            wanted[k] = v;
    const StockCells got = ReadCells();
    // The equal size rules out extra cells and the loop finds missing or differing ones; it takes
    // both to prove the maps equal.
    EXPECT_EQ(got.size(), wanted.size());
    for (const auto& [k, v] : wanted) {
        const auto it = got.find(k);
        EXPECT_TRUE(it != got.end() && it->second == v)
            << std::get<0>(k).toStdString() << "/" << std::get<1>(k) << "/" << std::get<3>(k) << "/"
            << std::get<4>(k).toStdString() << " expected " << v.ToString().toStdString() << " got "
            << (it == got.end() ? std::string("none") : it->second.ToString().toStdString());
    }
    // Every header holds exactly its positions; nothing of a failed posting exists.
    int headers = 0;
    for (const auto& [id, n] : positionsOf)
        if (id > 0) {
            ++headers;
            EXPECT_EQ(Count(QStringLiteral("DMOV2"), QStringLiteral("DOCID = ?"), {id}), n) << id;
        }
    // A reversed posting keeps its header, so reversals are not subtracted here. Each adds a STUM
    // header of its own, and the 1 added below is the contested posting's.
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVID <> 'STUM'")), headers);
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVID = 'STUM'")), reversals.load() + 1);
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST = 1")), reversals.load() + 1);
}

TORVIK_ON_BOTH_BACKENDS(PostingRace);

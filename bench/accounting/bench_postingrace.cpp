// Workstations posting sales invoices into one year at once, on a private
// MariaDB server: two, eight and sixteen threads, each with its own
// connection and application object (the areas attached as the program
// attaches them), each posting 200 invoices through the posting's unit with
// the accounting area behind it (the due dates as accounting proposes them,
// without the window). Each iteration runs the three one after the other,
// each into a year of its own, so that a busy machine slows them alike.
// Figures: postings a second of each, the refusals (postings that failed),
// the deadlocks the server counted (Innodb_deadlocks) and the units' retries
// by cause. The reference is the two workstations of the same iteration.
// Goal: 0 deadlocks and 0 refusals; sixteen workstations at least 0.8 times
// the postings a second of two ("sixteen_vs_two").
// Run: build/bench/bench_postingrace (a MariaDB server is started for the run).
#include "AttachAreas.h"
#include "BenchCompare.h"
#include "RetryingUnit.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cDocInvoice.h"
#include "cFIPosting.h"
#include "clsDB.h"

#include <QApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using testdb::Backend;

namespace {

// Several threads post prepared invoices through cDocInvoice::PostInvoice against one database,
// and the numbers they were given are checked afterwards. TheCompany keeps the server's database
// and the next unused year; Run takes a year, lets OpenInvoices create invoices and plans, starts
// the threads behind a barrier and compares counters read before and after. PostingRace does this
// for three sizes in each iteration and reports medians and sums. The setup runs in the main
// thread before the barrier opens, so the timing covers posting alone.
constexpr int kEach = 200;
constexpr int kPayment = 1;

// nextYear moves on with each Run, so three iterations of three runs use 2030 to 2038 and none
// meets numbers given out by another.
struct Company
{
    std::unique_ptr<testdb::TestDatabase> db;
    int nextYear = 2030;
};

// Creates the schema and the few master rows the invoices refer to at the first call: partner 1,
// VAT code 22 and payment terms 1 with a single part of 100 after 30 days.
Company& TheCompany()
{
    static Company c;
    if (!c.db) {
        c.db = std::make_unique<testdb::TestDatabase>(Backend::MariaDB);
        if (!c.db->ApplyShippedSchema().ok)
            std::abort();
        clsDB& db = c.db->DB();
        db.SetAuditUser(QStringLiteral("vendite"));
        for (const char* sql : {
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, VALEN, BPDEF) VALUES (1, 'C', 'Alfa Spa', 0, 0)",
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES ('22', 22, 'IVA 22')",
                 "INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (1, 'RD30', 'Rimessa diretta 30 giorni')",
                 "INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) VALUES (1, 1, 30, 100, '30 gg', 0)",
             })
            db.Exec(QString::fromLatin1(sql));
    }
    return c;
}

// The status row holds name and value, so the value is at index 1; without a row the result is 0.
// The figure is cumulative for the whole server, so a difference between two calls is what counts.
long long ServerDeadlocks(clsDB& db)
{
    long long n = 0;
    db.ReadRows(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_deadlocks'"), {},
                [&n](const QVariantList& r) { n = r.value(1).toLongLong(); });
    return n;
}

// stations * kEach open invoices of year (122,00 each, VAT 22 %, paid at 30
// days) with the plans accounting makes for them.
std::vector<std::shared_ptr<void>> OpenInvoices(clsDB& db, int year, int stations, std::vector<qint32>& ids)
{
    // ids and plans run in parallel: plans[n] belongs to ids[n]. The caller passes ids empty,
    // because the second loop makes a plan for whatever it contains.
    std::vector<std::shared_ptr<void>> plans;
    TransactionScope scope(db);
    const QDate day(year, 5, 12);
    for (int i = 0; i < stations * kEach; ++i) {
        // The invoices start open with number 0; the check in Run looks for status CL and a real
        // number.
        const qint32 id = db.ExecInsert(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, "
                                                       "BPSID, HTEXT, CONDT, NETVL, IVAVL, TOTVL) VALUES ('FAT', 'OP', "
                                                       "'C', 'N', ?, 0, 1, 'Fattura', ?, 100, 22, 122)"),
                                        {year, day})
                               .toInt();
        db.Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, POSST, MATXT, ORQTY, NETPR, NETVL, IVAID, IVAVL, TOTVL) "
                               "VALUES (?, 1, 'OP', 'Valvola', 1, 100, 100, '22', 22, 122)"),
                {id});
        db.Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID) VALUES (?, ?)"), {id, kPayment});
        ids.push_back(id);
    }
    // Committed before any station starts, since other connections cannot see uncommitted rows.
    scope.Commit();
    for (qint32 id : ids) {
        // Kept as shared_ptr<void>, the type the plans are handed on in; the pointer still
        // remembers how to destroy a cPostingPlan.
        auto plan = std::make_shared<cPostingPlan>(modFIPosting::ProposePlan(db, id, QStringLiteral("C")));
        plans.push_back(plan);
    }
    return plans;
}

struct Race
{
    double perSecond = 0;
    int refused = 0;
    long long deadlocks = 0;
    RetryingUnit::Retries retries;
    bool numbered = false; // 1..n, no gap, no duplicate, one accounting document each
};

// Performs one race and checks its numbering. Two stations mean 400 invoices, eight 1,600 and
// sixteen 3,200, so the work per station stays equal and the rate, not the duration, is
// comparable.
Race Run(int stations)
{
    Company& c = TheCompany();
    clsDB& db = c.db->DB();
    const int year = c.nextYear++;
    std::vector<qint32> ids;
    const std::vector<std::shared_ptr<void>> plans = OpenInvoices(db, year, stations, ids);

    // db is destroyed before app, as members go in reverse order, which is why the applications
    // are detached from their connections after the race.
    struct Station
    {
        std::unique_ptr<cApplication> app;
        std::unique_ptr<clsDB> db;
    };
    std::vector<Station> ws(static_cast<size_t>(stations));
    for (Station& s : ws) {
        s.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        AttachAreas(*s.app);
        s.db = c.db->OpenAnother();
        s.db->SetAuditUser(QStringLiteral("vendite"));
        s.app->SetDB(s.db.get());
    }
    std::atomic<int> refused{0};
    // One place more than there are stations, for the main thread: no station can post until the
    // main thread arrives inside the timed block.
    std::barrier<> start(stations + 1);
    std::vector<std::thread> threads;
    // i is captured by value, because the loop changes it while the threads run; the rest is
    // shared by reference and outlives the join.
    for (int i = 0; i < stations; ++i)
        threads.emplace_back([&, i] {
            Station& s = ws[size_t(i)];
            start.arrive_and_wait();
            for (int k = 0; k < kEach; ++k) {
                // Station 1 takes indexes 200 to 399, so no invoice is posted by two stations and
                // the plans need no locking.
                const size_t n = size_t(i * kEach + k);
                try {
                    cDocInvoice::PostInvoice(*s.app, ids[n], QStringLiteral("C"), 0, plans[n]);
                } catch (...) {
                    // An exception leaving a thread function would end the program, so a failure
                    // is counted here and the station goes on. The first three are printed; the
                    // atomic counter includes them all.
                    if (++refused <= 3)
                        std::fprintf(stderr, "refused: %s\n", TorvikError::FromCurrent().what());
                }
            }
        });
    Race r;
    // Both baselines are read while the stations still wait at the barrier, so nothing from the
    // setup or earlier runs enters the differences.
    const long long deadlocksBefore = ServerDeadlocks(db);
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    const double ms = bench::ElapsedMs([&] {
        start.arrive_and_wait();
        for (std::thread& t : threads)
            t.join();
    });
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    r.deadlocks = ServerDeadlocks(db) - deadlocksBefore;
    // Filled by position, so the order must follow the fields of Retries.
    r.retries = {after.deadlocks - before.deadlocks, after.lockWaits - before.lockWaits,
                 after.duplicates - before.duplicates, after.busy - before.busy, after.givenUp - before.givenUp};
    r.refused = refused.load();
    // Refused postings do not count as work done: 400 invoices with 10 refused in 2,000 ms give
    // 195 a second.
    r.perSecond = (stations * kEach - r.refused) * 1000.0 / ms;
    // The connections are about to be destroyed with ws; no application may keep a pointer to one.
    for (Station& s : ws)
        s.app->SetDB(nullptr);

    // With 400 postings, count, highest and distinct must all be 400. A gap raises the highest to
    // 401, a duplicate lowers distinct to 399. With nothing posted MAX is NULL, which reads as 0.
    long long posted = 0, highest = 0, distinct = 0, documents = 0;
    db.ReadRows(QStringLiteral("SELECT COUNT(*), MAX(DOCNR), COUNT(DISTINCT DOCNR) FROM DFAT1 WHERE DOCYE = ? AND "
                               "DOCST = 'CL'"),
                {year}, [&](const QVariantList& v) {
                    posted = v[0].toLongLong();
                    highest = v[1].toLongLong();
                    distinct = v[2].toLongLong();
                });
    // Counts the year's invoices that an accounting document points back to; fewer than posted
    // means a posting without its document.
    db.ReadRows(QStringLiteral("SELECT COUNT(DISTINCT f.RFDOC) FROM DFIN1 f JOIN DFAT1 d ON d.DOCID = f.RFDOC "
                               "WHERE f.TYDOC = 'F' AND d.DOCYE = ?"),
                {year}, [&](const QVariantList& v) { documents = v[0].toLongLong(); });
    r.numbered = posted == stations * kEach - r.refused && highest == posted && distinct == posted
                 && documents == posted;
    return r;
}

void PostingRace(benchmark::State& state)
{
    // The first entry is the reference for both ratios, so it has to stay the two-station run.
    const int kinds[] = {2, 8, 16};
    std::vector<double> perSecond[3], eightVsTwo, sixteenVsTwo;
    long long deadlocks = 0, retriedDeadlocks = 0, lockWaits = 0, duplicates = 0;
    int refused = 0;
    for (auto _ : state) {
        Race runs[3];
        for (int k = 0; k < 3; ++k) {
            runs[k] = Run(kinds[k]);
            if (!runs[k].numbered)
                state.SkipWithError("a number was skipped or given twice, or a posting lacks its document");
            // Rates are kept per size for the medians, while deadlocks, retries and refusals are
            // summed over all runs, so a single one remains visible.
            perSecond[k].push_back(runs[k].perSecond);
            deadlocks += runs[k].deadlocks;
            retriedDeadlocks += runs[k].retries.deadlocks;
            lockWaits += runs[k].retries.lockWaits;
            duplicates += runs[k].retries.duplicates;
            refused += runs[k].refused;
            std::printf("%2d workstations: %7.1f postings/s, %d refused, %lld deadlocks (server), retries: %lld "
                        "deadlock, %lld lock wait, %lld duplicate\n",
                        kinds[k], runs[k].perSecond, runs[k].refused, runs[k].deadlocks, runs[k].retries.deadlocks,
                        runs[k].retries.lockWaits, runs[k].retries.duplicates);
        }
        // The ratio is taken within an iteration and the median afterwards, so a slow phase of the
        // machine weighs on both of its terms.
        eightVsTwo.push_back(runs[1].perSecond / runs[0].perSecond);
        sixteenVsTwo.push_back(runs[2].perSecond / runs[0].perSecond);
    }
    state.counters["two_per_s"] = bench::Median(perSecond[0]);
    state.counters["eight_per_s"] = bench::Median(perSecond[1]);
    state.counters["sixteen_per_s"] = bench::Median(perSecond[2]);
    state.counters["eight_vs_two"] = bench::Median(eightVsTwo);
    state.counters["sixteen_vs_two"] = bench::Median(sixteenVsTwo);
    state.counters["deadlocks"] = double(deadlocks);
    state.counters["refused"] = refused;
    state.counters["retried_deadlocks"] = double(retriedDeadlocks);
    state.counters["retried_lockwaits"] = double(lockWaits);
    state.counters["retried_duplicates"] = double(duplicates);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::RegisterBenchmark("PostingRace/MariaDB", PostingRace)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ends the database while QApplication still exists, ahead of static destruction.
    TheCompany().db.reset();
    return 0;
}

// The base-data lookups, on SQLite and on a private MariaDB server: 10,000 code
// lookups (GetUnitDescription and GetPaymentText, half each) against 10,000
// plain GetFieldVal reads of the same rows in the same run (goal: at most 1.3x).
// Run: build/bench/bench_base (a MariaDB server is started for the run).
#include "TestDatabase.h"
#include "cApplication.h"
#include "cBase.h"
#include "modBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Reads in one pass over both tables together: each loop runs Lookups / 2 = 5,000 times and makes
// two reads, so the number must stay even.
constexpr int Lookups = 10000;
// Rows in each of the two tables; with 5,000 rounds in a pass, each code is read 50 times.
constexpr int Codes = 100;

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
};

std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

// Wraps round the inserted rows, so any non-negative i names an existing one: Unit(205) is "U5".
QString Unit(int i) { return QStringLiteral("U%1").arg(i % Codes); }
// One higher than the remainder because PAYID is inserted as i + 1: Payment(99) is "100" and
// Payment(100) is "1" again.
QString Payment(int i) { return QString::number(i % Codes + 1); }

// Builds the backend's fixture on the first call and returns the same one afterwards; d.db being
// set is what marks it as built. The reference stays valid when the other backend is added, as
// std::map does not move its elements.
BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        clsDB& db = d.db->DB();
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        for (int i = 0; i < Codes; ++i) {
            db.Exec(QStringLiteral("INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES (?, 'N', ?)"),
                    {Unit(i), QStringLiteral("Unità %1").arg(i)});
            db.Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (?, ?, ?)"),
                    {i + 1, QStringLiteral("P%1").arg(i), QStringLiteral("Pagamento %1").arg(i)});
        }
        d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        d.app->SetDB(&db);
        modBase::Attach(*d.app);
    }
    return d;
}

// Sorts its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values: {1, 2, 3, 4} gives 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The two passes alternate within each iteration, so a busy machine slows them
// alike; the ratio is the median of the iterations' ratios.
void LookupCompare(benchmark::State& state, Backend b)
{
    // Fetched before the loop so that making the schema and the rows is not timed.
    BenchDb& d = Get(b);
    cBase& base = *d.app->Base();
    clsDB& db = d.db->DB();
    std::vector<double> plain, lookup, ratio;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Counts the non-empty results of both passes; it is not reset between them.
        int found = 0;
        for (int i = 0; i < Lookups / 2; ++i) {
            found += !db.GetFieldVal(QStringLiteral("BUDM1"), QStringLiteral("STEXT"), QStringLiteral("UDMID = ?"), {},
                                     {Unit(i)}).toString().isEmpty();
            // Payment gives text, so the code is turned into a number to be bound against the
            // PAYID that was inserted as an integer.
            found += !db.GetFieldVal(QStringLiteral("CPAYM"), QStringLiteral("MTEXT"), QStringLiteral("PAYID = ?"), {},
                                     {Payment(i).toLongLong()}).toString().isEmpty();
        }
        const double plainMs = t.nsecsElapsed() / 1e6;
        t.restart();
        for (int i = 0; i < Lookups / 2; ++i) {
            found += !base.GetUnitDescription(Unit(i)).isEmpty();
            found += !base.GetPaymentText(Payment(i), nullptr).isEmpty();
        }
        const double lookupMs = t.nsecsElapsed() / 1e6;
        // 5,000 rounds x 2 reads x 2 passes = 20,000, so a single empty text fails the run.
        if (found != 2 * Lookups)
            state.SkipWithError("a lookup found nothing");
        plain.push_back(plainMs);
        lookup.push_back(lookupMs);
        ratio.push_back(lookupMs / plainMs);
    }
    state.counters["plain_ms"] = Median(plain);
    state.counters["lookup_ms"] = Median(lookup);
    state.counters["ratio"] = Median(ratio);
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark((std::string("LookupCompare/") + name).c_str(), LookupCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while QApplication still exists, since the static map would otherwise outlive it. The
    // application goes first because it was given a pointer to the database's clsDB.
    for (auto& [b, d] : Dbs()) {
        d.app.reset();
        d.db.reset();
    }
    return 0;
}

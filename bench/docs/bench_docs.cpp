// The document services' figures, on SQLite and on a private MariaDB server:
// 1,000 positions over five VAT codes computed through CalcDocItem and summed
// through AggregateIVASet, against 1,000 plain reads of MCIVA.IVAVL by code
// through the data layer, in the same run (goal: at most 1.5x).
// Run: build/bench/bench_docs (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "Recordset.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cDocs.h"
#include "modBase.h"
#include "modDocs.h"

#include <QCoreApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Both sides of the comparison work through this many positions, so their times are for equal
// numbers of calls.
constexpr int Positions = 1000;
// Changing the number of codes means changing the 5 in Get, in CodeOf and in the check in
// PositionsCompare as well.
const char* const Codes[] = {"22", "10", "4", "5", "0"};
// Paired with Codes by index. Each text must parse, because Get dereferences the result of
// Rate::Parse unchecked.
const char* const Rates[] = {"22", "10", "4", "5", "0"};

// The application works on the database's clsDB through a pointer, so db stands first: members are
// destroyed in reverse order and app goes before it.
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

// The first call for a backend builds everything and later calls find d.db set. PositionsCompare
// calls it before the comparison starts, which keeps the set-up out of the figures.
BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        for (int i = 0; i < 5; ++i)
            d.db->DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL) VALUES (?, ?)"),
                            {QLatin1String(Codes[i]), QVariant::fromValue(*Rate::Parse(QString::fromLatin1(Rates[i])))});
        d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        d.app->SetDB(&d.db->DB());
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
    }
    return d;
}

QString CodeOf(int i) { return QLatin1String(Codes[i % 5]); }

// Each of the five codes is read 200 times, so the rates add up to 200 x (22 + 10 + 4 + 5 + 0) =
// 8,200; the caller only asks for a sum above zero.
Rate PlainOnce(clsDB& db)
{
    Rate sum;
    for (int i = 0; i < Positions; ++i)
        sum += db.GetFieldVal(QStringLiteral("MCIVA"), QStringLiteral("IVAVL"), QStringLiteral("IVAID = ?"), QString(),
                              {CodeOf(i)})
                   .value<Rate>();
    benchmark::DoNotOptimize(sum);
    return sum;
}

int PositionsOnce(cDocs& docs)
{
    // A new set for each run, so the row count returned starts from nothing: five codes must give
    // five rows, however many positions went in.
    const RecordsetPtr set = docs.CreateIVASet();
    for (int i = 0; i < Positions; ++i) {
        DocItemAmounts item;
        // The cycles of 17, 89, 3 and 5 have no common factor, so no two of the 1,000 positions
        // are alike. For i = 20 the raw quantity is 4,500,000, the raw price 259,245, the discount
        // 10 and the code "22".
        item.Qty = Quantity::FromRaw(qint64(1 + i % 17) * 1000000 + 500000);
        item.Price = Currency::FromRaw(qint64(1 + i % 89) * 12345);
        item.DiscPerc = Rate::FromInt(i % 3 * 5);
        item.IvaID = CodeOf(i);
        // Must come before the aggregation, which is handed the totals of this same item.
        docs.CalcDocItem(item);
        docs.AggregateIVASet(*set, item.IvaID, item.TotVal, item.NetVal, item.IvaVal);
    }
    return set->RecordCount();
}

void PositionsCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_reads_ms", "positions_ms", [&d] { return PlainOnce(d.db->DB()) > 0; },
        [&d] { return PositionsOnce(*d.app->Docs()) == 5; });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark((std::string("PositionsCompare/") + name).c_str(), PositionsCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Emptied here, while qapp still exists; the static map itself is destroyed only after main
    // has returned.
    for (auto& [b, d] : Dbs()) {
        d.app.reset();
        d.db.reset();
    }
    return 0;
}

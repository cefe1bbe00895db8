// The administration scripts, on SQLite and on a private MariaDB server, in one run:
//  - the data script of a 200,000-row table of ten common columns written to a
//    file, against one plain read of the same rows with clsDB::GetRS (goal: at
//    most 2x), with the process's peak memory after the first script;
//  - running that script into an empty copy of the table, against inserting
//    the same rows with one prepared statement in one transaction (goal: at most 3x).
// Run: build/bench/bench_dbscript (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cDbScript.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Times two jobs per backend: writing a table's fill script to a file, and running that script
// into an empty copy. Get builds a source and a target database on first use and fills only the
// source. WriteCompare leaves its script at ScriptPath, and RunCompare replays that same file into
// the target, writing it first if it isn't there. Each comparison step returns whether the
// expected rows or bytes came out.
constexpr int Rows = 200000;

const char* Table = "CREATE TABLE BENCH (ID {IDENTITY}, CODE VARCHAR(20) {CI}, NAME VARCHAR(40) {CI}, QTY DECIMAL(19,6), "
                    "PRICE DECIMAL(19,4), DOCDT DATE, FLAG SMALLINT NOT NULL DEFAULT 0, NOTE TEXT {CI}, NUM INTEGER, "
                    "DTADD DATETIME)";
const QString Insert = QStringLiteral("INSERT INTO BENCH (ID, CODE, NAME, QTY, PRICE, DOCDT, FLAG, NOTE, NUM, DTADD) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Row i is fully determined by i, so every fill writes identical rows. For i = 7 this gives ID 8,
// CODE C00007, QTY 7.250000, PRICE 7.37, FLAG 1 and a null NOTE, as for every seventh row; CODE
// repeats after 5,000 rows.
QVariantList Values(int i)
{
    return {i + 1,
            QStringLiteral("C%1").arg(i % 5000, 5, 10, QLatin1Char('0')),
            QStringLiteral("Articolo numero %1").arg(i),
            QStringLiteral("%1.250000").arg(i % 1000),
            QStringLiteral("%1.37").arg(i % 100000),
            QDate(2020, 1, 1).addDays(i % 1500),
            i % 2,
            i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("nota %1").arg(i % 97)),
            i,
            QDateTime(QDate(2024, 1, 1).addDays(i % 300), QTime(8, 0).addSecs(i % 36000))};
}

bool PlainInsert(clsDB& db)
{
    TransactionScope scope(db);
    for (int i = 0; i < Rows; ++i)
        db.Exec(Insert, Values(i));
    scope.Commit();
    return true;
}

int Count(clsDB& db) { return db.GetFieldVal(QStringLiteral("BENCH"), QStringLiteral("COUNT(*)")).toInt(); }

struct Pair
{
    std::unique_ptr<testdb::TestDatabase> source;
    std::unique_ptr<testdb::TestDatabase> target;
};

std::map<Backend, Pair>& Pairs()
{
    static std::map<Backend, Pair> pairs;
    return pairs;
}

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// The first call for a backend pays for creating both databases and inserting the rows, so callers
// take their database before the comparison starts.
Pair& Get(Backend b)
{
    Pair& p = Pairs()[b];
    if (!p.source) {
        p.source = std::make_unique<testdb::TestDatabase>(b);
        p.target = std::make_unique<testdb::TestDatabase>(b);
        for (clsDB* db : {&p.source->DB(), &p.target->DB()})
            db->ExecScript(db->Dialect().ExpandSchema(QString::fromLatin1(Table)));
        PlainInsert(p.source->DB());
    }
    return p;
}

// The process's peak resident memory, in MB.
double PeakMB()
{
    // The line reads like "VmHWM: 204800 kB", which gives 200. The result is 0 where the file
    // can't be opened or has no such line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

QString ScriptPath(Backend b)
{
    return Dir().filePath(b == Backend::SQLite ? QStringLiteral("lite.sql") : QStringLiteral("maria.sql"));
}

bool WriteScript(clsDB& db, const QString& path)
{
    cDbScript::Options o;
    cDbScript::File file(path);
    cDbScript(db, o).pCreateFillScript({{QStringLiteral("BENCH"), QStringLiteral("U ")}}, file.AsSink());
    file.Commit();
    // Fewer than about 100 bytes a row, 20,000,000 in all, counts as a failed write. The size is
    // read by path, hence after the Commit.
    return QFile(path).size() > Rows * 100;
}

void WriteCompare(benchmark::State& state, Backend b)
{
    clsDB& db = Get(b).source->DB();
    const double before = PeakMB();
    // Written once ahead of the comparison: the peak never falls, so a GetRS holding all the rows
    // would otherwise hide what the script alone needs.
    WriteScript(db, ScriptPath(b));
    state.counters["peak_MB_script"] = PeakMB();
    state.counters["peak_MB_before"] = before;
    bench::CompareAlternating(
        state, "getrs_ms", "script_ms",
        [&] {
            const RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT * FROM BENCH"));
            return rs->RecordCount() == Rows;
        },
        [&] { return WriteScript(db, ScriptPath(b)); });
    state.counters["peak_MB_end"] = PeakMB();
}

void RunCompare(benchmark::State& state, Backend b)
{
    clsDB& db = Get(b).target->DB();
    // With a benchmark filter the writing case may not have run, so the file can be absent.
    if (!QFile::exists(ScriptPath(b)))
        WriteScript(Get(b).source->DB(), ScriptPath(b));
    const QString script = cDbScript::ReadFile(ScriptPath(b));
    bench::CompareAlternating(
        state, "prepared_ms", "script_ms",
        [&] {
            // Both sides empty the table first, so they carry the same extra work and the count
            // proves this round's rows alone.
            db.Exec(QStringLiteral("DELETE FROM BENCH"));
            PlainInsert(db);
            return Count(db) == Rows;
        },
        [&] {
            db.Exec(QStringLiteral("DELETE FROM BENCH"));
            db.ExecScript(script, clsDB::ScriptRun::Administration);
            return Count(db) == Rows;
        });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The writing case is registered before the running one, which then finds its script on disk.
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("DataScriptToFile/" + name).c_str(), WriteCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("RunScriptIntoEmptyCopy/" + name).c_str(), RunCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The map is static and would otherwise outlive app; clearing it here destroys the databases
    // while the application object still exists.
    Pairs().clear();
    return 0;
}

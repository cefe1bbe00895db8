// The branch-list import, on SQLite and on a private MariaDB server: ImportCAB's
// line loop (called with a path, no dialog) over a generated list of 40,000
// branch lines, for the first import and for a re-import of the same file,
// against a plain loop inserting the same 40,000 rows with bound parameters
// into an empty copy of MBNK2 in one transaction (goal: at most 2.5x).
// Run: build/bench/bench_bankimport (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cBase.h"
#include "modBase.h"
#include "modMessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

// The same generated branch lines are written twice in each round, by a bare insert loop into
// MBNK2_COPY and by the application's import into MBNK2. Fields defines a line for both sides:
// PlainLoop binds its values directly, while ListFile writes them to a text file that
// ImportCABFile reads. Get builds database, copy table and application once per backend, so
// FirstImport and Reimport share them and differ in whether MBNK2 is emptied before the timer
// starts.
constexpr int Lines = 40000;

QStringList Fields(int i)
{
    return {QStringLiteral("%1").arg(i / 400 + 1000, 5, 10, QChar(u'0')), QStringLiteral("Banca %1").arg(i / 400),
            QStringLiteral("%1").arg(i % 400, 5, 10, QChar(u'0')), QStringLiteral("Sportello %1").arg(i),
            QStringLiteral("Via Roma %1").arg(i), QStringLiteral("Località"), QStringLiteral("20100"),
            QStringLiteral("Milano")};
}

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

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// Written at the first call and reused afterwards. The columns follow the order of Fields,
// separated by tabs, and the file is closed when the block ends, before the path is returned.
QString ListFile()
{
    static QString path;
    if (path.isEmpty()) {
        path = Dir().filePath(QStringLiteral("TabAbiCab.txt"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write("AbiCode\tAbiDesc\tCabCode\tCabDesc\tIndirizzo\tLocalita\tCap\tProv\r\n");
        // Latin-1 stores the accented letter of the locality in one byte.
        for (int i = 0; i < Lines; ++i)
            f.write(Fields(i).join(u'\t').toLatin1() + "\r\n");
    }
    return path;
}

BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        // {CI} is a placeholder that the dialect expands for its backend. The copy has a primary
        // key on both codes, so the plain loop also pays for keeping an index.
        d.db->DB().ExecScript(d.db->DB().Dialect().ExpandSchema(QStringLiteral(
            "CREATE TABLE MBNK2_COPY (ABICD VARCHAR(5) {CI} NOT NULL, CABCD VARCHAR(5) {CI} NOT NULL, "
            "ABITX VARCHAR(80) {CI}, CABTX VARCHAR(80) {CI}, ADDRB VARCHAR(40) {CI}, LOCCO VARCHAR(40) {CI}, "
            "ZIPCD VARCHAR(10) {CI}, REGTX VARCHAR(40) {CI}, PRIMARY KEY (ABICD, CABCD))")));
        d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        // The application is given a plain pointer into db, so db must outlive app; main resets
        // them in that order.
        d.app->SetDB(&d.db->DB());
        modBase::Attach(*d.app);
    }
    return d;
}

bool PlainLoop(clsDB& db)
{
    const QString sql = QStringLiteral("INSERT INTO MBNK2_COPY (ABICD, ABITX, CABCD, CABTX, ADDRB, LOCCO, ZIPCD, REGTX) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    TransactionScope scope(db);
    // Building the fields falls inside the plain time, as reading the file falls inside the
    // import's.
    for (int i = 0; i < Lines; ++i) {
        const QStringList f = Fields(i);
        db.Exec(sql, {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    scope.Commit();
    return true;
}

// reimport: MBNK2 keeps the rows of the previous import.
void ImportCompare(benchmark::State& state, Backend b, bool reimport)
{
    BenchDb& d = Get(b);
    clsDB& db = d.db->DB();
    cBase& base = *d.app->Base();
    const QString path = ListFile();
    std::vector<double> plain, import, ratio;
    // Fills MBNK2 once untimed, so a re-import finds existing rows even when FirstImport was
    // filtered out.
    if (reimport)
        base.ImportCABFile(path);
    for (auto _ : state) {
        // The deletes come before the timer starts, so emptying the tables is in neither time.
        db.Exec(QStringLiteral("DELETE FROM MBNK2_COPY"));
        if (!reimport)
            db.Exec(QStringLiteral("DELETE FROM MBNK2"));
        QElapsedTimer t;
        t.start();
        PlainLoop(db);
        const double plainMs = t.nsecsElapsed() / 1e6;
        t.restart();
        base.ImportCABFile(path);
        const double importMs = t.nsecsElapsed() / 1e6;
        // On a re-import the count must still be 40,000: existing branches have to be taken over,
        // not added a second time.
        if (db.GetFieldVal(QStringLiteral("MBNK2"), QStringLiteral("COUNT(*)")).toInt() != Lines)
            state.SkipWithError("the import wrote another number of rows");
        plain.push_back(plainMs);
        import.push_back(importMs);
        // The ratio is formed per iteration, so its median need not equal the quotient of the two
        // medians.
        ratio.push_back(importMs / plainMs);
    }
    state.counters["plain_ms"] = bench::Median(plain);
    state.counters["import_ms"] = bench::Median(import);
    state.counters["ratio"] = bench::Median(ratio);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Answers messages with Ok, so the import cannot stop at a dialog.
    modMessage::SetResponder([](const modMessage::Message&) { return modMessage::Ok; });
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("FirstImport/" + name).c_str(), ImportCompare, b, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("Reimport/" + name).c_str(), ImportCompare, b, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // app goes first because it points into db, and both go before QApplication does.
    for (auto& [b, d] : Dbs()) {
        d.app.reset();
        d.db.reset();
    }
    return 0;
}

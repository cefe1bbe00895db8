// The pivot's figures, on SQLite and on a private MariaDB server: a fact table
// of 1,000,000 invoice lines (5,000 customers, 5 years, 4 item types, amount
// and quantity as DECIMAL). Reference, in the same run: one plain aggregate
// query of the same rows (customer, year, type, both sums, grouped by the
// three), read to its end with a forward-only QSqlQuery. Measured: the control
// given that table, customer and type in the rows, year in the columns, both
// measures, from CubeActive to a result with every subtotal and total and the
// first screen of cells formatted; then one re-pivot, type into the columns.
// Goals: the pivot at most 2x the aggregate, the re-pivot at most 0.5x.
// Also Stat1 as the menu opens it, over StatFat with 200,000 invoice lines
// (2,000 customers, 5,000 items, three years), against one plain aggregate
// query of StatFat over its ten dimension columns and three measures.
// Goal: at most 2x the aggregate query.
// Run: build/bench/bench_statistics (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "PivotEngine.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cStat.h"
#include "windows/BICube.h"
#include "windows/frmStat.h"

#include <QApplication>

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

constexpr int Rows = 1000000;

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    QSqlDatabase plain;
};

std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (d.db)
        return d;
    d.db = std::make_unique<testdb::TestDatabase>(b);
    clsDB& db = d.db->DB();
    db.ExecScript(db.Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE BFACT (ID INTEGER NOT NULL PRIMARY KEY, CUST VARCHAR(40) {CI}, YR INTEGER, "
        "TYP VARCHAR(20) {CI}, AMT DECIMAL(19,4), QTY DECIMAL(19,6))")));
    // The rows come from a number series inside the database: nothing pasted.
    const bool sqlite = b == Backend::SQLite;
    if (!sqlite)
        db.Exec(QStringLiteral("SET SESSION max_recursive_iterations = 2000000"));
    const QString text = sqlite ? QStringLiteral("TEXT") : QStringLiteral("CHAR");
    const QString cust = db.Dialect().Concat(
        {QStringLiteral("'Cliente '"), QStringLiteral("CAST(n % 5000 AS %1)").arg(text)});
    db.Exec(QStringLiteral(
                "INSERT INTO BFACT (ID, CUST, YR, TYP, AMT, QTY) "
                "SELECT n, %1, 2020 + ((n - n % 5000) / 5000) % 5, "
                "CASE ((n - n % 25000) / 25000) % 4 WHEN 0 THEN 'Prodotto' WHEN 1 THEN 'Semilavorato' "
                "WHEN 2 THEN 'Servizio' ELSE 'Ricambio' END, "
                "(n % 100000) / 100.0, (n % 7) + 0.5 "
                "FROM (WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < ?) "
                "SELECT n FROM seq) s")
                .arg(cust),
            {Rows});
    const QString name = sqlite ? QStringLiteral("bench_stat_sqlite") : QStringLiteral("bench_stat_maria");
    if (sqlite) {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.plain.setDatabaseName(d.db->Name());
    } else {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        d.plain.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
        d.plain.setUserName(QStringLiteral("root"));
        d.plain.setDatabaseName(d.db->Name());
    }
    d.plain.open();
    // The text columns compare as on every connection of the program.
    if (sqlite && !SqliteCollation::Register(d.plain))
        std::abort();
    return d;
}

bool PlainOnce(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT CUST, YR, TYP, SUM(AMT), SUM(QTY) FROM BFACT GROUP BY CUST, YR, TYP"));
    q.exec();
    std::vector<QVariant> values;
    while (q.next())
        for (int c = 0; c < 5; ++c)
            values.push_back(q.value(c));
    benchmark::DoNotOptimize(values.data());
    return values.size() == 5u * 100000u;
}

// The first screen: 40 rows of every column formatted.
bool FirstScreen(PivotEngine& e)
{
    const PivotResult& r = e.Result();
    size_t chars = 0;
    for (int row = 0; row < std::min(40, r.RowCount()); ++row)
        for (int c = 0; c < r.ColumnCount(); ++c)
            chars += size_t(r.Text(row, c).size());
    benchmark::DoNotOptimize(chars);
    return r.RowCount() > 5000 && chars > 0;
}

std::unique_ptr<PivotEngine> Define(clsDB& db)
{
    auto e = std::make_unique<PivotEngine>(&db);
    PivotCube& c = e->Cube();
    c.FactTableType = fttTable;
    c.FactTableSQLText = QStringLiteral("BFACT");
    auto dims = c.CubeDimensions();
    PivotDimension& cust = dims.Add(QStringLiteral("CUST"));
    cust.DimensionToolBar = dtbRow;
    PivotDimension& typ = dims.Add(QStringLiteral("TYP"));
    typ.DimensionToolBar = dtbRow;
    PivotDimension& yr = dims.Add(QStringLiteral("YR"));
    yr.DimensionToolBar = dtbCol;
    auto ms = c.CubeMeasures();
    ms.Add(QStringLiteral("AMT")).FormatString = QStringLiteral("#,##0.00");
    ms.Add(QStringLiteral("QTY")).FormatString = QStringLiteral("#,##0");
    return e;
}

void PivotCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    std::unique_ptr<PivotEngine> last;
    bench::CompareAlternating(
        state, "aggregate_ms", "pivot_ms", [&d] { return PlainOnce(d.plain); },
        [&d, &last] {
            last = Define(d.db->DB());
            last->SetCubeActive(true);
            return FirstScreen(*last);
        });
}

void RepivotCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    std::unique_ptr<PivotEngine> e = Define(d.db->DB());
    e->SetCubeActive(true);
    FirstScreen(*e);
    bool toColumns = true;
    bench::CompareAlternating(
        state, "aggregate_ms", "repivot_ms", [&d] { return PlainOnce(d.plain); },
        [&e, &toColumns] {
            PivotLayout l = e->Layout();
            l.Move(1, toColumns ? PivotLayout::BarColumns : PivotLayout::BarRows, -1);
            toColumns = !toColumns;
            e->SetLayout(l);
            return FirstScreen(*e) && e->Reads() == 1;
        });
}


// ---- Stat1 over StatFat ------------------------------------------------------

constexpr int InvoiceLines = 200000;

std::map<Backend, BenchDb>& StatDbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

BenchDb& GetStat(Backend b)
{
    BenchDb& d = StatDbs()[b];
    if (d.db)
        return d;
    d.db = std::make_unique<testdb::TestDatabase>(b);
    if (!d.db->ApplyShippedSchema().ok)
        std::abort();
    clsDB& db = d.db->DB();
    const bool sqlite = b == Backend::SQLite;
    if (!sqlite)
        db.Exec(QStringLiteral("SET SESSION max_recursive_iterations = 2000000"));
    const QString text = sqlite ? QStringLiteral("TEXT") : QStringLiteral("CHAR");
    auto series = [](const QString& select) {
        return QStringLiteral("%1 FROM (WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < ?) "
                              "SELECT n FROM seq) s").arg(select);
    };
    auto str = [&](const QString& e) { return QStringLiteral("CAST(%1 AS %2)").arg(e, text); };
    // Two digits of a number from 1 to 12 or 28.
    auto two = [&](const QString& e) { return QStringLiteral("SUBSTR(%1, -2)").arg(db.Dialect().Concat({QStringLiteral("'0'"), str(e)})); };
    db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) ") +
                series(QStringLiteral("SELECT n, 'C', %1").arg(db.Dialect().Concat({QStringLiteral("'Cliente '"), str("n")}))),
            {2000});
    db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) ") +
                series(QStringLiteral("SELECT %1, %2, 'NM', CASE n % 3 WHEN 0 THEN 'PRDF' WHEN 1 THEN 'CLFO' ELSE 'SERV' END, "
                                      "1, CASE n % 2 WHEN 0 THEN 'PR' ELSE 'AQ' END, 'PZ'")
                           .arg(db.Dialect().Concat({QStringLiteral("'M'"), str("n")}),
                                db.Dialect().Concat({QStringLiteral("'Articolo '"), str("n")}))),
            {5000});
    // Ten lines per invoice; one invoice in twenty a credit note.
    db.Exec(QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, CONDT) ") +
                series(QStringLiteral("SELECT n, CASE n % 20 WHEN 0 THEN 'NAC' ELSE 'FAT' END, 'CL', 'C', 'N', 2024 + n % 3, n, "
                                      "1 + n % 2000, %1")
                           .arg(db.Dialect().Concat({str("2024 + n % 3"), QStringLiteral("'-'"), two("1 + n % 12"),
                                                     QStringLiteral("'-'"), two("1 + n % 28")}))),
            {InvoiceLines / 10});
    db.Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, MATID, MATXT, ORQTY, NETVL, TOTVL) ") +
                series(QStringLiteral("SELECT 1 + (n - 1 - (n - 1) % 10) / 10, 1 + (n - 1) % 10, %1, 'Articolo', 1 + n % 9, "
                                      "(n % 1000) + 0.25, ((n % 1000) + 0.25) * 1.22")
                           .arg(db.Dialect().Concat({QStringLiteral("'M'"), str("1 + n % 5000")}))),
            {InvoiceLines});
    const QString name = sqlite ? QStringLiteral("bench_stat1_sqlite") : QStringLiteral("bench_stat1_maria");
    if (sqlite) {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.plain.setDatabaseName(d.db->Name());
    } else {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        d.plain.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
        d.plain.setUserName(QStringLiteral("root"));
        d.plain.setDatabaseName(d.db->Name());
    }
    d.plain.open();
    if (sqlite && !SqliteCollation::Register(d.plain))
        std::abort();
    return d;
}

bool PlainStatFat(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT DOCYE, MATID, MATXT, NAME1, DOCTX, YEAR, CONDT, TYMTX, CATTX, TAPTX, "
                             "SUM(TOTVL), SUM(NETVL), SUM(ORQTY) FROM StatFat "
                             "GROUP BY DOCYE, MATID, MATXT, NAME1, DOCTX, YEAR, CONDT, TYMTX, CATTX, TAPTX"));
    q.exec();
    std::vector<QVariant> values;
    while (q.next())
        for (int c = 0; c < 13; ++c)
            values.push_back(q.value(c));
    benchmark::DoNotOptimize(values.data());
    return values.size() > 13u * 100000u;
}

void Stat1Compare(benchmark::State& state, Backend b)
{
    BenchDb& d = GetStat(b);
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app.SetDB(&d.db->DB());
    modStatistics::Attach(app);
    bench::CompareAlternating(
        state, "aggregate_ms", "stat1_ms", [&d] { return PlainStatFat(d.plain); },
        [&app] {
            frmStat* w = app.Stat()->Stat1();
            // The month wraps the dates, so the cube holds fewer facts than the query groups.
            const bool ok = w && w->Cube().Engine().Cube().Facts() > 50000;
            delete w;
            return ok;
        });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("PivotCompare/" + name).c_str(), PivotCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("RepivotCompare/" + name).c_str(), RepivotCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("Stat1Compare/" + name).c_str(), Stat1Compare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto* dbs : {&Dbs(), &StatDbs()})
        for (auto& [b, d] : *dbs) {
            d.plain = QSqlDatabase();
            d.db.reset();
        }
    return 0;
}

// The data layer's figures, on SQLite and on a private MariaDB server:
//  - loading 100,000 rows x 10 columns into a Recordset, against plain
//    forward-only QSqlQuery iteration into a vector of values (goal: at most 1.3x);
//  - writing 10,000 rows through a write-through Recordset in one transaction,
//    against one prepared multi-row insert (100 rows a statement), in the same
//    run (goal: at most 5x on MariaDB, 1.5x on SQLite);
//  - Filter over 100,000 rows.
// Run: build/bin/bench_data (a MariaDB server is started for the run).
#include "Fixed.h"
#include "BenchPlainDb.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "Variant.h"
#include "cConditions.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

using testdb::Backend;

namespace {

constexpr int LoadRows = 100000;
constexpr int WriteRows = 10000;
constexpr int ChunkRows = 100;

const char* Tables = R"(
CREATE TABLE BENCH (ID {IDENTITY}, CODE VARCHAR(20) {CI}, NAME VARCHAR(40) {CI}, QTY DECIMAL(19,6),
  PRICE DECIMAL(19,4), DOCDT DATE, FLAG SMALLINT NOT NULL DEFAULT 0, NOTE TEXT {CI}, NUM INTEGER, DTADD DATETIME);
CREATE TABLE BENCHW (ID {IDENTITY}, CODE VARCHAR(20) {CI}, NAME VARCHAR(40) {CI}, QTY DECIMAL(19,6),
  PRICE DECIMAL(19,4), DOCDT DATE, FLAG SMALLINT NOT NULL DEFAULT 0, NOTE TEXT {CI}, NUM INTEGER, DTADD DATETIME);
)";

const QString Columns = QStringLiteral("CODE, NAME, QTY, PRICE, DOCDT, FLAG, NOTE, NUM, DTADD");

QVariantList RowValues(int i)
{
    return {QStringLiteral("C%1").arg(i % 5000, 5, 10, QLatin1Char('0')),
            QStringLiteral("Articolo numero %1").arg(i),
            QVariant::fromValue(Quantity::FromRaw(qint64(i % 1000) * 1000000 + 250000)),
            QVariant::fromValue(Currency::FromRaw(qint64(i) * 37 % 10000000)),
            QDate(2020, 1, 1).addDays(i % 1500),
            i % 2,
            QStringLiteral("nota %1").arg(i % 97),
            i,
            QDateTime(QDate(2024, 1, 1).addDays(i % 300), QTime(8, 0).addSecs(i % 36000))};
}

// One prepared statement inserting ChunkRows rows, run as often as needed.
void InsertRows(clsDB& db, const QString& table, int rows)
{
    QStringList tuples;
    for (int r = 0; r < ChunkRows; ++r)
        tuples << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, Columns, tuples.join(QStringLiteral(", ")));
    TransactionScope t(db);
    for (int start = 0; start < rows; start += ChunkRows) {
        QVariantList params;
        params.reserve(ChunkRows * 9);
        for (int r = start; r < start + ChunkRows; ++r)
            params << RowValues(r);
        db.Exec(sql, params);
    }
    t.Commit();
}

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    QSqlDatabase plain; // the same database through Qt alone, for the baseline
};

std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        clsDB& db = d.db->DB();
        db.ExecScript(db.Dialect().ExpandSchema(QString::fromLatin1(Tables)));
        InsertRows(db, QStringLiteral("BENCH"), LoadRows);
        const QString name = b == Backend::SQLite ? QStringLiteral("bench_plain_sqlite") : QStringLiteral("bench_plain_maria");
        d.plain = bench::PlainConnection(*d.db, name);
    }
    return d;
}

// One forward-only pass of plain Qt into a vector of values.
size_t PlainOnce(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Prepared, as the layer runs it (on MariaDB the binary protocol).
    q.prepare(QStringLiteral("SELECT * FROM BENCH"));
    q.exec();
    const int n = q.record().count();
    std::vector<QVariant> values;
    while (q.next())
        for (int c = 0; c < n; ++c)
            values.push_back(q.value(c));
    benchmark::DoNotOptimize(values.data());
    return values.size() / 10;
}

// Loads the set; with readAll, also reads every value of every row through
// the recordset (each value then takes its column's type: Fixed, QDate, ...).
int RecordsetOnce(clsDB& db, bool readAll)
{
    RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT * FROM BENCH"));
    benchmark::DoNotOptimize(rs.get());
    if (readAll) {
        const int n = rs->FieldCount();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            for (int c = 0; c < n; ++c) {
                QVariant v = rs->Value(c);
                benchmark::DoNotOptimize(v);
            }
    }
    return rs->RecordCount();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The loads alternate within each iteration, so a busy machine slows them
// alike; each ratio is the median of the iterations' ratios. "ratio" is the
// load the goal is about; "ratio_read" adds reading every value once.
void LoadCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    std::vector<double> plain, loaded, read, ratio, ratioRead;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const size_t p = PlainOnce(d.plain);
        const double plainMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const int r = RecordsetOnce(d.db->DB(), false);
        const double rsMs = t.nsecsElapsed() / 1e6;
        t.restart();
        RecordsetOnce(d.db->DB(), true);
        const double readMs = t.nsecsElapsed() / 1e6;
        if (p != size_t(LoadRows) || r != LoadRows)
            state.SkipWithError("wrong row count");
        plain.push_back(plainMs);
        loaded.push_back(rsMs);
        read.push_back(readMs);
        ratio.push_back(rsMs / plainMs);
        ratioRead.push_back(readMs / plainMs);
    }
    state.counters["plain_ms"] = Median(plain);
    state.counters["recordset_ms"] = Median(loaded);
    state.counters["read_all_ms"] = Median(read);
    state.counters["ratio"] = Median(ratio);
    state.counters["ratio_read"] = Median(ratioRead);
}

// Writes WriteRows rows through a write-through recordset in one transaction,
// as a form saving row after row does.
void RecordsetWriteOnce(clsDB& db)
{
    static const QStringList names = Columns.split(QStringLiteral(", "));
    cConditions none;
    none.Add(QStringLiteral("ID"), 0);
    TransactionScope t(db);
    RecordsetPtr rs = db.GetDataRS(QStringLiteral("BENCHW"), nullptr, &none, 1);
    for (int r = 0; r < WriteRows; ++r) {
        const QVariantList values = RowValues(r);
        rs->AddNew();
        for (int c = 0; c < values.size(); ++c)
            rs->SetValue(names[c], values[c]);
        rs->Update();
    }
    t.Commit();
    if (rs->RecordCount() != WriteRows || !HasValue(rs->Value(QStringLiteral("ID"))))
        throw std::runtime_error("the recordset did not write every row");
}

// The recordset write and the multi-row insert of the same rows alternate
// within each iteration, so a busy machine slows them alike; the ratio is
// the median of the iterations' ratios (goal: 5x on MariaDB, 1.5x on SQLite).
// On MariaDB the recordset write is one round trip a row against one per
// hundred rows, so its ratio follows the machine's round-trip time (on a
// virtual machine, how fast an idle processor wakes for the server's reply).
void WriteCompare(benchmark::State& state, Backend b)
{
    clsDB& db = Get(b).db->DB();
    // One untimed round of each first: both then start on prepared
    // statements and a table that has held the rows once.
    InsertRows(db, QStringLiteral("BENCHW"), WriteRows);
    db.Exec(QStringLiteral("DELETE FROM BENCHW"));
    RecordsetWriteOnce(db);
    db.Exec(QStringLiteral("DELETE FROM BENCHW"));
    std::vector<double> plain, written, ratio;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        InsertRows(db, QStringLiteral("BENCHW"), WriteRows);
        const double plainMs = t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        db.Exec(QStringLiteral("DELETE FROM BENCHW"));
        state.ResumeTiming();
        t.restart();
        RecordsetWriteOnce(db);
        const double rsMs = t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        db.Exec(QStringLiteral("DELETE FROM BENCHW"));
        state.ResumeTiming();
        plain.push_back(plainMs);
        written.push_back(rsMs);
        ratio.push_back(rsMs / plainMs);
    }
    state.counters["multirow_ms"] = Median(plain);
    state.counters["recordset_ms"] = Median(written);
    state.counters["ratio"] = Median(ratio);
}

void Filter(benchmark::State& state, Backend b)
{
    RecordsetPtr rs = Get(b).db->DB().GetRS(QStringLiteral("SELECT * FROM BENCH"));
    int count = 0;
    for (auto _ : state) {
        rs->SetFilter(QStringLiteral("CODE = 'C00042' OR (QTY > 500 AND FLAG = 1) OR DOCDT = '01/02/2021'"));
        count = rs->RecordCount();
        rs->SetFilter(QString());
    }
    state.counters["rows"] = count;
}

// Prints the write ratios after the usual table (LoadCompare prints its own).
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            if (name.rfind("WriteCompare/", 0) == 0 && r.counters.count("ratio"))
                m_writes.push_back({name.substr(13, name.find('/', 13) - 13), r.counters.at("recordset_ms"),
                                    r.counters.at("multirow_ms"), r.counters.at("ratio")});
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const Write& w : m_writes)
            std::printf("%-8s recordset write %8.1f ms  multi-row insert %8.1f ms  ratio %.2f\n", w.backend.c_str(),
                        double(w.recordset), double(w.multirow), double(w.ratio));
    }

private:
    struct Write
    {
        std::string backend;
        double recordset, multirow, ratio;
    };
    std::vector<Write> m_writes;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark((std::string("LoadCompare/") + name).c_str(), LoadCompare, b)->Unit(benchmark::kMillisecond)->Iterations(15);
        benchmark::RegisterBenchmark((std::string("WriteCompare/") + name).c_str(), WriteCompare, b)->Unit(benchmark::kMillisecond)->Iterations(9);
        benchmark::RegisterBenchmark((std::string("Filter/") + name).c_str(), Filter, b)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto& [b, d] : Dbs()) {
        const QString name = d.plain.connectionName();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        d.db.reset();
    }
    return 0;
}

// The sales documents' figures, on SQLite and on a private MariaDB server, in
// the same run:
//  - SaveOrder: a 1,000-line order (header, terms, 1,000 positions, two
//    partner rows) saved through the store, numbered in its own unit, against
//    plain prepared inserts of the same rows in one transaction (goal: at most 3x);
//  - OpenOrder: the same order read back (the four tables read, the position
//    set built, no window) against plain prepared reads of the same rows
//    (goal: at most 2x).
// Run: build/bench/bench_sales (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "TestDatabase.h"
#include "cOrderStore.h"
#include "cPositionSet.h"
#include "SalesBenchRows.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Compares the order store with hand-written SQL on the same database, once for saving and once
// for reading. Get builds the state for a backend on first use: the schema, a second plain
// connection, a filled position set and one stored order. SaveOrder adds a new order on both sides
// in each round, while OpenOrder keeps reading that one stored order through both connections. The
// state lives in a static map, which main takes apart after the last benchmark.
constexpr int Lines = 1000;

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    QSqlDatabase plain;
    std::unique_ptr<cPositionSet> set;
    // Key of the order saved by Get; PlainRead and StoreRead both open it, so they work on the
    // same rows.
    qint32 stored = 0;
    int plainDoc = 0; // the plain rows' numbers, in a year of their own
};

// References into a std::map stay valid when another backend is added, so the BenchDb& returned by
// Get can be held through a benchmark.
std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

// The result points to the set and does not own it, so the set must outlive the save.
OrderInput Input(cPositionSet& set)
{
    OrderInput in;
    in.header.docType = QStringLiteral("ODV");
    in.header.state = QStringLiteral("OP");
    in.header.customer = QStringLiteral("1");
    in.header.orderDate = in.header.deliveryDate = in.header.requestedDate = QStringLiteral("12/05/2026");
    in.header.text = QStringLiteral("Ordine di prova");
    // The totals are computed again on each call. As SaveOrder builds its input inside the timed
    // lambda, this work counts as part of the store's time.
    const cPositionSet::Totals t = set.ComputeTotals();
    in.header.net = t.net;
    in.header.vat = t.vat;
    in.header.total = t.total;
    in.terms.payment = QStringLiteral("4");
    in.terms.reason = QStringLiteral("1");
    in.positions = &set;
    // The same two partners that PlainSave writes to DODV4: 11 as DM and 4 as A.
    in.partners = {{QStringLiteral("I"), QStringLiteral("DM"), QStringLiteral("11")},
                   {QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("4")}};
    return in;
}

BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    // The setup runs once per backend, however often the benchmark functions are entered.
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        d.db->DB().SetAuditUser(QStringLiteral("vendite"));
        // Qt keeps connections by name and replaces one whose name is used again, hence the
        // backend's number in the name.
        d.plain = bench::PlainConnection(*d.db, QStringLiteral("plain_sales_%1").arg(int(b)));
        d.set = std::make_unique<cPositionSet>();
        FillSet(*d.set, Lines);
        d.stored = cOrderStore(d.db->DB()).SaveNew(Input(*d.set)).docid;
    }
    return d;
}

// Writes header, terms, positions and partners in one transaction. Once ok turns false, the
// short-circuit tests skip the remaining prepares and executions, and the end of the function
// rolls everything back.
bool PlainSave(BenchDb& d)
{
    QSqlDatabase& p = d.plain;
    // Raised before the insert, so a failed attempt uses up its number too and no later call
    // repeats it. The year 2099 used below keeps these numbers apart from those of the stored
    // orders dated 2026.
    const int number = ++d.plainDoc;
    const QDate day(2026, 5, 12);
    const QDateTime now = QDateTime::currentDateTime();
    if (!p.transaction())
        return false;
    QSqlQuery q(p);
    bool ok = q.prepare(QStringLiteral(
                  "INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, BPSID, ORDDT, CONDT, REQDT, ORDNR, "
                  "NETVL, IVAVL, TOTVL, PRIID, ORDGO, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?)"));
    // Values are bound by position and must keep the order of the column list. The amounts are the
    // sums of the 1,000 lines below: 43.19, 9.50 and 52.69 each, giving 43190, 9500 and 52690.
    for (const QVariant& v : QVariantList{QStringLiteral("ODV"), QStringLiteral("OP"), 2099, number,
                                          QStringLiteral("Ordine di prova"), 1, day, day, day, QString(),
                                          QStringLiteral("43190.0000"), QStringLiteral("9500.0000"),
                                          QStringLiteral("52690.0000"), 1, 0, QStringLiteral("vendite"), now})
        q.addBindValue(v);
    ok = ok && q.exec();
    // The generated key ties the rows of the other three tables to this header, so it has to be
    // read before they are bound.
    const int doc = q.lastInsertId().toInt();
    QSqlQuery t(p);
    ok = ok && t.prepare(QStringLiteral("INSERT INTO DODV3 (DOCID, PAYID, TYDID) VALUES (?, ?, ?)"));
    t.addBindValue(doc);
    t.addBindValue(4);
    t.addBindValue(1);
    ok = ok && t.exec();
    QSqlQuery l(p);
    ok = ok && l.prepare(QStringLiteral(
                   "INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, LISID, LISPR, NETPR, SCOPR, "
                   "NETVL, IVAID, IVAVL, TOTVL, QTYDL, DTDEL, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?, ?, ?)"));
    // The statement is prepared once and run 1,000 times; after an execution addBindValue starts
    // again at the first placeholder. Positions count from 1 and articles from 0, so the first row
    // is position 1 with ART00000. The loop ends at the first failure.
    for (int i = 0; ok && i < Lines; ++i) {
        for (const QVariant& v :
             QVariantList{doc, i + 1, QStringLiteral("OP"), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("Articolo di prova %1").arg(i), QStringLiteral("3.500000"), QStringLiteral("PZ"),
                          QStringLiteral("L1"), QStringLiteral("13.0000"), QStringLiteral("12.3400"),
                          QStringLiteral("5.0000"), QStringLiteral("43.1900"), QStringLiteral("22"),
                          QStringLiteral("9.5000"), QStringLiteral("52.6900"), QStringLiteral("0.000000"),
                          QDate(2026, 6, 1), QStringLiteral("vendite"), now})
            l.addBindValue(v);
        ok = l.exec();
    }
    QSqlQuery r(p);
    ok = ok && r.prepare(QStringLiteral("INSERT INTO DODV4 (DOCID, PARID, PARCD) VALUES (?, ?, ?)"));
    for (const auto& [parid, role] : {std::pair{11, "DM"}, std::pair{4, "A"}}) {
        r.addBindValue(doc);
        r.addBindValue(parid);
        r.addBindValue(QLatin1String(role));
        ok = ok && r.exec();
    }
    if (!ok) {
        // Several statements may exist without having run, so just those holding an error are
        // reported.
        for (const QSqlQuery* s : {&q, &t, &l, &r})
            if (s->lastError().isValid())
                qWarning("plain save: %s", qPrintable(s->lastError().text()));
        p.rollback();
        return false;
    }
    // The commit belongs to the measured time, and its failure makes the whole save count as
    // failed.
    return p.commit();
}

// Both sides add an order of the same size to the same tables, so these grow alike as the rounds
// go on.
void SaveOrder(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_ms", "store_ms", [&] { return PlainSave(d); },
        [&] { return cOrderStore(d.db->DB()).SaveNew(Input(*d.set)).docid > 0; });
}

// Fetches each column of each row, so the reference pays for the values and not just for running
// the queries.
bool PlainRead(BenchDb& d)
{
    int values = 0;
    for (const char* sql : {"SELECT * FROM DODV1 WHERE DOCID = ?", "SELECT * FROM DODV2 WHERE DOCID = ? ORDER BY POSID",
                            "SELECT * FROM DODV4 WHERE DOCID = ? ORDER BY RECID", "SELECT * FROM DODV3 WHERE DOCID = ?"}) {
        QSqlQuery q(d.plain);
        // Forward-only lets Qt drop rows already passed instead of caching them.
        q.setForwardOnly(true);
        if (!q.prepare(QLatin1String(sql)))
            return false;
        q.addBindValue(d.stored);
        if (!q.exec())
            return false;
        while (q.next()) {
            const int n = q.record().count();
            for (int c = 0; c < n; ++c)
                values += q.value(c).isValid();
        }
    }
    // A total above 1,000 values shows that the position rows came back, not just the header.
    return values > Lines;
}

// Loads the order and turns its position records into a new set, passing the order date that Input
// wrote. The checks require 1,000 positions, two partner rows and a terms record, so an incomplete
// load does not pass as a fast one.
bool StoreRead(BenchDb& d)
{
    const cOrderStore::Loaded doc = cOrderStore(d.db->DB()).Load(d.stored);
    cPositionSet set;
    cOrderStore::FillPositions(*doc.positions, set, QDate(2026, 5, 12));
    return set.Counter() == Lines && doc.partners->RecordCount() == 2 && !doc.terms->Eof();
}

void OpenOrder(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_ms", "store_ms", [&] { return PlainRead(d); }, [&] { return StoreRead(d); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Benchmarks run in the order of registration by default, so OpenOrder normally reads from
    // tables that already hold the orders added by SaveOrder.
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("SaveOrder/" + name).c_str(), SaveOrder, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("OpenOrder/" + name).c_str(), OpenOrder, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Order matters here. The name is read while the handle is still valid, and the handle is
    // replaced by an empty one before removeDatabase, which otherwise warns that the connection is
    // in use. The database itself goes last, after its second connection is closed.
    for (auto& [b, d] : Dbs()) {
        d.set.reset();
        const QString name = d.plain.connectionName();
        d.plain.close();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        d.db.reset();
    }
    return 0;
}

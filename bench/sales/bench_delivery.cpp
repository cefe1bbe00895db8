// The delivery notes' figures, on SQLite and on a private MariaDB server, in
// the same run:
//  - SaveDelivery: a 1,000-position note (header, terms, positions, one
//    role) saved through the one writer, numbered in its own unit, against
//    one prepared single-row insert per table in one transaction (goal: at most 3x);
//  - SaveShortDelivery: the same with a note of 5 positions, where the
//    statements around the positions weigh most;
//  - OpenDelivery: the same note read back into the model as the opening
//    reads it (no window) against one prepared select per table (goal: at most 3x).
// The statements per position are printed as a counter.
// Run: build/bench/bench_delivery (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "BenchDeliveryNote.h"
#include "BenchPlainDb.h"
#include "TestDatabase.h"
#include "cDeliveryStore.h"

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

// Size of the note that Get stores. PlainRead and StoreRead check their results against it, and
// the statement figure is divided by it.
constexpr int Positions = 1000;
constexpr int ShortPositions = 5; // a note as most are

// State of one backend, kept between the three benchmarks. The saves add further notes, while the
// opening reads the one note whose key is in stored.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    QSqlDatabase plain;
    qint32 stored = 0;
    int plainDoc = 0; // the plain rows' numbers, in a year of their own
    // Statements per position of the 1,000-position note that Get saves, taken once and not during
    // the timed saves.
    double statements = 0;
};

std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

// The first call for a backend does the whole setup, and later calls return the same entry, so the
// benchmarks of one backend share a database. The entry's address stays valid when the other
// backend is added to the map.
BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        d.db->DB().SetAuditUser(QStringLiteral("vendite"));
        d.plain = bench::PlainConnection(*d.db, QStringLiteral("plain_delivery_%1").arg(int(b)));
        // This save does two jobs: it gives OpenDelivery a note to read and yields the statement
        // count. It runs before the comparisons, so it isn't in their times.
        const DeliverySaved s = cDeliveryStore(d.db->DB()).Save(BenchDeliveryNote(Positions));
        d.stored = s.docid;
        d.statements = double(s.statements) / Positions;
    }
    return d;
}

// Writes the reference note with the given number of positions, in one transaction. ok carries the
// first failure through the later steps, which are then skipped, and the transaction is rolled
// back.
bool PlainSave(BenchDb& d, int positions)
{
    QSqlDatabase& p = d.plain;
    const int number = ++d.plainDoc;
    const QDate day(2026, 5, 12);
    const QDateTime now = QDateTime::currentDateTime();
    if (!p.transaction())
        return false;
    QSqlQuery h(p);
    bool ok = h.prepare(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, BPSID, ORDDT, CONDT, "
                                       "ORDNR, RFTYP, RFDOC, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v : QVariantList{QStringLiteral("CON"), QStringLiteral("OP"), 2099, number,
                                          QStringLiteral("Consegna di prova"), 1, day, day, QString(), QString(), 0,
                                          QStringLiteral("vendite"), now})
        h.addBindValue(v);
    ok = ok && h.exec();
    // Key of the new header for the rows of the other three tables. After a failed insert it has
    // no meaning, but ok then keeps it from being used.
    const int doc = h.lastInsertId().toInt();
    QSqlQuery t(p);
    ok = ok && t.prepare(QStringLiteral("INSERT INTO DDEL3 (DOCID, PAKNR, PAKWE) VALUES (?, ?, ?)"));
    t.addBindValue(doc);
    t.addBindValue(12);
    t.addBindValue(QStringLiteral("340.000000"));
    ok = ok && t.exec();
    QSqlQuery l(p);
    ok = ok && l.prepare(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, "
                                        "CTEXT, MATSN, POSRF, RFTYP, RFDOC, USRADD, DTADD) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; ok && i < positions; ++i) {
        // The QVariants built from a QMetaType are typed nulls: POSST, POSRF, RFTYP and RFDOC are
        // sent as NULL and still take up their placeholder. Leaving one out would shift the values
        // after it.
        for (const QVariant& v :
             QVariantList{doc, i + 1, QVariant(QMetaType(QMetaType::QString)),
                          QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("Articolo di prova %1").arg(i), QStringLiteral("3.500000"), QStringLiteral("PZ"),
                          QString(), QString(), QStringLiteral("SN%1").arg(i), QVariant(QMetaType(QMetaType::Int)),
                          QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::Int)),
                          QStringLiteral("vendite"), now})
            l.addBindValue(v);
        ok = l.exec();
    }
    QSqlQuery r(p);
    ok = ok && r.prepare(QStringLiteral("INSERT INTO DDEL4 (DOCID, PARID, PARCD) VALUES (?, ?, ?)"));
    r.addBindValue(doc);
    r.addBindValue(11);
    r.addBindValue(QStringLiteral("DM"));
    ok = ok && r.exec();
    if (!ok) {
        for (const QSqlQuery* s : {&h, &t, &l, &r})
            if (s->lastError().isValid())
                qWarning("plain save: %s", qPrintable(s->lastError().text()));
        p.rollback();
        return false;
    }
    return p.commit();
}

// The note is built once, ahead of the timed calls, and each store save writes a new document from
// it. Both sides get the same number of positions, either 1,000 or 5.
void SaveDelivery(benchmark::State& state, Backend b, int positions)
{
    BenchDb& d = Get(b);
    const cDeliveryNote note = BenchDeliveryNote(positions);
    bench::CompareAlternating(
        state, "plain_ms", "store_ms", [&] { return PlainSave(d, positions); },
        [&] { return cDeliveryStore(d.db->DB()).Save(note).docid > 0; });
    state.counters["statements_per_position"] = d.statements;
}

// Reads the four tables and fetches each column of each row, so that the cost of getting the
// values out is included and not just that of the query.
bool PlainRead(BenchDb& d)
{
    int values = 0;
    for (const char* sql : {"SELECT * FROM DDEL1 WHERE DOCID = ?", "SELECT * FROM DDEL2 WHERE DOCID = ? ORDER BY POSID",
                            "SELECT RECID, PARID, PARCD FROM DDEL4 WHERE DOCID = ? ORDER BY RECID",
                            "SELECT * FROM DDEL3 WHERE DOCID = ?"}) {
        QSqlQuery q(d.plain);
        // Forward-only lets the driver drop rows already read instead of caching the result. It
        // must be set before the query is executed.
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
    // Guards against an empty read. With its positions the note yields at least 15 values for each
    // of 1,000 rows, far above the limit; header, terms and role alone stay far below it.
    return values > Positions;
}

// Reads the note into a new model and checks one thing from each part: the number of positions,
// the single role and the 12 packages. A read that missed one of them would count as a failure.
bool StoreRead(BenchDb& d)
{
    cDeliveryNote note;
    cDeliveryStore(d.db->DB()).Load(d.stored, note);
    return note.counter == Positions && note.roles.size() == 1 && note.terms.packages == 12;
}

// Both sides read the same stored note, each over its own connection, and neither changes it, so
// the order of the runs doesn't affect the data.
void OpenDelivery(benchmark::State& state, Backend b)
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
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("SaveDelivery/" + name).c_str(), SaveDelivery, b, Positions)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        // Five positions make a very short save, so it is repeated 200 times where the long note
        // is saved 10 times.
        benchmark::RegisterBenchmark(("SaveShortDelivery/" + name).c_str(), SaveDelivery, b, ShortPositions)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
        benchmark::RegisterBenchmark(("OpenDelivery/" + name).c_str(), OpenDelivery, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The handle in d.plain must be gone before removeDatabase, or Qt warns that the connection is
    // still in use. The test database is released after the connection that points to it.
    for (auto& [b, d] : Dbs()) {
        const QString name = d.plain.connectionName();
        d.plain.close();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        d.db.reset();
    }
    return 0;
}

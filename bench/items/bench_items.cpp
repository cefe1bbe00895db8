// The item manager's figures, on SQLite and on a private MariaDB server, in
// the same run:
// - 10,000 GetMaterialAttr (kind 0) calls over 50,000 items, against the same
//   10,000 lookups as one plain prepared QSqlQuery ("SELECT * FROM LMATS02
//   WHERE MATID = ?"); goal: at most 2x;
// - 10,000 GetListPrice calls over an MLISP of 200,000 rows, half of them for
//   a customer without a row of its own (the fallback), against the same reads
//   as plain prepared queries; goal: at most 2x.
// Run: build/bench/bench_items (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cMaterials.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

constexpr int Items = 50000;
constexpr int Calls = 10000;
constexpr int Partners = 4; // price rows per item: the general one and three customers
// 200,000 / 4 = 50,000, the same as Items, so each item has price rows and each price row belongs
// to an item that exists.
constexpr int PriceItems = 200000 / Partners;

// Padded with zeros to six digits, so text order is number order: 42 gives "MAT-000042_0".
QString ItemCode(int i) { return QStringLiteral("MAT-%1_0").arg(i, 6, 10, QLatin1Char('0')); }

// Many rows per statement, inside one transaction.
void InsertMany(clsDB& db, const QString& head, const QString& rowMarks, int rows,
                const std::function<QVariantList(int)>& values)
{
    // The bound values of a statement grow with this: 500 price rows of three marks make 1,500.
    // Database drivers limit that number, so a larger batch or more columns must stay under it.
    constexpr int PerStatement = 500;
    // One transaction spans all the batches, which spares a commit for each statement.
    TransactionScope t(db);
    for (int first = 0; first < rows; first += PerStatement) {
        // The last batch takes what is left: 1,200 rows go in as 500, 500 and 200. With no rows
        // the loop sends no statement.
        const int n = std::min(PerStatement, rows - first);
        QStringList marks;
        QVariantList params;
        for (int i = first; i < first + n; ++i) {
            marks << rowMarks;
            // The values of all rows form one flat list, so values(i) must return exactly as many
            // as rowMarks has question marks, in the same order; one too few would shift all the
            // rows after it.
            params += values(i);
        }
        db.Exec(head + marks.join(u','), params);
    }
    t.Commit();
}

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    // A second connection to the same database, used for the plain queries alone, so they run
    // through Qt without the data layer.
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
    // A filled db marks the backend as ready, so both benchmarks of a backend share one set of
    // tables.
    if (d.db)
        return d;
    d.db = std::make_unique<testdb::TestDatabase>(b);
    if (!d.db->ApplyShippedSchema().ok)
        std::abort();
    clsDB& db = d.db->DB();
    InsertMany(db, QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, UMBAS, LISTSD) VALUES "), QStringLiteral("(?, ?, 'PZ', 'V1')"),
               Items, [](int i) { return QVariantList{ItemCode(i), QStringLiteral("Articolo %1").arg(i)}; });
    // Customers 1 to 3 have rows of their own, customer 4 none.
    InsertMany(db, QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ) VALUES "),
               QStringLiteral("('V1', 'S', ?, ?, ?)"), PriceItems * Partners, [](int r) {
                   // Row number to item and partner: r = 6 gives item 1 and partner 2, at a price
                   // of 10 + 2 + 1 = 13. Partner 0 is the general row. No price is below 10, so a
                   // price of zero can only mean that no row was found.
                   const int item = r / Partners;
                   const int partner = r % Partners;
                   return QVariantList{partner, ItemCode(item), QVariant::fromValue(Currency(10 + partner + item % 7))};
               });
    d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    d.app->SetDB(&db);
    modBase::Attach(*d.app);
    modDocs::Attach(*d.app);
    modItems::Attach(*d.app);

    // Each backend needs a connection name of its own: addDatabase with a name already in use
    // replaces the earlier connection.
    const QString name = b == Backend::SQLite ? QStringLiteral("bench_items_sqlite") : QStringLiteral("bench_items_maria");
    if (b == Backend::SQLite) {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.plain.setDatabaseName(d.db->Name());
    } else {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        // Connect options take effect when the connection opens, so they are set before open().
        d.plain.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
        d.plain.setUserName(QStringLiteral("root"));
        d.plain.setDatabaseName(d.db->Name());
    }
    // A collation in SQLite belongs to one connection and needs it open, hence the order of the
    // two tests. MariaDB skips the second.
    if (!d.plain.open() || (b == Backend::SQLite && !SqliteCollation::Register(d.plain)))
        std::abort();
    return d;
}

// The call's item: spread over the table.
QString CallItem(int i) { return ItemCode(int((qint64(i) * 7919) % Items)); }
// 7919 shares no factor with 50,000, so the 10,000 calls ask for 10,000 different items: i = 7
// gives 55,433 % 50,000 = 5,433, that is "MAT-005433_0".
QString PriceItem(int i) { return ItemCode(int((qint64(i) * 7919) % PriceItems)); }

// ---- Attributes ----------------------------------------------------------------

bool PlainAttrOnce(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // Set before the query runs, so that Qt need not keep rows already passed.
    q.setForwardOnly(true);
    // Prepared once, outside the loop: each lookup then costs a bind, an execution and a fetch.
    q.prepare(QStringLiteral("SELECT * FROM LMATS02 WHERE MATID = ?"));
    int found = 0;
    for (int i = 0; i < Calls; ++i) {
        q.bindValue(0, CallItem(i));
        q.exec();
        if (q.next() && !q.value(1).toString().isEmpty())
            ++found;
    }
    return found == Calls;
}

// Asks for the same codes in the same order as the plain side, and likewise counts an empty text
// as not found.
bool AttrOnce(cMaterials& mat)
{
    int found = 0;
    for (int i = 0; i < Calls; ++i)
        if (!mat.GetMaterialAttr(0, CallItem(i)).toString().isEmpty())
            ++found;
    return found == Calls;
}

void AttrCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_query_ms", "GetMaterialAttr_ms", [&d] { return PlainAttrOnce(d.plain); },
        [&d] { return AttrOnce(*d.app->MatMan()); });
}

// ---- Prices ----------------------------------------------------------------------

// Even calls: customer 2, who has a row; odd calls: customer 4, who falls
// back to the general row.
QString Partner(int i) { return i % 2 ? QStringLiteral("4") : QStringLiteral("2"); }

bool PlainPriceOnce(QSqlDatabase& db)
{
    QSqlQuery own(db), general(db);
    own.setForwardOnly(true);
    general.setForwardOnly(true);
    own.prepare(QStringLiteral("SELECT LSPRZ FROM MLISP WHERE LTYPE = ? AND LISID = ? AND MATID = ? AND BPSID = ?"));
    general.prepare(QStringLiteral("SELECT LSPRZ FROM MLISP WHERE LTYPE = ? AND LISID = ? AND MATID = ? AND BPSID = 0"));
    int found = 0;
    for (int i = 0; i < Calls; ++i) {
        own.bindValue(0, QStringLiteral("S"));
        own.bindValue(1, QStringLiteral("V1"));
        own.bindValue(2, PriceItem(i));
        // Bound as a number, while PriceOnce hands the same partner to GetListPrice as text.
        own.bindValue(3, Partner(i).toInt());
        own.exec();
        double price = own.next() ? own.value(0).toDouble() : 0;
        // Zero stands for "no own row" and leads to the general one. This happens on the odd
        // calls, so a run makes 10,000 + 5,000 = 15,000 executions.
        if (price == 0) {
            general.bindValue(0, QStringLiteral("S"));
            general.bindValue(1, QStringLiteral("V1"));
            general.bindValue(2, PriceItem(i));
            general.exec();
            price = general.next() ? general.value(0).toDouble() : 0;
        }
        if (price > 0)
            ++found;
    }
    return found == Calls;
}

// Item and partner come from the same two functions as on the plain side, so both look up the same
// 10,000 pairs, half of them through the fallback.
bool PriceOnce(cMaterials& mat)
{
    int found = 0;
    for (int i = 0; i < Calls; ++i)
        if (mat.GetListPrice(QStringLiteral("V1"), QStringLiteral("S"), PriceItem(i), Partner(i)) > 0)
            ++found;
    return found == Calls;
}

void PriceCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_queries_ms", "GetListPrice_ms", [&d] { return PlainPriceOnce(d.plain); },
        [&d] { return PriceOnce(*d.app->MatMan()); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        // This only registers; nothing runs before RunSpecifiedBenchmarks. The fixed iteration
        // count keeps the library from choosing one itself.
        benchmark::RegisterBenchmark(("GetMaterialAttr/" + name).c_str(), AttrCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(7);
        benchmark::RegisterBenchmark(("GetListPrice/" + name).c_str(), PriceCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(7);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [b, d] : Dbs()) {
        // The name is read while the handle still has it. The handle is then emptied, because
        // removeDatabase warns of a connection still in use as long as a copy of it exists.
        const QString name = d.plain.connectionName();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        // The application goes before the database it points to.
        d.app.reset();
        d.db.reset();
    }
    return 0;
}

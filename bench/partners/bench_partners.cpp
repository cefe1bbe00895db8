// The partner search's fill, on SQLite and on a private MariaDB server:
// RefreshList over 50,000 partners with the row limit 1,000, against a plain
// QSqlQuery of the same 1,000 rows by name and a plain QTreeWidget fill with
// their texts, in the same run (goal: at most 1.5x).
// Run: build/bench/bench_partners (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modPartners.h"
#include "windows/frmSearchBP.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Must stay a multiple of 500, since Fill writes whole batches of 500 rows; 50,000 rows take 100
// INSERT statements.
constexpr int Partners = 50000;
constexpr int Limit = 1000;

// One backend's database with the two ways into it: app holds a pointer to the clsDB inside db,
// while plain is a separate Qt connection to the same database. Because app borrows from db, it
// has to go first at teardown.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
};

std::map<Backend, BenchDb>& Dbs()
{
    // Filled by Get on first use, so a backend that is filtered out on the command line never gets
    // an entry. Map nodes don't move, so a BenchDb reference stays valid when the second backend
    // is added.
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

void Fill(clsDB& db)
{
    db.BeginTrans();
    const char* const kinds[] = {"C", "S", "A"};
    for (int first = 0; first < Partners; first += 500) {
        QString sql = QStringLiteral("INSERT INTO MBPS1 (BPTYP, NAME1, FNKEY, ADDR1, CIVNR, ZIPCD, CITYN, REGID, TELP1, "
                                     "IVACD, FISCD, EMAIL) VALUES ");
        QStringList rows;
        QVariantList params;
        // Each row binds six values, in the order of its six question marks, so a batch carries
        // 3,000 parameters. 7919 shares no factor with 50,000, so every name is distinct and the
        // sort by name has no ties: i = 1 gives Partner 007919, i = 7 gives 55,433 modulo 50,000,
        // Partner 005433.
        for (int i = first; i < first + 500; ++i) {
            rows << QStringLiteral("(?, ?, ?, 'Via Roma', '12', '20100', 'Milano', 'MI', '02 123456', ?, ?, ?)");
            // Names in an order unlike the ids: the sort has work to do.
            params << QLatin1String(kinds[i % 3]) << QStringLiteral("Partner %1").arg((i * 7919) % Partners, 6, 10, QLatin1Char('0'))
                   << QStringLiteral("K%1").arg(i) << QStringLiteral("IT%1").arg(i, 11, 10, QLatin1Char('0'))
                   << QStringLiteral("FC%1").arg(i) << QStringLiteral("p%1@example.it").arg(i);
        }
        db.Exec(sql + rows.join(QStringLiteral(", ")), params);
    }
    db.CommitTrans();
}

BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    // Schema, fill and connections are made once per backend; later calls return the same entry.
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        Fill(d.db->DB());
        d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        d.app->SetDB(&d.db->DB());
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
        modItems::Attach(*d.app);
        modPartners::Attach(*d.app);
        // Qt replaces a connection that is added again under the same name, so each backend needs
        // its own.
        const QString name = b == Backend::SQLite ? QStringLiteral("bench_bp_sqlite") : QStringLiteral("bench_bp_maria");
        if (b == Backend::SQLite) {
            d.plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            d.plain.setDatabaseName(d.db->Name());
            d.plain.open();
            // SQLite keeps collations per connection, so this one needs its own registration, and
            // only after it is open.
            if (!SqliteCollation::Register(d.plain))
                std::abort();
        } else {
            d.plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            // Connect options take effect only if set before open().
            d.plain.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
            d.plain.setUserName(QStringLiteral("root"));
            d.plain.setDatabaseName(d.db->Name());
            d.plain.open();
        }
    }
    return d;
}

// The same rows by name through Qt alone, into a plain tree with their texts.
int PlainOnce(QSqlDatabase& db, QTreeWidget& tree)
{
    QSqlQuery q(db);
    // Has to be set before the query runs; Qt then need not cache rows already read.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM MBPS1 ORDER BY NAME1 LIMIT %1").arg(Limit));
    q.exec();
    const QSqlRecord rec = q.record();
    // Looked up once, not per row. The order is the tree's column order, and the count must match
    // both the loop below and the column count set in SearchCompare.
    const int cols[] = {rec.indexOf(QStringLiteral("NAME1")), rec.indexOf(QStringLiteral("FNKEY")),
                        rec.indexOf(QStringLiteral("CITYN")), rec.indexOf(QStringLiteral("ADDR1")),
                        rec.indexOf(QStringLiteral("REGID")), rec.indexOf(QStringLiteral("ZIPCD")),
                        rec.indexOf(QStringLiteral("TELP1")), rec.indexOf(QStringLiteral("IVACD")),
                        rec.indexOf(QStringLiteral("FISCD")), rec.indexOf(QStringLiteral("EMAIL")),
                        rec.indexOf(QStringLiteral("BPSID"))};
    // Deletes the items of the previous run, so that cost is part of this call.
    tree.clear();
    QList<QTreeWidgetItem*> rows;
    while (q.next()) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < 11; ++c)
            item->setText(c, q.value(cols[c]).toString());
        rows << item;
    }
    // Adding all rows in one call spares the tree an insertion per row; the tree then owns the
    // items.
    tree.addTopLevelItems(rows);
    return tree.topLevelItemCount();
}

void SearchCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    frmSearchBP frm(*d.app);
    QTreeWidget tree;
    tree.setColumnCount(11);
    // Window and tree live through all runs, so neither side pays for construction. Each side
    // returns whether it ended with exactly 1,000 rows.
    bench::CompareAlternating(
        state, "plain_ms", "refreshlist_ms", [&] { return PlainOnce(d.plain, tree) == Limit; },
        [&] {
            frm.RefreshList();
            return frm.lvList->topLevelItemCount() == Limit;
        });
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin when constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark((std::string("SearchBP/") + name).c_str(), SearchCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while qapp still exists, because the static map itself is destroyed only after main
    // returns. The application goes before the database it points to.
    for (auto& [b, d] : Dbs()) {
        d.app.reset();
        d.plain = QSqlDatabase();
        d.db.reset();
    }
    return 0;
}

// The item search over 50,000 items, on SQLite and on a private MariaDB
// server: one search with the default row limit (the last 200 rows), from
// RefreshList to the filled list, against one plain QSqlQuery reading every
// row of the same statement (the item view, no condition, code order) in the
// same run (goal: at most 1.5x).
// Run: build/bench/bench_itemsearch (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cMaterials.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "windows/frmSearchMat.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

constexpr int Items = 50000;

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
};

std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

QTemporaryDir& UserFolder()
{
    static QTemporaryDir dir;
    return dir;
}

BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (d.db)
        return d;
    d.db = std::make_unique<testdb::TestDatabase>(b);
    clsDB& db = d.db->DB();
    if (!d.db->ApplyShippedSchema().ok)
        std::abort();
    {
        TransactionScope tx(db);
        for (int i = 0; i < Items; ++i)
            db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                                   "VALUES (?, ?, 'NM', 'PRDF', 1, 'PR', 'PZ')"),
                    {QStringLiteral("M%1").arg((i * 7919) % Items, 6, 10, QLatin1Char('0')),
                     QStringLiteral("Articolo %1").arg(i)});
        tx.Commit();
    }
    d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    d.app->Setting().LoadFrom(UserFolder().filePath(QStringLiteral("PrjKelvra.xml")));
    d.app->SetDB(&db);
    modBase::Attach(*d.app);
    modDocs::Attach(*d.app);
    modItems::Attach(*d.app);
    const QString name = b == Backend::SQLite ? QStringLiteral("bench_items_sqlite") : QStringLiteral("bench_items_maria");
    if (b == Backend::SQLite) {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.plain.setDatabaseName(d.db->Name());
    } else {
        d.plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        d.plain.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
        d.plain.setUserName(QStringLiteral("root"));
        d.plain.setDatabaseName(d.db->Name());
    }
    d.plain.open();
    // The schema's text columns compare with the program's collation.
    if (b == Backend::SQLite && !SqliteCollation::Register(d.plain))
        std::abort();
    return d;
}

// Every row of the item view in code order, every value read.
bool PlainOnce(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM LMATS01 ORDER BY MATID"));
    if (!q.exec())
        return false;
    const int n = q.record().count();
    std::vector<QVariant> values;
    int rows = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < n; ++c)
            values.push_back(q.value(c));
    }
    benchmark::DoNotOptimize(values.data());
    return rows == Items;
}

void SearchCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    frmSearchMat frm(*d.app);
    // The default limit and mode: the last 200 rows.
    if (frm.txtNRow->text() != QLatin1String("200"))
        state.SkipWithError("row limit is not the default");
    bench::CompareAlternating(state, "plain_ms", "search_ms", [&] { return PlainOnce(d.plain); },
                              [&] {
                                  frm.RefreshList();
                                  return frm.lvList->topLevelItemCount() == 200 &&
                                         frm.lvList->topLevelItem(199)->text(0) ==
                                             QStringLiteral("M%1").arg(Items - 1, 6, 10, QLatin1Char('0'));
                              });
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    modEnvironment::SetUserDataFolder(UserFolder().path());
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark((std::string("SearchCompare/") + name).c_str(), SearchCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Dbs().clear();
    return 0;
}

// The customer list over 10,000 partners, on SQLite and on a private MariaDB
// server: the list window's LoadList and RefreshList (stripes on), against a
// plain QSqlQuery of the same rows and a plain QTreeWidget fill with the same
// texts, in the same run (goal: at most 1.5x).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_partnerlist
#include "BenchBackends.h"
#include "BenchPlainDb.h"
#include "BenchCompare.h"
#include "Recordset.h"
#include "TransactionScope.h"
#include "cConditions.h"
#include "clsDB.h"
#include "modPartners.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modEnvironment.h"
#include "windows/frmBParList.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using testdb::Backend;

namespace {

// Serves both as the number of rows inserted and as the count each side must reach, so changing it
// rescales the data and the checks together.
constexpr int Customers = 10000;

// Members are destroyed in reverse order: the list window goes first, while the application it was
// built on still exists, and the test database goes last.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
    std::unique_ptr<frmBParList> list;
};

BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [b](BenchDb& d) {
        clsDB& db = d.db->DB();
        {
            // One transaction spans all the inserts, so the database does not commit 10,000 times.
            // It ends before the second connection is opened below, which could not count on
            // seeing uncommitted rows.
            TransactionScope tx(db);
            // Row 1 gets CL1, IT00000000001, house number 1 and PRIVF 1; row 200 gets house number
            // 0 and PRIVF 0. BPSID is left to the database.
            for (int i = 1; i <= Customers; ++i)
                db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPTYP, NAME1, FNKEY, CITYN, ADDR1, CIVNR, REGID, ZIPCD, "
                                       "TELP1, IVACD, FISCD, EMAIL, PRIVF) VALUES ('C', ?, ?, 'Milano', 'Via Roma', "
                                       "?, 'MI', '20100', '02 123456', ?, ?, 'info@esempio.it', ?)"),
                        {QStringLiteral("Cliente %1").arg(i), QStringLiteral("CL%1").arg(i), QString::number(i % 200),
                         QStringLiteral("IT%1").arg(i, 11, 10, QLatin1Char('0')),
                         QStringLiteral("CF%1").arg(i, 14, 10, QLatin1Char('0')), i % 2});
            tx.Commit();
        }
        // The user's settings, as the program has them after the login.
        d.app->Setting().Load();
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
        modItems::Attach(*d.app);
        modPartners::Attach(*d.app);
        d.list = std::make_unique<frmBParList>(*d.app);
        // Qt keeps connections by name and a second one under the same name replaces the first, so
        // each backend has its own.
        const QString name = b == Backend::SQLite ? QStringLiteral("bench_bp_sqlite") : QStringLiteral("bench_bp_maria");
        d.plain = bench::PlainConnection(*d.db, name);
    });
}

// The same rows through Qt alone, into a plain tree with the same texts.
int PlainOnce(QSqlDatabase& db, QTreeWidget& tree)
{
    QSqlQuery q(db);
    // Must be set before the query runs; it lets Qt drop rows already passed instead of caching
    // them.
    q.setForwardOnly(true);
    // The columns the list reads; every row is a customer (and SQLite alone
    // lacks the columns' collation).
    q.prepare(QStringLiteral("SELECT BPSID, BPTYP, NAME1, FNKEY, CITYN, ADDR1, CIVNR, REGID, ZIPCD, TELP1, IVACD, "
                             "FISCD, EMAIL, PRIVF FROM MBPS1"));
    // A failed query yields no rows, so the function returns 0 and the caller's count comparison
    // is false.
    q.exec();
    // Positions are looked up once here, which spares a search by name for every value of every
    // row.
    const QSqlRecord r = q.record();
    const int name = r.indexOf(QStringLiteral("NAME1")), key = r.indexOf(QStringLiteral("FNKEY")),
              city = r.indexOf(QStringLiteral("CITYN")), addr = r.indexOf(QStringLiteral("ADDR1")),
              civ = r.indexOf(QStringLiteral("CIVNR")), reg = r.indexOf(QStringLiteral("REGID")),
              zip = r.indexOf(QStringLiteral("ZIPCD")), tel = r.indexOf(QStringLiteral("TELP1")),
              iva = r.indexOf(QStringLiteral("IVACD")), fisc = r.indexOf(QStringLiteral("FISCD")),
              mail = r.indexOf(QStringLiteral("EMAIL")), id = r.indexOf(QStringLiteral("BPSID")),
              priv = r.indexOf(QStringLiteral("PRIVF"));
    // Deletes the items of the previous pass; without it the second pass would count 20,000.
    tree.clear();
    QList<QTreeWidgetItem*> items;
    while (q.next()) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, q.value(name).toString());
        // Eleven texts for columns 1 to 11, after the name in column 0. Row 1 shows "Via Roma 1"
        // and "Si", row 2 "Via Roma 2" and an empty last cell.
        const QString values[] = {q.value(key).toString(),  q.value(city).toString(),
                                  q.value(addr).toString() + u' ' + q.value(civ).toString(),
                                  q.value(reg).toString(),  q.value(zip).toString(), q.value(tel).toString(),
                                  q.value(iva).toString(),  q.value(fisc).toString(), q.value(mail).toString(),
                                  q.value(id).toString(),   q.value(priv).toInt() ? QStringLiteral("Si") : QString()};
        for (int c = 0; c < int(std::size(values)); ++c)
            item->setText(c + 1, values[c]);
        items << item;
    }
    // Adding the items in one call makes one insertion into the tree, which then owns them.
    tree.addTopLevelItems(items);
    return tree.topLevelItemCount();
}

void ListCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    QTreeWidget tree;
    // The name plus the eleven values of PlainOnce.
    tree.setColumnCount(12);
    bench::CompareAlternating(
        state, "plain_query_tree_ms", "partner_list_ms", [&] { return PlainOnce(d.plain, tree) == Customers; },
        [&] {
            cConditions cond;
            // Every inserted row has type C, so the condition drops none and both sides fill the
            // same number of rows.
            cond.Add(QStringLiteral("BPTYP"), QStringLiteral("C"), opEqual, relNone, QString(), QVariant(), true);
            d.list->LoadList(cond);
            return d.list->lvList->topLevelItemCount() == Customers;
        });
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir user;
    // Has to come before the fixture loads the settings, so that they are looked up in this
    // temporary folder.
    modEnvironment::SetUserDataFolder(user.path());
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first.
    // It replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    bench::RunOnBothBackends<BenchDb>(argc, argv, "PartnerListCompare", 5, ListCompare);
    return 0;
}

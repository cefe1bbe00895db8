// The bill-of-materials explosions, on SQLite and on a private MariaDB server,
// over a generated catalogue: 10,000 items in seven tiers (100 finished
// products, sub-assemblies shared between parents, SEQNR ties, customer
// material among the leaves), a stock row for every item.
// - One product whose multi-level explosion lists 1,700 lines over 6 levels:
//   GetMultiDBList and GetCompDBList (explode all), from the call to the
//   returned recordset, against one prepared QSqlQuery reading in one
//   statement the LPDISBAS rows of every distinct bill the explosion visits.
//   Goal: under 50 ms and at most 3x that read.
// - The whole catalogue: each product's multi-level list read on its own,
//   the compact lists of all the products from one read of the structure
//   (as the planning run reads it); against the sum of the per-product reads;
//   rows per second and the statements each explosion sent. Both lists of
//   each product read on their own are shown too.
// - The cycle check of a save near the top of the catalogue against one plain
//   read of the rows it walks. Goal: at most 3x.
// Run: build/bench/bench_bills (a MariaDB server is started for the run).
#include "BillCatalogue.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cBillService.h"
#include "cProdStock.h"
#include "modProduction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using testdb::Backend;

namespace {

using namespace bill_catalogue;

constexpr int Runs = 9;
// The catalogue's runs: each takes about a second.
constexpr int CatalogueRuns = 7;

// The median of the runs, in milliseconds.
double Median(const std::function<void()>& f, int runs = Runs) { return MedianMs(f, runs); }

// The distinct bills below item, found in memory from the explosion's rows.
QStringList VisitedBills(const QString& item, const BillRows& rows)
{
    QStringList bills{item};
    QSet<QString> seen{item};
    for (const BillRow& r : rows)
        if (r.subLev && !seen.contains(r.matSe)) {
            seen.insert(r.matSe);
            bills << r.matSe;
        }
    return bills;
}

// One statement reading every position of the bills, iterated.
int PlainRead(QSqlDatabase& db, const QString& table, const QString& columns, const QStringList& bills)
{
    QStringList marks;
    for (qsizetype i = 0; i < bills.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE TDBID = 'DB' AND MATID IN (%3)").arg(columns, table, marks.join(u',')));
    for (qsizetype i = 0; i < bills.size(); ++i)
        q.bindValue(int(i), bills[i]);
    if (!q.exec())
        std::abort();
    int n = 0;
    while (q.next())
        n += q.value(1).toString().isEmpty() ? 0 : 1;
    return n;
}

const QString Positions = QStringLiteral("MATID, MATSE, MAQTY, UMQTY, PTEXT, POSNR, SEQNR, MTEXT, TYPMID, STATE, TIPAP, SUPPID");

void Run(Backend b)
{
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    Catalogue c;
    Fill(c, b);
    c.app = bench::MakeApp(c.db->DB(), {}, nullptr, bench::Settings::NotLoaded);
    c.stock = std::make_unique<cProdStock>(*c.app);
    cBillService bills(c.db->DB());
    modProduction::WireAvailability(bills, *c.stock);

    // One product.
    const QString product = Code(0, 0);
    Quantity q = Quantity::FromInt(1);
    const BillRows rows = bills.MultiRows(product, q, QStringLiteral("DB"));
    int depth = 0;
    for (const BillRow& r : rows)
        depth = std::max(depth, r.level);
    const QStringList visited = VisitedBills(product, rows);
    auto plainProduct = [&] { PlainRead(c.plain, QStringLiteral("LPDISBAS"), Positions, visited); };
    const qint64 s0 = bills.Statements();
    const Alternated multi = MedianAlternating(plainProduct, [&] {
        Quantity one = Quantity::FromInt(1);
        bills.GetMultiDBList(product, one);
    }, Runs);
    const qint64 perMulti = (bills.Statements() - s0) / Runs;
    const Alternated compact = MedianAlternating(plainProduct, [&] {
        Quantity one = Quantity::FromInt(1);
        bills.GetCompDBList(product, one, QStringLiteral("DB"), true, true);
    }, Runs);
    const double typed = Median([&] {
        Quantity one = Quantity::FromInt(1);
        bills.MultiRows(product, one, QStringLiteral("DB"));
    });
    QStringList components;
    {
        QSet<QString> seen;
        for (const BillRow& r : rows)
            if (!seen.contains(r.matSe)) {
                seen.insert(r.matSe);
                components << r.matSe;
            }
    }
    const double stockReads = Median([&] { c.stock->GetDispoMatSet(components); });
    std::printf("%s: product %s, %zu lines over %d levels, %lld distinct bills, %lld statements per explosion\n", name,
                qPrintable(product), rows.size(), depth, qlonglong(visited.size()), qlonglong(perMulti));
    std::printf("%s: GetMultiDBList %.1f ms, GetCompDBList %.1f ms, plain read %.1f ms: %.2fx and %.2fx "
                "(goal under 50 ms and at most 3x); the typed multi-level rows alone %.1f ms, of which the "
                "availability of the %lld components %.1f ms\n",
                name, multi.subject, compact.subject, (multi.reference + compact.reference) / 2, multi.ratio, compact.ratio,
                typed, qlonglong(components.size()), stockReads);

    // The whole catalogue.
    std::vector<QStringList> perProduct;
    qint64 lines = 0;
    for (int i = 0; i < TierSize[0]; ++i) {
        Quantity one = Quantity::FromInt(1);
        const BillRows r = bills.MultiRows(Code(0, i), one, QStringLiteral("DB"));
        perProduct.push_back(VisitedBills(Code(0, i), r));
        lines += qint64(r.size());
    }
    // Every product exploded in turn: each multi-level list read on its own,
    // as the standard cost reads one product's structure; the compact lists
    // of all the products from one read of the structure, as the planning
    // run reads it for all the products it explodes (CompactRowsSet).
    QStringList products;
    for (int i = 0; i < TierSize[0]; ++i)
        products << Code(0, i);
    const std::vector<Quantity> ones(size_t(products.size()), Quantity::FromInt(1));
    auto plainAll = [&] {
        for (const QStringList& v : perProduct)
            PlainRead(c.plain, QStringLiteral("LPDISBAS"), Positions, v);
    };
    const qint64 s1 = bills.Statements();
    const Alternated all = MedianAlternating(plainAll, [&] {
        for (const QString& p : products) {
            Quantity one = Quantity::FromInt(1);
            bills.MultiRows(p, one, QStringLiteral("DB"));
        }
        bills.CompactRowsSet(products, ones, QStringLiteral("DB"), true);
    }, CatalogueRuns);
    const double perExplosion = double(bills.Statements() - s1) / (double(CatalogueRuns) * 2 * TierSize[0]);
    // Each product in turn, both lists read on their own (shown, no goal).
    const Alternated inTurn = MedianAlternating(plainAll, [&] {
        for (const QString& p : products) {
            Quantity one = Quantity::FromInt(1);
            bills.MultiRows(p, one, QStringLiteral("DB"));
            one = Quantity::FromInt(1);
            bills.CompactRows(p, one, QStringLiteral("DB"), true, true);
        }
    }, 3);
    std::printf("%s: catalogue (%d products, multi-level and compact) %.1f ms against %.1f ms of reads: %.2fx "
                "(goal at most 3x); %.0f multi-level rows/s; %.1f statements per explosion; both lists of each "
                "product read on their own %.1f ms: %.2fx\n",
                name, TierSize[0], all.subject, all.reference, all.ratio, double(lines) / (all.subject / 1000.0),
                perExplosion, inTurn.subject, inTurn.ratio);

    // The cycle check of a save of a sub-assembly near the top.
    clsDB& db = c.db->DB();
    const QString top = Code(1, 0);
    QStringList walked;
    {
        Quantity one = Quantity::FromInt(1);
        walked = VisitedBills(top, bills.MultiRows(top, one, QStringLiteral("DB")));
        // Its leaves are read too (they have no positions).
        for (const BillRow& r : bills.MultiRows(top, one, QStringLiteral("DB")))
            if (!r.subLev)
                walked << r.matSe;
        walked.removeDuplicates();
    }
    const Alternated check = MedianAlternating(
        [&] { PlainRead(c.plain, QStringLiteral("MDISB2"), QStringLiteral("MATID, MATSE"), walked); },
        [&] {
            TransactionScope t(db, TransactionScope::Immediate);
            if (!cBillService::StoredCycle(db, top, QStringLiteral("DB"), true).isEmpty())
                std::abort();
            t.Commit();
        },
        Runs);
    std::printf("%s: cycle check of %s over %lld bills %.1f ms against one read %.1f ms: %.2fx (goal at most 3x)\n",
                name, qPrintable(top), qlonglong(walked.size()), check.subject, check.reference, check.ratio);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        Run(b);
    return 0;
}

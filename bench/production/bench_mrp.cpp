// The planning run, on SQLite and on a private MariaDB server, over the bill
// benchmarks' generated catalogue (10,000 items over 6 levels, 100 finished
// products, shared sub-assemblies, stock for every item) with open documents:
// sales-order lines for the products and 500 spare parts, delivery notes made
// from some of them, purchase lines for 1,000 purchased components and
// production orders of both kinds for 200 sub-assemblies.
// - The full run, from Main_MRP("") to its commit, against one plain read of
//   its inputs (one prepared QSqlQuery per source, iterated). Goal: at most 3x.
// - Its rows and statements, and its write phase against a plain prepared
//   multi-row insert of the same rows in one transaction. Goal: at most 1.5x.
// - The run at 5,000 and at 10,000 items. Goal: a time ratio of at most 2.3.
// Run: build/bench/bench_mrp (a MariaDB server is started for the run).
#include "BenchReadRows.h"
#include "BillCatalogue.h"
#include "cBillService.h"
#include "cMrpRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace bill_catalogue;
using testdb::Backend;

namespace {

constexpr int Runs = 5;

QVariant Qty(int n) { return QVariant::fromValue(Quantity::FromInt(n)); }

// The open documents over the catalogue, deterministic.
void AddDocuments(clsDB& db)
{
    // The leaves are bought, apart from the customer material.
    db.Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'AQ' WHERE MATID LIKE 'T6-%' AND TIPAP <> 'CL'"));
    std::vector<QVariantList> sales, salesLines, notes, noteLines, buys, buyLines, orders, orderLines;
    int doc = 0;
    int number = 0;
    auto sale = [&](const QString& item, int qty, int delivered) {
        ++doc;
        sales.push_back({doc, ++number});
        salesLines.push_back({doc, item, Qty(qty), Qty(delivered)});
        if (delivered > 0) {
            // The delivery note made from it, not yet issued.
            notes.push_back({doc, number});
            noteLines.push_back({doc, item, Qty(delivered)});
        }
    };
    for (int i = 0; i < Size(0); ++i)
        sale(Code(0, i), 5 + i % 7, i % 4 == 0 ? 2 : 0);
    for (int i = 0; i < 500 / g_divisor; ++i)
        sale(Code(Tiers - 1, (i * 13) % Size(Tiers - 1)), 1 + i % 5, i % 10 == 0 ? 1 : 0);
    for (int i = 0; i < 1000 / g_divisor; ++i) {
        ++doc;
        buys.push_back({doc, i + 1});
        buyLines.push_back({doc, Code(Tiers - 1, (i * 7 + 3) % Size(Tiers - 1)), Qty(10 + i % 20)});
    }
    for (int i = 0; i < 200 / g_divisor; ++i) {
        ++doc;
        const QString item = Code(1 + i % 2, (i * 5) % Size(1 + i % 2));
        // Both kinds: without phases (a line) and with phases (the header).
        orders.push_back({doc, i + 1, i % 2 ? QVariant(1) : QVariant(), item, Qty(4 + i % 3)});
        if (i % 2 == 0)
            orderLines.push_back({doc, item, Qty(4 + i % 3)});
    }
    InsertMany(db, QStringLiteral("INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, CONDT) VALUES "),
               QStringLiteral("(?, 'ODV', 'OP', 2026, ?, '2026-06-01')"), sales);
    InsertMany(db, QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL, UMQTY) VALUES "),
               QStringLiteral("(?, 1, 'OP', ?, ?, ?, 'PZ')"), salesLines);
    InsertMany(db, QStringLiteral("INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, CONDT) VALUES "),
               QStringLiteral("(?, 'DDT', 'OP', 2026, ?, '2026-06-02')"), notes);
    InsertMany(db, QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY) VALUES "),
               QStringLiteral("(?, 1, 'OP', ?, ?, 'PZ')"), noteLines);
    InsertMany(db, QStringLiteral("INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE, CONDT) VALUES "),
               QStringLiteral("(?, 'ODA', 'OP', 2026, ?, 'ODA', '2026-06-03')"), buys);
    InsertMany(db, QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL, UMQTY) VALUES "),
               QStringLiteral("(?, 1, 'OP', ?, ?, 0, 'PZ')"), buyLines);
    InsertMany(db, QStringLiteral("INSERT INTO DODP1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, NEWOP, MATID, ORQTY, QTYUM, UMQTY, CONDT) VALUES "),
               QStringLiteral("(?, 'ODP', 'OP', 2026, ?, ?, ?, ?, 0, 'PZ', '2026-06-04')"), orders);
    InsertMany(db, QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, QTYUM, UMQTY) VALUES "),
               QStringLiteral("(?, 1, 'OP', ?, ?, 0, 'PZ')"), orderLines);
}

// Every selected value of every row, as a plain reader of the rows takes them.
qint64 Iterate(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql) || !q.exec())
        std::abort();
    return bench::ReadRows(q);
}

// One plain read of the run's inputs.
void PlainInputs(QSqlDatabase& db)
{
    static const char* const sources[] = {
        "SELECT MATID, TIPAP, QTYMIN FROM MMAT1",
        "SELECT MATID, QYTOT, TIPAP FROM L_MRP_TOTU_2",
        "SELECT MATID, QYTOT, TIPAP FROM L_MRP_TOTE_2",
        "SELECT MATID, QYRES, UMQTY, DOCTP, DOCID, DOCNR, DOCYE, POSID, DTDEL FROM L_MRP_ODV_1",
        "SELECT MATID, QYRES, UMQTY, DOCTP, DOCID, DOCNR, DOCYE, POSID, CONDT FROM L_MRP_ODP_1",
        "SELECT MATID, QYRES, UMQTY, DOCTP, DOCID, DOCNR, DOCYE, POSID, CONDT FROM L_MRP_DEL_1",
        "SELECT MATID, QYRES, UMQTY, DOCTP, DOCID, DOCNR, DOCYE, POSID, DTDEL FROM L_MRP_ODA_1",
        "SELECT MATID, SUM(FREQY) FROM STOCK GROUP BY MATID",
        "SELECT MATID, SUM(DISPO) FROM LDISPO GROUP BY MATID",
        "SELECT MATID, DBQTY FROM LHDISBAS WHERE TDBID = 'DB'",
        "SELECT MATID, MATSE, MAQTY, UMQTY, PTEXT, POSNR, SEQNR, MTEXT, TYPMID, STATE, TIPAP, SUPPID FROM LPDISBAS "
        "WHERE TDBID = 'DB'",
    };
    for (const char* s : sources)
        Iterate(db, QString::fromLatin1(s));
}

// The rows of a run written again by plain prepared multi-row inserts in one transaction.
double PlainWrite(clsDB& db, qint32 mrpId)
{
    std::vector<QVariantList> results, details;
    db.ReadRows(QStringLiteral("SELECT MSIGN, MATID, QTYST, TIPAP, QTYUM, QTYEM, QTYSC, PNOTE FROM DMRP2 WHERE MRPID = ?"),
                {mrpId}, [&](const QVariantList& v) { results.push_back(v); });
    db.ReadRows(QStringLiteral("SELECT MATID, MSIGN, COUNT, QTYFB, UMQTY, DOCTP, DOCID, NDOC, DTDOC, DNOTE FROM DMRP3 "
                               "WHERE MRPID = ?"),
                {mrpId}, [&](const QVariantList& v) { details.push_back(v); });
    const qint32 copy = mrpId + 100000;
    QElapsedTimer t;
    t.start();
    auto insert = [&](const QString& head, int columns, const std::vector<QVariantList>& rows, int chunk) {
        QStringList one;
        for (int i = 0; i <= columns; ++i)
            one << QStringLiteral("?");
        const QString row = u'(' + one.join(u',') + u')';
        for (size_t at = 0; at < rows.size(); at += size_t(chunk)) {
            QStringList marks;
            QVariantList params;
            for (size_t i = at; i < std::min(rows.size(), at + size_t(chunk)); ++i) {
                marks << row;
                params << copy;
                params += rows[i];
            }
            db.Exec(head + marks.join(u','), params);
        }
    };
    {
        TransactionScope scope(db, TransactionScope::Immediate);
        insert(QStringLiteral("INSERT INTO DMRP2 (MRPID, MSIGN, MATID, QTYST, TIPAP, QTYUM, QTYEM, QTYSC, PNOTE) VALUES "),
               8, results, 100);
        insert(QStringLiteral("INSERT INTO DMRP3 (MRPID, MATID, MSIGN, COUNT, QTYFB, UMQTY, DOCTP, DOCID, NDOC, DTDOC, "
                              "DNOTE) VALUES "),
               10, details, 80);
        scope.Commit();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    db.Exec(QStringLiteral("DELETE FROM DMRP2 WHERE MRPID = ?"), {copy});
    db.Exec(QStringLiteral("DELETE FROM DMRP3 WHERE MRPID = ?"), {copy});
    return ms;
}

struct Figures
{
    double run = 0;
};

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Figures Measure(Backend b, int divisor)
{
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    Catalogue c;
    Fill(c, b, divisor);
    clsDB& db = c.db->DB();
    AddDocuments(db);
    c.app = bench::MakeApp(db, {}, nullptr, bench::Settings::NotLoaded);
    c.stock = std::make_unique<cProdStock>(*c.app);
    cMrpRun run(db);
    qint32 last = 0;
    c.stock->mrpHooks().Run = [&](const QString& material) { last = run.Run(material); };

    if (!c.stock->Main_MRP(QString())) // warm
        std::abort();
    PlainInputs(c.plain);
    // The run and its references in turn, so that a change of the machine's
    // load meets both; the goals are on the median of the ratios.
    std::vector<double> runs, plains, ratios, writes, plainWrites, writeRatios;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!c.stock->Main_MRP(QString()))
            std::abort();
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        writes.push_back(run.WriteMs());
        t.restart();
        PlainInputs(c.plain);
        plains.push_back(double(t.nsecsElapsed()) / 1e6);
        plainWrites.push_back(PlainWrite(db, last));
        ratios.push_back(runs.back() / plains.back());
        writeRatios.push_back(writes.back() / plainWrites.back());
    }
    Figures f;
    f.run = MedianOf(runs);
    int items = 0;
    for (int t = 0; t < Tiers; ++t)
        items += Size(t);
    std::printf("%s, %d items: full run %.1f ms against one plain read of its inputs %.1f ms: %.2fx (goal at most 3x)\n",
                name, items, f.run, MedianOf(plains), MedianOf(ratios));
    std::printf("%s, %d items: %lld rows written, %lld statements; write phase %.1f ms against a plain multi-row "
                "insert %.1f ms: %.2fx (goal at most 1.5x)\n",
                name, items, qlonglong(run.RowsWritten()), qlonglong(run.Statements()), MedianOf(writes),
                MedianOf(plainWrites), MedianOf(writeRatios));
    std::fflush(stdout);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const Figures half = Measure(b, 2);
        const Figures whole = Measure(b, 1);
        std::printf("%s: the run at 10,000 items against 5,000: %.2fx (goal at most 2.3)\n",
                    b == Backend::SQLite ? "SQLite" : "MariaDB", whole.run / half.run);
    }
    return 0;
}

// The invoices' figures, on SQLite and on a private MariaDB server, in the same run:
//  - SaveInvoice: a 1,000-line invoice over five VAT codes saved through the
//    invoice writer (one unit: header, terms, positions) against plain
//    prepared single-row inserts of the same rows in one transaction (goal: at most 3x);
//  - OpenInvoice: the same invoice read back into the model against plain
//    prepared reads of the same rows (goal: at most 3x);
//  - FillGrid: the invoice window's position grid filled with the 1,000 rows,
//    offscreen (no goal).
// Run: build/bench/bench_invoice (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cDocInvoice.h"
#include "cInvoiceStore.h"
#include "controls/cGrid.h"
#include "windows/frmFatDoc.h"

#include <QApplication>
#include <QElapsedTimer>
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

constexpr int Lines = 1000;
const char* const Codes[] = {"22", "10", "4", "5", "0"};

InvoiceDoc Invoice()
{
    InvoiceDoc d;
    d.header.docType = QStringLiteral("FAT");
    d.header.fType = QStringLiteral("C");
    d.header.cType = QStringLiteral("N");
    d.header.partner = 1;
    d.header.docDate = d.header.invoiceDate = QDate(2026, 5, 12);
    d.header.text = QStringLiteral("Fattura di prova");
    d.header.payment = 4;
    for (int i = 0; i < Lines; ++i) {
        InvoicePosition p;
        p.item = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
        p.itemText = QStringLiteral("Articolo di prova %1").arg(i);
        p.qty = *Quantity::Parse(QStringLiteral("3.5"));
        p.unit = QStringLiteral("PZ");
        p.netPrice = *Currency::Parse(QStringLiteral("12.34"));
        p.listPrice = *Currency::Parse(QStringLiteral("13"));
        p.discount = Rate::FromInt(5);
        p.list = QStringLiteral("L1");
        p.vatCode = QLatin1String(Codes[i % 5]);
        p.net = *Currency::Parse(QStringLiteral("41.0305"));
        p.vat = *Currency::Parse(QStringLiteral("9.0267"));
        p.total = p.net + p.vat;
        InvoiceData::Append(d, p);
    }
    return d;
}

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    QSqlDatabase plain;
    InvoiceDoc doc;
    qint32 stored = 0;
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
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        d.db->DB().SetAuditUser(QStringLiteral("vendite"));
        d.plain = bench::PlainConnection(*d.db, QStringLiteral("plain_invoice_%1").arg(int(b)));
        // The invoice key holds a text column: SQLite needs its collation to keep it.
        if (b == Backend::SQLite && !SqliteCollation::Register(d.plain))
            std::abort();
        d.doc = Invoice();
        d.stored = cInvoiceStore(d.db->DB()).SaveNew(d.doc).docid;
    }
    return d;
}

bool PlainSave(BenchDb& d)
{
    QSqlDatabase& p = d.plain;
    const QDate day(2026, 5, 12);
    const QDateTime now = QDateTime::currentDateTime();
    if (!p.transaction())
        return false;
    QSqlQuery q(p);
    bool ok = q.prepare(QStringLiteral(
        "INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, ORDDT, CONDT, REQDT, ORDNR, RFTYP, "
        "RFDOC, NETVL, IVAVL, TOTVL, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v : QVariantList{QStringLiteral("FAT"), QStringLiteral("OP"), QStringLiteral("C"), QStringLiteral("N"),
                                          2026, 1, QStringLiteral("Fattura di prova"), day, day, QVariant(), QVariant(),
                                          QVariant(), QVariant(), QStringLiteral("41030.0000"), QStringLiteral("9030.0000"),
                                          QStringLiteral("50060.0000"), QStringLiteral("vendite"), now})
        q.addBindValue(v);
    ok = ok && q.exec();
    const int doc = q.lastInsertId().toInt();
    QSqlQuery t(p);
    ok = ok && t.prepare(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID, BNKID) VALUES (?, ?, ?)"));
    t.addBindValue(doc);
    t.addBindValue(4);
    t.addBindValue(QVariant());
    ok = ok && t.exec();
    QSqlQuery l(p);
    ok = ok && l.prepare(QStringLiteral(
                   "INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, LISID, LISPR, NETPR, SCOPR, "
                   "IVAID, NETVL, IVAVL, TOTVL, POSRF, RFTYP, RFDOC, USRADD, DTADD) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; ok && i < Lines; ++i) {
        for (const QVariant& v :
             QVariantList{doc, i + 1, QVariant(), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("Articolo di prova %1").arg(i), QStringLiteral("3.500000"), QStringLiteral("PZ"),
                          QVariant(), QStringLiteral("L1"), QStringLiteral("13.0000"), QStringLiteral("12.3400"),
                          QStringLiteral("5.0000"), QLatin1String(Codes[i % 5]), QStringLiteral("41.0305"),
                          QStringLiteral("9.0267"), QStringLiteral("50.0572"), QVariant(), QVariant(), QVariant(),
                          QStringLiteral("vendite"), now})
            l.addBindValue(v);
        ok = l.exec();
    }
    if (!ok) {
        for (const QSqlQuery* s : {&q, &t, &l})
            if (s->lastError().isValid())
                qWarning("plain save: %s", qPrintable(s->lastError().text()));
        p.rollback();
        return false;
    }
    return p.commit();
}

void SaveInvoice(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_ms", "store_ms", [&] { return PlainSave(d); },
        [&] { return cInvoiceStore(d.db->DB()).SaveNew(d.doc).docid > 0; });
}

bool PlainRead(BenchDb& d)
{
    int values = 0;
    for (const char* sql : {"SELECT * FROM DFAT1 WHERE DOCID = ?", "SELECT * FROM DFAT3 WHERE DOCID = ?",
                            "SELECT * FROM DFAT2 WHERE DOCID = ? ORDER BY POSID",
                            "SELECT * FROM DFAT4 WHERE DOCID = ? ORDER BY RECID"}) {
        QSqlQuery q(d.plain);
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
    return values > Lines;
}

void OpenInvoice(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_ms", "store_ms", [&] { return PlainRead(d); },
        [&] { return cInvoiceStore(d.db->DB()).Load(d.stored).positions.size() == Lines; });
}

void FillGrid(benchmark::State& state)
{
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    cDocInvoice doc(app);
    doc.Model() = Invoice();
    frmFatDoc w(app);
    w.InitForm(&doc);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.ShowPositions();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (w.grdDet->Rows() != Lines)
            state.SkipWithError("wrong rows");
    }
    state.counters["grid_ms"] = bench::Median(ms);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("SaveInvoice/" + name).c_str(), SaveInvoice, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("OpenInvoice/" + name).c_str(), OpenInvoice, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    benchmark::RegisterBenchmark("FillGrid", FillGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [b, d] : Dbs()) {
        const QString name = d.plain.connectionName();
        d.plain.close();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        d.db.reset();
    }
    return 0;
}

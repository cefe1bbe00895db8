// The invoices' figures, on SQLite and on a private MariaDB server, in the same run:
//  - SaveInvoice: a 1,000-line invoice over five VAT codes saved through the
//    invoice writer (one unit: header, terms, positions) against plain
//    prepared single-row inserts of the same rows in one transaction (goal: at most 3x);
//  - OpenInvoice: the same invoice read back into the model against plain
//    prepared reads of the same rows (goal: at most 3x);
//  - UpdateOneRow, UpdateEveryRow: the stored invoice saved again through the
//    writer, one row changed or every row, with its check that the stored
//    invoice is still what the window loaded (the header locked and compared,
//    the rows it rewrites read and compared, the sums kept as the rows' sums)
//    and the loaded image kept, against the statements the writer ran before
//    it checked anything, on an invoice of their own (goal: at most 1.1x);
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
#include "RetryingUnit.h"
#include "Variant.h"
#include "modEnvironment.h"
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

// The save of a stored invoice as the writer made it before it checked
// anything: the header with the model's sums, the terms, the rows by flag
// (each raising its stamp as the writer does, so that the triggers, which
// act on the statements of other writers, add nothing here).
void PreviousUpdate(clsDB& db, qint32 docid, const InvoiceDoc& doc)
{
    const InvoiceHeader& h = doc.header;
    const InvoiceTotals t = InvoiceData::Totals(doc.positions);
    auto text = [](const QString& v) { return v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v); };
    auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
    RetryingUnit::Run(db, [&] {
        if (db.Exec(QStringLiteral("UPDATE DFAT1 SET HTEXT = ?, BPSID = ?, ORDDT = ?, CONDT = ?, ORDNR = ?, NETVL = ?, "
                                   "IVAVL = ?, TOTVL = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?"),
                    {text(h.text), h.partner, date(h.docDate), date(h.invoiceDate), text(h.reference),
                     QVariant::fromValue(t.net), QVariant::fromValue(t.vat), QVariant::fromValue(t.total),
                     db.AuditUser(), DbDateTime(modEnvironment::Now()), docid})
            == 0)
            std::abort();
        const QVariantList terms{h.payment.value_or(0), h.bank.value_or(0), docid};
        if (db.Exec(QStringLiteral("UPDATE DFAT3 SET PAYID = ?, BNKID = ?, CHGNR = CHGNR + 1 WHERE DOCID = ?"), terms) == 0)
            db.Exec(QStringLiteral("INSERT INTO DFAT3 (PAYID, BNKID, DOCID) VALUES (?, ?, ?)"), terms);
        const QDateTime now = DbDateTime(modEnvironment::Now());
        for (const InvoicePosition& p : doc.positions) {
            if (p.flag != QLatin1String("U"))
                continue;
            if (db.Exec(QStringLiteral("UPDATE DFAT2 SET POSST = ?, MATID = ?, MATXT = ?, ORQTY = ?, UMQTY = ?, PTEXT = ?, "
                                       "LISID = ?, LISPR = ?, NETPR = ?, SCOPR = ?, IVAID = ?, NETVL = ?, IVAVL = ?, "
                                       "TOTVL = ?, USRMOD = ?, DTMOD = ?, CHGNR = CHGNR + 1 WHERE DOCID = ? AND POSID = ?"),
                        {text(p.state), text(p.item.trimmed()), text(p.itemText), QVariant::fromValue(p.qty),
                         text(p.unit.trimmed()), text(p.note), text(p.list.trimmed()), QVariant::fromValue(p.listPrice),
                         QVariant::fromValue(p.netPrice), QVariant::fromValue(p.discount), text(p.vatCode.trimmed()),
                         QVariant::fromValue(p.net), QVariant::fromValue(p.vat), QVariant::fromValue(p.total),
                         db.AuditUser(), now, docid, p.posid})
                == 0)
                std::abort();
        }
    });
}

// Two stored invoices of 1,000 lines, one for each save, and the window's
// model of each with the image the guarded one keeps.
struct UpdateDb
{
    qint32 guarded = 0, previous = 0;
    InvoiceDoc model, loaded, previousModel;
    int round = 0;
};

std::map<Backend, UpdateDb>& Updates()
{
    static std::map<Backend, UpdateDb> u;
    return u;
}

// The rows of the round changed as the position dialog changes them.
void Change(InvoiceDoc& doc, bool everyRow, int round)
{
    const Currency net = *Currency::Parse(round % 2 ? QStringLiteral("42.0305") : QStringLiteral("41.0305"));
    const Quantity qty = *Quantity::Parse(round % 2 ? QStringLiteral("3.6") : QStringLiteral("3.5"));
    for (int i = everyRow ? 0 : Lines / 2; i < (everyRow ? Lines : Lines / 2 + 1); ++i) {
        InvoicePosition& p = doc.positions[i];
        p.qty = qty;
        p.net = net;
        p.total = p.net + p.vat;
        InvoiceData::MarkChanged(p);
    }
}

void UpdateInvoice(benchmark::State& state, Backend b, bool everyRow)
{
    BenchDb& d = Get(b);
    clsDB& db = d.db->DB();
    UpdateDb& u = Updates()[b];
    if (u.guarded == 0) {
        cInvoiceStore store(db);
        u.guarded = store.SaveNew(Invoice()).docid;
        u.previous = store.SaveNew(Invoice()).docid;
        u.model = u.loaded = store.Load(u.guarded);
        u.previousModel = store.Load(u.previous);
    }
    bench::CompareAlternating(
        state, "previous_ms", "checked_ms",
        [&] {
            Change(u.previousModel, everyRow, u.round);
            PreviousUpdate(db, u.previous, u.previousModel);
            for (InvoicePosition& p : u.previousModel.positions)
                p.flag.clear();
            return true;
        },
        [&] {
            Change(u.model, everyRow, u.round);
            const cInvoiceStore::Saved s = cInvoiceStore(db).Update(u.guarded, u.model, u.loaded);
            cInvoiceStore::Keep(u.loaded, u.model, s);
            cInvoiceStore::Apply(u.model, s);
            ++u.round;
            return !s.others;
        });
    // Once, outside the timing: the stored header holds the sums of the rows
    // the window shows.
    const Currency stored =
        db.GetFieldVal(QStringLiteral("DFAT1"), QStringLiteral("TOTVL"), QStringLiteral("DOCID = ?"), {}, {u.guarded})
            .value<Currency>();
    const Currency shown = InvoiceData::Totals(u.model.positions).total;
    if (stored != shown || u.model.header.total != shown)
        state.SkipWithError("the header's total is not the rows' sum");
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
        benchmark::RegisterBenchmark(("UpdateOneRow/" + name).c_str(), UpdateInvoice, b, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(60);
        benchmark::RegisterBenchmark(("UpdateEveryRow/" + name).c_str(), UpdateInvoice, b, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    benchmark::RegisterBenchmark("FillGrid", FillGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Updates().clear();
    for (auto& [b, d] : Dbs()) {
        const QString name = d.plain.connectionName();
        d.plain.close();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        d.db.reset();
    }
    return 0;
}

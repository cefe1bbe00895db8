// The cost of a document number against the size of its year, on SQLite and
// on a private MariaDB server, in the same run: 100 sales orders saved
// through the order store, 100 delivery notes saved through the note store
// and 100 invoices posted as the posting command runs it without its window
// (the number shown first, the date check, then the posting's unit with a
// stand-in for accounting that writes nothing), each into a year that holds
// no document of its kind and then one that holds 60,000 (rows inserted
// directly, in a database of its own). The reference: the same statements by
// plain prepared queries (the series' row taken, its highest read through its
// key, and the rows written), one transaction per document. Goal: each
// kind's 60,000 case within 1.3 times its empty case ("growth"; the
// reference's own as "plain_growth"). On MariaDB the run first shows the plan
// of the series' reads and the rows each statement of one document examined.
// Both connections read committed rows, as the program's sessions do.
// Run: build/bench/bench_numbering (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cDeliveryNote.h"
#include "cDeliveryStore.h"
#include "cDocInvoice.h"
#include "cDocNumbering.h"
#include "cOrderStore.h"
#include "cSalesDelivery.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modSales.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testdb::Backend;

namespace {

constexpr int Docs = 100;
constexpr int Filled = 60000;
constexpr int Year = 2026;

enum Kind { Orders, Notes, Invoices };
const char* const KindName[] = {"Orders", "Notes", "Invoices"};

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
    std::map<Kind, int> filled;
    // The invoices not yet posted: the program's and the reference's.
    std::vector<qint32> invoices, plainInvoices;
};

// One company database per backend and size of year.
std::map<std::pair<Backend, int>, BenchDb>& Dbs()
{
    static std::map<std::pair<Backend, int>, BenchDb> dbs;
    return dbs;
}

bool IsMaria(const BenchDb& d) { return d.db->GetBackend() == Backend::MariaDB; }

bool Exec(QSqlDatabase& p, const QString& sql, const QVariantList& values = {}, QVariant* first = nullptr,
          QVariant* id = nullptr)
{
    QSqlQuery q(p);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    if (first)
        *first = q.next() ? q.value(0) : QVariant();
    if (id)
        *id = q.lastInsertId();
    return true;
}

// 1..n from a table of digits, for filling a year directly.
QString Numbers(int n)
{
    return QStringLiteral("(SELECT a.D + 10 * b.D + 100 * c.D + 1000 * d.D + 10000 * e.D + 1 AS N FROM TDIGIT a, TDIGIT b, "
                          "TDIGIT c, TDIGIT d, TDIGIT e) x WHERE N <= %1")
        .arg(n);
}

bool Prepare(BenchDb& d, Kind kind, int n);
QVariantList SeriesOf(Kind kind);

// The database of b whose year holds filled documents of each kind.
BenchDb& Get(Backend b, int filled)
{
    BenchDb& d = Dbs()[{b, filled}];
    if (d.db)
        return d;
    d.db = std::make_unique<testdb::TestDatabase>(b);
    if (!d.db->ApplyShippedSchema().ok)
        std::abort();
    d.db->DB().SetAuditUser(QStringLiteral("vendite"));
    d.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    d.app->SetDB(&d.db->DB());
    modBase::Attach(*d.app);
    modDocs::Attach(*d.app);
    modSales::Attach(*d.app);
    cSalesDelivery::Hooks& h = d.app->SD()->hooks();
    h.PrepareInvoicePosting = [](const QString&, qint32 docid, const InvoiceDoc*) { return std::make_shared<int>(docid); };
    h.WriteInvoicePosting = [](const QString&, qint32, const std::shared_ptr<void>&) {};
    d.plain = bench::PlainConnection(*d.db, QStringLiteral("plain_numbering_%1_%2").arg(int(b)).arg(filled));
    if (b == Backend::SQLite && !SqliteCollation::Register(d.plain))
        std::abort();
    QSqlDatabase& p = d.plain;
    bool ok = (b == Backend::SQLite || Exec(p, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")))
              && Exec(p, QStringLiteral("CREATE TABLE TDIGIT (D INTEGER NOT NULL)"))
              && Exec(p, QStringLiteral("INSERT INTO TDIGIT (D) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"))
              && Exec(p, QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, VALEN, BPDEF) VALUES (1, 'C', 'Alfa', 0, 0)"));
    // The invoices to post: drafts of the year, not numbered.
    for (std::vector<qint32>* set : {&d.invoices, &d.plainInvoices})
        for (int i = 0; ok && i < Docs; ++i) {
            QVariant id;
            ok = Exec(p,
                      QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, CONDT) "
                                     "VALUES ('FAT', 'OP', 'C', 'N', ?, 0, 1, 'Fattura', '2026-05-12')"),
                      {Year}, nullptr, &id);
            set->push_back(id.toInt());
        }
    for (Kind k : {Orders, Notes, Invoices})
        ok = ok && Prepare(d, k, filled) && Exec(p, QStringLiteral("INSERT INTO BSERL (SRTAB, SRKEY) VALUES (?, ?)"), SeriesOf(k));
    if (!ok)
        std::abort();
    return d;
}

// The year holds n documents of kind, numbered 1..n, and nothing the runs added.
bool Prepare(BenchDb& d, Kind kind, int n)
{
    QSqlDatabase& p = d.plain;
    bool ok = p.transaction();
    const QVariantList above{Year, n};
    switch (kind) {
    case Orders:
        ok = ok
             && Exec(p, QStringLiteral("DELETE FROM DODV3 WHERE DOCID IN (SELECT DOCID FROM DODV1 WHERE DOCYE = ? AND DOCNR > ?)"),
                     above)
             && Exec(p, QStringLiteral("DELETE FROM DODV1 WHERE DOCYE = ? AND DOCNR > ?"), above);
        if (ok && d.filled[kind] < n)
            ok = Exec(p, QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, HTEXT) SELECT 'ODV', "
                                        "'CL', %1, N, 1, '2026-01-02', 'Ordine' FROM ")
                             .arg(Year)
                             + Numbers(n));
        break;
    case Notes:
        ok = ok
             && Exec(p, QStringLiteral("DELETE FROM DDEL3 WHERE DOCID IN (SELECT DOCID FROM DDEL1 WHERE DOCYE = ? AND DOCNR > ?)"),
                     above)
             && Exec(p, QStringLiteral("DELETE FROM DDEL1 WHERE DOCYE = ? AND DOCNR > ?"), above);
        if (ok && d.filled[kind] < n)
            ok = Exec(p, QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, HTEXT) SELECT 'CON', "
                                        "'CL', %1, N, 1, '2026-01-02', 'Consegna' FROM ")
                             .arg(Year)
                             + Numbers(n));
        break;
    case Invoices:
        ok = ok
             && Exec(p, QStringLiteral("UPDATE DFAT1 SET DOCNR = 0, DOCST = 'OP' WHERE DOCYE = ? AND DOCNR > ? AND HTEXT = 'Fattura'"),
                     above)
             && Exec(p, QStringLiteral("DELETE FROM DFAT1 WHERE DOCYE = ? AND DOCNR > ? AND HTEXT = 'Chiusa'"), above);
        if (ok && d.filled[kind] < n)
            ok = Exec(p, QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, CONDT) "
                                        "SELECT 'FAT', 'CL', 'C', 'N', %1, N, 1, 'Chiusa', '2026-01-02' FROM ")
                             .arg(Year)
                             + Numbers(n));
        break;
    }
    const bool grown = d.filled[kind] < n;
    d.filled[kind] = n;
    if (!ok) {
        p.rollback();
        return false;
    }
    return p.commit() && (!grown || !IsMaria(d) || Exec(p, QStringLiteral("ANALYZE TABLE DODV1, DDEL1, DFAT1")));
}

// The series' row of BSERL, taken as the program takes it once the row exists.
QString PlainSeriesLock(const BenchDb& d)
{
    return IsMaria(d) ? QStringLiteral("SELECT SRTAB FROM BSERL WHERE SRTAB = ? AND SRKEY = ? FOR UPDATE")
                      : QStringLiteral("INSERT OR IGNORE INTO BSERL (SRTAB, SRKEY) VALUES (?, ?)");
}

QVariantList SeriesOf(Kind kind)
{
    switch (kind) {
    case Orders:
        return {QStringLiteral("DODV1"), QString::number(Year)};
    case Notes:
        return {QStringLiteral("DDEL1"), QString::number(Year)};
    case Invoices:
        break;
    }
    return {QStringLiteral("DFAT1"), QStringLiteral("C/%1").arg(Year)};
}

// The series' highest, read as the program reads it (through its key); 0
// when the series is empty.
QString PlainHighest(const BenchDb& d, Kind kind)
{
    const bool maria = IsMaria(d);
    QString sql;
    switch (kind) {
    case Orders:
        sql = QStringLiteral("SELECT DOCNR FROM DODV1 WHERE DOCYE = ? AND DOCNR > 0 ORDER BY DOCNR DESC");
        break;
    case Notes:
        sql = QStringLiteral("SELECT DOCNR FROM DDEL1 WHERE DOCYE = ? AND DOCNR > 0 ORDER BY DOCNR DESC");
        break;
    case Invoices:
        sql = maria ? QStringLiteral("SELECT DOCNRQ FROM DFAT1 WHERE FTYPE = 'C' AND DOCYE = ? AND DOCNRQ > 0 ORDER BY DOCNRQ DESC")
                    : QStringLiteral("SELECT DOCNR FROM DFAT1 WHERE FTYPE = 'C' AND DOCYE = ? AND DOCNR <> 0 AND DOCNR > 0 "
                                     "ORDER BY DOCNR DESC");
        break;
    }
    return sql + QStringLiteral(" LIMIT 1");
}

const QString DateCheck = QStringLiteral(
    "SELECT CONDT FROM DFAT1 WHERE FTYPE = 'C' AND DOCYE = ? AND DOCST = 'CL' AND CONDT > ? AND DOCNR > 0 AND DOCNR < ? "
    "ORDER BY CONDT DESC LIMIT 1");

bool PlainDocs(BenchDb& d, Kind kind)
{
    QSqlDatabase& p = d.plain;
    const QDate day(2026, 5, 12);
    const QDateTime now = QDateTime::currentDateTime();
    const QString highest = PlainHighest(d, kind), lock = PlainSeriesLock(d);
    for (int i = 0; i < Docs; ++i) {
        QVariant top, id;
        bool ok = true;
        if (kind == Invoices) {
            // The number shown and the date check, before the unit.
            ok = Exec(p, highest, {Year}, &top) && Exec(p, DateCheck, {Year, day, top.toInt() + 1}, &id);
        }
        ok = ok && p.transaction();
        if (ok && kind == Invoices)
            ok = Exec(p, QStringLiteral("SELECT DOCNR, DOCYE, FTYPE, CONDT FROM DFAT1 WHERE DOCID = ?"),
                      {d.plainInvoices[size_t(i)]}, &top);
        ok = ok && Exec(p, lock, SeriesOf(kind)) && Exec(p, highest, {Year}, &top);
        const int number = top.toInt() + 1;
        switch (kind) {
        case Orders:
            ok = ok
                 && Exec(p,
                         QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, BPSID, ORDDT, CONDT, REQDT, "
                                        "PRIID, ORDGO, USRADD, DTADD) VALUES ('ODV', 'OP', ?, ?, 'Ordine', 1, ?, ?, ?, 0, 0, "
                                        "'vendite', ?)"),
                         {Year, number, day, day, day, now}, nullptr, &id)
                 && Exec(p, QStringLiteral("INSERT INTO DODV3 (DOCID, PAYID, TYDID) VALUES (?, 4, 1)"), {id});
            break;
        case Notes:
            ok = ok
                 && Exec(p,
                         QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, BPSID, ORDDT, RFTYP, RFDOC, "
                                        "USRADD, DTADD) VALUES ('CON', 'OP', ?, ?, 'Consegna', 1, ?, '', 0, 'vendite', ?)"),
                         {Year, number, day, now}, nullptr, &id)
                 && Exec(p, QStringLiteral("INSERT INTO DDEL3 (DOCID, PAYID) VALUES (?, 4)"), {id});
            break;
        case Invoices: {
            const qint32 docid = d.plainInvoices[size_t(i)];
            ok = ok
                 && Exec(p, QStringLiteral("UPDATE DFAT1 SET DOCNR = ?, DOCYE = ? WHERE DOCID = ? AND DOCNR = 0"),
                         {number, Year, docid})
                 && Exec(p, DateCheck, {Year, day, number}, &top)
                 && Exec(p, QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL' WHERE DOCID = ? AND DOCST = 'OP'"), {docid});
            break;
        }
        }
        if (!ok || !p.commit()) {
            p.rollback();
            return false;
        }
    }
    return true;
}

bool ProgramDocs(BenchDb& d, Kind kind, int docs)
{
    clsDB& db = *d.app->DB();
    for (int i = 0; i < docs; ++i) {
        switch (kind) {
        case Orders: {
            OrderInput in;
            in.header.docType = QStringLiteral("ODV");
            in.header.state = QStringLiteral("OP");
            in.header.customer = QStringLiteral("1");
            in.header.orderDate = in.header.deliveryDate = in.header.requestedDate = QStringLiteral("12/05/2026");
            in.header.text = QStringLiteral("Ordine");
            in.terms.payment = QStringLiteral("4");
            in.terms.reason = QStringLiteral("1");
            if (cOrderStore(db).SaveNew(in).number <= 0)
                return false;
            break;
        }
        case Notes: {
            cDeliveryNote note;
            note.header.docType = QStringLiteral("CON");
            note.header.partner = 1;
            note.header.orderDate = QDate(2026, 5, 12);
            note.header.text = QStringLiteral("Consegna");
            note.terms.payment = 4;
            if (cDeliveryStore(db).Save(note).number <= 0)
                return false;
            break;
        }
        case Invoices: {
            const qint32 docid = d.invoices[size_t(i)];
            const QDate day(2026, 5, 12);
            const QString cls = QStringLiteral("C");
            const qint32 shown = cDocNumbering::Peek(db, Year, cDocNumbering::kInvoice, cls);
            if (!cDocInvoice::DateOrderRefusal(db, cls, Year, shown, day).isEmpty())
                return false;
            if (cDocInvoice::PostInvoice(*d.app, docid, cls, 0, std::make_shared<int>(docid)).number <= 0)
                return false;
            break;
        }
        }
    }
    return true;
}

// The plan of the program's reads of the series in a full year: the
// highest and, for invoices, the date check; each with the key it uses
// (MariaDB: and the rows it expects before its LIMIT).
void Explain(BenchDb& d, Kind kind)
{
    const bool maria = IsMaria(d);
    const QString column = kind == Invoices && maria ? QStringLiteral("DOCNRQ") : QStringLiteral("DOCNR");
    const QString series = kind == Orders  ? QStringLiteral("DODV1 WHERE (DOCYE = 2026 AND DOCNR > 0)")
                           : kind == Notes ? QStringLiteral("DDEL1 WHERE (DOCYE = 2026 AND DOCNR > 0)")
                           : maria         ? QStringLiteral("DFAT1 WHERE (FTYPE = 'C' AND DOCYE = 2026 AND DOCNRQ > 0)")
                                   : QStringLiteral("DFAT1 WHERE (FTYPE = 'C' AND DOCYE = 2026 AND DOCNR <> 0 AND DOCNR > 0)");
    QStringList reads{QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 DESC LIMIT 1").arg(column, series)};
    if (kind == Invoices)
        reads << QString(DateCheck).replace(QStringLiteral("DOCYE = ?"), QStringLiteral("DOCYE = 2026"))
                     .replace(QStringLiteral("CONDT > ?"), QStringLiteral("CONDT > '2026-05-12'"))
                     .replace(QStringLiteral("DOCNR < ?"), QStringLiteral("DOCNR < 60001"));
    for (const QString& sql : reads) {
        std::printf("EXPLAIN %s\n", qPrintable(sql));
        QSqlQuery q(d.plain);
        if (!q.exec((maria ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql)) {
            std::printf("  %s\n", qPrintable(q.lastError().text()));
            continue;
        }
        while (q.next())
            if (maria)
                std::printf("  type=%s key=%s rows=%s extra=%s\n", qPrintable(q.value(QStringLiteral("type")).toString()),
                            qPrintable(q.value(QStringLiteral("key")).toString()),
                            qPrintable(q.value(QStringLiteral("rows")).toString()),
                            qPrintable(q.value(QStringLiteral("Extra")).toString()));
            else
                std::printf("  %s\n", qPrintable(q.value(QStringLiteral("detail")).toString()));
    }
}

bool ProgramDocs(BenchDb& d, Kind kind, int docs);

// The statements of one document of kind in a full year that examined any
// row, from MariaDB's slow log (every statement logged), the most first.
void Examined(BenchDb& d, Kind kind)
{
    QSqlQuery q(d.plain);
    if (!q.exec(QStringLiteral("SET GLOBAL log_output = 'TABLE', long_query_time = 0, slow_query_log = 1"))
        || !q.exec(QStringLiteral("TRUNCATE TABLE mysql.slow_log")))
        return;
    {
        // A connection of its own, which takes the logging settings.
        const std::unique_ptr<clsDB> logged = d.db->OpenAnother();
        logged->SetAuditUser(QStringLiteral("vendite"));
        d.app->SetDB(logged.get());
        ProgramDocs(d, kind, 1);
        d.app->SetDB(&d.db->DB());
    }
    q.exec(QStringLiteral("SET GLOBAL slow_query_log = 0, long_query_time = 10"));
    q.exec(QStringLiteral("SELECT rows_examined, CAST(sql_text AS CHAR(150)) FROM mysql.slow_log WHERE db = DATABASE() AND rows_examined > 0 "
                          "ORDER BY rows_examined DESC LIMIT 12"));
    std::printf("rows examined by one document (the most first):\n");
    while (q.next())
        std::printf("  %6d  %s\n", q.value(0).toInt(), qPrintable(q.value(1).toString()));
}

// Each iteration times the reference and the program in the empty year,
// then both in the full one, so a busy machine slows all four alike.
void Numbering(benchmark::State& state, Backend b, Kind kind)
{
    BenchDb& empty = Get(b, 0);
    BenchDb& full = Get(b, Filled);
    if (Prepare(full, kind, Filled)) {
        Explain(full, kind);
        if (IsMaria(full))
            Examined(full, kind);
    }
    std::map<int, std::vector<double>> plain, program;
    std::vector<double> growth, plainGrowth;
    for (auto _ : state) {
        for (BenchDb* d : {&empty, &full}) {
            const int filled = d == &empty ? 0 : Filled;
            bool ok = Prepare(*d, kind, filled);
            plain[filled].push_back(bench::ElapsedMs([&] { ok = ok && PlainDocs(*d, kind); }));
            ok = ok && Prepare(*d, kind, filled);
            program[filled].push_back(bench::ElapsedMs([&] { ok = ok && ProgramDocs(*d, kind, Docs); }));
            if (!ok)
                state.SkipWithError("a run failed");
        }
        growth.push_back(program[Filled].back() / program[0].back());
        plainGrowth.push_back(plain[Filled].back() / plain[0].back());
    }
    Prepare(empty, kind, 0);
    Prepare(full, kind, Filled);
    state.counters["torvik_0_ms"] = bench::Median(program[0]);
    state.counters["torvik_60k_ms"] = bench::Median(program[Filled]);
    state.counters["growth"] = bench::Median(growth);
    state.counters["plain_0_ms"] = bench::Median(plain[0]);
    state.counters["plain_60k_ms"] = bench::Median(plain[Filled]);
    state.counters["plain_growth"] = bench::Median(plainGrowth);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        for (Kind k : {Orders, Notes, Invoices}) {
            const std::string name = std::string(KindName[k]) + "/" + (b == Backend::SQLite ? "SQLite" : "MariaDB");
            benchmark::RegisterBenchmark(name.c_str(), Numbering, b, k)->Unit(benchmark::kMillisecond)->Iterations(b == Backend::SQLite ? 9 : 5);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Dbs().clear();
    return 0;
}

// The schedule window over 100,000 due dates (40,000 accounting documents,
// 30,000 payments, 2,000 partners, 20,000 open order lines), on SQLite and on
// a private MariaDB server, the window shown offscreen. Each case times the
// command to its first page painted and to the complete list with its total
// row, against a plain prepared QSqlQuery of the same view with the same WHERE
// and ORDER BY read into plain structs, for the first page and for all rows.
// Goal: the first rows in under 0.5 s, the complete list at most 2x the plain
// read of all its rows.
// Run: build/bench/bench_fidet (a MariaDB server is started for the run).
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "cApplication.h"
#include "cFinancial.h"
#include "modAccounting.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "windows/frmFIDet.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

using testdb::Backend;

namespace {

// Each backend gets one fixture of generated company data, and a real window is then timed against
// a hand-written query over the same rows. RunCase takes the backend's BenchDb from Get, opens the
// window by its function code through the application object, and reads the same view with
// PlainRead over the separate connection plain, which Fill also writes through. main registers
// four cases for two backends. The constants depend on one another: the loops in Fill reach these
// totals exactly, so a change to one means redoing the arithmetic there.
constexpr int Documents = 40000;
constexpr int DueDates = 100000;
constexpr int Payments = 30000;
constexpr int Partners = 2000;
constexpr int OrderLines = 20000;
// The pinned clock. RunCase sets it before opening a window, and the plain read's literal bounds,
// 1 and 30 June 2024, must stay in this date's month, or the two sides would cover different
// periods.
const QDate Now(2024, 6, 15);

// The folder is created at the first call and removed when the static is destroyed at exit, so its
// path holds for the whole run.
QTemporaryDir& UserFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Members are destroyed in reverse order, so the plain handle and the application go before the
// test database they work on. Keep db first.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
    bool sqlite = true;
};

// Binds by position and runs an already prepared statement. The list needs one value per
// placeholder, in SQL order: the queries are reused, so a short list would leave the previous
// row's values bound at the end. A failure aborts, because times over a half-filled fixture mean
// nothing.
void Exec(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
        std::abort();
    }
}

// SQLite has no date type, so dates go in as ISO text such as 2024-06-15, whose text order is also
// date order; BETWEEN and ORDER BY depend on that. RunCase converts its bounds here too, so stored
// and compared forms agree.
QVariant Day(const BenchDb& d, const QDate& x)
{
    return d.sqlite ? QVariant(x.toString(Qt::ISODate)) : QVariant(x);
}

// Plain prepared statements in one transaction, from a fixed seed.
void Fill(BenchDb& d)
{
    // One generator supplies both the document dates and the delivery dates, so adding or moving a
    // draw changes all data generated after it.
    QRandomGenerator rnd(4711);
    QSqlDatabase& db = d.plain;
    // Without the surrounding transaction each insert would commit by itself, which makes filling
    // far slower.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (?, ?, ?)"));
    for (int p = 1; p <= Partners; ++p)
        Exec(q, {p, p % 2 ? QStringLiteral("CL") : QStringLiteral("FO"), QStringLiteral("Partner %1").arg(p)});
    QSqlQuery inv(db), doc(db), due(db), pay(db);
    inv.prepare(QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, FTYPE, DOCNR, DOCYE, ORDNR) VALUES (?, 'FT', ?, ?, ?, ?)"));
    doc.prepare(QStringLiteral("INSERT INTO DFIN1 (DOCID, FIDOC, DOCYE, DOCNR, DOCDT, FITYP, FICID, HTEXT, IMPTT, TYDOC, "
                               "RFDOC, BPSID, USRADD) VALUES (?, ?, ?, ?, ?, 'FC', ?, ?, ?, ?, ?, ?, 'ROSSI')"));
    due.prepare(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES (?, ?, ?, ?, ?, 'Rata')"));
    pay.prepare(QStringLiteral("INSERT INTO DFIN5 (RDDOC, DTDOC, DTPAY, IMPSL, FICID, BCODE, PAYTX, TPYID) "
                               "VALUES (?, ?, ?, ?, ?, 'CASSA', 'Pagamento', 8)"));
    const QDate first(2020, 1, 1);
    int dues = 0, pays = 0;
    for (int id = 1; id <= Documents; ++id) {
        // Decides the rows a document gets. Id 6 is a customer document and even, so it is posted:
        // a DFAT1 row of type V, then a DFIN1 row with TYDOC F pointing back to 6. Id 7 is a
        // supplier document but odd, so it has no invoice. Id 5 is general, with neither invoice
        // nor partner.
        const int kind = id % 3; // customer, supplier, general
        // Dates run from 1 January 2020 to 29 December 2024, so the month case selects a small
        // slice of the due dates.
        const QDate date = first.addDays(int(rnd.bounded(5 * 365)));
        const bool posted = kind != 2 && id % 2 == 0;
        if (posted)
            Exec(inv, {id, kind == 0 ? QStringLiteral("V") : QStringLiteral("A"), id, date.year(), QStringLiteral("O/%1").arg(id)});
        Exec(doc, {id, kind == 0 ? "C" : kind == 1 ? "V" : "G", date.year(), id, Day(d, date), kind == 0 ? "A" : "D",
                   QStringLiteral("Documento %1").arg(id), QStringLiteral("100.00"), posted ? QVariant("F") : QVariant(),
                   posted ? QVariant(id) : QVariant(), kind == 2 ? QVariant() : QVariant(1 + id % Partners)});
        // Two or three due dates a document, 100,000 in all.
        const int n = dues + 3 <= DueDates - 2 * (Documents - id) ? (id % 2 ? 3 : 2) : 2;
        // Odd documents get three dates and even ones two, five a pair, which makes 100,000. The
        // guard above keeps two dates back for each later document: at id 39999 dues is 99,995,
        // and 99,998 <= 99,998 still allows three, leaving exactly two for the last.
        for (int k = 0; k < n && dues < DueDates; ++k, ++dues) {
            const QDate sca = date.addDays(30 * (k + 1));
            // Three of every ten due dates are paid, which gives 30,000. Four documents use ten
            // dates, the first of them three, so documents 1, 5, 9 and so on are paid in full and
            // the others stay open.
            const bool paid = pays < Payments && dues % 10 < 3;
            Exec(due, {id, Day(d, sca), QStringLiteral("50.00"), paid ? QStringLiteral("50.00") : QStringLiteral("0"),
                       paid ? QStringLiteral("SL") : QStringLiteral("OP")});
            if (paid) {
                Exec(pay, {id, Day(d, sca), Day(d, sca.addDays(2)), QStringLiteral("50.00"), kind == 0 ? "A" : "D"});
                ++pays;
            }
        }
    }
    QSqlQuery head(db), line(db);
    // The two sides have the same columns in different tables. A table name cannot be bound as a
    // parameter, so it goes into the text and both statements are prepared again for each side.
    for (int side = 0; side < 2; ++side) {
        const QString h = side ? QStringLiteral("DODA1") : QStringLiteral("DODV1");
        const QString l = side ? QStringLiteral("DODA2") : QStringLiteral("DODV2");
        head.prepare(QStringLiteral("INSERT INTO %1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, USRADD) "
                                    "VALUES (?, 'ORD', 'OP', 2024, ?, ?, ?, 'ROSSI')").arg(h));
        line.prepare(QStringLiteral("INSERT INTO %1 (DOCID, POSID, MATID, MATXT, ORQTY, QTYDL, NETPR, DTDEL) "
                                    "VALUES (?, ?, 'M1', 'Vite', 5, ?, 2.5, ?)").arg(l));
        // 1,000 orders a side with ten lines each make 20,000 lines over the two sides.
        for (int o = 1; o <= OrderLines / 20; ++o) {
            Exec(head, {o, o, 1 + o % Partners, Day(d, QDate(2024, 1, 1).addDays(o % 300))});
            for (int p = 1; p <= 10; ++p)
                Exec(line, {o, p, p % 3 ? QVariant(1) : QVariant(), Day(d, QDate(2024, 1, 1).addDays(int(rnd.bounded(730))))});
        }
    }
    db.commit();
}

BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [b](BenchDb& d) {
        d.sqlite = b == Backend::SQLite;
        d.plain = bench::PlainConnection(*d.db, d.sqlite ? QStringLiteral("bench_fidet_sqlite") : QStringLiteral("bench_fidet_maria"));
        // A SQLite collation belongs to one connection, so plain needs its own registration before
        // Fill and the plain reads touch columns that use it.
        if (d.sqlite && !SqliteCollation::Register(d.plain))
            std::abort();
        Fill(d);
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
        modAccounting::Attach(*d.app);
    });
}

struct PlainRow
{
    std::vector<QVariant> values;
};

// The plain read: same view, WHERE and ORDER BY; every value of every row.
int PlainRead(BenchDb& d, const QString& view, const QString& where, const QVariantList& params, const QString& order,
              int limit)
{
    QString sql = QStringLiteral("SELECT * FROM ") + view;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + order;
    // A limit of 0 means no LIMIT clause, hence all rows.
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    QSqlQuery q(d.plain);
    // Must be set before the query runs; it spares Qt from caching rows that are read once in
    // order.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    // -1 keeps a failed read apart from an empty result, which gives 0.
    if (!q.exec())
        return -1;
    std::vector<PlainRow> rows;
    const int columns = q.record().count();
    while (q.next()) {
        PlainRow& r = rows.emplace_back();
        r.values.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            r.values.push_back(q.value(c));
    }
    // Keeps the compiler from dropping the copied values as unused, which would make the plain
    // read look cheaper than it is.
    benchmark::DoNotOptimize(rows.data());
    return int(rows.size());
}

// With all false, RunCase filters on DTSCA, so such a case needs a view that has this column. The
// order text goes into the SQL as it stands.
struct Case
{
    const char* code;
    bool all; // "Tutti" after opening
    const char* view;
    const char* order;
};

void RunCase(benchmark::State& state, Backend b, const Case& c)
{
    BenchDb& d = Get(b);
    modEnvironment::SetNow(QDateTime(Now, QTime(10, 0)));
    std::vector<double> first, complete, plainFirst, plainAll;
    int rows = 0, expected = 0;
    const QString where = c.all ? QString() : QStringLiteral("DTSCA BETWEEN ? AND ?");
    const QVariantList params = c.all ? QVariantList() : QVariantList{Day(d, QDate(2024, 6, 1)), Day(d, QDate(2024, 6, 30))};
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // RunFCode's call here yields no window pointer, so the new window is found as the
        // frmFIDet that was not among the top-level widgets before.
        const QWidgetList before = QApplication::topLevelWidgets();
        frmFIDet* w = nullptr;
        d.app->RunFCode(QLatin1String(c.code));
        for (QWidget* x : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmFIDet*>(x); f && !before.contains(x))
                w = f;
        if (!w) {
            state.SkipWithError("no window");
            return;
        }
        // The month's fill is completed before the timer restarts, so none of its remaining work
        // is charged to the unfiltered list.
        if (c.all) {
            // Opening on the month is the case before; this one times "Tutti".
            w->CompleteFill();
            t.restart();
            w->cmbFast->setCurrentIndex(3);
            w->pFastFilter();
        }
        // repaint() paints at once, where update() would only queue it, so the first-page time
        // includes the painting.
        w->grdDet->viewport()->repaint();
        first.push_back(t.nsecsElapsed() / 1e6);
        // The timer is not restarted here: the complete time includes the first page.
        w->CompleteFill();
        complete.push_back(t.nsecsElapsed() / 1e6);
        // One row less, for the total row that the plain read does not have.
        rows = w->model->rowCount() - 1;
        // Closes the window before the plain reads are timed and before the next iteration opens
        // its own.
        delete w;
        t.restart();
        PlainRead(d, QLatin1String(c.view), where, params, QLatin1String(c.order), frmFIDet::FirstPageRows());
        plainFirst.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        expected = PlainRead(d, QLatin1String(c.view), where, params, QLatin1String(c.order), 0);
        plainAll.push_back(t.nsecsElapsed() / 1e6);
    }
    // The schedule leaves out due dates without an amount; the fixture has none.
    if (rows != expected)
        state.SkipWithError("the window's rows differ from the plain read's");
    const double f = bench::Median(first), a = bench::Median(complete), pf = bench::Median(plainFirst),
                 pa = bench::Median(plainAll);
    state.counters["first_page_ms"] = f;
    state.counters["complete_ms"] = a;
    state.counters["plain_first_ms"] = pf;
    state.counters["plain_all_ms"] = pa;
    state.counters["ratio_first"] = f / pf;
    state.counters["ratio_complete"] = a / pa;
    state.counters["rows"] = rows;
    state.counters["rows_per_s"] = a > 0 ? rows / (a / 1000) : 0;
    // Judged on medians: a first page of 400 ms and a complete list of 900 ms meet the goal with a
    // plain read of 450 ms, but not with 440 ms.
    state.counters["goal_met"] = f < 500 && a <= 2 * pa ? 1 : 0;
}

// The position in this array picks the name in main, so both lists must keep the same order and
// length.
const Case kCases[] = {
    {"Scad", false, "LSCADDET", "DTSCA, DOCID, RECID"},
    {"Scad", true, "LSCADDET", "DTSCA, DOCID, RECID"},
    {"Paym", true, "LPAYMENT", "DTPAY, DOCID, PAYNR"},
    {"PorLog", true, "LPORLOG", "DTDEL, DOCID, SUR, POSID"},
};

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which reads the variable to choose its platform plugin. A value
    // set outside wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    modEnvironment::SetUserDataFolder(UserFolder().path());
    static const char* const names[] = {"ScadMonth", "ScadTutti", "PaymTutti", "PorLogTutti"};
    for (int i = 0; i < 4; ++i)
        for (Backend b : {Backend::SQLite, Backend::MariaDB})
            benchmark::RegisterBenchmark(
                (std::string(names[i]) + (b == Backend::SQLite ? "/SQLite" : "/MariaDB")).c_str(),
                [i](benchmark::State& s, Backend be) { RunCase(s, be, kCases[i]); }, b)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the databases and applications while QApplication still exists; left to static
    // destruction they would outlive it.
    bench::PerBackend<BenchDb>().clear();
    return 0;
}

// The sales lists to their first rows, on SQLite and on a private MariaDB
// server, in the same run, over 100,000 sales documents, delivery notes and
// sales invoices of three lines each, 1,000 customers, five years, all states:
//  - for each list in both modes: the opening (its first fast filter) and
//    "Tutti i documenti" with the default limit 200 and "LastMode" True; the
//    invoice list's "Tutti i documenti!" reads without a limit;
//  - measured from the call to the first rows in the list, offscreen;
//  - the reference: one plain prepared query of the same view with the same
//    conditions, order and first rows, read through Qt alone.
// Goal: under 0.5 s to the first rows in every case, on each backend.
// Run: build/bench/bench_saleslists (a MariaDB server is started for the run).
#include "BenchApp.h"
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modPartners.h"
#include "modSales.h"
#include "modStock.h"
#include "windows/frmDelList.h"
#include "windows/frmFatList.h"
#include "windows/frmOdvList.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Times how fast the sales list windows show their first rows, next to a bare query of the same
// view. Get creates and fills a database per backend on first use, with an application on one
// connection and the reference query on another. Cases describes each list, filter and matching
// SQL as data, and Run measures one such case, so a new list needs a new entry there and no new
// measuring code. main registers all cases for SQLite and then for MariaDB, and releases the
// fixtures while the application object still exists.
constexpr int Docs = 100000;
constexpr int Lines = 3;
constexpr int Customers = 1000;
// Rows per INSERT statement. With 12 columns, as for DODV1, a batch binds 1,200 values, and a
// larger batch moves closer to the database's limit on parameters.
constexpr int Batch = 100;

// A user who is logged in without being an administrator, so the windows open with no login step.
class Session : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("vendite"); }
    bool IsAdmin() const override { return false; }
    // Grants each permission code except those that start with NPRIC.
    bool CheckAuth(const QString& code) const override { return !code.startsWith(QStringLiteral("NPRIC")); }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

// session is declared before app because the application gets a pointer to it; in reverse
// destruction it outlives app. The struct stays in its map node, so that pointer remains valid.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    Session session;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
};

// One entry per backend used, shared by all cases on it.
std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

// Rows of n columns inserted Batch at a time, values bound.
void InsertRows(clsDB& db, const QString& head, int columns, int rows, const std::function<QVariantList(int)>& row)
{
    // For three columns this is "(?,?,?)"; two rows then give "(?,?,?),(?,?,?)" after the head.
    const QString one = u'(' + QStringList(columns, QStringLiteral("?")).join(u',') + u')';
    for (int at = 0; at < rows; at += Batch) {
        // The last batch may be shorter: 250 rows go in as 100, 100 and 50.
        const int n = std::min(Batch, rows - at);
        QVariantList params;
        // The row function must return exactly as many values as there are columns, otherwise the
        // following values shift against their placeholders.
        for (int i = at; i < at + n; ++i)
            params += row(i);
        db.Exec(head + QStringList(n, one).join(u','), params);
    }
}

// Picked by remainder, so the states are spread evenly. The first three are those the "Open" cases
// filter on, about three sevenths of the orders.
const char* const OrderStates[] = {"OP", "OW", "CP", "CN", "CL", "CA", "WT"};
// OP has to stay first: Fill treats the notes with i % 6 == 0 as not issued, and these are the
// ones that get this state.
const char* const NoteStates[] = {"OP", "CN", "RG", "CL", "CA", "NF"};
// The first two are the states the invoice "Open" cases ask for, half of all invoices.
const char* const InvoiceStates[] = {"OP", "WT", "CL", "CA"};

// Wraps after 1,825 days; the last day reached is 30 December 2026, because 2024 is a leap year.
QDate Day(int i) { return QDate(2022, 1, 1).addDays(i % (5 * 365)); }

void Fill(clsDB& db)
{
    // A single transaction covers the whole load, which avoids a commit for each batch.
    TransactionScope tx(db);
    InsertRows(db, QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, VALEN, BPDEF) VALUES "), 5, Customers,
               [](int i) { return QVariantList{i + 1, QStringLiteral("C"), QStringLiteral("Cliente %1").arg(i + 1), 0, 0}; });
    // Ascending dates with the keys, as documents are entered.
    auto date = [](int i) { return Day(i * (5 * 365) / Docs); };
    InsertRows(db,
               QStringLiteral("INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, REQDT, ORDNR, NETVL, PRIID) VALUES "),
               12, Docs, [&](int i) {
                   // The 100,000 keys are stretched over 1,825 days: i = 50000 gives day 912,
                   // which is 1 July 2024. The largest product, 99999 * 1825, still fits an int.
                   const QDate d = date(i);
                   // Every tenth document is an OFF, starting with key 1. Customers repeat after
                   // 1,000 documents, so each has 100 orders.
                   return QVariantList{i + 1, i % 10 == 0 ? QStringLiteral("OFF") : QStringLiteral("ODV"),
                                       QLatin1String(OrderStates[i % 7]), d.year(), i + 1, i % Customers + 1, d, d.addDays(20), d,
                                       QStringLiteral("R%1").arg(i), QStringLiteral("%1.50").arg(i % 5000), i % 4};
               });
    InsertRows(db, QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, QTYDL, UMQTY) VALUES "), 8,
               Docs * Lines, [](int k) {
                   // k counts lines across all orders. Line k = 8 belongs to DOCID 3 as position
                   // 3, and its state is entry (2 + 8) % 7 = 3, "CN", while the header of that
                   // order is "CP". The lines list filters on POSST, so the lines need states of
                   // their own.
                   const int i = k / Lines;
                   return QVariantList{i + 1, k % Lines + 1, QLatin1String(OrderStates[(i + k) % 7]),
                                       QStringLiteral("ART%1").arg(k % 2000), QStringLiteral("Articolo"), 5, k % 6, QStringLiteral("PZ")};
               });
    InsertRows(db, QStringLiteral("INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT) VALUES "), 8, Docs,
               [&](int i) {
                   const QDate d = date(i);
                   return QVariantList{i + 1, QStringLiteral("CON"), QLatin1String(NoteStates[i % 6]), d.year(), i + 1,
                                       i % Customers + 1, d, d.addDays(3)};
               });
    InsertRows(db, QStringLiteral("INSERT INTO DDEL3 (DOCID, DTDEL, DOCNR, DOCYE) VALUES "), 4, Docs, [&](int i) {
        // A note still in OP gets NULL for date, number and year; the others carry all three. The
        // NULLs are typed, so the driver knows what kind of column it binds. An empty QTime beside
        // a valid date means midnight.
        const bool issued = i % 6 != 0;
        return QVariantList{i + 1, issued ? QVariant(QDateTime(date(i), QTime())) : QVariant(QMetaType(QMetaType::QDateTime)),
                            issued ? QVariant(i + 1) : QVariant(QMetaType(QMetaType::Int)),
                            issued ? QVariant(date(i).year()) : QVariant(QMetaType(QMetaType::Int))};
    });
    InsertRows(db, QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY) VALUES "), 7,
               Docs * Lines, [](int k) {
                   return QVariantList{k / Lines + 1, k % Lines + 1, QStringLiteral("OP"), QStringLiteral("ART%1").arg(k % 2000),
                                       QStringLiteral("Articolo"), 5, QStringLiteral("PZ")};
               });
    InsertRows(db,
               QStringLiteral("INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, ORDDT, CONDT, NETVL) VALUES "),
               11, Docs, [&](int i) {
                   const QDate d = date(i);
                   const char* st = InvoiceStates[i % 4];
                   // Invoices in OP or WT have number 0, the others their key: i = 0 is "OP" with
                   // 0, i = 2 is "CL" with 3.
                   return QVariantList{i + 1, QStringLiteral("FAT"), QLatin1String(st), QStringLiteral("C"), QStringLiteral("N"),
                                       d.year(), qstrcmp(st, "OP") == 0 || qstrcmp(st, "WT") == 0 ? 0 : i + 1,
                                       i % Customers + 1, d, d, QStringLiteral("%1.25").arg(i % 9000)};
               });
    InsertRows(db, QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, NETVL) VALUES "), 8,
               Docs * Lines, [](int k) {
                   return QVariantList{k / Lines + 1, k % Lines + 1, QStringLiteral("OP"), QStringLiteral("ART%1").arg(k % 2000),
                                       QStringLiteral("Articolo"), 5, QStringLiteral("PZ"), 10};
               });
    // Covers ART0 to ART1999, the same range the document lines use through k % 2000, so each
    // line's article has a stock row.
    InsertRows(db, QStringLiteral("INSERT INTO STOCK (MATID, STOID, BPSID, FREQY) VALUES "), 4, 2000,
               [](int m) { return QVariantList{QStringLiteral("ART%1").arg(m), 1, 0, m % 50}; });
    tx.Commit();
}

// Run calls this ahead of its timed loop, so the long load by the first case of a backend does not
// enter the figures.
BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        d.db->DB().SetAuditUser(QStringLiteral("vendite"));
        QElapsedTimer t;
        t.start();
        Fill(d.db->DB());
        // Refreshes the planner's statistics after the bulk load; without them it would choose
        // indexes with no knowledge of the row counts. MariaDB takes the tables by name, SQLite
        // analyses the whole database in one statement.
        if (b == Backend::MariaDB)
            for (const char* table : {"DODV1", "DODV2", "DDEL1", "DDEL2", "DDEL3", "DFAT1", "DFAT2"})
                d.db->DB().Exec(QStringLiteral("ANALYZE TABLE ") + QLatin1String(table));
        else
            d.db->DB().Exec(QStringLiteral("ANALYZE"));
        qInfo("fixture %s: %.1f s", b == Backend::SQLite ? "SQLite" : "MariaDB", t.elapsed() / 1000.0);
        // A fixed "now" within the last year of the data keeps anything that depends on the date
        // the same on whatever day the benchmark runs.
        modEnvironment::SetNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        d.app = bench::MakeApp(d.db->DB(),
                               {modBase::Attach, modDocs::Attach, modItems::Attach, modPartners::Attach, modStock::Attach,
                                modSales::Attach},
                               &d.session);
        d.plain = bench::PlainConnection(*d.db, QStringLiteral("plain_lists_%1").arg(int(b)));
        // SQLite holds collations per connection, so the plain connection needs its own
        // registration.
        if (b == Backend::SQLite && !SqliteCollation::Register(d.plain))
            std::abort();
    }
    return d;
}

// The plain reference: the first rows of the view through one prepared statement.
bool Plain(BenchDb& d, const QString& sql, const QVariantList& params, int expected)
{
    QSqlQuery q(d.plain);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec())
        return false;
    // Reading each value makes the reference fetch the full rows, as a list showing them has to.
    int rows = 0, values = 0;
    while (q.next()) {
        ++rows;
        const int n = q.record().count();
        for (int c = 0; c < n; ++c)
            values += q.value(c).isValid();
    }
    // The row count must match exactly. A condition or view that finds fewer rows would otherwise
    // look like a quick query.
    return rows == expected && values > 0;
}

// open returns a window that the caller must delete. plainSql holds no limit, as Run adds it for
// the backend in use, and rows is the count expected from the query and the minimum for the list.
struct Case
{
    const char* name;
    std::function<cSalesListWindow*(cApplication&)> open; // the window with its first rows
    const char* fast;                                     // then this fast filter, when given
    QString plainSql;
    QVariantList plainParams;
    int rows;
};

// The wording of a row limit is left to the dialect, so the SQL in Cases can serve both backends.
QString Top(Backend b, const QString& sql, int n)
{
    return SqlDialect(b == Backend::SQLite ? DbKind::SQLite : DbKind::MariaDB).LimitRows(sql, n);
}

void Run(benchmark::State& state, Backend b, const Case& c)
{
    BenchDb& d = Get(b);
    std::vector<double> ms, plain, ratio;
    int statements = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The reference stops at 200 rows even for the cases without a limit, since the first rows
        // are what is compared.
        const bool plainOk = Plain(d, Top(b, c.plainSql, 200), c.plainParams, c.rows);
        const double p = t.nsecsElapsed() / 1e6;
        std::unique_ptr<cSalesListWindow> w;
        double m = 0;
        // With a fast filter, the window is opened, shown and settled before the clock restarts,
        // so the figure covers just the change of filter. Otherwise construction, initialisation
        // and showing are all measured.
        if (c.fast) {
            w.reset(c.open(*d.app));
            w->show();
            QCoreApplication::processEvents();
            // Remembered so that the statements of the opening can be taken off the count after
            // the filter has run.
            const int before = w->List().Statements();
            t.restart();
            // findText matches the whole text by default, so "Tutti i documenti" does not pick the
            // entry ending in an exclamation mark.
            w->cmbFast->setCurrentIndex(w->cmbFast->findText(QLatin1String(c.fast)));
            // Delivers the events posted by the change before the clock is read, so work queued
            // that way is part of the time.
            QCoreApplication::sendPostedEvents();
            m = t.nsecsElapsed() / 1e6;
            statements = w->List().Statements() - before;
        } else {
            t.restart();
            w.reset(c.open(*d.app));
            w->show();
            QCoreApplication::sendPostedEvents();
            m = t.nsecsElapsed() / 1e6;
            statements = w->List().Statements();
        }
        // Without a limit the following pages may be in already: the first rows are what counts.
        if (!plainOk || w->lvList->topLevelItemCount() < c.rows) {
            qWarning("%s: plain %d, list rows %d", c.name, int(plainOk), w->lvList->topLevelItemCount());
            state.SkipWithError("wrong result");
        }
        ms.push_back(m);
        plain.push_back(p);
        ratio.push_back(m / p);
    }
    // Medians keep a single slow round from setting the result. The ratio is the median of the
    // rounds' own ratios, so it can differ from list_ms divided by plain_ms; the statement count
    // is that of the last round.
    state.counters["plain_ms"] = bench::Median(plain);
    state.counters["list_ms"] = bench::Median(ms);
    state.counters["ratio"] = bench::Median(ratio);
    state.counters["statements"] = statements;
}

std::vector<Case> Cases()
{
    auto odv = [](qint32 mode) {
        // mode is captured by value because the returned function is called long after the outer
        // one has ended.
        return [mode](cApplication& app) {
            auto* w = new frmOdvList(app);
            // Run holds the window in a unique_ptr; if closing it also deleted it, it would be
            // freed twice.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->InitList(mode, nullptr);
            return static_cast<cSalesListWindow*>(w);
        };
    };
    auto del = [](qint32 mode) {
        return [mode](cApplication& app) {
            auto* w = new frmDelList(app);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->InitList(mode, nullptr);
            return static_cast<cSalesListWindow*>(w);
        };
    };
    auto fat = [](qint32 mode) {
        return [mode](cApplication& app) {
            auto* w = new frmFatList(app);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            // The "C" passed here corresponds to the FTYPE = 'C' condition in the reference
            // queries.
            w->Init_Form(QStringLiteral("C"), nullptr, mode);
            return static_cast<cSalesListWindow*>(w);
        };
    };
    const QVariantList open3{QStringLiteral("OP"), QStringLiteral("OW"), QStringLiteral("CP")};
    // Each query has to repeat the view, conditions and order its list uses, or the ratio would
    // compare different work. Orders and delivery notes come newest key first, invoices in
    // ascending order.
    return {
        {"OrdList/Open", odv(0), nullptr,
         QStringLiteral("SELECT * FROM LORDLIST WHERE DOCST IN (?, ?, ?) ORDER BY DOCID DESC"), open3, 200},
        {"OrdList/All", odv(0), "Tutti i documenti", QStringLiteral("SELECT * FROM LORDLIST ORDER BY DOCID DESC"), {}, 200},
        {"OrdLines/Open", odv(1), nullptr,
         QStringLiteral("SELECT * FROM LORDLISTDET WHERE POSST IN (?, ?, ?) ORDER BY DOCID DESC, POSID DESC"), open3, 200},
        {"OrdLines/All", odv(1), "Tutti i documenti",
         QStringLiteral("SELECT * FROM LORDLISTDET ORDER BY DOCID DESC, POSID DESC"), {}, 200},
        {"DelList/Open", del(0), nullptr, QStringLiteral("SELECT * FROM LDELLIST WHERE DOCST = ? ORDER BY DOCID DESC"),
         {QStringLiteral("OP")}, 200},
        {"DelList/All", del(0), "Tutti i documenti", QStringLiteral("SELECT * FROM LDELLIST ORDER BY DOCID DESC"), {}, 200},
        {"DelLines/Open", del(1), nullptr,
         QStringLiteral("SELECT * FROM LDELLISTDET WHERE DOCST = ? ORDER BY DOCID DESC, POSID DESC"), {QStringLiteral("OP")}, 200},
        {"DelLines/All", del(1), "Tutti i documenti",
         QStringLiteral("SELECT * FROM LDELLISTDET ORDER BY DOCID DESC, POSID DESC"), {}, 200},
        {"InvList/Open", fat(0), nullptr,
         QStringLiteral("SELECT * FROM LFATLIST WHERE FTYPE = ? AND DOCST IN (?, ?) ORDER BY DOCID"),
         {QStringLiteral("C"), QStringLiteral("OP"), QStringLiteral("WT")}, 200},
        {"InvList/AllNoLimit", fat(0), "Tutti i documenti!",
         QStringLiteral("SELECT * FROM LFATLIST WHERE FTYPE = ? ORDER BY DOCID"), {QStringLiteral("C")}, 200},
        {"InvLines/Open", fat(1), nullptr,
         QStringLiteral("SELECT * FROM LFATLISTDET WHERE FTYPE = ? AND DOCST IN (?, ?) ORDER BY DOCID, POSID"),
         {QStringLiteral("C"), QStringLiteral("OP"), QStringLiteral("WT")}, 200},
        {"InvLines/AllNoLimit", fat(1), "Tutti i documenti!",
         QStringLiteral("SELECT * FROM LFATLISTDET WHERE FTYPE = ? ORDER BY DOCID, POSID"), {QStringLiteral("C")}, 200},
    };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The registered functions keep references to these entries, so the vector must not change
    // after registration and has to live until the benchmarks have run.
    static const std::vector<Case> cases = Cases();
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string backend = b == Backend::SQLite ? "/SQLite" : "/MariaDB";
        for (const Case& c : cases)
            benchmark::RegisterBenchmark((std::string(c.name) + backend).c_str(),
                                         [b, &c](benchmark::State& s) { Run(s, b, c); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [b, d] : Dbs()) {
        // The application goes first, while its database is still open. Then the plain handle is
        // emptied before its connection is removed by name, as Qt expects no handle to be left at
        // that point.
        d.app.reset();
        const QString name = d.plain.connectionName();
        d.plain.close();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Destroys the databases here rather than during static destruction, when the application
    // object would already be gone.
    Dbs().clear();
    return 0;
}

// The item list ("MatAdm") over 100,000 items (80 % normal, 10 % deleted, 10 %
// replaced; 4 types, 50 categories, 500 suppliers, one in ten with a bill), on
// SQLite and on a private MariaDB server, the window shown offscreen. Each case
// times the click to the first rows painted and to the last row, against a
// plain QSqlQuery of the same rows (same WHERE, order and limit) in the same
// run; goal: under 0.5 s to the first rows, the window's read at most 1.5x the
// plain one. Then sorting and grouping the 100,000 rows, and the price
// editor's "Rileva da anagr." of 10,000 items (half with a list row) into a
// grid already holding them, against the plain joined read (goal: under 1 s).
// Run: build/bench/bench_matlist (a MariaDB server is started for the run).
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cCondItem.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "cMaterials.h"
#include "cSetting.h"
#include "controls/cGrid.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "services/modServices.h"
#include "windows/frmMaterials.h"
#include "windows/frmPrzList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using testdb::Backend;

namespace {

constexpr int Items = 100000;
constexpr int Taken = 10000;
// Outside the 1 to 500 of the ordinary suppliers, so this partner has exactly the Taken items.
constexpr int TakeSupplier = 9999;

// One folder for the whole run, made at the first call and removed with its contents at exit. It
// keeps the user's own settings file out of the benchmark.
QTemporaryDir& UserFolder()
{
    static QTemporaryDir dir;
    return dir;
}

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
};

// The lambda uses d.db and d.app straight away, so Fixture must have made both before calling it.
BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [b](BenchDb& d) {
        clsDB& db = d.db->DB();
        {
            // All the inserts share one transaction, as 100,000 separate commits would take far
            // longer. The block closes before the plain connection is opened, which therefore sees
            // committed rows.
            TransactionScope tx(db);
            db.Exec(QStringLiteral("INSERT INTO BTYPM (TYPMID, STEXT) VALUES ('MATP', 'Materia prima')"));
            // The ids run from 2 to 51, the same range that 2 + n % 50 gives the items below.
            for (int c = 1; c <= 50; ++c)
                db.Exec(QStringLiteral("INSERT INTO MCATG (CATGID, STEXT) VALUES (?, ?)"),
                        {c + 1, QStringLiteral("Categoria %1").arg(c)});
            for (int s = 1; s <= 500; ++s)
                db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (?, 'S', ?)"),
                        {s, QStringLiteral("Fornitore %1").arg(s)});
            db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (?, 'S', 'Fornitore listino')"),
                    {TakeSupplier});
            db.Exec(QStringLiteral("INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('A1', 'A', 'Acquisto')"));
            // Types and texts are both picked by n % 4, so they go together: each "Vite testa
            // piana" is a PRDF, and a quarter of the items has that text.
            static const char* const types[] = {"PRDF", "CLFO", "SERV", "MATP"};
            static const char* const texts[] = {"Vite testa piana", "Dado esagonale", "Rondella", "Bullone"};
            for (int i = 0; i < Items; ++i) {
                // Codes written in a scattered order: the list must not follow the table's.
                const int n = int((qint64(i) * 7919) % Items);
                // 7919 shares no factor with 100,000, so each code is written exactly once: i = 1
                // writes M007919.
                const QString code = QStringLiteral("M%1").arg(n, 6, 10, QLatin1Char('0'));
                // The last digit of the number decides: 1 is deleted, 2 is replaced, the other
                // eight are normal. M000011 is therefore deleted.
                const char* state = n % 10 == 1 ? "DL" : n % 10 == 2 ? "ST" : "NM";
                // The first 10,000 numbers go to the price list's supplier and the rest are
                // spread: n = 12,345 gets supplier 1 + 345 = 346.
                const int supplier = n < Taken ? TakeSupplier : 1 + n % 500;
                db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, SUPPID, "
                                       "TWMID) VALUES (?, ?, ?, ?, ?, 'PR', 'PZ', ?, ?)"),
                        {code, QStringLiteral("%1 %2").arg(QLatin1String(texts[n % 4])).arg(n),
                         QLatin1String(state), QLatin1String(types[n % 4]), 2 + n % 50, supplier,
                         n % 7 == 0 ? QStringLiteral("1") : QStringLiteral("0")});
                // Numbers ending in 5 are all in the normal state, so the items with a bill are
                // never hidden by the state filter.
                if (n % 10 == 5)
                    db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY) VALUES (?, 'DB', 1)"), {code});
                // Even numbers below 10,000 give 5,000 list rows, so half of the supplier's items
                // have a price and half do not.
                if (n < Taken && n % 2 == 0)
                    db.Exec(QStringLiteral("INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) "
                                           "VALUES ('A1', 'A', ?, ?, 1.5, 'PZ', 10)"),
                            {TakeSupplier, code});
            }
            tx.Commit();
        }
        d.app->Setting().LoadFrom(UserFolder().filePath(QStringLiteral("PrjKelvra.xml")));
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
        modItems::Attach(*d.app);
        d.plain = bench::PlainConnection(*d.db, b == Backend::SQLite ? QStringLiteral("bench_matlist_sqlite")
                                                                     : QStringLiteral("bench_matlist_maria"));
        // The collation is registered for one connection only, so the plain one needs it as well;
        // SQLite refuses a query that has to compare by a collation it does not know.
        if (b == Backend::SQLite && !SqliteCollation::Register(d.plain))
            std::abort();
    });
}

// RunCase splits this text at comma and blank, and PlainRows reads 11 values by position, so a
// column added here must keep the separator and raise that count.
const char* const Columns = "MATID, MTEXT, STATE, DISBAS, STATETX, TYPMTX, CATGTX, NAME1, UMBASTX, STOTX, TAPTX";

// The same rows through Qt alone: every value read.
int PlainRows(QSqlDatabase& db, const QString& where, const QVariantList& params, int limit, bool descending)
{
    // GestLotti, for example, ends in WHERE TWMID = '1' ORDER BY MATID DESC LIMIT 200. The WHERE
    // text is put in as it stands; only params are bound, in order.
    QString sql = QStringLiteral("SELECT %1 FROM LMATS02").arg(QLatin1String(Columns));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += descending ? QStringLiteral(" ORDER BY MATID DESC") : QStringLiteral(" ORDER BY MATID");
    // A limit of 0 means all the rows, so no LIMIT is written.
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    // No list can show -1 rows, so a failed query ends up as the error in RunCase.
    if (!q.exec())
        return -1;
    // The values are kept, not just fetched, so the plain read also pays for holding them in
    // memory.
    std::vector<QVariant> values;
    int rows = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < 11; ++c)
            values.push_back(q.value(c));
    }
    benchmark::DoNotOptimize(values.data());
    return rows;
}

// The table in main fills these members by position, so their order matters; search comes last and
// may be left out.
struct Case
{
    const char* name;
    // Text, because it is typed into the window's row limit box; RunCase turns it into a number
    // for the two reads.
    const char* limit;
    // True asks for the last rows by code: the plain read then sorts descending, provided there is
    // a limit.
    bool lastMode;
    // The window's action; the plain read's WHERE and values.
    std::function<void(frmMaterials&)> click;
    QString where;
    QVariantList params;
    // Tells RunCase whether the click worked through the window's search conditions or its filter
    // conditions.
    bool search = false;
};

void Paint(frmMaterials& frm)
{
    // repaint() draws at once, where update() would only ask for a later paint. The pending events
    // then run within the measured time, with user input left out.
    frm.lvList->viewport()->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RunCase(benchmark::State& state, Backend b, const Case& c)
{
    BenchDb& d = Get(b);
    d.app->Setting().SetElement(QStringLiteral("LastMode"), QStringLiteral("FilterList"),
                                c.lastMode ? QStringLiteral("True") : QStringLiteral("False"));
    std::vector<double> plain, first, last, read;
    int expected = 0, shown = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Opening the window is part of the first case's click.
        d.app->RunFCode(QStringLiteral("MatAdm"));
        frmMaterials& frm = *d.app->MatMan()->MaterialManageWindow();
        frm.txtNRow->setText(QLatin1String(c.limit));
        // The click's time starts here, with the window open and the limit typed in.
        t.restart();
        c.click(frm);
        Paint(frm);
        // The clock is not restarted after this, so the time to the last row includes the time to
        // the first rows.
        first.push_back(t.nsecsElapsed() / 1e6);
        frm.CompleteFill();
        last.push_back(t.nsecsElapsed() / 1e6);
        // Counted only after CompleteFill, since until then the list may hold just the first part
        // of the rows.
        shown = frm.lvList->topLevelItemCount();
        // The window's reading alone: the same capped query through the item manager.
        const int limit = std::atoi(c.limit);
        // Read after the click, which is what sets the conditions.
        const cConditions& cond = c.search ? frm.SearchConditions() : frm.FilterConditions();
        cRsFields fields;
        for (const QString& f : QString::fromLatin1(Columns).split(QStringLiteral(", ")))
            fields.Add(f);
        t.restart();
        // Without a limit the last mode is passed as false, matching the ascending order that
        // PlainRows uses in that case.
        if (limit > 0)
            benchmark::DoNotOptimize(d.app->MatMan()->GetMatList(1, &cond, &fields, limit, c.lastMode).get());
        else
            benchmark::DoNotOptimize(d.app->MatMan()->GetMatList(1, &cond, &fields, 0, false).get());
        read.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const int n = std::atoi(c.limit);
        expected = PlainRows(d.plain, c.where, c.params, n, c.lastMode && n > 0);
        plain.push_back(t.nsecsElapsed() / 1e6);
    }
    // Both counts are those of the last round. Differing counts would make the ratio compare reads
    // of different size.
    if (shown != expected)
        state.SkipWithError("the window's rows differ from the plain read's");
    // Medians, so that a single slow round does not move the figures. The ratio is taken between
    // the two medians, not round by round.
    state.counters["plain_ms"] = bench::Median(plain);
    state.counters["first_rows_ms"] = bench::Median(first);
    state.counters["last_row_ms"] = bench::Median(last);
    state.counters["read_ms"] = bench::Median(read);
    state.counters["ratio_read"] = bench::Median(read) / bench::Median(plain);
    state.counters["rows"] = shown;
}

// Sorting and grouping every item, after "Tutti!" at limit 0.
void SortGroup(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    d.app->RunFCode(QStringLiteral("MatAdm"));
    frmMaterials& frm = *d.app->MatMan()->MaterialManageWindow();
    // No limit, so that the list holds all the items before the first sort; filling it is not
    // timed.
    frm.txtNRow->setText(QStringLiteral("0"));
    frm.pFastFilter(7);
    frm.CompleteFill();
    std::vector<double> sort, group;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        frm.SortColumn(frmMaterials::colText);
        Paint(frm);
        sort.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        frm.GroupList(QStringLiteral("GRP2"));
        Paint(frm);
        group.push_back(t.nsecsElapsed() / 1e6);
        // Runs after the grouping time is stored, and the next round starts a new clock, so
        // neither figure includes it.
        frm.ItemClick(QStringLiteral("GRP0"));
    }
    // Sorting and grouping move the rows about; after all the rounds there must still be 100,000.
    if (modServices::ListRows(*frm.lvList).size() != Items)
        state.SkipWithError("rows lost");
    state.counters["sort_ms"] = bench::Median(sort);
    state.counters["group_ms"] = bench::Median(group);
}

// "Rileva da anagr." of the supplier's 10,000 items into a grid holding them.
void TakeItems(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    frmPrzList* frm = d.app->MatMan()->ListAcqManage();
    frm->SetList(QStringLiteral("A1"), QStringLiteral("Acquisto"));
    frm->SetPartner(QString::number(TakeSupplier), QStringLiteral("Fornitore listino"));
    // Fills the grid once before the clock starts, so each timed call meets a grid that already
    // holds the 10,000 items.
    frm->GetList();
    std::vector<double> plain, take;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        frm->GetList();
        take.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        QSqlQuery q(d.plain);
        q.setForwardOnly(true);
        // The left joins keep the 5,000 items without a list row, with nulls in the price columns.
        // An inner join would return only half the items.
        q.prepare(QStringLiteral("SELECT m.MATID, m.MTEXT, m.UMBAS, b.UMTYP, p.MATID, p.LSPRZ, p.UMPRZ, p.LDISC "
                                 "FROM MMAT1 m LEFT JOIN MLISP p ON p.MATID = m.MATID AND p.LISID = 'A1' AND "
                                 "p.LTYPE = 'A' AND p.BPSID = ? LEFT JOIN BUDM1 b ON b.UDMID = m.UMBAS "
                                 "WHERE m.SUPPID = ? ORDER BY m.MATID"));
        // Bound twice because the supplier appears twice: first in the join to the price rows,
        // then in the WHERE on the items.
        q.addBindValue(TakeSupplier);
        q.addBindValue(TakeSupplier);
        q.exec();
        std::vector<QVariant> values;
        while (q.next())
            for (int c = 0; c < 8; ++c)
                values.push_back(q.value(c));
        benchmark::DoNotOptimize(values.data());
        plain.push_back(t.nsecsElapsed() / 1e6);
    }
    // GetList has run once before the loop and once in each round; had it added the items again,
    // the count would be above 10,000.
    if (frm->grdPrz->Rows() != Taken)
        state.SkipWithError("the grid does not hold the items once each");
    state.counters["plain_join_ms"] = bench::Median(plain);
    state.counters["take_ms"] = bench::Median(take);
    state.counters["ratio"] = bench::Median(take) / bench::Median(plain);
    frm->close();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is made, so it must be set before that. A platform
    // already chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Set before the benchmarks run, as the applications are only made when the first one calls
    // Get.
    modEnvironment::SetUserDataFolder(UserFolder().path());
    // What the window's REFRESH must show: the plain side's row count is compared with the
    // window's.
    const QString normal = QStringLiteral("STATE <> 'DL' AND STATE <> 'ST'");
    auto refresh = [](frmMaterials& f) { f.ItemClick(QStringLiteral("REFRESH")); };
    // Static because the registered lambdas hold references to the elements. The vector must not
    // change once registration has begun.
    static const std::vector<Case> cases = {
        {"Aggiorna200Last", "200", true, refresh, normal, {}},
        {"Aggiorna200First", "200", false, refresh, normal, {}},
        {"Aggiorna1000", "1000", true, refresh, normal, {}},
        {"TuttiLimit0", "0", true, [](frmMaterials& f) { f.pFastFilter(7); }, QString(), {}},
        {"GestLotti", "200", true, [](frmMaterials& f) { f.pFastFilter(6); }, QStringLiteral("TWMID = '1'"), {}},
        {"FiveCategories", "200", true,
         [](frmMaterials& f) {
             // Changes the window's own conditions in place, and pFilterList then applies them.
             // The five ids must be the same as in the plain WHERE below.
             cConditions& c = f.FilterConditions();
             c.Clear(true);
             c.Add(QStringLiteral("CATGID"), QVariant(), opIn, relNone);
             for (int id : {2, 3, 4, 5, 6})
                 c.Condition(c.Count()).IN_AddValue(id);
             f.pFilterList();
         },
         QStringLiteral("CATGID IN (2, 3, 4, 5, 6)"), {}},
        {"CodeM0123", "200", true,
         [](frmMaterials& f) {
             // The window's * does the work of % in the plain LIKE. The codes M012300 to M012399
             // match, 100 rows, so the limit of 200 does not cut this case.
             f.txtMatCode->setText(QStringLiteral("M0123*"));
             // Cleared because a text left by another search would narrow this one; DescVite
             // clears the code for the same reason.
             f.txtDesc->clear();
             f.pSearchList();
         },
         QStringLiteral("MATID LIKE 'M0123%'"), {}, true},
        {"DescVite", "200", true,
         [](frmMaterials& f) {
             f.txtMatCode->clear();
             f.txtDesc->setText(QStringLiteral("*vite*"));
             f.pSearchList();
         },
         QStringLiteral("MTEXT LIKE '%vite%'"), {}, true},
    };
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string suffix = b == Backend::SQLite ? "/SQLite" : "/MariaDB";
        // c refers to the element in the vector, so the captured reference outlives the loop.
        for (const Case& c : cases)
            benchmark::RegisterBenchmark((std::string("MatList/") + c.name + suffix).c_str(),
                                         [b, &c](benchmark::State& s) { RunCase(s, b, c); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        benchmark::RegisterBenchmark(("MatList/SortGroup100k" + suffix).c_str(), SortGroup, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("PrzList/Take10k" + suffix).c_str(), TakeItems, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the applications and databases while QApplication is still there, which widgets
    // need until they are gone.
    bench::PerBackend<BenchDb>().clear();
    return 0;
}

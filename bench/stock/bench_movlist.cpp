// The movement list by line over 200,000 lines in 100 days, filtered to one
// day (2,000 lines), with no row limit and with the limit of 200, against one
// plain query of the same lines (DMOV2 joined with DMOV1, the same date
// condition) read through the data layer (goal: at most 2x). Both engines.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_movlist
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "BenchReadRows.h"
#include "Recordset.h"
#include "cConditions.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modStock.h"
#include "windows/frmMovList.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cmath>

using testdb::Backend;

namespace {

// These three give 100 * 20 * 100 = 200,000 lines, of which one day holds 20 * 100 = 2,000. The
// row checks below are computed from them, so the sizes can change as long as Numbers is given
// enough digits for each series.
constexpr int Days = 100;
constexpr int DocsPerDay = 20;
constexpr int LinesPerDoc = 100;
const QDate kFirst(2026, 1, 1);
// 20 February 2026, day index 50 of 0 to 99. It must stay inside the filled range, or every check
// for 2,000 lines fails.
const QDate kDay = kFirst.addDays(50);

// Members are destroyed in reverse order: the list goes before the application it was built on,
// and the database goes last.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    std::unique_ptr<frmMovList> list;
};

// Builds a derived table n whose column N runs from 0 to 10^digits - 1, by cross joining the
// ten-row table BDIG once per digit. Numbers(2) selects d0.D * 1 + d1.D * 10, so 0 to 99. Callers
// cut the series with WHERE N < ?. BDIG must be filled first.
QString Numbers(int digits)
{
    QString from, value;
    for (int i = 0; i < digits; ++i) {
        from += (i ? QStringLiteral(" CROSS JOIN ") : QString()) + QStringLiteral("BDIG d%1").arg(i);
        // The cast writes the power of ten as a whole number in the SQL text.
        value += (i ? QStringLiteral(" + ") : QString()) + QStringLiteral("d%1.D * %2").arg(i).arg(qlonglong(std::pow(10, i)));
    }
    return QStringLiteral("(SELECT %1 AS N FROM %2) n").arg(value, from);
}

// The callback fills the tables and opens the list; it uses d.db and d.app without creating them,
// so both must exist by then. Day d gets documents d * 20 + 1 to d * 20 + 20, so the filtered day
// has 1001 to 1020.
BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [](BenchDb& d) {
        clsDB& db = d.db->DB();
        db.Exec(QStringLiteral("CREATE TABLE BDIG (D INTEGER NOT NULL)"));
        for (int i = 0; i < 10; ++i)
            db.Exec(QStringLiteral("INSERT INTO BDIG (D) VALUES (?)"), {i});
        // Items M0 to M999, the same range that N % 1000 picks from in the movement lines.
        db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                               "SELECT 'M' || N, 'Articolo ' || N, 'NM', 'PRDF', 1, 'PR', 'PZ' FROM ")
                + Numbers(3));
        // One day at a time: the date is bound, the same text on both engines.
        for (int day = 0; day < Days; ++day)
            db.Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, DOCTP, MOVID, MOVDT, HTEXT) SELECT N + ?, 'MVM', 'EM', ?, "
                                   "'Movimento' FROM ")
                        + Numbers(2) + QStringLiteral(" WHERE N < ?"),
                    {day * DocsPerDay + 1, kFirst.addDays(day), DocsPerDay});
        // Six digits reach 999,999 and the WHERE keeps N below 200,000. N = 12345 gives position
        // 46, item M345 and quantity 12345 % 7 - 3 = 1; quantities run from -3 to 3.
        db.Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, DISPO) "
                               "SELECT N / ? + 1, N % ? + 1, 'M' || (N % 1000), '', 1, N % 7 - 3, 'PZ', N % 11 FROM ")
                    + Numbers(6) + QStringLiteral(" WHERE N < ?"),
                {LinesPerDoc, LinesPerDoc, Days * DocsPerDay * LinesPerDoc});
        d.app->Setting().Load();
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
        modItems::Attach(*d.app);
        modStock::Attach(*d.app);
        d.list = std::make_unique<frmMovList>(*d.app);
        d.list->InitList(1);
        d.list->oCond.Clear(true);
        // This condition stays on the list for all runs, and QueryOnly passes the same object to
        // its own query.
        d.list->oCond.Add(QStringLiteral("MOVDT"), kDay, opEqual, relNone, QString(), QVariant(), true);
        d.list->show();
        // Handles the events pending after show() here, before any list load is measured.
        QApplication::processEvents();
    });
}

// The reference side: the date filters the headers, and the join brings in their lines. It returns
// false unless exactly 2,000 rows are read.
bool PlainOnce(clsDB& db)
{
    RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT h.DOCID, h.MOVDT, h.HTEXT, l.POSID, l.MATID, l.MVQTY, l.UMMOV, "
                                              "l.DISPO FROM DMOV2 l JOIN DMOV1 h ON h.DOCID = l.DOCID WHERE h.MOVDT = ?"),
                               {kDay}, 0);
    // A plain reader gets the values, not just the row count: each column read once.
    return bench::ReadRows(*rs) == DocsPerDay * LinesPerDoc;
}

// Types the limit into the list's own field, reloads and handles pending events, so that work
// counts in the measured time. The limit "0" stands for no limit. The model's row count proves
// that the load gave the expected rows.
bool ListOnce(BenchDb& d, const char* limit, int expected)
{
    d.list->txtNRow->setText(QLatin1String(limit));
    d.list->LoadList();
    QApplication::processEvents();
    return d.list->lvList->model()->rowCount() == expected;
}

// Runs a query on LMOVDET with the list's condition but without the window, so comparing it with
// list_all_ms shows what the window adds.
void QueryOnly(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(state, "plain_join_ms", "query_only_ms", [&] { return PlainOnce(d.db->DB()); },
                              [&] {
                                  RecordsetPtr rs = d.db->DB().GetDataRSTop(QStringLiteral("LMOVDET"), nullptr, &d.list->oCond,
                                                                             QStringList{"MOVDT", "DOCID", "POSID"}, false, 0);
                                  return rs->RecordCount() == DocsPerDay * LinesPerDoc;
                              });
}

void Unlimited(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(state, "plain_join_ms", "list_all_ms", [&] { return PlainOnce(d.db->DB()); },
                              [&] { return ListOnce(d, "0", DocsPerDay * LinesPerDoc); });
}

// The list stops at 200 rows while the reference still reads all 2,000, so the two sides do
// different amounts of work here.
void Limited(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(state, "plain_join_ms", "list_200_ms", [&] { return PlainOnce(d.db->DB()); },
                              [&] { return ListOnce(d, "200", 200); });
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir user;
    modEnvironment::SetUserDataFolder(user.path());
    // Must be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        benchmark::RegisterBenchmark(
            ("MovListByLineLimit200" + std::string(b == Backend::SQLite ? "/SQLite" : "/MariaDB")).c_str(), Limited, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        benchmark::RegisterBenchmark(("MovListQuery" + std::string(b == Backend::SQLite ? "/SQLite" : "/MariaDB")).c_str(), QueryOnly, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    // Comes last because it also runs the benchmarks: those registered in the two loops above have
    // to be known by then.
    bench::RunOnBothBackends<BenchDb>(argc, argv, "MovListByLineAll", 15, Unlimited);
    return 0;
}

// The stock list over 100,000 items in 3 stores (300,000 stock rows), fast
// filter "Tutti": LoadList and the fill up to the first painted screen,
// against one plain aggregate query of the same rows and columns read through
// the data layer (goal: at most 1.5x); also "Aggiorna", the grouping by store
// and a numeric sort. The past-day rebuild over the same stock with 500,000
// movement lines since the day, against one plain INSERT ... SELECT of the
// same stock aggregate into a scratch table (goal: at most 2x). Both engines.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_stock
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "BenchReadRows.h"
#include "Recordset.h"
#include "StockSnapshot.h"
#include "cConditions.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modStock.h"
#include "windows/frmStockList.h"

#include <QApplication>
#include <cmath>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using testdb::Backend;

namespace {

constexpr int Items = 100000;
constexpr int Stores = 3;
constexpr int Lines = 500000;
const QDate kToday(2026, 3, 10);
const QDate kDay(2026, 3, 1);

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    std::unique_ptr<frmStockList> list;
};

// 0 ... 10^n - 1 from a table of digits, on the server.
QString Numbers(int digits)
{
    QString from, value;
    for (int i = 0; i < digits; ++i) {
        from += (i ? QStringLiteral(" CROSS JOIN ") : QString()) + QStringLiteral("BDIG d%1").arg(i);
        value += (i ? QStringLiteral(" + ") : QString()) + QStringLiteral("d%1.D * %2").arg(i).arg(qlonglong(std::pow(10, i)));
    }
    return QStringLiteral("(SELECT %1 AS N FROM %2) n").arg(value, from);
}

BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [](BenchDb& d) {
        clsDB& db = d.db->DB();
        db.Exec(QStringLiteral("CREATE TABLE BDIG (D INTEGER NOT NULL)"));
        for (int i = 0; i < 10; ++i)
            db.Exec(QStringLiteral("INSERT INTO BDIG (D) VALUES (?)"), {i});
        db.Exec(QStringLiteral("INSERT INTO MSTOR (STOID, STEXT) VALUES (2, 'Esterno'), (3, 'Deposito')"));
        db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, QTYMIN, QTYSEQ) "
                               "SELECT 'M' || N, 'Articolo ' || N, 'NM', 'PRDF', 1, 'PR', 'PZ', 5, 2 FROM ")
                + Numbers(5));
        db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, LOCQY, CLIQY, CLEQY) "
                               "SELECT 'M' || n.N, s.STOID, '', 0, n.N % 50 - 5, n.N % 3, n.N % 7, 0 FROM ")
                + Numbers(5) + QStringLiteral(" CROSS JOIN MSTOR s"));
        db.Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, DOCTP, MOVDT) SELECT N + 1, 'MVM', ? FROM ") + Numbers(3),
                {kDay.addDays(2)});
        db.Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, STOID, MVQTY, FLQTY) "
                               "SELECT N % 1000 + 1, N, 'M' || (N % 100000), N % 3 + 1, 1, "
                               "CASE N % 4 WHEN 0 THEN 'Stock' WHEN 1 THEN 'OutWk' WHEN 2 THEN 'Lock' ELSE NULL END FROM ")
                + Numbers(6) + QStringLiteral(" WHERE N < ?"),
                {Lines});
        db.Exec(QStringLiteral("CREATE TABLE BSCRATCH (MATID VARCHAR(50), STOID INTEGER, FREQY DECIMAL(19,6), "
                               "LOCQY DECIMAL(19,6), NAVQY DECIMAL(19,6), CLIQY DECIMAL(19,6), CLEQY DECIMAL(19,6))"));
        d.app->Setting().Load();
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
        modItems::Attach(*d.app);
        modStock::Attach(*d.app);
        d.list = std::make_unique<frmStockList>(*d.app);
        d.list->InitForm(QString());
        d.list->show();
        d.list->cmbFast->setCurrentIndex(5); // "Tutti"
        QApplication::processEvents();
    });
}

// The same rows and columns through the data layer: the stock summed per item
// and store, then joined with the item and store texts.
bool PlainOnce(clsDB& db)
{
    RecordsetPtr rs = db.GetRS(QStringLiteral(
        "SELECT s.MATID, s.STOID, w.STEXT, m.MTEXT, m.ETEXT, m.UMBAS, m.QTYMIN, m.QTYSEQ, s.FREQY, s.LOCQY, s.NAVQY, "
        "s.CLIQY, s.CLEQY FROM (SELECT MATID, STOID, SUM(FREQY) AS FREQY, SUM(LOCQY) AS LOCQY, SUM(NAVQY) AS NAVQY, "
        "SUM(CLIQY) AS CLIQY, SUM(CLEQY) AS CLEQY FROM STOCK GROUP BY MATID, STOID) s "
        "LEFT JOIN MMAT1 m ON m.MATID = s.MATID LEFT JOIN MSTOR w ON w.STOID = s.STOID"));
    // A plain reader gets the values, not just the row count: each column read once.
    return bench::ReadRows(*rs) == Items * Stores;
}

bool ListOnce(BenchDb& d)
{
    d.list->LoadList(cConditions());
    QApplication::processEvents(); // the first screen painted
    return d.list->lvModel->rowCount() == Items * Stores;
}

void ListCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(state, "plain_aggregate_ms", "stock_list_ms", [&] { return PlainOnce(d.db->DB()); },
                              [&] { return ListOnce(d); });
}

// "Aggiorna", the grouping by store and a numeric sort, each timed alone.
void ListCommands(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    std::vector<double> refresh, group, sort;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        d.list->ItemClick(QStringLiteral("REFRESH"));
        QApplication::processEvents();
        refresh.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        d.list->ItemClick(QStringLiteral("GRP1"));
        QApplication::processEvents();
        group.push_back(t.nsecsElapsed() / 1e6);
        d.list->ItemClick(QStringLiteral("GRP0"));
        t.restart();
        d.list->SortColumn(3);
        QApplication::processEvents();
        sort.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["refresh_ms"] = bench::Median(refresh);
    state.counters["group_ms"] = bench::Median(group);
    state.counters["numeric_sort_ms"] = bench::Median(sort);
}

void CalcCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    clsDB& db = d.db->DB();
    bench::CompareAlternating(
        state, "plain_insert_select_ms", "calcmag_ms",
        [&] {
            db.Exec(QStringLiteral("DELETE FROM BSCRATCH"));
            return db.Exec(QStringLiteral("INSERT INTO BSCRATCH (MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) "
                                          "SELECT MATID, STOID, SUM(FREQY), SUM(LOCQY), SUM(NAVQY), SUM(CLIQY), SUM(CLEQY) "
                                          "FROM STOCK GROUP BY MATID, STOID"))
                == Items * Stores;
        },
        [&] {
            StockSnapshot::Rebuild(db, kDay, kToday);
            return db.GetFieldVal(QStringLiteral("ASTOC"), QStringLiteral("COUNT(*)")).toInt() == Items * Stores;
        });
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir user;
    modEnvironment::SetUserDataFolder(user.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string engine = b == Backend::SQLite ? "/SQLite" : "/MariaDB";
        benchmark::RegisterBenchmark(("StockListCommands" + engine).c_str(), ListCommands, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("CalcMagCompare" + engine).c_str(), CalcCompare, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    bench::RunOnBothBackends<BenchDb>(argc, argv, "StockListCompare", 3, ListCompare);
    return 0;
}

// The save of one work cycle of 200 phases carrying every flag (50 changed,
// half of them renumbered, 50 deleted, 50 new, 50 unchanged), on SQLite and
// on a private MariaDB server, against plain prepared statements sending the
// same rows in one transaction. Before each run the cycle is put back as it
// was (not timed). Goal: at most 3x the plain statements.
// Run: build/bench/bench_cycles (a MariaDB server is started for the run).
#include "BenchApp.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cCycleStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using testdb::Backend;

namespace {

// Size of the edited list, not of the stored cycle: Restore writes phases 1 to 150 and Edited adds
// 151 to 200. The bounds 50, 100 and 150 are literals in those two functions, so a new value here
// has to be carried over to them.
constexpr int Phases = 200;
// Odd, so that Median has a true middle value: 9 / 2 gives index 4, with four times on either
// side.
constexpr int Runs = 9;
const QString Item = QStringLiteral("CYC-00001");

// Depends on n alone, so Restore and Edited build equal values and an unchanged phase matches its
// stored row. Phase 8, for example, has number 80, operation OP1 (8 % 7), CDL3 (8 % 5) and
// quantity 9 (8 % 9 + 1).
cCycleStore::Phase Stored(int n)
{
    cCycleStore::Phase p;
    p.posNr = 10 * n;
    // The number the row has in the database. It stays as it is when posNr is edited, and the
    // delete in Plain goes by it.
    p.loadedNr = p.posNr;
    p.type = QStringLiteral("00");
    p.operId = QStringLiteral("OP%1").arg(n % 7);
    p.cdlId = QStringLiteral("CDL%1").arg(n % 5);
    // The arrays count from zero: index 2 here goes to the columns TCIC3, UMTC3 and PCIC3.
    p.tcic[2] = Quantity::FromInt(n % 9 + 1);
    p.umtc[2] = QStringLiteral("H");
    p.pcic[2] = Quantity::FromInt(1);
    p.pText = QStringLiteral("Fase %1").arg(n);
    p.nfQty = Quantity::FromInt(1);
    return p;
}

// The cycle as stored before each run.
void Restore(clsDB& db)
{
    // One transaction holds the whole reset, and the old rows are deleted first because the same
    // phase numbers are inserted again below.
    TransactionScope t(db);
    db.Exec(QStringLiteral("DELETE FROM MCIC2 WHERE MATID = ?"), {Item});
    db.Exec(QStringLiteral("DELETE FROM MCIC1 WHERE MATID = ?"), {Item});
    db.Exec(QStringLiteral("INSERT INTO MCIC1 (MATID, TDCIC, HTEXT) VALUES (?, '00', 'Ciclo')"), {Item});
    for (int n = 1; n <= 150; ++n) {
        const auto p = Stored(n);
        db.Exec(QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC3, UMTC3, PCIC3, PTEXT, NFQTY) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {Item, p.posNr, p.type, p.operId, p.cdlId, QVariant::fromValue(*p.tcic[2]), p.umtc[2],
                 QVariant::fromValue(*p.pcic[2]), p.pText, QVariant::fromValue(*p.nfQty)});
    }
    t.Commit();
}

// 1-50 changed (the even ones renumbered by +5), 51-100 deleted, 101-150 unchanged, 151-200 new.
std::vector<cCycleStore::Phase> Edited()
{
    // Deleted phases stay in the list with their state, since the list is all that tells Save and
    // Plain which rows have to go.
    std::vector<cCycleStore::Phase> out;
    for (int n = 1; n <= Phases; ++n) {
        auto p = Stored(n);
        if (n <= 50) {
            p.state = QStringLiteral("U");
            p.pText += QStringLiteral(" mod.");
            // Adding 5 lands between the multiples of ten, so a renumbered phase can't meet
            // another one: phase 2 goes from 20 to 25, below phase 3 at 30, while its loadedNr
            // remains 20.
            if (n % 2 == 0)
                p.posNr += 5;
        } else if (n <= 100) {
            p.state = QStringLiteral("D");
        } else if (n > 150) {
            p.state = QStringLiteral("I");
            // A new phase has no stored row. Plain dereferences loadedNr for the states U and D
            // only, so the empty value is never read there.
            p.loadedNr.reset();
        }
        out.push_back(p);
    }
    return out;
}

// A changed phase is sent as a delete and an insert. That makes 100 deletes, 100 inserts and one
// header update, 201 statements in one transaction.
void Plain(QSqlDatabase& plain, const std::vector<cCycleStore::Phase>& rows)
{
    plain.transaction();
    QSqlQuery del(plain), ins(plain), head(plain);
    del.prepare(QStringLiteral("DELETE FROM MCIC2 WHERE MATID = ? AND POSNR = ?"));
    ins.prepare(QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC3, UMTC3, PCIC3, PTEXT, NFQTY) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    head.prepare(QStringLiteral("UPDATE MCIC1 SET HTEXT = ? WHERE MATID = ?"));
    auto remove = [&](int nr) {
        del.addBindValue(Item);
        del.addBindValue(nr);
        del.exec();
    };
    // The deletes all come before the first insert, because an odd changed phase goes back in
    // under the number it had.
    for (const auto& p : rows)
        if (p.state == QLatin1String("U") || p.state == QLatin1String("D"))
            remove(*p.loadedNr);
    for (const auto& p : rows)
        if (p.state == QLatin1String("U") || p.state == QLatin1String("I")) {
            for (const QVariant& v : QVariantList{Item, p.posNr, p.type, p.operId, p.cdlId, p.tcic[2]->ToString(),
                                                  p.umtc[2], p.pcic[2]->ToString(), p.pText, p.nfQty->ToString()})
                ins.addBindValue(v);
            ins.exec();
        }
    head.addBindValue(QStringLiteral("Ciclo"));
    head.addBindValue(Item);
    head.exec();
    plain.commit();
}

// Calls before() ahead of the clock in each turn, so f() always meets the restored cycle and the
// time of the reset is left out.
double Median(const std::function<void()>& before, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        before();
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void Run(Backend b)
{
    testdb::TestDatabase tdb(b);
    clsDB& db = bench::WithSchema(tdb).DB();
    const QString name = b == Backend::SQLite ? QStringLiteral("bench_cycles_sqlite") : QStringLiteral("bench_cycles_maria");
    {
        // The connection lives in this inner block so that it is gone when removeDatabase runs
        // below; Qt requires that no connection object or query is still using the name.
        QSqlDatabase plain = bench::PlainConnection(tdb, name);
        // SQLite keeps collations per connection, so this second connection needs its own
        // registration.
        if (!plain.isOpen() || (b == Backend::SQLite && !SqliteCollation::Register(plain)))
            std::abort();
        const auto rows = Edited();
        cCycleStore store(db);
        // The cycle as the window read it, the same before every run.
        Restore(db);
        // Read once, after Restore has put the rows there; the header is dereferenced at once, so
        // it has to exist. Every timed save then compares the edited rows with this same state.
        const cCycleStore::Loaded loaded{*store.ReadHeader(Item), store.ReadPhases(Item)};
        const double saved = Median([&] { Restore(db); }, [&] {
            store.Save({Item, QStringLiteral("00"), QStringLiteral("Ciclo"), {}}, &loaded, rows);
        });
        const double reference = Median([&] { Restore(db); }, [&] { Plain(plain, rows); });
        std::printf("%-8s save of %d phases: %8.2f ms, plain statements %8.2f ms, ratio %.2f (goal <= 3)\n",
                    b == Backend::SQLite ? "SQLite" : "MariaDB", Phases, saved, reference, saved / reference);
    }
    QSqlDatabase::removeDatabase(name);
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

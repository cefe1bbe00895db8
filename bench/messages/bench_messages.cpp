// The message watch and the mailbox, on SQLite and on a private MariaDB
// server, each in the same run as its plain counterpart:
//  - the idle check (no waiting row, the case of nearly every tick) on a BMSG1
//    of 500,000 rows and 2,000 receivers, against one plain indexed SELECT of
//    the user's waiting rows (goal: at most 1.5x); the same check without the
//    index (RECEIV, NOTIFY) is printed beside it as noindex_ms;
//  - the folder read of a user with 20,000 messages against a plain read of
//    the same rows (goal: at most 2x).
// Run: build/bench/bench_messages (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "TestDatabase.h"
#include "cMessageStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

constexpr int Rows = 500000;
constexpr int Receivers = 2000;
constexpr int BigFolder = 20000;
constexpr int ChecksPerPass = 200;
constexpr int Batch = 500;
const QString Big = QStringLiteral("GRANDE");

QString Receiver(int i) { return QStringLiteral("U%1").arg(i % Receivers, 4, 10, QLatin1Char('0')); }

std::map<Backend, std::unique_ptr<testdb::TestDatabase>>& Dbs()
{
    static std::map<Backend, std::unique_ptr<testdb::TestDatabase>> dbs;
    return dbs;
}

// Every message already announced; GRANDE has 20,000 of them unread.
clsDB& Get(Backend b)
{
    std::unique_ptr<testdb::TestDatabase>& d = Dbs()[b];
    if (!d) {
        d = std::make_unique<testdb::TestDatabase>(b);
        if (!d->ApplyShippedSchema().ok)
            std::abort();
        clsDB& db = d->DB();
        db.BeginTrans();
        for (int first = 0; first < Rows; first += Batch) {
            QString sql = QStringLiteral("INSERT INTO BMSG1 (SENDER, RECEIV, MSGOBJ, MSGDT, NOTIFY, READED) VALUES ");
            QVariantList params;
            for (int i = first; i < first + Batch; ++i) {
                sql += i == first ? QStringLiteral("(?, ?, ?, ?, 0, ?)") : QStringLiteral(", (?, ?, ?, ?, 0, ?)");
                const bool big = i % (Rows / BigFolder) == 0;
                params << Receiver(i + 1) << (big ? Big : Receiver(i)) << QStringLiteral("Oggetto %1").arg(i)
                       << QDate(2024, 3, 5).addDays(-(i % 365)) << (big ? 0 : 1);
            }
            db.Exec(sql, params);
        }
        db.CommitTrans();
    }
    return d->DB();
}

bool PlainWaiting(clsDB& db, const QString& user)
{
    return db.GetRS(QStringLiteral("SELECT MSGID, SENDER FROM BMSG1 WHERE RECEIV = ? AND NOTIFY = 1"), {user}, 1)->Eof();
}

// Checks of as many receivers, none with a waiting row.
template <class Check>
bool Checks(int pass, Check check)
{
    bool idle = true;
    for (int i = 0; i < ChecksPerPass; ++i)
        idle = check(Receiver(pass * ChecksPerPass + i)) && idle;
    return idle;
}

void IdleCheck(benchmark::State& state, Backend b)
{
    clsDB& db = Get(b);
    cMessageStore store(db);
    int pass = 0;
    bench::CompareAlternating(
        state, "plain_ms", "check_ms",
        [&] { return Checks(pass, [&](const QString& u) { return PlainWaiting(db, u); }); },
        [&] { return Checks(pass++, [&](const QString& u) { return store.ClaimNew(u).empty(); }); });

    // The same checks without the index, for the figure beside it.
    const QString drop = b == Backend::SQLite ? QStringLiteral("DROP INDEX IX_BMSG1_RCV")
                                              : QStringLiteral("DROP INDEX IX_BMSG1_RCV ON BMSG1");
    db.Exec(drop);
    QElapsedTimer t;
    t.start();
    if (!Checks(0, [&](const QString& u) { return store.ClaimNew(u).empty(); }))
        state.SkipWithError("a check found a waiting row");
    state.counters["noindex_ms"] = t.nsecsElapsed() / 1e6;
    db.Exec(QStringLiteral("CREATE INDEX IX_BMSG1_RCV ON BMSG1 (RECEIV, NOTIFY)"));
}

void FolderRead(benchmark::State& state, Backend b)
{
    clsDB& db = Get(b);
    cMessageStore store(db);
    bench::CompareAlternating(
        state, "plain_ms", "folder_ms",
        [&] {
            return db.GetRS(QStringLiteral("SELECT * FROM BMSG1 WHERE RECEIV = ? AND READED = 0 AND DELRCV = 0"), {Big}, 1)
                       ->RecordCount()
                == BigFolder;
        },
        [&] { return store.FolderRows(cMessageStore::NewMessages, Big)->RecordCount() == BigFolder; });
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("IdleCheck/" + name).c_str(), IdleCheck, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
        benchmark::RegisterBenchmark(("FolderRead/" + name).c_str(), FolderRead, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Dbs().clear();
    return 0;
}

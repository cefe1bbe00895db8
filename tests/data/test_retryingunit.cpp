#include "DataError.h"
#include "RetryingUnit.h"
#include "TestDatabase.h"
#include "TransactionScope.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <utility>
#include <set>
#include <thread>
#include <vector>

using testdb::Backend;

namespace {

class NumberedUnit : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        DB().Exec(QStringLiteral("CREATE TABLE TNUM (DOCID INTEGER NOT NULL PRIMARY KEY, DOCYE INTEGER NOT NULL, "
                                 "DOCNR INTEGER NOT NULL, NOTE VARCHAR(20), CONSTRAINT UQ_TNUM_NR UNIQUE (DOCYE, DOCNR))"));
        // The series' rows, as the company schema has them.
        DB().Exec(QStringLiteral("CREATE TABLE BSERL (SRTAB VARCHAR(10) NOT NULL, SRKEY VARCHAR(40) NOT NULL, "
                                 "PRIMARY KEY (SRTAB, SRKEY))"));
    }

    long long Count(const QString& where = QString())
    {
        return DB().GetFieldVal(QStringLiteral("TNUM"), QStringLiteral("COUNT(*)"), where).toLongLong();
    }
};

TEST_P(NumberedUnit, TakesTheNextNumberOfItsSeriesAndWritesNothingWhenItFails)
{
    RetryingUnit::Run(DB(), [&] {
        EXPECT_EQ(RetryingUnit::NextNumber(DB(), QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                           QStringLiteral("DOCYE = ?"), {2026}),
                  1);
        DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 1)"));
    });
    DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (2, 2025, 7)"));
    RetryingUnit::Run(DB(), [&] {
        EXPECT_EQ(RetryingUnit::NextNumber(DB(), QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                           QStringLiteral("DOCYE = ?"), {2026}),
                  2);
        EXPECT_EQ(RetryingUnit::NextNumber(DB(), QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                           QStringLiteral("DOCYE = ?"), {2024}),
                  1);
    });

    // A failure that another attempt cannot cure is not retried and leaves nothing.
    int runs = 0;
    const long number = testdb::ErrorNumber([&] {
        RetryingUnit::Run(DB(), [&] {
            ++runs;
            DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (3, 2026, 5)"));
            DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (4, 2026, NULL)"));
        });
    });
    EXPECT_NE(number, 0);
    EXPECT_FALSE(RetryingUnit::IsTransient(number));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Count(), 2);

    // A duplicate is retried up to the bound, then reported in Italian under
    // its number (the server's text names the key in English); nothing stays.
    runs = 0;
    try {
        RetryingUnit::Run(DB(), [&] {
            ++runs;
            DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (9, 2026, 1)"));
        });
        ADD_FAILURE() << "a duplicate went through";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), DataError::DuplicateKey);
        EXPECT_EQ(e.Description(), QStringLiteral("Un'altra postazione ha registrato lo stesso numero o codice nello "
                                                  "stesso momento: riprovare."));
    }
    EXPECT_EQ(runs, RetryingUnit::kAttempts);
    EXPECT_EQ(Count(), 2);

    // Outside a transaction a number is not held: refused.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  RetryingUnit::NextNumber(DB(), QStringLiteral("TNUM"), QStringLiteral("DOCNR"), QString());
              }),
              DataError::Refused);
}

TEST_P(NumberedUnit, InsideACallersTransactionTheRetryBelongsToTheCaller)
{
    int runs = 0;
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  TransactionScope outer(DB());
                  DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 1)"));
                  RetryingUnit::Run(DB(), [&] {
                      ++runs;
                      DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (2, 2026, 1)"));
                  });
                  outer.Commit();
              }),
              DataError::DuplicateKey);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Count(), 0);
}

// Workstations numbering at once, each in turn into two series that lie side
// by side in the key and start empty (the first numbers of a new year beside
// the old one): every number once, no gap, and no unit refused or run again,
// since the units of a series queue on its row instead of meeting in the gap
// where both insert.
TEST_P(NumberedUnit, WorkstationsNumberingAtOnceNeverShareANumberNorLeaveAGapNorRetry)
{
    constexpr int kStations = 4;
    constexpr int kEach = 25;
    std::barrier start(kStations);
    std::atomic<int> failures{0};
    std::atomic<int> nextId{1};
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    auto station = [&](int s) {
        try {
            const std::unique_ptr<clsDB> db = Database().OpenAnother();
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                const int id = nextId++;
                const int year = 2026 + (s + i) % 2;
                RetryingUnit::Run(*db, [&] {
                    const long long nr = RetryingUnit::NextNumber(*db, QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                                                  QStringLiteral("DOCYE = ?"), {year});
                    db->Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (?, ?, ?)"), {id, year, nr});
                });
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back(station, i);
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(failures.load(), 0);
    for (int year : {2026, 2027}) {
        std::set<long long> numbers;
        DB().ReadRows(QStringLiteral("SELECT DOCNR FROM TNUM WHERE DOCYE = ?"), {year},
                      [&](const QVariantList& row) { numbers.insert(row.front().toLongLong()); });
        ASSERT_EQ(numbers.size(), std::size_t(kStations * kEach / 2)) << year;
        EXPECT_EQ(*numbers.begin(), 1);
        EXPECT_EQ(*numbers.rbegin(), kStations * kEach / 2);
    }
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    EXPECT_EQ(after.deadlocks - before.deadlocks, 0);
    EXPECT_EQ(after.lockWaits - before.lockWaits, 0);
    EXPECT_EQ(after.duplicates - before.duplicates, 0);
    EXPECT_EQ(after.givenUp - before.givenUp, 0);
}

// A unit that began before other workstations committed, deleted or
// emptied its series numbers after what they committed: the highest is read
// as committed when the number is taken, not as the unit first saw it.
TEST_P(NumberedUnit, AUnitOlderThanTheSeriesNumbersAfterWhatOthersCommitted)
{
    const struct
    {
        const char* what;
        const char* meanwhile;
        long long expected;
    } cases[] = {
        {"numbers committed since", "INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (4, 2026, 4), (5, 2026, 5)", 6},
        {"the highest deleted since", "DELETE FROM TNUM WHERE DOCNR = 3", 3},
        {"the series emptied since", "DELETE FROM TNUM", 1},
    };
    if (IsSQLite())
        GTEST_SKIP() << "the immediate transaction holds the file: nobody commits meanwhile";
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DB().Exec(QStringLiteral("DELETE FROM TNUM"));
        DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 1), (2, 2026, 2), (3, 2026, 3)"));
        TransactionScope unit(DB(), TransactionScope::Immediate);
        EXPECT_EQ(Count(), 3);
        other->Exec(QLatin1String(c.meanwhile));
        EXPECT_EQ(RetryingUnit::NextNumber(DB(), QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                           QStringLiteral("DOCYE = ?"), {2026}),
                  c.expected);
    }
}

// A unit that began long before many numbers were committed takes its own
// at once: the highest is one step down the key, whatever was committed
// since the unit began (the rows the server read for it are counted, not
// the time), and the documents of the series stay free while it holds it.
TEST_P(NumberedUnit, AnOldUnitNumbersAfterManyCommitsAtOnceAndLocksNoDocument)
{
    if (IsSQLite())
        GTEST_SKIP() << "the immediate transaction holds the file: nobody commits meanwhile";
    constexpr int kCommitted = 20000;
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    other->Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1, max_recursive_iterations = 100000"));
    DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 1), (2, 2026, 2)"));
    const auto rowsRead = [this] {
        long long n = 0;
        // Index reads only: the status read itself scans a table of its own.
        for (const char* name : {"Handler_read_key", "Handler_read_next", "Handler_read_prev"})
            DB().ReadRows(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)), {},
                          [&n](const QVariantList& r) { n += r.value(1).toLongLong(); });
        return n;
    };
    TransactionScope unit(DB(), TransactionScope::Immediate);
    EXPECT_EQ(Count(), 2);
    other->Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) SELECT i, 2026, i FROM (WITH RECURSIVE n(i) AS "
                               "(SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n) x")
                    .arg(kCommitted + 2));
    const long long before = rowsRead();
    EXPECT_EQ(RetryingUnit::NextNumber(DB(), QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                       QStringLiteral("DOCYE = ?"), {2026}),
              kCommitted + 3);
    EXPECT_LT(rowsRead() - before, 50) << "the number walked the series";
    for (int docid : {1, 2, kCommitted + 2})
        EXPECT_EQ(other->Exec(QStringLiteral("UPDATE TNUM SET NOTE = 'cambiato' WHERE DOCID = ?"), {docid}), 1) << docid;
}

TEST_P(NumberedUnit, AfterCommitRunsOnceAfterTheOutermostCommitAndNeverAfterARollback)
{
    QStringList ran;
    // Outside a transaction: at once.
    DB().AfterCommit([&] { ran << QStringLiteral("now"); });
    EXPECT_EQ(ran, QStringList{"now"});
    ran.clear();
    // Nested: only when the outer scope commits, in the order registered.
    {
        TransactionScope outer(DB(), TransactionScope::Immediate);
        {
            TransactionScope inner(DB());
            DB().AfterCommit([&] { ran << QStringLiteral("a"); });
            inner.Commit();
        }
        DB().AfterCommit([&] { ran << QStringLiteral("b"); });
        EXPECT_TRUE(ran.isEmpty());
        outer.Commit();
    }
    EXPECT_EQ(ran, (QStringList{"a", "b"}));
    // Rolled back, from an inner scope too: dropped, and not run by the next commit.
    ran.clear();
    {
        TransactionScope outer(DB());
        DB().AfterCommit([&] { ran << QStringLiteral("lost"); });
    }
    EXPECT_THROW(
        {
            TransactionScope outer(DB());
            {
                TransactionScope inner(DB());
                DB().AfterCommit([&] { ran << QStringLiteral("doomed"); });
            }
            outer.Commit();
        },
        TorvikError);
    // A unit run again registers again: only the committed attempt's callback runs.
    int attempt = 0;
    RetryingUnit::Run(DB(), [&] {
        DB().AfterCommit([&, n = ++attempt] { ran << QStringLiteral("attempt %1").arg(n); });
        if (attempt == 1)
            throw TorvikError(DataError::DuplicateKey, QStringLiteral("test"), QStringLiteral("numero preso"));
    });
    EXPECT_EQ(ran, QStringList{"attempt 2"});
}

TORVIK_ON_BOTH_BACKENDS(NumberedUnit);

TEST(RetryingUnitErrors, OnlyWhatAnotherAttemptCanCureIsRetried)
{
    for (long n : {DataError::DuplicateKey, 1213L, 1205L, 5L, 517L})
        EXPECT_TRUE(RetryingUnit::IsTransient(n)) << n;
    for (long n : {DataError::ValueTooLong, DataError::RowNotFound, 1146L, 19L, 0L})
        EXPECT_FALSE(RetryingUnit::IsTransient(n)) << n;
}

// The retries are counted by their cause, and a unit that gave up once.
TEST_P(NumberedUnit, RetriesAreCountedByCause)
{
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    int attempt = 0;
    const long refused[] = {DataError::Deadlock, DataError::LockWaitTimeout, DataError::DuplicateKey};
    RetryingUnit::Run(DB(), [&] {
        if (attempt < 3) {
            const long n = refused[attempt++];
            throw TorvikError(n, QStringLiteral("test"), DataError::TransientText(n));
        }
    });
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  RetryingUnit::Run(DB(), [] { throw TorvikError(5, QStringLiteral("test"), QStringLiteral("occupato")); });
              }),
              5);
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    EXPECT_EQ(after.deadlocks - before.deadlocks, 1);
    EXPECT_EQ(after.lockWaits - before.lockWaits, 1);
    EXPECT_EQ(after.duplicates - before.duplicates, 1);
    EXPECT_EQ(after.busy - before.busy, RetryingUnit::kAttempts - 1);
    EXPECT_EQ(after.givenUp - before.givenUp, 1);
}

// The making of a missing series row is refused like any unit (two
// workstations inserting a row deleted by hand deadlock there; here another
// session's gap lock makes the insert wait past its timeout): the insert is
// tried again and the retry counted, never handed to the user.
TEST_P(NumberedUnit, AMissingSeriesRowRefusedWhileItIsMadeIsMadeAgainAndCounted)
{
    if (IsSQLite())
        GTEST_SKIP() << "gap locks are MariaDB's";
    const std::unique_ptr<clsDB> holder = Database().OpenAnother(), unit = Database().OpenAnother();
    unit->Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    holder->Exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    std::barrier locked(2);
    std::thread t([&] {
        TransactionScope tx(*holder);
        // Nothing found: the gap where the series' row goes stays locked.
        holder->ReadRows(QStringLiteral("SELECT SRTAB FROM BSERL WHERE SRTAB = 'TNUM' AND SRKEY = '2026' FOR UPDATE"),
                         {}, [](const QVariantList&) {});
        locked.arrive_and_wait();
        // Held until the unit's insert has run out of its wait and been
        // counted, however slowly a busy machine gets it there.
        for (int waited = 0; RetryingUnit::RetriesSoFar().lockWaits == before.lockWaits && waited < 60000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        tx.Commit();
    });
    locked.arrive_and_wait();
    long refused = 0;
    try {
        RetryingUnit::Run(*unit, [&] {
            const long long nr = RetryingUnit::NextNumber(*unit, QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                                          QStringLiteral("DOCYE = ?"), {2026});
            unit->Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, ?)"), {nr});
        });
    } catch (const TorvikError& e) {
        refused = e.Number();
    }
    t.join();
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Count(QStringLiteral("DOCNR = 1")), 1);
    EXPECT_GE(after.lockWaits - before.lockWaits, 1);
    EXPECT_EQ(after.givenUp - before.givenUp, 0);
}

// MariaDB's deadlock and lock-wait refusals keep their numbers and say in
// Italian what happened and what to do, in place of the server's English.
TEST_P(NumberedUnit, ADeadlockAndALockWaitReachTheUserInItalian)
{
    if (IsSQLite())
        GTEST_SKIP() << "row locks are MariaDB's";
    DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 1), (2, 2026, 2)"));
    const std::unique_ptr<clsDB> a = Database().OpenAnother(), b = Database().OpenAnother();
    b->Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    const QString touch = QStringLiteral("UPDATE TNUM SET NOTE = 'x' WHERE DOCID = ?");
    const auto refusal = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const TorvikError& e) {
            return std::pair{e.Number(), e.Description()};
        }
        return std::pair{0L, QString()};
    };
    {
        TransactionScope holder(*a);
        a->Exec(touch, {1});
        TransactionScope waiter(*b);
        EXPECT_EQ(refusal([&] { b->Exec(touch, {1}); }),
                  std::pair(DataError::LockWaitTimeout,
                            QStringLiteral("Un'altra postazione sta modificando gli stessi dati e l'attesa è scaduta: "
                                           "riprovare tra poco.")));
    }
    // Each holds one row and asks for the other's: the server refuses one of them.
    b->Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 20"));
    std::pair<long, QString> first, second;
    std::barrier held(2);
    const auto cross = [&](clsDB& db, int mine, int theirs, std::pair<long, QString>& out) {
        out = refusal([&] {
            TransactionScope tx(db);
            db.Exec(touch, {mine});
            held.arrive_and_wait();
            db.Exec(touch, {theirs});
            tx.Commit();
        });
    };
    std::thread t([&] { cross(*a, 1, 2, first); });
    cross(*b, 2, 1, second);
    t.join();
    const std::pair<long, QString> deadlock =
        first.first != 0 ? first : second;
    EXPECT_NE(first.first == 0, second.first == 0) << "exactly one refused";
    EXPECT_EQ(deadlock, std::pair(DataError::Deadlock,
                                  QStringLiteral("Un'altra postazione sta registrando nello stesso momento: riprovare.")));
}

} // namespace

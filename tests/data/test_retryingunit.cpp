#include "DataError.h"
#include "RetryingUnit.h"
#include "TestDatabase.h"
#include "TransactionScope.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <barrier>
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

    // A duplicate is retried up to the bound, then reported; nothing stays.
    runs = 0;
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  RetryingUnit::Run(DB(), [&] {
                      ++runs;
                      DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (9, 2026, 1)"));
                  });
              }),
              DataError::DuplicateKey);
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

TEST_P(NumberedUnit, EachOwnAttemptIsPreparedAheadOfItsTransactionAndACallersIsNot)
{
    std::vector<int> depths;
    int runs = 0;
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  RetryingUnit::RunEach(
                      DB(), [&] { depths.push_back(DB().TransactionDepth()); },
                      [&] {
                          ++runs;
                          DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 1)"));
                          DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (2, 2026, 1)"));
                      });
              }),
              DataError::DuplicateKey);
    EXPECT_EQ(runs, RetryingUnit::kAttempts);
    EXPECT_EQ(depths, std::vector<int>(RetryingUnit::kAttempts, 0));

    depths.clear();
    TransactionScope outer(DB());
    RetryingUnit::RunEach(DB(), [&] { depths.push_back(DB().TransactionDepth()); },
                          [&] { DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (3, 2026, 3)")); });
    outer.Commit();
    EXPECT_TRUE(depths.empty());
    EXPECT_EQ(Count(), 1);
}

// Workstations numbering one series at once, within the ordinary bound of
// attempts: every number once, no gap, no unit given up.
TEST_P(NumberedUnit, WorkstationsNumberingAtOnceNeverShareANumberNorLeaveAGap)
{
    constexpr int kStations = 4;
    constexpr int kEach = 25;
    std::barrier start(kStations);
    std::atomic<int> failures{0};
    std::atomic<int> nextId{1};
    auto station = [&] {
        try {
            const std::unique_ptr<clsDB> db = Database().OpenAnother();
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                const int id = nextId++;
                RetryingUnit::Run(
                    *db,
                    [&] {
                        const long long nr = RetryingUnit::NextNumber(*db, QStringLiteral("TNUM"),
                                                                      QStringLiteral("DOCNR"),
                                                                      QStringLiteral("DOCYE = ?"), {2026});
                        db->Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (?, 2026, ?)"),
                                 {id, nr});
                    });
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back(station);
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(failures.load(), 0);
    std::set<long long> numbers;
    DB().ReadRows(QStringLiteral("SELECT DOCNR FROM TNUM"), {},
                  [&](const QVariantList& row) { numbers.insert(row.front().toLongLong()); });
    ASSERT_EQ(numbers.size(), std::size_t(kStations * kEach));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), kStations * kEach);
}

// On MariaDB a unit reads the highest from its snapshot and corrects it with
// the locking reads: what other workstations committed after the snapshot
// was taken counts.
TEST_P(NumberedUnit, ASnapshotOlderThanTheSeriesIsCorrectedByTheLockingReads)
{
    if (GetParam() == Backend::SQLite)
        GTEST_SKIP() << "the immediate transaction reads the file as it is";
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
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DB().Exec(QStringLiteral("DELETE FROM TNUM"));
        DB().Exec(QStringLiteral("INSERT INTO TNUM (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 1), (2, 2026, 2), (3, 2026, 3)"));
        TransactionScope unit(DB(), TransactionScope::Immediate);
        EXPECT_EQ(Count(), 3); // the snapshot is taken here
        other->Exec(QLatin1String(c.meanwhile));
        EXPECT_EQ(RetryingUnit::NextNumber(DB(), QStringLiteral("TNUM"), QStringLiteral("DOCNR"),
                                           QStringLiteral("DOCYE = ?"), {2026}),
                  c.expected);
    }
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

} // namespace

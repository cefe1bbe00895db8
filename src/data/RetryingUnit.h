#pragma once

#include "TorvikError.h"
#include "TransactionScope.h"
#include "clsDB.h"

#include <QString>
#include <QVariantList>

#include <utility>

// One user action that takes a shared number (or races another workstation on
// a row) is written as a unit: one immediate transaction, rolled back and run
// again from its inputs when the database refuses it for a reason another
// attempt can cure (the number taken meanwhile by another workstation, a
// deadlock, a lock wait that timed out, a busy SQLite file). Inside a caller's
// transaction the unit simply runs: the retry belongs to the outermost unit,
// since a deadlock has rolled back the caller's work as well.
namespace RetryingUnit {

// Attempts before the failure is handed to the caller: the first and at most
// three more (a unit is run again at most three times).
inline constexpr int kAttempts = 4;

// A duplicate key (another workstation took the number), MariaDB's deadlock
// (1213) and lock-wait timeout (1205), SQLite's busy codes.
bool IsTransient(long number);

// Why units ran again, counted over every connection since the program
// started, and how many gave up after their last attempt: a deadlock counted
// here is a fault in some unit's locking order even when its retry cured it.
struct Retries
{
    long long deadlocks = 0, lockWaits = 0, duplicates = 0, busy = 0, givenUp = 0;
};
Retries RetriesSoFar();
void CountRetry(long number);
void CountGivenUp();

// The refusal of a unit's last attempt, counted: a duplicate key (the
// server's own text names the key, in English) is thrown again as the
// Italian DuplicateText with its number kept; for any other refusal it
// returns and the caller rethrows it as it came.
void GivingUp(const TorvikError& e);
// "Un'altra postazione ha registrato lo stesso numero o codice nello stesso
// momento: riprovare."
const QString& DuplicateText();

// A short pause of random length, growing with the attempt, so that units
// refused together do not meet again at once.
void PauseBeforeRetry(int attempt);

// Marks, for as long as it lives, db's open transaction as the unit's own.
class OwnTransaction
{
public:
    explicit OwnTransaction(const clsDB& db);
    ~OwnTransaction();
    OwnTransaction(const OwnTransaction&) = delete;
    OwnTransaction& operator=(const OwnTransaction&) = delete;
    // Whether db's open transaction is a unit's own, in this thread.
    static bool Of(const clsDB& db);

private:
    const clsDB* m_outer;
};

// The row of the series a unit found missing (a SeriesMissing refusal), made
// on its own outside any transaction, its insert run again (and counted) on
// a transient refusal as a unit is; false for any other refusal.
bool MadeMissingSeries(clsDB& db, const TorvikError& e);

// Runs unit() inside one immediate transaction and commits it; a transient
// refusal runs it again, at most attempts times in all, then is rethrown.
template <class Unit>
void Run(clsDB& db, Unit&& unit, int attempts = kAttempts)
{
    if (db.TransactionDepth() > 0) {
        std::forward<Unit>(unit)();
        return;
    }
    int made = 0;
    for (int attempt = 1;; ++attempt) {
        try {
            TransactionScope scope(db, TransactionScope::Immediate);
            const OwnTransaction own(db);
            unit();
            scope.Commit();
            return;
        } catch (const TorvikError& e) {
            // The first number of a series: its row made, the attempt runs
            // again (a unit numbers a few series at most).
            if (made < 8 && MadeMissingSeries(db, e)) {
                ++made;
                --attempt;
                continue;
            }
            if (!IsTransient(e.Number()))
                throw;
            if (attempt >= attempts) {
                GivingUp(e);
                throw;
            }
            CountRetry(e.Number());
        }
        PauseBeforeRetry(attempt);
    }
}

// The next number of a series, read inside the caller's transaction: the
// highest value of column among the rows of where (bound params) plus one, 1
// for an empty series. The series' key must start with the columns where
// fixes and end with column, so that the highest is one step down the key and
// the cost of a number does not grow with the series; params are the values
// that fix the series (year, class, ...), nothing else.
// The unit first takes the series' own row of BSERL (LockSeries), created on
// first use: units numbering one series queue there, each to its commit,
// before they lock anything else of the series, and no document of the
// series is locked by the numbering (editing older documents never waits).
// A unit's own transaction never creates that row: it is made on its own,
// outside, and the unit runs again (two units making one row inside their
// transactions would each wait for the other's insert).
// A unit that numbers several series takes them in one order: the
// document's series before the accounting document's. The unique key of the
// series stays the guard: a number taken twice (written past the series'
// row) is refused there and the unit runs again. Throws outside a
// transaction, since the number would not be held.
long long NextNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params = {});

// The series' row of BSERL (table, params joined), locked to the commit.
// Missing inside a unit's own transaction: SeriesMissing, which the unit
// answers by making the row and running again; inside a caller's
// transaction the row is made there.
void LockSeries(clsDB& db, const QString& table, const QVariantList& params);

// The number NextNumber would give now, read through the same key without a
// lock and without a transaction: only shown, never written, since another
// workstation may take it first.
long long PeekNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params = {});

} // namespace RetryingUnit

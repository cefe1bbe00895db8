#include "RetryingUnit.h"

#include "DataError.h"
#include "SqlDialect.h"

#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace RetryingUnit {

bool IsTransient(long number)
{
    switch (number) {
    case DataError::DuplicateKey:
    case DataError::Deadlock:
    case DataError::LockWaitTimeout:
        return true;
    default:
        return DataError::IsBusy(number);
    }
}

namespace {

std::atomic<long long> deadlocks{0}, lockWaits{0}, duplicates{0}, busy{0}, givenUp{0};

} // namespace

void CountRetry(long number)
{
    if (number == DataError::Deadlock)
        ++deadlocks;
    else if (number == DataError::LockWaitTimeout)
        ++lockWaits;
    else if (number == DataError::DuplicateKey)
        ++duplicates;
    else if (DataError::IsBusy(number))
        ++busy;
}

void CountGivenUp() { ++givenUp; }

Retries RetriesSoFar() { return {deadlocks.load(), lockWaits.load(), duplicates.load(), busy.load(), givenUp.load()}; }

void PauseBeforeRetry(int attempt)
{
    const int ms = 1 + int(QRandomGenerator::global()->bounded(5 * attempt + 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

QString SeriesSelect(const QString& table, const QString& column, const QString& where)
{
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE (%1)").arg(where);
    return select;
}

// The highest number of the series, one step down its key.
std::optional<long long> Highest(clsDB& db, const QString& table, const QString& column, const QString& where,
                                 const QVariantList& params)
{
    std::optional<long long> number;
    db.ReadRows(db.Dialect().LimitRows(SeriesSelect(table, column, where) + QStringLiteral(" ORDER BY %1 DESC").arg(column), 1),
                params, [&number](const QVariantList& row) {
                    if (!row.isEmpty() && !row.front().isNull())
                        number = row.front().toLongLong();
                });
    return number;
}

// The series' own row of BSERL: its table and the values that fix it.
QString SeriesKey(const QVariantList& params)
{
    QStringList values;
    for (const QVariant& v : params)
        values << v.toString().trimmed();
    return values.join(u'/');
}

} // namespace

void LockSeries(clsDB& db, const QString& table, const QVariantList& params)
{
    static const QString lock = QStringLiteral("BSERL");
    db.Exec(db.Dialect().InsertOrLock(lock, {QStringLiteral("SRTAB"), QStringLiteral("SRKEY")}),
            {table, SeriesKey(params)});
}

long long NextNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    if (db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, QStringLiteral("RetryingUnit::NextNumber"),
                         QStringLiteral("Il numero di %1 va preso dentro la transazione che lo scrive").arg(table));
    // The series' row first: units of one series queue there, one at a time
    // to the commit, before they lock anything else of it. The holder reads
    // the highest number as committed (the session reads committed rows, so
    // what earlier holders wrote is seen however old the unit is) without
    // locking a document of the series.
    LockSeries(db, table, params);
    return Highest(db, table, column, where, params).value_or(0) + 1;
}

long long PeekNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    return Highest(db, table, column, where, params).value_or(0) + 1;
}

} // namespace RetryingUnit

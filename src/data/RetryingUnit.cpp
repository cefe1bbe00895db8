#include "RetryingUnit.h"

#include "DataError.h"
#include "SqlDialect.h"

#include <QRandomGenerator>

#include <chrono>
#include <optional>
#include <thread>

namespace RetryingUnit {

bool IsTransient(long number)
{
    switch (number) {
    case DataError::DuplicateKey:
    case 1213: // MariaDB: deadlock, the transaction was rolled back
    case 1205: // MariaDB: lock wait timeout
    case 5:    // SQLite: busy, and its extended forms
    case 261:
    case 517:
    case 773:
        return true;
    default:
        return false;
    }
}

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

// The first column of the one row sql reads, if any.
std::optional<long long> ReadNumber(clsDB& db, const QString& sql, const QVariantList& params)
{
    std::optional<long long> number;
    db.ReadRows(sql, params, [&number](const QVariantList& row) {
        if (!row.isEmpty() && !row.front().isNull())
            number = row.front().toLongLong();
    });
    return number;
}

std::optional<long long> Highest(clsDB& db, const QString& select, const QString& column, const QVariantList& params)
{
    return ReadNumber(db, db.Dialect().LimitRows(select + QStringLiteral(" ORDER BY %1 DESC").arg(column), 1), params);
}

} // namespace

long long NextNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    if (db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, QStringLiteral("RetryingUnit::NextNumber"),
                         QStringLiteral("Il numero di %1 va preso dentro la transazione che lo scrive").arg(table));
    const QString select = SeriesSelect(table, column, where);
    std::optional<long long> highest = Highest(db, select, column, params);
    if (db.Dialect().Kind() != DbKind::MariaDB)
        return highest.value_or(0) + 1;

    // The highest entry the snapshot shows, locked alone (an equality on the
    // whole key): units of one series queue there and hold no gap while they
    // wait. Were they to wait on a read that also locks the gap after the
    // highest, each would wait for the other's insert into that gap, a
    // deadlock each time several number at once. An empty series has no entry
    // to queue on: its first numbers queue on the one row of BDBIV instead.
    const QString prefix = where.isEmpty() ? select + QStringLiteral(" WHERE ") : select + QStringLiteral(" AND ");
    const auto withNumber = [&params](long long n) {
        QVariantList p = params;
        p << n;
        return p;
    };
    if (highest && !ReadNumber(db, prefix + QStringLiteral("%1 = ? FOR UPDATE").arg(column), withNumber(*highest)))
        // Deleted since the snapshot: the highest that is left, locked with
        // the gap after it (only here may two units meet in that gap; the
        // deadlock is then retried).
        highest = ReadNumber(db, db.Dialect().LimitRows(select + QStringLiteral(" ORDER BY %1 DESC").arg(column), 1)
                                     + QStringLiteral(" FOR UPDATE"),
                             params);
    if (!highest && db.TableExists(QStringLiteral("BDBIV")))
        db.ReadRows(QStringLiteral("SELECT DBVER FROM BDBIV FOR UPDATE"), {}, [](const QVariantList&) {});
    // Then up the key from there, locked, to the end of the series: the
    // numbers committed since the snapshot (by the units this one waited
    // for), and at the end the gap where this unit's number goes.
    const QString first = db.Dialect().LimitRows(prefix + QStringLiteral("%1 IS NOT NULL ORDER BY %1").arg(column), 1)
                          + QStringLiteral(" FOR UPDATE");
    const QString above = db.Dialect().LimitRows(prefix + QStringLiteral("%1 > ? ORDER BY %1").arg(column), 1)
                          + QStringLiteral(" FOR UPDATE");
    for (;;) {
        const std::optional<long long> next =
            highest ? ReadNumber(db, above, withNumber(*highest)) : ReadNumber(db, first, params);
        if (!next)
            break;
        highest = next;
    }
    return highest.value_or(0) + 1;
}

long long PeekNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    return Highest(db, SeriesSelect(table, column, where), column, params).value_or(0) + 1;
}

} // namespace RetryingUnit

#include "RetryingUnit.h"

#include "DataError.h"
#include "SqlDialect.h"

#include <QRandomGenerator>

#include <chrono>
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

long long NextNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    if (db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, QStringLiteral("RetryingUnit::NextNumber"),
                         QStringLiteral("Il numero di %1 va preso dentro la transazione che lo scrive").arg(table));
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE ") + where;
    const bool maria = db.Dialect().Kind() == DbKind::MariaDB;
    if (maria) {
        // The series' first row, locked before the highest is read: units of
        // one series then queue on that one row. Two units that both held only
        // the gap at the end of the index would each wait for the other's
        // insert there, a deadlock, each time several number at once; left
        // to that are only the first numbers of an empty series.
        // The first numbers of an empty series would still meet in that gap,
        // so a unit that finds the series empty first queues on the one row of
        // BDBIV: the first of them writes number 1, the others then find it
        // and queue on it as above.
        const QString ordered = db.Dialect().LimitRows(select + QStringLiteral(" ORDER BY %1").arg(column), 1);
        bool empty = true;
        db.ReadRows(ordered, params, [&empty](const QVariantList&) { empty = false; });
        if (empty && db.TableExists(QStringLiteral("BDBIV")))
            db.ReadRows(QStringLiteral("SELECT DBVER FROM BDBIV FOR UPDATE"), {}, [](const QVariantList&) {});
        db.ReadRows(ordered + QStringLiteral(" FOR UPDATE"), params, [](const QVariantList&) {});
    }
    QString sql = db.Dialect().LimitRows(select + QStringLiteral(" ORDER BY %1 DESC").arg(column), 1);
    if (maria)
        sql += QStringLiteral(" FOR UPDATE");
    long long highest = 0;
    db.ReadRows(sql, params, [&](const QVariantList& row) {
        if (!row.isEmpty() && !row.front().isNull())
            highest = row.front().toLongLong();
    });
    return highest + 1;
}

} // namespace RetryingUnit

#include "RetryingUnit.h"

#include "DataError.h"
#include "SqlDialect.h"

#include <algorithm>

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

long long NextNumber(clsDB& db, const QString& table, const QString& column, const QString& where,
                     const QVariantList& params)
{
    if (db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, QStringLiteral("RetryingUnit::NextNumber"),
                         QStringLiteral("Il numero di %1 va preso dentro la transazione che lo scrive").arg(table));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    const bool maria = db.Dialect().Kind() == DbKind::MariaDB;
    if (maria) {
        // Every row of the series, locked in ascending order: the second unit
        // waits on the series' first row before it holds any gap. A read of
        // the last entry alone (descending) locks the gap at the end of the
        // index first, and two units that both hold it deadlock on insert,
        // again on every retry while they keep pace.
        sql += QStringLiteral(" ORDER BY %1 FOR UPDATE").arg(column);
    } else {
        sql += QStringLiteral(" ORDER BY %1 DESC").arg(column);
        sql = db.Dialect().LimitRows(sql, 1);
    }
    long long highest = 0;
    db.ReadRows(sql, params, [&](const QVariantList& row) {
        if (!row.isEmpty() && !row.front().isNull())
            highest = std::max(highest, row.front().toLongLong());
    });
    return highest + 1;
}

} // namespace RetryingUnit

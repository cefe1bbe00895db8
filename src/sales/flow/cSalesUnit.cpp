/*
 * Helpers for changing a document's state when other users may be changing it too.
 */
#include "cSalesUnit.h"

#include "DataError.h"
#include "SqlDialect.h"
#include "TorvikError.h"
#include "clsDB.h"
#include "modMessage.h"

namespace SalesUnit {

const QString& ChangedElsewhereText() { return DataError::ChangedElsewhereText(); }

void ThrowChanged(const QString& source)
{
    DataError::ThrowChangedElsewhere(source);
}

// The old state is part of the WHERE clause, so check and change are one statement. If another
// user has already moved the document on, 0 rows match and ThrowChanged is called.
void ClaimState(clsDB& db, const QString& table, qint32 docid, const QString& from, const QString& to)
{
    if (db.Exec(QStringLiteral("UPDATE %1 SET DOCST = ? WHERE DOCID = ? AND DOCST = ?").arg(table), {to, docid, from})
        != 1)
        ThrowChanged(table);
}

QString LockingRead(const clsDB& db)
{
    return db.Kind() == DbKind::MariaDB ? QStringLiteral(" FOR UPDATE") : QString();
}

void ReportFailure(const QString& place)
{
    modMessage::ReportError(place, TorvikError::FromCurrent());
}

} // namespace SalesUnit

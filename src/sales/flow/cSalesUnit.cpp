#include "cSalesUnit.h"

#include "DataError.h"
#include "SqlDialect.h"
#include "TorvikError.h"
#include "cDeliveryStore.h"
#include "clsDB.h"
#include "modMessage.h"

namespace SalesUnit {

const QString& ChangedElsewhereText() { return cDeliveryStore::ChangedElsewhere; }

void ThrowChanged(const QString& source)
{
    DataError::Throw(DataError::RowNotFound, source, ChangedElsewhereText());
}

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
    const TorvikError e = TorvikError::FromCurrent();
    if (e.Number() == DataError::RowNotFound && e.Description() == ChangedElsewhereText())
        modMessage::MsgBox(e.Description(), modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    else
        modMessage::ReportError(place, e);
}

} // namespace SalesUnit

/*
 * Moves a document from one state to the next only while it is still in the expected one. A lost
 * claim travels as an ordinary error with a fixed number and text, by which ReportFailure later
 * tells it from real failures.
 */
#include "SalesClaim.h"

#include "DataError.h"
#include "TorvikError.h"
#include "clsDB.h"
#include "modMessage.h"

namespace SalesClaim {

QString OvertakenText()
{
    return QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");
}

void Overtaken()
{
    DataError::Throw(DataError::RowNotFound, QStringLiteral("SalesClaim"), OvertakenText());
}

bool IsOvertaken(const TorvikError& e)
{
    // The number alone would also match other missing rows.
    return e.Number() == DataError::RowNotFound && e.Description() == OvertakenText();
}

void Claim(clsDB& db, const QString& table, qint32 docid, const QString& from, const QString& to)
{
    if (db.Exec(QStringLiteral("UPDATE %1 SET DOCST = ? WHERE DOCID = ? AND DOCST = ?").arg(table), {to, docid, from})
        != 1)
        Overtaken();
}

void ReportFailure(const QString& place)
{
    const TorvikError e = TorvikError::FromCurrent();
    if (IsOvertaken(e))
        modMessage::MsgBox(OvertakenText(), modMessage::Exclamation | modMessage::OkOnly, modMessage::UserTitle);
    else
        modMessage::ReportError(place, e);
}

} // namespace SalesClaim

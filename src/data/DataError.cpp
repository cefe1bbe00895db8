#include "DataError.h"

#include "TorvikError.h"

namespace DataError {

void Throw(long number, const QString& source, const QString& description)
{
    throw TorvikError(number, source, description);
}

QString ValueTooLongText(const QString& column, int width)
{
    if (width <= 0)
        return QStringLiteral("Il valore del campo %1 supera la lunghezza massima della colonna").arg(column);
    return QStringLiteral("Il valore del campo %1 supera la lunghezza massima di %2 caratteri").arg(column).arg(width);
}

} // namespace DataError

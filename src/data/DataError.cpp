/*
 * Raises the data layer's numbered errors and holds the Italian wording of those whose text is
 * fixed, among them the refusals another attempt may cure.
 */
#include "DataError.h"

#include "TorvikError.h"

namespace DataError {

void Throw(long number, const QString& source, const QString& description)
{
    throw TorvikError(number, source, description);
}

const QString& ChangedElsewhereText()
{
    static const QString text =
        QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");
    return text;
}

void ThrowChangedElsewhere(const QString& source) { Throw(ChangedElsewhere, source, ChangedElsewhereText()); }

QString ValueTooLongText(const QString& column, int width)
{
    if (width <= 0)
        return QStringLiteral("Il valore del campo %1 supera la lunghezza massima della colonna").arg(column);
    return QStringLiteral("Il valore del campo %1 supera la lunghezza massima di %2 caratteri").arg(column).arg(width);
}

// SQLite keeps the primary result code in the low byte and the variant above it: 261 is 5 + 1 *
// 256, 517 is 5 + 2 * 256 and 773 is 5 + 3 * 256.
bool IsBusy(long number) { return number == 5 || number == 261 || number == 517 || number == 773; }

QString TransientText(long number)
{
    if (number == Deadlock)
        return QStringLiteral("Un'altra postazione sta registrando nello stesso momento: riprovare.");
    if (number == LockWaitTimeout)
        return QStringLiteral("Un'altra postazione sta modificando gli stessi dati e l'attesa è scaduta: riprovare tra poco.");
    if (IsBusy(number))
        return QStringLiteral("Il database è occupato da un'altra postazione: riprovare tra poco.");
    // Empty tells DbConnection::ErrorOf to go on to its general wording.
    return QString();
}

} // namespace DataError

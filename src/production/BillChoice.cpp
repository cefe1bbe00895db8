/*
 * Picks the bill type to explode for an item, falling back from the wanted type to the other one
 * only with the user's consent.
 */
#include "BillChoice.h"

#include "cBillService.h"
#include "modMessage.h"

BillChoice ChooseBill(cBillService& bills, const QString& item, const QString& wanted, bool quiet)
{
    BillChoice c;
    c.type = wanted;
    if (bills.GetDBCount(item, wanted) > 0) {
        c.usable = true;
        return c;
    }
    const QString other = wanted == u"DL" ? QStringLiteral("DB") : QStringLiteral("DL");
    // With neither bill, usable and declined both stay false, which tells this case from a
    // refusal.
    if (bills.GetDBCount(item, other) == 0)
        return c;
    const QString text =
        wanted == u"DB"
            ? QStringLiteral("Il materiale ") + item +
                  QStringLiteral(" non ha una distinta base tecnica ma possiede una distinta esterna.\n"
                                 "Si vuole utilizzare la distinta esterna per l'esplosione della distinta?")
            : QStringLiteral("Il materiale ") + item +
                  QStringLiteral(" non ha una distinta base esterna ma possiede una distinta base tecnica.\n"
                                 "Si vuole utilizzare la distinta base tecnica per l'esplosione della distinta?");
    // quiet is tested first, so no question appears then and the result counts as declined, with
    // type still the wanted one.
    if (!quiet && modMessage::Ask(text)) {
        c.type = other;
        c.usable = true;
    } else {
        c.declined = true;
    }
    return c;
}

/*
 * Passes stock bookings on to the attached stock service. Each booking method gets the service
 * from Stock(), hands over its arguments in the same order and returns the service's answer
 * unchanged. No quantity is checked or changed on the way.
 */
#include "cMaterials.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cStockService.h"

// ---- Stock service forwarders ---------------------------------------------------
// The stock rows belong to the stock area above this one; until it attaches,
// a call says the function is not available instead of reporting success.

cStockService& cMaterials::Stock() const
{
    // Throws instead of returning false, so that a missing service cannot be mistaken for a
    // booking the service answered with false. The methods below do not catch it, so their callers
    // must expect the exception.
    if (!m_stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cMaterials"),
                          QStringLiteral("Funzione non disponibile: il magazzino non è collegato."));
    return *m_stock;
}

bool cMaterials::AddMovQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sSign,
                           const QString& sField, const QString& sLotId, qint32 BPSID)
{
    return Stock().AddMovQty(sMatID, sStoreID, lQty, sSign, sField, sLotId, BPSID);
}

bool cMaterials::SetFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                            const QString& sStock)
{
    return Stock().SetFreeQty(sMatID, sStoreID, lQty, sLotId, sStock);
}

bool cMaterials::AddFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                            const QString& sStock, qint32 BPSID)
{
    return Stock().AddFreeQty(sMatID, sStoreID, lQty, sLotId, sStock, BPSID);
}

bool cMaterials::AddLockedQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId)
{
    return Stock().AddLockedQty(sMatID, sStoreID, lQty, sLotId);
}

// Goes by item and partner; unlike the other bookings it takes no store and no lot.
bool cMaterials::SetBPQty(const QString& sMatID, qint32 BPSID, Quantity qty, bool bAdd, const QString& sKind)
{
    return Stock().SetBPQty(sMatID, BPSID, qty, bAdd, sKind);
}

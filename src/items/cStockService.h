#pragma once

#include "Fixed.h"

#include <QString>

// The stock side of the item manager, filled by the stock area when it
// attaches (the item area sits below it). The Boolean members report their
// own failures with the standard box and give false.
class cStockService
{
public:
    virtual ~cStockService() = default;

    virtual bool AddMovQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sSign,
                           const QString& sField, const QString& sLotId, qint32 BPSID) = 0;
    virtual bool SetFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                            const QString& sStock) = 0;
    virtual bool AddFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                            const QString& sStock, qint32 BPSID) = 0;
    virtual bool AddLockedQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId) = 0;
    virtual bool SetBPQty(const QString& sMatID, qint32 BPSID, Quantity qty, bool bAdd, const QString& sKind) = 0;
};

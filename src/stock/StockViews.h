#pragma once

#include "Fixed.h"

#include <QString>

class cApplication;
class clsDB;

// The stock-service members of the item manager that open windows or move
// stock between its columns: locking, the stored stock days, the requirement view.
namespace StockViews {

// Moves qty of the item's row without batch (partner 0) in the store from free
// to locked stock (lock) or back (release), in one conditional update: the
// move happens only while the row holds the quantity it takes. False when it
// does not (nothing changed). Throws on failure; a quantity not above 0 is
// refused (ValueBounds).
bool MoveLocked(clsDB& db, const QString& sMatID, qint32 StoID, Quantity qty, bool bLock);
// The free and the locked stock of that row (0 without a row).
Quantity RowFree(clsDB& db, const QString& sMatID, qint32 StoID);
Quantity RowLocked(clsDB& db, const QString& sMatID, qint32 StoID);

// Asks for the quantity and locks (bLock) or releases it; true only when moved.
bool LockMaterial(cApplication& app, const QString& sMatID, qint32 StoID, bool bLock);
// Picks a stored stock day and opens the stock list on it.
void ShowStockStored(cApplication& app);
// Has no effect.
void ShowFabb(const QString& sMatID);

// Fills the stock area's hooks and registers its function codes.
void Attach(cApplication& app);

} // namespace StockViews

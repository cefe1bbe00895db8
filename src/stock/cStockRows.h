#pragma once

#include "Fixed.h"
#include "StockKind.h"

#include <QString>

#include <vector>

class clsDB;

// The SQL of the stock rows (STOCK) and the per-partner totals (STOP). Every
// change is one atomic statement on the server: the quantity is added (or
// set) in the UPDATE itself, never read into the program and written back, so
// two workstations booking the same row both count. A missing row is
// inserted with zeros and the quantity; a duplicate key there means another
// workstation created it meanwhile, and the update runs again.
//
// These are the throwing forms: a failure reaches the caller as TorvikError,
// so that inside the caller's TransactionScope one failure rolls back the whole
// user action. Item codes are trimmed, a batch is '' (never NULL), negative
// results are stored, and nothing checks that the item, store or partner exists.
class cStockRows
{
public:
    explicit cStockRows(clsDB& db) : m_db(db) {}

    // Adds qty ("+"), or subtracts it (any other sign text), on the kind's column.
    void AddMovQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sSign,
                   const QString& sField, const QString& sLotId, qint32 BPSID);
    // Adds the signed qty on the kind's column.
    void AddFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                    const QString& sStock, qint32 BPSID);
    // Replaces FREQY ("Stock") or CLIQY (every other text), partner 0.
    void SetFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                    const QString& sStock);
    // Adds the signed qty on LOCQY, partner 0.
    void AddLockedQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId);
    // The STOP row of item and partner: adds (bAdd) or replaces the kind's
    // column. An unknown kind fails before anything is written.
    void SetBPQty(const QString& sMatID, qint32 BPSID, Quantity qty, bool bAdd, const QString& sKind);

    // The row update all STOCK changes end in. The partner names the row only
    // for CLIQY and CLEQY; the other columns are booked on partner 0.
    void pSetWMQty(const QString& sMatID, qint32 sStoreID, Quantity qty, bool bAdd, StockColumn column,
                   const QString& sLotId, qint32 BPSID);

    // Many additions at once: each stock row once, with every column it
    // changes, in one statement per chunk of rows, the rows in their key's
    // order; a missing row inserted with the quantities (the same result as
    // pSetWMQty with bAdd for each, in fewer round trips).
    struct Addition
    {
        QString matId;
        qint32 store = 0;
        QString lot;
        qint32 partner = 0;
        StockColumn column = StockColumn::FREQY;
        Quantity qty;
    };
    // The statements it ran.
    int AddRows(const std::vector<Addition>& rows);

    // Attempts at the update-or-insert before a refusal is handed on.
    static constexpr int kRowAttempts = 5;

private:
    void UpdateOrInsert(const QString& table, const QString& keyWhere, const QStringList& keyColumns,
                        const QVariantList& keys, const QString& column, Quantity qty, bool bAdd);

    clsDB& m_db;
};

/*
 * Connects the stock functions to the application at start-up. cStockBook adapts the throwing
 * cStockRows to the bool results of cStockService: each booking passes as a lambda through
 * Reported, which turns an exception into a message and false. Attach creates the production
 * object and the stock book, then lets the other stock parts attach themselves.
 */
#include "modStock.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "cStockRows.h"
#include "cStockService.h"
#include "clsDB.h"
#include "modMessage.h"
// stock views and snapshots
#include "StockViews.h"
#include "modProdOrders.h" // production and purchasing follow-up
#include "MovDocs.h" // movement documents entered by hand

namespace modStock {

namespace {

const QString kRowPlace = QStringLiteral("Modulo di classe cMaterials->pSetWMQty");
const QString kBPPlace = QStringLiteral("Modulo di classe cMaterials->SetBPQty");

// The item manager's stock members: the throwing forms of cStockRows on the
// application's connection, each failure shown once with its place text.
class cStockBook : public cStockService
{
public:
    explicit cStockBook(cApplication& app) : m_app(app) {}

    bool AddMovQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sSign,
                   const QString& sField, const QString& sLotId, qint32 BPSID) override
    {
        return Reported(kRowPlace, [&](cStockRows& r) { r.AddMovQty(sMatID, sStoreID, lQty, sSign, sField, sLotId, BPSID); });
    }
    bool SetFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                    const QString& sStock) override
    {
        return Reported(kRowPlace, [&](cStockRows& r) { r.SetFreeQty(sMatID, sStoreID, lQty, sLotId, sStock); });
    }
    bool AddFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                    const QString& sStock, qint32 BPSID) override
    {
        return Reported(kRowPlace, [&](cStockRows& r) { r.AddFreeQty(sMatID, sStoreID, lQty, sLotId, sStock, BPSID); });
    }
    bool AddLockedQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId) override
    {
        return Reported(kRowPlace, [&](cStockRows& r) { r.AddLockedQty(sMatID, sStoreID, lQty, sLotId); });
    }
    bool SetBPQty(const QString& sMatID, qint32 BPSID, Quantity qty, bool bAdd, const QString& sKind) override
    {
        return Reported(kBPPlace, [&](cStockRows& r) { r.SetBPQty(sMatID, BPSID, qty, bAdd, sKind); });
    }

private:
    // The exception ends here, so a caller in a larger transaction learns of a failure only from
    // the false and must act on it; nothing is thrown that would roll the transaction back.
    template <class F>
    bool Reported(const QString& place, F&& change)
    {
        try {
            // The connection is asked for at every booking and not kept, so one opened or replaced
            // after Attach is picked up.
            clsDB* db = m_app.DB();
            // Thrown inside the try, so a missing connection is reported like any failed
            // statement.
            if (!db)
                throw TorvikError(DataError::NotOpen, QStringLiteral("cMaterials"), QStringLiteral("Nessuna connessione al database"));
            cStockRows rows(*db);
            change(rows);
            return true;
        } catch (...) {
            // Gets only the place text, so it must be called within the handler, while the
            // exception is still the current one.
            modMessage::ReportCurrentError(place);
            return false;
        }
    }

    cApplication& m_app;
};

} // namespace

void Attach(cApplication& app)
{
    // Must come before modProdOrders::Attach, whose menu handlers capture this pointer.
    app.SetPeS(app.Own(new cProdStock(app)));
    // Without an item manager no stock service is installed, and the remaining parts still attach.
    if (cMaterials* mat = app.MatMan())
        mat->SetStockService(app.Own(new cStockBook(app)));
    // stock views and snapshots
    StockViews::Attach(app);
    modProdOrders::Attach(app); // production and purchasing follow-up
    MovDocs::Attach(app); // movement documents entered by hand
}

} // namespace modStock

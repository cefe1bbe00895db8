#pragma once

#include "Fixed.h"
#include "ProdOrderHooks.h"

#include <QDate>
#include <QString>

#include <vector>

class clsDB;

// The stock service's writes on production, purchase and sales documents, on
// one connection, so that several workstations can be driven side by side.
// Each writing member is one unit (RetryingUnit::Run): inside a caller's
// transaction it joins it, alone it is its own immediate transaction, retried
// on a refused number or a deadlock. Failures pass to the caller.
namespace ProdOrders {

// The next production-order number of the year (all types together), taken
// inside the transaction that writes the order; UQ_DODP1_NR guards it.
qint32 NextOdpNumber(clsDB& db, qint32 year);

// The purchase numbering series of a document type: "DTA", "RDA", else "ODA".
QString PurchaseSeries(const QString& docType);
// The next purchase number of the type's series in the year: purchasing's
// hook when filled, else the highest DOCNR of year and series + 1. Inside the
// writing transaction; UQ_DODA1_NR guards it.
long long NextPurchaseNumber(clsDB& db, const ProdOrderHooks& hooks, qint32 year, const QString& docType);

// Draws qty of the item for the sales position from the closed incoming
// positions: first those of delivery notes that refer to the sales document
// (by document and position), then those referring to no document (oldest
// delivery date first). Each position drawn gets its QTYDL raised, at most to
// ORQTY, and its DODV5 pair when missing. The positions read are locked for
// the transaction. A remainder after both passes is not booked.
void AllocOdaQty(clsDB& db, qint32 docId, qint32 posId, const QString& matId, Quantity qty);

// True when every production order of the sales document (RFTYP "O") has the
// state (blanks trimmed; a Null state does not differ), or there is none.
bool AllOdpInState(clsDB& db, qint32 docId, const QString& state);
// Cancels the production orders of the sales document, headers, positions
// and sub-positions, when all are open or all cancelled already; false,
// changing nothing, otherwise.
bool CancelOdvOdp(clsDB& db, qint32 docId);
// Closes every production order of the sales document, whatever its state.
void CloseAllODP(clsDB& db, qint32 docId);

// One purchase request of a supplier, ready to write.
struct RequestPosition
{
    QString matId, matText, unit, listId, vatId, text;
    Quantity qty;
    Currency price, netValue, vatValue, totalValue;
};
struct PurchaseRequest
{
    qint32 supplier = 0;
    std::vector<RequestPosition> positions;
};
struct RequestHeader
{
    qint32 year = 0;
    QDate today;
    QString text;      // HTEXT
    QString refKind;   // RFTYP
    qint32 refDoc = 0; // RFDOC
};
// Writes the requests ("RDA", state "PL", positions "OP") with their DODA3
// rows, positions and sums, numbered in the order given, all in one unit.
// The new DOCIDs in order.
std::vector<qint32> WriteRequests(clsDB& db, const ProdOrderHooks& hooks, const RequestHeader& header,
                                  const std::vector<PurchaseRequest>& requests);

} // namespace ProdOrders

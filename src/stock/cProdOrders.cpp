/*
 * Numbers production orders and purchase documents, moves the production orders of a sales
 * document to a new state, draws quantities from purchase positions and writes purchase requests.
 * The functions that write rows do so inside RetryingUnit::Run, whose body can run more than once,
 * so the remaining quantity, the result and the ids start afresh within it. Reads that decide a
 * later update go through Locking, which keeps the rows from changing in between.
 */
#include "cProdOrders.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "SqlDialect.h"
#include "StockValues.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <limits>

using StockValues::ToQty;

namespace ProdOrders {

namespace {

const QString kSource = QStringLiteral("cProdStock");

// A read that locks its rows for the transaction on MariaDB; SQLite's
// immediate transaction already holds the whole file.
QString Locking(clsDB& db, QString sql)
{
    if (db.Dialect().Kind() == DbKind::MariaDB)
        sql += QStringLiteral(" FOR UPDATE");
    return sql;
}

// The largest id is 2147483647; a number above it is refused, since the cast would no longer keep
// its value. The lower end is left to the caller.
qint32 ToId(long long n, const QString& table)
{
    if (n > std::numeric_limits<qint32>::max())
        DataError::Throw(DataError::Overflow, kSource, QStringLiteral("Numerazione di %1 esaurita").arg(table));
    return qint32(n);
}

// The production orders of a sales document, with their states.
struct OrderState
{
    qint32 docId;
    // A QVariant, so that NULL stays distinct from a text; AllIn relies on this.
    QVariant state;
};
std::vector<OrderState> OrdersOf(clsDB& db, qint32 docId)
{
    std::vector<OrderState> orders;
    db.ReadRows(Locking(db, QStringLiteral("SELECT DOCID, DOCST FROM DODP1 WHERE RFTYP = 'O' AND RFDOC = ? ORDER BY DOCID")),
                {docId}, [&](const QVariantList& row) { orders.push_back({row.at(0).toInt(), row.at(1)}); });
    return orders;
}

// True for an empty list. An order whose state is NULL is passed over, so NULL and OP together
// count as all OP. The stored text is trimmed before the comparison, the wanted state is not.
bool AllIn(const std::vector<OrderState>& orders, const QString& state)
{
    for (const OrderState& o : orders)
        if (!o.state.isNull() && o.state.toString().trimmed() != state)
            return false;
    return true;
}

// Header, positions and sub-positions of each order to the state.
void SetOrdersState(clsDB& db, const std::vector<OrderState>& orders, const QString& state)
{
    // Overwrites whatever state the rows had, so a test belongs before the call. The callers run
    // this inside a unit, which keeps the three tables in step.
    for (const OrderState& o : orders) {
        db.Exec(QStringLiteral("UPDATE DODP1 SET DOCST = ? WHERE DOCID = ?"), {state, o.docId});
        db.Exec(QStringLiteral("UPDATE DODP2 SET POSST = ? WHERE DOCID = ?"), {state, o.docId});
        db.Exec(QStringLiteral("UPDATE DODP4 SET POSST = ? WHERE DOCID = ?"), {state, o.docId});
    }
}

// One pass of the allotment; true when the quantity is used up.
bool AllocPass(clsDB& db, const QString& where, const QVariantList& params, const QString& order, qint32 docId,
               qint32 posId, const QString& matId, Quantity& remaining)
{
    struct Open
    {
        qint32 docId, posId;
        Quantity orqty, qtydl, qdiff;
    };
    // Collected first, so that the updates below do not run while the read is still open.
    std::vector<Open> rows;
    db.ReadRows(Locking(db, QStringLiteral("SELECT DOCID, POSID, ORQTY, QTYDL, QDIFF FROM LODAHdPos WHERE %1 ORDER BY %2")
                                .arg(where, order)),
                params, [&](const QVariantList& r) {
                    rows.push_back({r.at(0).toInt(), r.at(1).toInt(), ToQty(r.at(2)), ToQty(r.at(3)), ToQty(r.at(4))});
                });
    const QString pair = db.Dialect().ExpandSchema(
        QStringLiteral("{INSERT_IGNORE} INTO DODV5 (DOCID, POSID, DDTID, DDTPS, MATID) VALUES (?, ?, ?, ?, ?)"));
    for (const Open& r : rows) {
        Quantity drawn;
        // With 10 to place, a position of ORQTY 8, QTYDL 2 and QDIFF 6 is filled: QTYDL becomes 8
        // and 4 remain. The next, with QTYDL 0 and QDIFF 7, takes those 4, and the pass returns
        // true. An exact fit goes through the else branch, which brings the remainder to 0.
        if (remaining > r.qdiff) {
            remaining -= r.qdiff;
            drawn = r.orqty;
        } else {
            drawn = r.qtydl + remaining;
            remaining = Quantity(0);
        }
        // Views are read-only on SQLite: the position is written in its table.
        db.Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = ? WHERE DOCID = ? AND POSID = ?"),
                {QVariant::fromValue(drawn), r.docId, r.posId});
        // DOCID and POSID take the caller's position, DDTID and DDTPS the one drawn from.
        db.Exec(pair, {docId, posId, r.docId, r.posId, matId});
        if (remaining == Quantity(0))
            return true;
    }
    return false;
}

} // namespace

qint32 NextOdpNumber(clsDB& db, qint32 year)
{
    return ToId(RetryingUnit::NextNumber(db, QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QStringLiteral("DOCYE = ?"),
                                         {year}),
                QStringLiteral("DODP1"));
}

// DTA and RDA count in a series of their own; any other type, an unknown one too, falls into ODA.
QString PurchaseSeries(const QString& docType)
{
    if (docType == u"DTA" || docType == u"RDA")
        return docType;
    return QStringLiteral("ODA");
}

// A hook receives the document type as given, while the built-in count works on its series within
// the year. Both results pass the same checks.
long long NextPurchaseNumber(clsDB& db, const ProdOrderHooks& hooks, qint32 year, const QString& docType)
{
    const long long n = hooks.PurchaseNumber
                            ? hooks.PurchaseNumber(db, year, docType)
                            : RetryingUnit::NextNumber(db, QStringLiteral("DODA1"), QStringLiteral("DOCNR"),
                                                       QStringLiteral("DOCYE = ? AND SERIE = ?"),
                                                       {year, PurchaseSeries(docType)});
    // Never a document numbered 0.
    if (n <= 0)
        DataError::Throw(DataError::Refused, kSource,
                         QStringLiteral("Numerazione dei documenti d'acquisto non riuscita"));
    return ToId(n, QStringLiteral("DODA1"));
}

// Positions referring to the sales document itself are drawn first, by DOCID and POSID; the second
// pass runs just when something remains. A quantity that neither pass can place is not reported.
void AllocOdaQty(clsDB& db, qint32 docId, qint32 posId, const QString& matId, Quantity qty)
{
    const QString item = matId.trimmed();
    RetryingUnit::Run(db, [&] {
        // Shared by reference: the second pass goes on with what the first left over.
        Quantity remaining = qty;
        if (AllocPass(db,
                      QStringLiteral("RFDOC = ? AND RFTYP = 'O' AND POSST = 'CL' AND MATID = ? AND QDIFF > 0"),
                      {docId, item}, QStringLiteral("DOCID, POSID"), docId, posId, item, remaining))
            return;
        AllocPass(db, QStringLiteral("RFTYP = '' AND MATID = ? AND POSST = 'CL' AND QDIFF > 0"), {item},
                  QStringLiteral("CONDT, POSID"), docId, posId, item, remaining);
    });
}

// Opens no unit of its own, so how long the read's locks last depends on the caller's transaction.
bool AllOdpInState(clsDB& db, qint32 docId, const QString& state) { return AllIn(OrdersOf(db, docId), state); }

// Acts when the orders are all OP or all CA. One OP and one CL give false and leave both as they
// are; a document without orders gives true with nothing to update.
bool CancelOdvOdp(clsDB& db, qint32 docId)
{
    bool done = false;
    RetryingUnit::Run(db, [&] {
        const std::vector<OrderState> orders = OrdersOf(db, docId);
        done = AllIn(orders, QStringLiteral("OP")) || AllIn(orders, QStringLiteral("CA"));
        if (done)
            SetOrdersState(db, orders, QStringLiteral("CA"));
    });
    return done;
}

// Closes without looking at the present state, unlike CancelOdvOdp.
void CloseAllODP(clsDB& db, qint32 docId)
{
    RetryingUnit::Run(db, [&] { SetOrdersState(db, OrdersOf(db, docId), QStringLiteral("CL")); });
}

std::vector<qint32> WriteRequests(clsDB& db, const ProdOrderHooks& hooks, const RequestHeader& header,
                                  const std::vector<PurchaseRequest>& requests)
{
    std::vector<qint32> ids;
    RetryingUnit::Run(db, [&] {
        ids.clear();
        for (const PurchaseRequest& request : requests) {
            // Summed ahead of the insert, because the header is written once, with its totals.
            Currency net, vat, total;
            for (const RequestPosition& p : request.positions) {
                net += p.netValue;
                vat += p.vatValue;
                total += p.totalValue;
            }
            // Drawn in the same unit as the insert that uses it, so a repeated attempt draws
            // again.
            const long long number = NextPurchaseNumber(db, hooks, header.year, QStringLiteral("RDA"));
            // Opened to add a row, not to read a document. After Update the same recordset yields
            // the new DOCID, which the DODA3 row and the positions need.
            RecordsetPtr head = db.GetRS(QStringLiteral("SELECT * FROM DODA1 WHERE DOCID = ?"), {0}, 3);
            head->AddNew();
            head->SetValue(QStringLiteral("DOCTP"), QStringLiteral("RDA"));
            head->SetValue(QStringLiteral("SERIE"), PurchaseSeries(QStringLiteral("RDA")));
            head->SetValue(QStringLiteral("DOCST"), QStringLiteral("PL"));
            head->SetValue(QStringLiteral("DOCYE"), header.year);
            head->SetValue(QStringLiteral("DOCNR"), number);
            head->SetValue(QStringLiteral("HTEXT"), header.text);
            head->SetValue(QStringLiteral("BPSID"), request.supplier);
            head->SetValue(QStringLiteral("ORDDT"), header.today);
            head->SetValue(QStringLiteral("CONDT"), header.today);
            head->SetValue(QStringLiteral("ORDNR"), QStringLiteral(""));
            head->SetValue(QStringLiteral("RFTYP"), header.refKind);
            head->SetValue(QStringLiteral("RFDOC"), header.refDoc);
            head->SetValue(QStringLiteral("NETVL"), QVariant::fromValue(net));
            head->SetValue(QStringLiteral("IVAVL"), QVariant::fromValue(vat));
            head->SetValue(QStringLiteral("TOTVL"), QVariant::fromValue(total));
            head->Update();
            const qint32 docId = head->Value(QStringLiteral("DOCID")).toInt();
            db.Exec(QStringLiteral("INSERT INTO DODA3 (DOCID) VALUES (?)"), {docId});
            qint32 pos = 0;
            for (const RequestPosition& p : request.positions) {
                // Positions count from 1 in each document. The one price fills both LISPR and
                // NETPR, and SCOPR is 0.
                db.Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, LISID, "
                                       "LISPR, NETPR, SCOPR, IVAID, NETVL, IVAVL, TOTVL, PTEXT) "
                                       "VALUES (?, ?, 'OP', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                        {docId, ++pos, p.matId, p.matText, QVariant::fromValue(p.qty), p.unit, p.listId,
                         QVariant::fromValue(p.price), QVariant::fromValue(p.price), p.vatId,
                         QVariant::fromValue(p.netValue), QVariant::fromValue(p.vatValue),
                         QVariant::fromValue(p.totalValue), p.text});
            }
            ids.push_back(docId);
        }
    });
    return ids;
}

} // namespace ProdOrders

/*
 * Answers questions about stock from the rows of STOCK: what is free, on hand or locked, which
 * stores can cover a need, and which store a movement should use. The quantity queries build their
 * conditions in StockWhere and run inside Reported, which turns an exception into a message box
 * and an empty result. The store search has no such guard, so its failures reach the caller. It
 * asks the item's default store and its free stock in an order set by the sign, then falls back to
 * the lowest store. The connection is fetched from the application at each use and is not kept
 * here.
 */
#include "cProdStock.h"

#include "DataError.h"
#include "StockKind.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"

#include <optional>

using StockValues::ToQty;

namespace {

// Reported appends the method name, so a box reads for example "Modulo di classe
// cProdStock->GetLockedMat".
const QString kPlace = QStringLiteral("Modulo di classe cProdStock->");
const QString kSource = QStringLiteral("cProdStock");
const QString kStock = QStringLiteral("STOCK");

// A store id given as text: "" is every store; anything but a whole number fails.
std::optional<qint32> StoreOf(const QString& sStoID)
{
    // The test for empty comes before the trim, so a text of blanks is not "all stores": it fails
    // the conversion below and throws. " 12 " gives 12, "12a" throws, and "0" is store 0, a real
    // condition.
    if (sStoID.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 id = sStoID.trimmed().toInt(&ok);
    if (!ok)
        throw TorvikError(DataError::TypeMismatch, kSource, QStringLiteral("Tipo non corrispondente"));
    return id;
}

// The conditions of the stock queries, values bound.
struct StockWhere
{
    // The placeholders in text and the entries in params must stay in the same order and number,
    // so a condition passed to Add carries exactly one "?". Item, store and batch together give
    // "MATID = ? AND STOID = ? AND LOTID = ?" with three values.
    QString text;
    QVariantList params;
    void Add(const QString& condition, const QVariant& value)
    {
        if (!text.isEmpty())
            text += QStringLiteral(" AND ");
        text += condition;
        params << value;
    }
};

// Runs f and gives its result; after a failure it shows the box and gives T(), a null pointer for
// a recordset and 0 for a quantity. A caller therefore cannot tell a failed read from a true 0 by
// the value alone.
template <class T, class F>
T Reported(const char* name, F&& f)
{
    try {
        return f();
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QLatin1String(name));
        return T();
    }
}

} // namespace

cProdStock::cProdStock(cApplication& app) : m_app(app) {}

// Throws when there is no open connection, so callers can use the reference without a test. Call
// it inside the guarded part of a method if the failure should end in that method's box.
clsDB& cProdStock::DB() const
{
    clsDB* db = m_app.DB();
    if (!db)
        throw TorvikError(DataError::NotOpen, kSource, QStringLiteral("Nessuna connessione al database"));
    return *db;
}

RecordsetPtr cProdStock::GetDispoMagList(const QString& sMatID, Quantity& fQty, bool& bDispoResult)
{
    return Reported<RecordsetPtr>("GetDispoMagList", [&] {
        // The order of these fields fixes the indexes 0 to 3 used by SetValue below.
        RecordsetPtr plan = Recordset::Create();
        plan->Fields().Append(QStringLiteral("MATID"), adVarChar, 50);
        plan->Fields().Append(QStringLiteral("STOID"), adInteger);
        plan->Fields().Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, 6);
        plan->Fields().Append(QStringLiteral("FRE"), adNumeric, 0, adFldUnspecified, 6);
        plan->Open();
        // A fixed order, and only rows with free stock: a row at or below 0
        // would plan a receipt or an empty line.
        RecordsetPtr rows = DB().GetRS(QStringLiteral("SELECT MATID, STOID, FREQY FROM STOCK WHERE MATID = ? "
                                                      "AND FREQY > 0 ORDER BY STOID, LOTID, BPSID"),
                                       {sMatID});
        for (; !rows->Eof(); rows->MoveNext()) {
            const Quantity free = ToQty(rows->Value(2));
            // With a need of 10 and rows with 4, 3 and 8 free, the plan takes 4, 3 and 3. fQty
            // goes from 10 to 6 to 3 and stays at 3, because the covering row leaves the loop
            // before the subtraction. Read bDispoResult first to know whether fQty is a shortage
            // or the last quantity taken.
            const bool covers = free >= fQty;
            plan->AddNew();
            plan->SetValue(0, rows->Value(0));
            plan->SetValue(1, rows->Value(1));
            plan->SetValue(2, QVariant::fromValue(covers ? fQty : free));
            plan->SetValue(3, QVariant::fromValue(free));
            plan->Update();
            if (covers) {
                bDispoResult = true;
                break;
            }
            fQty -= free;
        }
        // The set stands on the last row added, so it is moved back for the caller to read from
        // the start. An empty plan has no first row to move to.
        if (plan->RecordCount() > 0)
            plan->MoveFirst();
        return plan;
    });
}

QString cProdStock::OdvToOdp(const QString& sDocID, const QString& DTCon)
{
    // Calling an empty std::function would throw, so the missing hook is answered here. A failure
    // inside the hook itself is not caught and reaches the caller.
    if (!m_hooks.OdvToOdp) {
        cApplication::ShowNotAvailable();
        return QString();
    }
    return m_hooks.OdvToOdp(sDocID, DTCon);
}

Quantity cProdStock::GetDispoMat(const QString& sMatID)
{
    return Reported<Quantity>("GetDispoMat", [&] {
        // LDISPO's rows, read from STOCK itself (see GetDispoMatSet).
        return ToQty(DB().GetFieldVal(QStringLiteral("STOCK"), QStringLiteral("COALESCE(SUM(FREQY), 0)"),
                                      QStringLiteral("MATID = ?"), QString(), {sMatID}));
    });
}

Quantity cProdStock::GetGiacMat(const QString& sMatID, const QString& sStoID, const QString& tStock,
                                const QString& sLotId, qint32 BPSID)
{
    // Both pieces name this handler after the availability query.
    return Reported<Quantity>("GetDispoMat", [&] {
        StockWhere w;
        w.Add(QStringLiteral("MATID = ?"), sMatID);
        if (const auto store = StoreOf(sStoID))
            w.Add(QStringLiteral("STOID = ?"), *store);
        // An empty batch adds no condition here and sums over all batches, unlike GetGiacLotMat,
        // where the batch condition is always added.
        if (!sLotId.isEmpty())
            w.Add(QStringLiteral("LOTID = ?"), sLotId);
        // For the partner kinds the condition is added even when BPSID is 0, which then selects
        // the rows of partner 0, not those of all partners.
        if (StockKinds::PartnerKind(StockKinds::Parse(tStock)))
            w.Add(QStringLiteral("BPSID = ?"), BPSID);
        const auto column = StockKinds::ColumnFor(StockOp::GetGiacMat, tStock);
        if (!column) {
            // No column to sum: a failure as soon as there is a row to read.
            if (DB().GetFieldVal(kStock, QStringLiteral("COUNT(*)"), w.text, QString(), w.params).toInt() > 0)
                throw TorvikError(DataError::ItemNotFound, kSource,
                                  QStringLiteral("Tipo di giacenza non valido: '%1'").arg(tStock));
            return Quantity(0);
        }
        return ToQty(DB().GetFieldVal(kStock,
                                      QStringLiteral("COALESCE(SUM(%1), 0)").arg(StockKinds::ColumnName(*column)),
                                      w.text, QString(), w.params));
    });
}

Quantity cProdStock::GetGiacLotMat(const QString& sMatID, const QString& sLotId, const QString& sStoID,
                                   const QString& tStock)
{
    return Reported<Quantity>("GetGiacLotMat", [&] {
        StockWhere w;
        w.Add(QStringLiteral("MATID = ?"), sMatID);
        w.Add(QStringLiteral("LOTID = ?"), StockValues::Lot(sLotId));
        if (const auto store = StoreOf(sStoID))
            w.Add(QStringLiteral("STOID = ?"), *store);
        const StockColumn column = *StockKinds::ColumnFor(StockOp::GetGiacLotMat, tStock);
        return ToQty(DB().GetFieldVal(kStock, QStringLiteral("COALESCE(SUM(%1), 0)").arg(StockKinds::ColumnName(column)),
                                      w.text, QString(), w.params));
    });
}

Quantity cProdStock::GetLockedMat(const QString& sMatID, const QString& sStoID)
{
    return Reported<Quantity>("GetLockedMat", [&] {
        StockWhere w;
        w.Add(QStringLiteral("MATID = ?"), sMatID);
        if (const auto store = StoreOf(sStoID))
            w.Add(QStringLiteral("STOID = ?"), *store);
        return ToQty(DB().GetFieldVal(kStock, QStringLiteral("COALESCE(SUM(LOCQY), 0)"), w.text, QString(), w.params));
    });
}

qint32 cProdStock::GetMatWorkBPSID(const QString& sMatID, const QString& /*From*/)
{
    // Declared outside the try so that the handler can still return it.
    qint32 found = 0;
    try {
        // MAX over no matching rows is NULL, which becomes 0 and leads on to the delivery notes.
        found = qint32(modDBMain::NullToLng(DB().GetFieldVal(kStock, QStringLiteral("MAX(BPSID)"),
                                                             QStringLiteral("MATID = ? AND BPSID > 0 AND CLIQY > 0"),
                                                             QString(), {sMatID})));
        if (found > 0)
            return found;
        found = 0;
        // The partners the item came from on incoming delivery notes; the
        // purchasing tables come with a later area.
        if (!DB().TableExists(QStringLiteral("DODA1")) || !DB().TableExists(QStringLiteral("DODA2")))
            return 0;
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT DODA1.BPSID FROM DODA1 INNER JOIN DODA2 ON DODA1.DOCID = "
                                                    "DODA2.DOCID WHERE DODA1.DOCTP = 'DTA' AND DODA2.MATID = ? "
                                                    "GROUP BY DODA1.BPSID ORDER BY DODA1.BPSID"),
                                     {sMatID});
        // The rows come in ascending order and each overwrites the last, so the highest partner
        // remains: 4, 9, 15 gives 15.
        for (; !rs->Eof(); rs->MoveNext())
            found = qint32(modDBMain::NullToLng(rs->Value(0)));
        return found;
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("GetMatWorkBPSID"));
        return found;
    }
}

QString cProdStock::pGetMatStore(const QString& sMatID)
{
    cMaterials* mat = m_app.MatMan();
    if (!mat)
        throw TorvikError(DataError::Refused, kSource,
                          QStringLiteral("Funzione non disponibile: l'anagrafica articoli non è collegata."));
    // A default store of 0 or NULL is none.
    const long store = modDBMain::NullToLng(mat->GetMaterialAttr(4, sMatID));
    return store == 0 ? QString() : QString::number(store);
}

// Compares single stock rows, not totals per store: two rows of 5 in store 1 lose to one row of 8
// in store 2. Equal quantities go to the lowest store. There is no condition on FREQY, so an item
// with nothing free still gets the store of one of its rows.
QString cProdStock::pGetFreeStore(const QString& sMatID)
{
    const QVariant store = DB().GetFieldVal(kStock, QStringLiteral("STOID"), QStringLiteral("MATID = ?"),
                                            QStringLiteral("FREQY DESC, STOID, LOTID, BPSID"), {sMatID});
    return modDBMain::NullToStr(store);
}

qint32 cProdStock::FindMatStore(QString& sMatID, const QString& sSign)
{
    sMatID = sMatID.trimmed();
    // The trimmed code is copied because both readers below need the same text that the caller
    // gets back.
    const QString code = sMatID;
    return pChooseStore(sSign, [&] { return pGetMatStore(code); }, [&] { return pGetFreeStore(code); });
}

// The two sources come as functions so that the second is read only when the first gives an empty
// text.
qint32 cProdStock::pChooseStore(const QString& sSign, const std::function<QString()>& matStore,
                                const std::function<QString()>& freeStore)
{
    QString store;
    if (sSign == u"+") {
        store = matStore();
        if (store.isEmpty())
            store = freeStore();
    } else {
        store = freeStore();
        if (store.isEmpty())
            store = matStore();
    }
    if (store.isEmpty() || store == u"0") {
        // MIN over an empty MSTOR is NULL; store then keeps its "" or "0", and both convert to 0
        // below.
        const QVariant first = DB().GetFieldVal(QStringLiteral("MSTOR"), QStringLiteral("MIN(STOID)"));
        if (HasValue(first))
            store = modDBMain::NullToStr(first);
    }
    return store.toInt();
}

QString cProdStock::GetQtyTypeDesc(const QString& sQtyTpe) { return StockKinds::Description(sQtyTpe); }

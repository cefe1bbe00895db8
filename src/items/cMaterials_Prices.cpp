// Price lists and their lookups; the purchase-price and standard-cost lookups
// of the cost calculation.
#include "cMaterials.h"

#include "ItemsShared.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "modBaseKeys.h"
#include "modDBMain.h"
#include "modMessage.h"

namespace {

bool IsListType(const QString& type) { return type == cMaterials::PurchaseType || type == cMaterials::SalesType; }

} // namespace

// ---- Price lists -------------------------------------------------------------------

QString cMaterials::GetListText(const QString& sListID, const QString& sListType)
{
    if (sListID.isEmpty() || !IsListType(sListType))
        return QString();
    return modDBMain::NullToStr(DB().GetFieldVal(QStringLiteral("MLIST"), QStringLiteral("STEXT"),
                                                 QStringLiteral("LTYPE = ? AND LISID = ?"), QString(),
                                                 {sListType, sListID}));
}

bool cMaterials::SelectPriceList(MatchDef& def, const QString& sListType, const QString& /*sPartner*/, QWidget* ctl)
{
    items_detail::Dress(def, QStringLiteral("MLIST"), QStringLiteral("LISID"), QStringLiteral("STEXT"),
                        QStringLiteral("Seleziona codice listino")
                            + (sListType == PurchaseType ? QStringLiteral(" d'acquisto") : QStringLiteral(" di vendita")),
                        false);
    cConditions cond;
    cond.Add(QStringLiteral("LTYPE"), sListType, opEqual, relNone);
    const bool ok = modServices::ShowMatchList(def, &cond);
    if (ok && ctl)
        modServices::SetControlText(ctl, def.sText);
    return ok;
}

Fixed<4> cMaterials::ListValue(const QString& column, const QString& sListID, const QString& sListType,
                               const QString& sMatID, const QString& sPartner)
{
    if (!IsListType(sListType))
        return 0;
    const QString table = QStringLiteral("MLISP");
    const QString where = QStringLiteral("LTYPE = ? AND LISID = ? AND MATID = ?");
    const QVariantList key{sListType, sListID, sMatID};
    const bool sales = sListType == SalesType;
    auto read = [&](const QString& w, const QString& order, const QVariantList& params) {
        return modBaseKeys::ToFixed<Fixed<4>>(DB().GetFieldVal(table, column, w, order, params));
    };
    // The general row of a sales list is partner 0: a sales read without a
    // partner takes it alone, never some customer's own row. A purchase list
    // has no general row: its rows are read in partner order.
    auto general = [&] {
        return sales ? read(where + QStringLiteral(" AND BPSID = 0"), QString(), key)
                     : read(where, QStringLiteral("BPSID"), key);
    };
    if (sPartner.isEmpty())
        return general();
    // A partner that is not a whole number has no row of its own.
    const std::optional<qint64> partner = modBaseKeys::WholeKey(sPartner);
    if (sales && partner == 0)
        return general();
    Fixed<4> own;
    if (partner)
        own = read(where + QStringLiteral(" AND BPSID = ?"), QString(), key + QVariantList{*partner});
    // A customer without a value of its own (or with 0) gets the general one.
    if (sales && own.IsZero())
        return general();
    return own;
}

Currency cMaterials::GetListPrice(const QString& sListID, const QString& sListType, const QString& sMatID,
                                  const QString& sPartner)
{
    return ListValue(QStringLiteral("LSPRZ"), sListID, sListType, sMatID, sPartner);
}

Rate cMaterials::GetListDiscount(const QString& sListID, const QString& sListType, const QString& sMatID,
                                 const QString& sPartner)
{
    return ListValue(QStringLiteral("LDISC"), sListID, sListType, sMatID, sPartner);
}

// ---- Purchase price and standard cost -------------------------------------------------

namespace {

const QString PriceProc = QStringLiteral("getPrzAcq of Modulo di classe cMaterials");
const QString CostProc = QStringLiteral("getPrzCCST of Modulo di classe cMaterials");

// The English box of the two cost lookups.
bool ReportEn(const QString& place)
{
    modMessage::ReportErrorEn(place, TorvikError::FromCurrent());
    return false;
}

} // namespace

// The newest position of the item in a document view (the candidates' rows,
// highest DOCID first) whose own position row has a quantity and a value:
// its unit price is NETVL / ORQTY. A position without them is no price, and
// the next older one is tried.
bool cMaterials::PositionPrice(const QString& view, const QString& positions, const cConditions& candidates,
                               const QString& sMatID, Currency& price, qint32& docId)
{
    if (!DB().TableInfoOf(view))
        return false; // the area owning the documents is not installed
    cRsFields order;
    order.Add(QStringLiteral("DOCID"));
    order.Add(QStringLiteral("POSID"));
    order.AddOrder(QStringLiteral("DOCID"), QString(), true);
    order.AddOrder(QStringLiteral("POSID"));
    const RecordsetPtr rs = DB().GetDataRS(view, &order, &candidates, 0, 3, false);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant doc = rs->Value(QStringLiteral("DOCID"));
        const RecordsetPtr pos =
            DB().GetRsData(positions, QStringLiteral("NETVL, ORQTY"), 0,
                           QStringLiteral("DOCID = ? AND MATID = ? AND POSID = ?"), QString(),
                           {doc, sMatID, rs->Value(QStringLiteral("POSID"))});
        if (pos->Eof())
            continue;
        const QVariant net = pos->Value(QStringLiteral("NETVL"));
        const QVariant qty = pos->Value(QStringLiteral("ORQTY"));
        if (!HasValue(net) || !HasValue(qty) || qty.value<Quantity>().IsZero())
            continue;
        price = net.value<Currency>() / qty.value<Quantity>();
        docId = doc.toInt();
        return true;
    }
    return false;
}

bool cMaterials::getPrzAcq(const QString& sMatID, Currency& price, QString& note)
{
    try {
        // The purchase invoices, then the purchase documents but the incoming
        // delivery notes: the newest position with a value gives the price.
        const struct
        {
            const char* view;
            const char* positions;
            const char* field;
            int op;
            const char* value;
            const char* docClass;
            const char* found;
        } sources[] = {
            {"LFATLISTDET", "DFAT2", "FTYPE", opEqual, "V", "E", "trovato prezzo in fattura d'acquisto: "},
            {"LODALISTDET", "DODA2", "DOCTP", opNotEqual, "DTA", "A", "trovato prezzo di ordine d'acquisto: "},
        };
        for (const auto& src : sources) {
            cConditions cond;
            cond.Add(QLatin1String(src.field), QLatin1String(src.value), src.op, relNone);
            cond.Add(QStringLiteral("MATID"), sMatID, opEqual, relAnd);
            cond.Add(QStringLiteral("NETVL"), 0, opGreater, relAnd);
            qint32 docId = 0;
            if (PositionPrice(QLatin1String(src.view), QLatin1String(src.positions), cond, sMatID, price, docId)) {
                note = QString::fromUtf8(src.found)
                       + Docs().GetRifDocNum(QLatin1String(src.docClass), QString::number(docId));
                return true;
            }
        }
        // In list and partner order, so the answer repeats.
        const QVariant listed = DB().GetFieldVal(QStringLiteral("MLISP"), QStringLiteral("LSPRZ"),
                                                 QStringLiteral("LTYPE = ? AND MATID = ? AND LSPRZ > 0"),
                                                 QStringLiteral("LISID, BPSID"), {PurchaseType, sMatID});
        if (HasValue(listed)) {
            note = QStringLiteral("trovato prezzo di listino d'acquisto");
            price = listed.value<Currency>();
            return true;
        }
        note = QStringLiteral("non è stato trovato alcun prezzo di acquisto.");
        return false;
    } catch (...) {
        return ReportEn(PriceProc);
    }
}

bool cMaterials::getPrzCCST(const QString& sMatID, Currency& cost, QString& note)
{
    try {
        cConditions cond;
        cond.Add(QStringLiteral("MATID"), sMatID, opEqual, relNone);
        const RecordsetPtr rs = DB().GetDataRS(QStringLiteral("MMAT1"), nullptr, &cond, 0, 3, false);
        // No item: reading its cost fails, as past the last row.
        Currency found = modBaseKeys::ToFixed<Currency>(rs->Value(QStringLiteral("CSTH1")));
        if (found.IsZero())
            found = modBaseKeys::ToFixed<Currency>(rs->Value(QStringLiteral("CSTH2")));
        cost = found;
        if (found.IsZero()) {
            note = QStringLiteral("non è stato trovato nessun costo in anagrafica");
            return false;
        }
        return true;
    } catch (...) {
        return ReportEn(CostProc);
    }
}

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
#include "InChunks.h"

#include <QSet>

namespace {

// GetListText and ListValue both stop on any other type and answer with an empty text or 0,
// without a query.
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

// The partner does not narrow the list: all lists of the type are offered. Any type other than
// PurchaseType gets the sales wording in the prompt, and the type is passed on as the condition
// without a check.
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

// Shared by price and discount, so both follow the same partner rules. For a sales list and
// partner 42, the row with BPSID 42 is read first, and the row with BPSID 0 if that gives 0. The
// column is a name and not a bound value, so it must be a fixed text as in the two callers.
Fixed<4> cMaterials::ListValue(const QString& column, const QString& sListID, const QString& sListType,
                               const QString& sMatID, const QString& sPartner)
{
    if (!IsListType(sListType))
        return 0;
    const QString table = QStringLiteral("MLISP");
    const QString where = QStringLiteral("LTYPE = ? AND LISID = ? AND MATID = ?");
    // The values stand in the order of the marks in where. The partner's own condition is added at
    // the end of the text, so its value is appended at the end too.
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
    // Partner 0 of a sales list is the general row itself, so it is read once. A partner that is
    // no whole number leaves the optional empty, which does not equal 0, and goes on below.
    if (sales && partner == 0)
        return general();
    // Starts at zero and stays there when the partner has no usable number: a sales list then
    // falls back to the general row, a purchase list answers 0.
    Fixed<4> own;
    if (partner)
        own = read(where + QStringLiteral(" AND BPSID = ?"), QString(), key + QVariantList{*partner});
    // A customer without a value of its own (or with 0) gets the general one.
    if (sales && own.IsZero())
        return general();
    // For a purchase list a 0 stands as the answer: with a partner given, another supplier's price
    // is not taken in its place.
    return own;
}

Currency cMaterials::GetListPrice(const QString& sListID, const QString& sListType, const QString& sMatID,
                                  const QString& sPartner)
{
    return ListValue(QStringLiteral("LSPRZ"), sListID, sListType, sMatID, sPartner);
}

// By the rule in ListValue, a customer's own discount of 0 counts as not set, and the general
// discount of the list applies.
Rate cMaterials::GetListDiscount(const QString& sListID, const QString& sListType, const QString& sMatID,
                                 const QString& sPartner)
{
    return ListValue(QStringLiteral("LDISC"), sListID, sListType, sMatID, sPartner);
}

// ---- Purchase price and standard cost -------------------------------------------------

namespace {

const QString PriceProc = QStringLiteral("getPrzAcq of Modulo di classe cMaterials");
const QString CostProc = QStringLiteral("getPrzCCST of Modulo di classe cMaterials");

// The purchase invoices, then the purchase documents but the incoming
// delivery notes: the newest position with a value gives the price.
struct PriceSource
{
    const char* view;
    const char* positions;
    const char* field;
    // The same comparison is held twice: op goes into the cConditions of the single lookup, sqlOp
    // into the statement text of getPrzAcqSet. They must agree, or the two lookups would give
    // different prices.
    int op;
    const char* sqlOp;
    const char* value;
    const char* docClass;
    const char* found;
};
// The order is the priority: a price from an invoice wins even if a purchase document is newer,
// because the second source is tried just for items the first leaves open.
const PriceSource kPriceSources[] = {
    {"LFATLISTDET", "DFAT2", "FTYPE", opEqual, " = ?", "V", "E", "trovato prezzo in fattura d'acquisto: "},
    {"LODALISTDET", "DODA2", "DOCTP", opNotEqual, " <> ?", "DTA", "A", "trovato prezzo di ordine d'acquisto: "},
};

// The English box of the two cost lookups.
bool ReportEn(const QString& place)
{
    // Reads the exception being handled, so this may be called only from inside a catch block. The
    // fixed false lets the callers return the result directly.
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
    // The view supplies candidates and the position table decides. If the newest document has
    // quantity 0 and the next one has NETVL 100 for ORQTY 8, the price is 12.5 and docId is that
    // of the older document.
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant doc = rs->Value(QStringLiteral("DOCID"));
        const RecordsetPtr pos =
            DB().GetRsData(positions, QStringLiteral("NETVL, ORQTY"), 0,
                           QStringLiteral("DOCID = ? AND MATID = ? AND POSID = ?"), QString(),
                           {doc, sMatID, rs->Value(QStringLiteral("POSID"))});
        // The view can list a position for which the table has no row under this item; it is
        // passed over like one without a value.
        if (pos->Eof())
            continue;
        const QVariant net = pos->Value(QStringLiteral("NETVL"));
        const QVariant qty = pos->Value(QStringLiteral("ORQTY"));
        // Besides missing values this keeps a zero quantity out of the division below.
        if (!HasValue(net) || !HasValue(qty) || qty.value<Quantity>().IsZero())
            continue;
        // Both results are written just on success, so a false answer leaves the caller's price
        // and docId as they were.
        price = net.value<Currency>() / qty.value<Quantity>();
        docId = doc.toInt();
        return true;
    }
    return false;
}

// Tries the invoices, then the purchase documents, then the purchase price lists, and puts into
// note where the price came from. When nothing is found, note says so and price is left untouched.
// An exception is reported in a box and also gives false.
bool cMaterials::getPrzAcq(const QString& sMatID, Currency& price, QString& note)
{
    try {
        for (const PriceSource& src : kPriceSources) {
            cConditions cond;
            // The first condition has no link and the later ones are joined with relAnd, so this
            // one must stay in front.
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

// Takes CSTH1, or CSTH2 when the first is zero: 0 and 7.5 give 7.5. With both zero the answer is
// false, but cost has been set to zero all the same. An unknown item ends in the catch below,
// which leaves cost and note unchanged.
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

// ---- The same lookups for many items ---------------------------------------------------

QHash<QString, cMaterials::PriceAnswer> cMaterials::getPrzAcqSet(const QStringList& items, qint64* statements)
{
    // The count is kept locally and added to the caller's counter when report is destroyed, so
    // statements already sent are counted on every way out, an exception included. The counter may
    // be null.
    qint64 sent = 0;
    struct Report
    {
        qint64& sent;
        qint64* to;
        ~Report()
        {
            if (to)
                *to += sent;
        }
    } report{sent, statements};
    QHash<QString, PriceAnswer> out;
    QStringList open;
    QSet<QString> seen;
    // Codes are compared without regard to case and the first spelling is kept: ab1 and AB1 are
    // asked once. This also puts each item into one chunk, which the ordering of the candidates
    // below relies on.
    for (const QString& i : items)
        if (!seen.contains(i.toUpper())) {
            seen.insert(i.toUpper());
            open << i;
        }
    for (const PriceSource& src : kPriceSources) {
        if (open.isEmpty())
            break;
        // An absent view counts as a source without prices, as in PositionPrice, and the items
        // stay open for the next one.
        if (!DB().TableInfoOf(QLatin1String(src.view)))
            continue;
        // The own position rows of the items: the value and quantity that make a price.
        QHash<QString, std::pair<QVariant, QVariant>> positions;
        InChunks::ForEach(open, {}, [&](const QString& marks, const QVariantList& params) {
            ++sent;
            DB().ReadForward(QStringLiteral("SELECT DOCID, POSID, MATID, NETVL, ORQTY FROM ") + QLatin1String(src.positions)
                                 + QStringLiteral(" WHERE MATID IN (") + marks + u')',
                             params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                                 // Document, position and item together, the same three values
                                 // PositionPrice searches by. The item is in upper case so that
                                 // the candidates' rows match whatever their spelling, and the
                                 // first row of a repeated key is kept.
                                 const QString key = v[0].toString() + u'|' + v[1].toString() + u'|'
                                                     + v[2].toString().toUpper();
                                 if (!positions.contains(key))
                                     positions.insert(key, {v[3], v[4]});
                             });
        });
        // The candidates, newest document first: the first with a price wins.
        QHash<QString, std::pair<Currency, qint32>> found;
        // The value compared with the source's field comes before the items, because its mark
        // stands before the IN list in the statement. Sorting within a chunk is enough, since no
        // item is spread over two chunks.
        InChunks::ForEach(open, {QLatin1String(src.value)}, [&](const QString& marks, const QVariantList& params) {
            ++sent;
            DB().ReadForward(QStringLiteral("SELECT DOCID, POSID, MATID FROM ") + QLatin1String(src.view)
                                 + QStringLiteral(" WHERE ") + QLatin1String(src.field)
                                 + QLatin1String(src.sqlOp) + QStringLiteral(" AND MATID IN (") + marks
                                 + QStringLiteral(") AND NETVL > 0 ORDER BY DOCID DESC, POSID"),
                             params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                                 const QString item = v[2].toString().toUpper();
                                 // Rows arrive newest document first, so once an item has a price
                                 // its older rows are skipped. A row rejected further down records
                                 // nothing, which leaves the next older one its chance.
                                 if (found.contains(item))
                                     return;
                                 const auto it = positions.constFind(v[0].toString() + u'|' + v[1].toString() + u'|'
                                                                     + item);
                                 if (it == positions.constEnd())
                                     return;
                                 const QVariant& net = it->first;
                                 const QVariant& qty = it->second;
                                 if (!HasValue(net) || !HasValue(qty) || qty.value<Quantity>().IsZero())
                                     return;
                                 found.insert(item, {net.value<Currency>() / qty.value<Quantity>(), v[0].toInt()});
                             });
        });
        QStringList still;
        QList<qint32> docs;
        QSet<qint32> listed;
        // Several items can come from one document; listed keeps each number once, so that its
        // text is not asked for again.
        for (const QString& i : open)
            if (const auto it = found.constFind(i.toUpper()); it != found.constEnd() && !listed.contains(it->second)) {
                listed.insert(it->second);
                docs << it->second;
            }
        // One reference text per document, read together.
        QHash<qint32, QString> numbers;
        if (!docs.isEmpty()) {
            // Counts one statement for every started group of documents, rounding up: a full group
            // is 1, one document more makes 2. It is reckoned here because GetRifDocNumSet is not
            // given the counter.
            sent += (docs.size() + InChunks::Size - 1) / InChunks::Size;
            numbers = Docs().GetRifDocNumSet(QLatin1String(src.docClass), docs);
        }
        // Priced items move to the answer under their upper-case code, the others go on to the
        // next source in their old order. This is what keeps an earlier source ahead of a later
        // one.
        for (const QString& i : open) {
            const auto it = found.constFind(i.toUpper());
            if (it == found.constEnd()) {
                still << i;
                continue;
            }
            out.insert(i.toUpper(), {true, it->first, QString::fromUtf8(src.found) + numbers.value(it->second)});
        }
        open = still;
    }
    // Items without a document price fall back to the purchase lists. Rows come in list and
    // partner order and the first one for an item is kept, matching the single lookup.
    if (!open.isEmpty()) {
        InChunks::ForEach(open, {PurchaseType}, [&](const QString& marks, const QVariantList& params) {
            ++sent;
            DB().ReadForward(QStringLiteral("SELECT MATID, LSPRZ FROM MLISP WHERE LTYPE = ? AND MATID IN (") + marks
                                 + QStringLiteral(") AND LSPRZ > 0 ORDER BY LISID, BPSID"),
                             params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                                 const QString item = v[0].toString().toUpper();
                                 if (!out.contains(item) && HasValue(v[1]))
                                     out.insert(item, {true, v[1].value<Currency>(),
                                                       QStringLiteral("trovato prezzo di listino d'acquisto")});
                             });
        });
        // Every item asked for gets an entry: those still without a price carry found as false and
        // the same note as getPrzAcq.
        for (const QString& i : open)
            if (!out.contains(i.toUpper()))
                out.insert(i.toUpper(), {false, Currency(), QStringLiteral("non è stato trovato alcun prezzo di acquisto.")});
    }
    return out;
}

// The counterpart of getPrzCCST for many items, keyed by the upper-case code. An exception is not
// caught here but goes on to the caller, without a message box.
QHash<QString, cMaterials::PriceAnswer> cMaterials::getPrzCCSTSet(const QStringList& items, qint64* statements)
{
    QHash<QString, PriceAnswer> out;
    InChunks::ForEach(items, {}, [&](const QString& marks, const QVariantList& params) {
        if (statements)
            ++*statements;
        DB().ReadForward(QStringLiteral("SELECT MATID, CSTH1, CSTH2 FROM MMAT1 WHERE MATID IN (") + marks + u')',
                         params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                             // The same choice as in the single lookup: CSTH2 counts just when
                             // CSTH1 is zero, and an item with both at zero is entered as not
                             // found.
                             Currency c = modBaseKeys::ToFixed<Currency>(v[1]);
                             if (c.IsZero())
                                 c = modBaseKeys::ToFixed<Currency>(v[2]);
                             out.insert(v[0].toString().toUpper(), {!c.IsZero(), c, QString()});
                         });
    });
    for (const QString& i : items) {
        // Indexing creates the entry of an item that had no row, so it gets the note too. An
        // unknown item is thus an ordinary answer here, where getPrzCCST reports an error.
        PriceAnswer& a = out[i.toUpper()];
        if (!a.found)
            a.note = QStringLiteral("non è stato trovato nessun costo in anagrafica");
    }
    return out;
}

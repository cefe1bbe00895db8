// Invoicing delivery notes: the pricing of invoice positions from the sales
// order and the invoice of one note.
#include "cSalesDelivery.h"

#include "DataError.h"
#include "Recordset.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "cApplication.h"
#include "cDocs.h"
#include "cInvoiceData.h"
#include "cInvoiceStore.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace {

const QString Source = QStringLiteral("cSalesDelivery");

// Trimming lets codes and item numbers compare equal despite padding in the column.
QString Text(const QVariant& v) { return modDBMain::NullToStr(v).trimmed(); }
qint32 Int(const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; }
// Keeps null apart from 0, which matters for a position reference or payment terms that may be
// absent.
std::optional<qint32> OptInt(const QVariant& v)
{
    return HasValue(v) ? std::optional<qint32>(qint32(v.toLongLong())) : std::nullopt;
}
// A decimal as the plain reads give it: exact text on MariaDB.
template <class T>
T Num(const QVariant& v)
{
    // Null counts as zero. Text goes through T::Parse, and text that does not parse raises
    // TypeMismatch instead of passing as zero; any other variant is taken as T directly.
    if (!HasValue(v))
        return T();
    if (v.metaType() == QMetaType::fromType<QString>() || v.metaType() == QMetaType::fromType<QByteArray>()) {
        const std::optional<T> parsed = T::Parse(v.toString().trimmed());
        if (!parsed)
            DataError::Throw(DataError::TypeMismatch, Source, QStringLiteral("Valore non valido: '%1'").arg(v.toString()));
        return *parsed;
    }
    return v.value<T>();
}

} // namespace

// Remembers the notes and orders read during one pricing run, so that lines sharing them do not
// query again. It is never refreshed, so it should live no longer than the run it was made for.
struct cSalesDelivery::OrderPriceCache
{
    struct NoteHeader
    {
        QString docType, rfTyp;
        qint32 rfDoc = 0;
    };
    // posRf is the position in the document referred to. It is optional because a missing
    // reference makes PriceFromOrder fall back to the line's own number.
    struct NotePos
    {
        std::optional<qint32> posRf;
        QString rfTyp;
        qint32 rfDoc = 0;
    };
    struct OrderPos
    {
        qint32 posid = 0;
        QString matId, list, vatCode;
        Currency listPrice, netPrice;
        Rate discount;
    };

    QHash<qint32, NoteHeader> notes;
    // The outer key is the note's id, the inner one the position's POSID.
    QHash<qint32, QHash<qint32, NotePos>> notePositions;
    QHash<qint32, QList<OrderPos>> orders; // in POSID order

    // Returns a reference into the hash. QHash may move its entries on insertion, so the reference
    // holds only until another note is loaded; PriceFromOrder takes head anew after each step.
    const NoteHeader& Note(clsDB& db, qint32 id)
    {
        auto it = notes.find(id);
        if (it != notes.end())
            return *it;
        NoteHeader h;
        bool found = false;
        db.ReadRows(QStringLiteral("SELECT DOCTP, RFTYP, RFDOC FROM DDEL1 WHERE DOCID = ?"), {id},
                    [&](const QVariantList& r) {
                        found = true;
                        h.docType = Text(r[0]);
                        h.rfTyp = Text(r[1]);
                        h.rfDoc = Int(r[2]);
                    });
        // A missing note is an error and is not cached, unlike a missing order, which Order
        // returns as an empty list.
        if (!found)
            DataError::Throw(DataError::RowNotFound, Source,
                             QStringLiteral("Il documento di consegna %1 non esiste").arg(id));
        return *notes.insert(id, h);
    }
    const NotePos* Position(clsDB& db, qint32 note, qint32 posid)
    {
        // Loads all positions of the note at once and remembers an empty result too. Null means
        // the note has no such position; the pointer is good until another note's positions are
        // loaded.
        auto it = notePositions.find(note);
        if (it == notePositions.end()) {
            QHash<qint32, NotePos> rows;
            db.ReadRows(QStringLiteral("SELECT POSID, POSRF, RFTYP, RFDOC FROM DDEL2 WHERE DOCID = ?"), {note},
                        [&](const QVariantList& r) { rows.insert(Int(r[0]), {OptInt(r[1]), Text(r[2]), Int(r[3])}); });
            it = notePositions.insert(note, rows);
        }
        auto p = it->find(posid);
        return p == it->end() ? nullptr : &*p;
    }
    const QList<OrderPos>& Order(clsDB& db, qint32 order)
    {
        // An unknown order gives an empty list, which PriceFromOrder turns into zero prices.
        auto it = orders.find(order);
        if (it != orders.end())
            return *it;
        QList<OrderPos> rows;
        db.ReadRows(QStringLiteral("SELECT POSID, MATID, LISID, LISPR, NETPR, SCOPR, IVAID FROM DODV2 WHERE DOCID = ? "
                                   "ORDER BY POSID"),
                    {order}, [&](const QVariantList& r) {
                        // The values follow the order of OrderPos's members, not of the SELECT:
                        // the VAT code r[6] comes fourth, before the three amounts. Reordering the
                        // struct means reordering this list.
                        rows.push_back({Int(r[0]), Text(r[1]), Text(r[2]), Text(r[6]), Num<Currency>(r[3]),
                                        Num<Currency>(r[4]), Num<Rate>(r[5])});
                    });
        return *orders.insert(order, rows);
    }
};

// Follows grouped notes back to the original one, finds the order line behind the position, copies
// its prices and adds the invoiced quantity to that line. Each call adds the quantity again, so it
// must run once per invoice line and inside the unit that saves the invoice.
void cSalesDelivery::PriceFromOrder(OrderPriceCache& cache, qint32 noteId, qint32 posId, const QString& sMatID,
                                    InvoicePosition& pos)
{
    clsDB& db = *m_app.DB();
    // List, list price and VAT code are left as they came, so a caller that filled them beforehand
    // keeps them.
    auto zero = [&pos] {
        pos.netPrice = Currency();
        pos.discount = Rate();
        pos.net = pos.vat = pos.total = Currency();
    };
    qint32 note = noteId;
    qint32 posid = posId;
    const OrderPriceCache::NoteHeader* head = &cache.Note(db, note);
    // A grouped note's position leads to the note it was taken from, which may
    // itself be a group; a position without that reference keeps the group's header.
    QSet<qint32> seen{note};
    // Example: group 90, position 20, refers to note 41, position 10. One pass sets note to 41 and
    // posid to 10, and the loop ends there if 41 is not itself a CGR note.
    while (head->docType.compare(QLatin1String("CGR"), Qt::CaseInsensitive) == 0) {
        const OrderPriceCache::NotePos* p = cache.Position(db, note, posid);
        if (!p || p->rfTyp != QLatin1String("C") || p->rfDoc <= 0)
            break;
        // Without this check, notes 90 and 91 referring to each other would keep the loop running
        // forever.
        if (seen.contains(p->rfDoc))
            DataError::Throw(DataError::Refused, Source,
                             QStringLiteral("Il documento di consegna %1 si riferisce a se stesso").arg(p->rfDoc));
        seen.insert(p->rfDoc);
        note = p->rfDoc;
        posid = p->posRf.value_or(posid);
        head = &cache.Note(db, note);
    }
    // Without a sales order behind the note there is nothing to price from and no order line to
    // update.
    if (head->rfTyp != QLatin1String("O")) {
        zero();
        return;
    }
    const OrderPriceCache::NotePos* np = cache.Position(db, note, posid);
    const qint32 order = head->rfDoc;
    const qint32 orderPos = np && np->posRf ? *np->posRf : posid;
    const QList<OrderPriceCache::OrderPos>& rows = cache.Order(db, order);
    const OrderPriceCache::OrderPos* referred = nullptr;
    for (const auto& r : rows)
        if (r.posid == orderPos)
            referred = &r;
    // The search by item further down starts only when the referred line exists; otherwise the
    // position is priced at zero.
    if (!referred) {
        zero();
        return;
    }
    // The position the note refers to when it holds the item; else the first that does.
    const QString item = sMatID.trimmed();
    const OrderPriceCache::OrderPos* src = referred->matId == item ? referred : nullptr;
    for (qsizetype i = 0; !src && i < rows.size(); ++i)
        if (rows[i].matId == item)
            src = &rows[i];
    if (!src) {
        zero();
        return;
    }
    // The quantity is not taken from the order; it stays the invoice line's own.
    pos.list = src->list;
    pos.listPrice = src->listPrice;
    pos.netPrice = src->netPrice;
    pos.discount = src->discount;
    pos.vatCode = src->vatCode;
    // Runs once prices, discount and VAT code are in place. Without Docs the net, VAT and total
    // amounts keep what the position already held.
    if (m_app.Docs())
        InvoiceData::Compute(*m_app.Docs(), pos);
    // COALESCE is needed because NULL plus a number stays NULL: an empty QTYCF goes to 5 and then
    // to 8 for lines of 5 and 3. The update goes to the line that gave the price, not necessarily
    // the one referred to. No row changed means the cached line is no longer there, and the throw
    // undoes the unit.
    if (db.Exec(QStringLiteral("UPDATE DODV2 SET QTYCF = COALESCE(QTYCF, 0) + ? WHERE DOCID = ? AND POSID = ?"),
                {QVariant::fromValue(pos.qty), order, src->posid})
        == 0)
        DataError::ThrowChangedElsewhere(Source);
}

// Despite its name, OrderId is passed on as the id of a delivery note, and PosID as that note's
// position. Failures are reported here and do not reach the caller.
void cSalesDelivery::GetOrderPrice(qint32 OrderId, QString& PosID, const QString& sMatID, Recordset& rsFat)
{
    try {
        InvoicePosition pos;
        pos.qty = Num<Quantity>(rsFat.Value(QStringLiteral("ORQTY")));
        // These three are loaded first because a position without an order price keeps them, and
        // they are written back below.
        pos.list = Text(rsFat.Value(QStringLiteral("LISID")));
        pos.listPrice = Num<Currency>(rsFat.Value(QStringLiteral("LISPR")));
        pos.vatCode = Text(rsFat.Value(QStringLiteral("IVAID")));
        OrderPriceCache cache;
        RetryingUnit::Run(*m_app.DB(), [&] { PriceFromOrder(cache, OrderId, PosID.trimmed().toInt(), sMatID, pos); });
        // An empty code goes back as a null string rather than as an empty one.
        auto text = [](const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); };
        // The recordset is filled after the unit has succeeded, so a failed pricing leaves its
        // values untouched.
        rsFat.SetValue(QStringLiteral("LISID"), text(pos.list));
        rsFat.SetValue(QStringLiteral("LISPR"), QVariant::fromValue(pos.listPrice));
        rsFat.SetValue(QStringLiteral("NETPR"), QVariant::fromValue(pos.netPrice));
        rsFat.SetValue(QStringLiteral("SCOPR"), QVariant::fromValue(pos.discount));
        rsFat.SetValue(QStringLiteral("IVAID"), text(pos.vatCode));
        rsFat.SetValue(QStringLiteral("NETVL"), QVariant::fromValue(pos.net));
        rsFat.SetValue(QStringLiteral("IVAVL"), QVariant::fromValue(pos.vat));
        rsFat.SetValue(QStringLiteral("TOTVL"), QVariant::fromValue(pos.total));
    } catch (...) {
        modMessage::ReportCurrentError(Place("GetOrderPRice"));
    }
}

// Makes the invoice of one note and throws on failure. Unlike GroupInvoice, it neither claims the
// note nor calls NumberInvoice. Document and cache are created inside the unit, so a repeated run
// carries nothing over.
qint32 cSalesDelivery::DelToInvEx(qint32 noteId)
{
    clsDB& db = *m_app.DB();
    qint32 invoice = 0;
    RetryingUnit::Run(db, [&] {
        OrderPriceCache cache;
        InvoiceDoc doc;
        InvoiceHeader& h = doc.header;
        h.docType = InvoiceData::KindCode(0);
        h.fType = QStringLiteral("C");
        h.cType = InvoiceData::NoteKind(0);
        h.refType = QStringLiteral("C");
        h.refDoc = noteId;
        h.docDate = modEnvironment::Today();
        bool found = false;
        QString rfTyp;
        qint32 rfDoc = 0;
        db.ReadRows(QStringLiteral("SELECT DOCTP, RFTYP, RFDOC, BPSID, HTEXT, REQDT, ORDNR FROM DDEL1 WHERE DOCID = ?"),
                    {noteId}, [&](const QVariantList& r) {
                        found = true;
                        rfTyp = Text(r[1]);
                        rfDoc = Int(r[2]);
                        // Seeds the cache with the header just read, which spares PriceFromOrder a
                        // second query for it. The values must stand in the order of NoteHeader's
                        // members.
                        cache.notes.insert(noteId, {Text(r[0]), rfTyp, rfDoc});
                        h.partner = Int(r[3]);
                        h.text = modDBMain::NullToStr(r[4]);
                        h.requestedDate = HasValue(r[5]) ? r[5].toDate() : QDate();
                        h.reference = modDBMain::NullToStr(r[6]);
                    });
        if (!found)
            DataError::Throw(DataError::RowNotFound, Source,
                             QStringLiteral("Il documento di consegna %1 non esiste").arg(noteId));
        const bool fromOrder = rfTyp == QLatin1String("O");
        // The flag is reused for the next read; left set, it would hide a missing DDEL3 row.
        found = false;
        QDateTime dtdel;
        db.ReadRows(QStringLiteral("SELECT DTDEL, PAYID, BNKID FROM DDEL3 WHERE DOCID = ?"), {noteId},
                    [&](const QVariantList& r) {
                        found = true;
                        if (HasValue(r[0]))
                            dtdel = r[0].toDateTime();
                        h.payment = OptInt(r[1]);
                        h.bank = OptInt(r[2]);
                    });
        if (!found)
            DataError::Throw(DataError::RowNotFound, Source,
                             QStringLiteral("Mancano i dati di trasporto del documento di consegna %1").arg(noteId));
        // The invoice is dated by the delivery; a note without a date by today.
        h.invoiceDate = dtdel.isValid() ? dtdel.date() : modEnvironment::Today();
        h.year = h.invoiceDate.year();
        // The order's terms win over the note's, nulls included. If the order has no such row the
        // note's terms stay, where GroupInvoice refuses instead.
        if (fromOrder)
            db.ReadRows(QStringLiteral("SELECT PAYID, BNKID FROM DODV3 WHERE DOCID = ?"), {rfDoc},
                        [&](const QVariantList& r) {
                            h.payment = OptInt(r[0]);
                            h.bank = OptInt(r[1]);
                        });
        QHash<qint32, OrderPriceCache::NotePos> own;
        db.ReadRows(QStringLiteral("SELECT POSID, MATID, MATXT, ORQTY, UMQTY, CTEXT, POSRF, RFTYP, RFDOC FROM DDEL2 "
                                   "WHERE DOCID = ? ORDER BY POSID"),
                    {noteId}, [&](const QVariantList& r) {
                        InvoicePosition p;
                        p.flag = QStringLiteral("I");
                        p.posid = Int(r[0]);
                        p.state = QStringLiteral("OP");
                        p.item = Text(r[1]);
                        p.itemText = modDBMain::NullToStr(r[2]);
                        p.qty = Num<Quantity>(r[3]);
                        p.unit = Text(r[4]);
                        p.note = modDBMain::NullToStr(r[5]);
                        p.refType = QStringLiteral("C");
                        p.refDoc = noteId;
                        p.refPos = p.posid;
                        own.insert(p.posid, {OptInt(r[6]), Text(r[7]), Int(r[8])});
                        // Positions keep the note's numbers, and the counter ends at the highest:
                        // 10, 20 and 35 leave it at 35.
                        doc.counter = std::max(doc.counter, p.posid);
                        doc.positions.push_back(std::move(p));
                    });
        // Must precede the pricing loop, or the first PriceFromOrder would read the same positions
        // again.
        cache.notePositions.insert(noteId, own);
        // Priced once the read has finished, since each call may update an order line.
        for (InvoicePosition& p : doc.positions)
            PriceFromOrder(cache, noteId, p.posid, p.item, p);
        db.ReadRows(QStringLiteral("SELECT PARID, PARCD FROM DDEL4 WHERE DOCID = ? ORDER BY RECID"), {noteId},
                    [&](const QVariantList& r) {
                        InvoiceRole role;
                        role.flag = QStringLiteral("I");
                        role.parid = Int(r[0]);
                        role.role = Text(r[1]);
                        doc.roles.push_back(std::move(role));
                    });
        // Open only when ready to post: from an order, a positive total, every line with its VAT code.
        const bool ready = fromOrder && InvoiceData::Totals(doc.positions).total > Currency()
                           && InvoiceData::ReadyToOpen(doc);
        // Judged after pricing, because the total comes from the priced lines; a note not taken
        // from an order stays WT.
        h.state = ready ? QStringLiteral("OP") : QStringLiteral("WT");
        invoice = cInvoiceStore(db).SaveNew(doc).docid;
    });
    return invoice;
}

// The reporting form of DelToInvEx: it returns 0 after showing the failure. " 42 " is accepted as
// 42, while text that is no number, zero and negative ids are refused.
qint32 cSalesDelivery::DelToInv(const QString& sDocID)
{
    try {
        bool ok = false;
        const qint32 id = sDocID.trimmed().toInt(&ok);
        if (!ok || id <= 0)
            DataError::Throw(DataError::TypeMismatch, Source,
                             QStringLiteral("Id di documento non valido: '%1'").arg(sDocID));
        return DelToInvEx(id);
    } catch (...) {
        modMessage::ReportCurrentError(Place("DelToInv"));
        return 0;
    }
}

// True only when all three hooks are set, so one missing is enough for false.
bool cSalesDelivery::InvoicePostingAvailable() const
{
    return m_hooks.PrepareInvoicePosting && m_hooks.WriteInvoicePosting && m_hooks.RemoveInvoicePosting;
}

// One cache serves all lines, so twenty positions of the same note read its header once. refDoc
// must hold the delivery note's id. The caller provides the unit, as the order lines are updated
// along the way.
void cSalesDelivery::PriceFromOrders(QList<InvoicePosition>& positions)
{
    OrderPriceCache cache;
    for (InvoicePosition& p : positions)
        PriceFromOrder(cache, p.refDoc, p.refPos.value_or(p.posid), p.item, p);
}

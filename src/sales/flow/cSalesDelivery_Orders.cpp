// Sales order to delivery note: the whole order onto a new note (OdvToDel),
// and chosen lines onto the order's open note (OdvToDelEx). Each is one unit:
// the note through the delivery notes' one writer, and the order's delivered
// quantities and states, commit together or not at all.

#include "cSalesDelivery.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cCalendar.h"
#include "cApplication.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"
#include "cSalesUnit.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString Source = QStringLiteral("cSalesDelivery");
const QString CrLf = QStringLiteral("\r\n");

QDate ReadDate(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate();
    return modDBMain::NullToDate(v).date();
}

qint32 ReadId(const QVariant& v) { return HasValue(v) ? qint32(modDBMain::NullToLng(v)) : 0; }

struct OrderPosition
{
    qint32 posId = 0;
    QString matId, text, unit, note, state;
    Quantity ordered, delivered;
};

// The order as the conversions copy it; its header row locked first, so two
// conversions of one order queue on it.
struct Order
{
    qint32 docid = 0;
    qint32 partner = 0;
    QString text, customerOrder;
    QDate orderDate, deliveryDate, requestedDate;
    DeliveryTerms terms;
    QList<DeliveryRole> roles;
    std::vector<OrderPosition> positions;
};

void LoadTerms(clsDB& db, Order& o);

// The order's header and positions, its positions locked (MariaDB); its
// terms and roles too when withTerms.
Order LoadOrder(clsDB& db, qint32 orderId, bool withTerms = true)
{
    const QString lock = SalesUnit::LockingRead(db);
    Order o;
    const RecordsetPtr h = db.GetRS(
        QStringLiteral("SELECT BPSID, HTEXT, ORDDT, CONDT, REQDT, ORDNR FROM DODV1 WHERE DOCID = ?") + lock, {orderId}, 1);
    if (h->Eof())
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("Il documento di vendita %1 non esiste").arg(orderId));
    o.docid = orderId;
    o.partner = ReadId(h->Value(0));
    o.text = modDBMain::NullToStr(h->Value(1));
    o.orderDate = ReadDate(h->Value(2));
    o.deliveryDate = ReadDate(h->Value(3));
    o.requestedDate = ReadDate(h->Value(4));
    o.customerOrder = modDBMain::NullToStr(h->Value(5));
    if (withTerms)
        LoadTerms(db, o);
    db.ReadRows(QStringLiteral("SELECT POSID, MATID, MATXT, ORQTY, QTYDL, UMQTY, PTEXT, POSST FROM DODV2 "
                               "WHERE DOCID = ? ORDER BY POSID")
                    + lock,
                {orderId}, [&o](const QVariantList& r) {
                    OrderPosition p;
                    p.posId = ReadId(r.value(0));
                    p.matId = modDBMain::NullToStr(r.value(1));
                    p.text = modDBMain::NullToStr(r.value(2));
                    p.ordered = StockValues::ToQty(r.value(3));
                    p.delivered = StockValues::ToQty(r.value(4));
                    p.unit = modDBMain::NullToStr(r.value(5));
                    p.note = modDBMain::NullToStr(r.value(6));
                    p.state = modDBMain::NullToStr(r.value(7)).trimmed();
                    o.positions.push_back(std::move(p));
                });
    return o;
}

// The order's terms and roles, which a new note takes over.
void LoadTerms(clsDB& db, Order& o)
{
    const qint32 orderId = o.docid;
    // Only the codes: identity and audit columns are never copied.
    db.ReadRows(QStringLiteral("SELECT DELID, PAYID, BNKID, TYDID, TRAID FROM DODV3 WHERE DOCID = ?"), {orderId},
                [&o](const QVariantList& r) {
                    o.terms.carrier = ReadId(r.value(0));
                    o.terms.payment = ReadId(r.value(1));
                    o.terms.bank = ReadId(r.value(2));
                    o.terms.reason = ReadId(r.value(3));
                    o.terms.transport = ReadId(r.value(4));
                });
    db.ReadRows(QStringLiteral("SELECT PARID, PARCD FROM DODV4 WHERE DOCID = ? ORDER BY RECID"), {orderId},
                [&o](const QVariantList& r) {
                    DeliveryRole role;
                    role.flag = QStringLiteral("I");
                    role.parid = ReadId(r.value(0));
                    role.parcd = modDBMain::NullToStr(r.value(1)).trimmed();
                    o.roles << role;
                });
}

// The header fields a note takes from its order (new and open notes alike).
void TakeHeader(cDeliveryNote& note, const Order& o)
{
    DeliveryHeader& h = note.header;
    h.docType = QStringLiteral("CON");
    h.state = QStringLiteral("OP");
    h.partner = o.partner;
    h.text = o.text;
    h.deliveryDate = o.deliveryDate;
    h.requestedDate = o.requestedDate;
    h.customerOrder = o.customerOrder;
    h.rfTyp = QStringLiteral("O");
    h.rfDoc = o.docid;
}

// A new note of the order, numbered in the year of the order's date.
cDeliveryNote NewNote(const Order& o, const QDate& date)
{
    cDeliveryNote note;
    TakeHeader(note, o);
    note.header.orderDate = date;
    note.header.year = o.orderDate.isValid() ? o.orderDate.year() : date.year();
    note.terms.carrier = o.terms.carrier;
    note.terms.payment = o.terms.payment;
    note.terms.bank = o.terms.bank;
    note.terms.reason = o.terms.reason;
    note.terms.transport = o.terms.transport;
    note.roles = o.roles;
    return note;
}

bool SameItem(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The order position a line is delivered against: by number and item, by
// number, then the first by item that is still open (closed and fully
// delivered ones are skipped, so a full position takes nothing more).
OrderPosition* FindPosition(Order& o, const cSalesDelivery::OrderLine& line)
{
    for (OrderPosition& p : o.positions)
        if (p.posId == line.posId && SameItem(p.matId, line.matId))
            return &p;
    for (OrderPosition& p : o.positions)
        if (p.posId == line.posId)
            return &p;
    for (OrderPosition& p : o.positions)
        if (SameItem(p.matId, line.matId) && p.state != QLatin1String("CL") && p.state != QLatin1String("CN"))
            return &p;
    return nullptr;
}

// The customer's incoming notes (number, date) of a sales order's positions,
// by position, in the order the texts list them. LODVtoDDT_CL's rows read
// from its tables: on MariaDB a statement kept prepared over a view is slower
// at every run. Without a position, every position of the order.
using NoteRefs = std::vector<std::pair<QString, QDate>>;
QHash<qint32, NoteRefs> CustomerNotes(clsDB& db, qint32 orderId, std::optional<qint32> posId)
{
    QHash<qint32, NoteRefs> out;
    if (!db.TableInfoOf(QStringLiteral("LODVtoDDT_CL")))
        return out;
    QVariantList params{orderId};
    if (posId)
        params << *posId;
    db.ReadRows(QStringLiteral("SELECT a.POSID, d.ORDNR, d.CONDT FROM DODV5 a JOIN DODA1 d ON d.DOCID = a.DDTID "
                               "WHERE a.DOCID = ?%1 ORDER BY d.CONDT, d.DOCID")
                    .arg(posId ? QStringLiteral(" AND a.POSID = ?") : QString()),
                params, [&](const QVariantList& r) {
                    const QString nr = modDBMain::NullToStr(r.value(1));
                    if (!nr.isEmpty())
                        out[ReadId(r.value(0))].emplace_back(nr, ReadDate(r.value(2)));
                });
    return out;
}

QString ReferenceText(const NoteRefs& customerNotes, const QString& orderNr,
                      const QDate& orderDate, bool dated)
{
    QStringList notes;
    for (const auto& [nr, d] : customerNotes)
        notes << (dated ? nr + QStringLiteral(" del ") + cCalendar::DateText(d) : QStringLiteral("Vostro DDT: ") + nr + CrLf);
    QString text = dated ? (notes.isEmpty() ? QString() : QStringLiteral("Vostro DDT: ") + notes.join(QStringLiteral(", ")))
                         : notes.join(QString());
    if (!orderNr.isEmpty()) {
        QString head = QStringLiteral("Vostro Ordine: ") + orderNr;
        if (dated && orderDate.isValid())
            head += QStringLiteral(" del ") + cCalendar::DateText(orderDate);
        text = head + CrLf + text;
    }
    return text;
}

} // namespace

QString cSalesDelivery::OrderReferenceText(clsDB& db, qint32 orderId, qint32 posId, const QString& orderNr,
                                           const QDate& orderDate, bool dated)
{
    return ReferenceText(CustomerNotes(db, orderId, posId).value(posId), orderNr, orderDate, dated);
}

qint32 cSalesDelivery::OdvToDelCore(clsDB& db, qint32 orderId)
{
    qint32 docid = 0;
    RetryingUnit::Run(db, [&] {
        const Order o = LoadOrder(db, orderId);
        cDeliveryNote note = NewNote(o, o.orderDate);
        // Every position with its open remainder, under its own number.
        for (const OrderPosition& p : o.positions) {
            DeliveryPosition d;
            d.flag = QStringLiteral("I");
            d.posid = p.posId;
            d.state = QStringLiteral("OP");
            d.matId = p.matId;
            d.text = p.text;
            d.qty = p.ordered - p.delivered;
            d.unit = p.unit;
            d.note = p.note;
            d.printText = OrderReferenceText(db, orderId, p.posId, o.customerOrder, o.orderDate, false);
            note.positions << d;
            note.counter = std::max(note.counter, p.posId);
        }
        docid = cDocDelivery::Write(db, note).docid;
        db.Exec(QStringLiteral("UPDATE DODV2 SET POSST = 'CL' WHERE DOCID = ?"), {orderId});
    });
    return docid;
}

qint32 cSalesDelivery::OdvToDelExCore(clsDB& db, qint32 orderId, const QList<OrderLine>& lines)
{
    // A line delivers: 0 or less would deliver nothing, or take a delivery back.
    for (const OrderLine& line : lines)
        ValueBounds::Check(line.qty, ValueBounds::Bound::AboveZero, QStringLiteral("Q.tà"),
                           QStringLiteral("posizione %1").arg(line.posId));
    qint32 docid = 0;
    RetryingUnit::Run(db, [&] {
        const QString lock = SalesUnit::LockingRead(db);
        Order o = LoadOrder(db, orderId, false);
        qint32 open = 0;
        db.ReadRows(QStringLiteral("SELECT DOCID FROM DDEL1 WHERE RFTYP = 'O' AND RFDOC = ? AND DOCST = 'OP' "
                                   "ORDER BY DOCID")
                        + lock,
                    {orderId}, [&open](const QVariantList& r) {
                        if (open == 0)
                            open = ReadId(r.value(0));
                    });
        // The open note (its header row locked above) only gains positions
        // and the order's header fields: it is not read back whole.
        cDeliveryNote note;
        if (open > 0) {
            TakeHeader(note, o);
        } else {
            LoadTerms(db, o);
            note = NewNote(o, modEnvironment::Today());
        }
        QList<DeliveryPosition> added;
        // The order's positions are read above inside this unit, locked, so
        // their delivered quantities and states are the stored ones: the
        // states follow from them without reading the rows again.
        struct Booked
        {
            qint32 posId;
            Quantity qty;
            QString state;
        };
        std::vector<Booked> booked;
        // The customer's notes of every position in one read.
        const QHash<qint32, NoteRefs> customerNotes =
            lines.isEmpty() ? QHash<qint32, NoteRefs>() : CustomerNotes(db, orderId, std::nullopt);
        for (const OrderLine& line : lines) {
            OrderPosition* p = FindPosition(o, line);
            if (!p)
                DataError::Throw(DataError::RowNotFound, Source,
                                 QStringLiteral("Nessuna posizione del documento di vendita %1 per la posizione %2, "
                                                "articolo '%3'")
                                     .arg(orderId)
                                     .arg(line.posId)
                                     .arg(line.matId));
            DeliveryPosition d;
            d.state = QStringLiteral("OP");
            d.matId = line.matId;
            d.text = p->text;
            d.qty = line.qty;
            d.unit = p->unit;
            d.note = p->note;
            d.printText = ReferenceText(customerNotes.value(p->posId), o.customerOrder, o.orderDate, true);
            d.posRf = p->posId;
            d.rfTyp = QStringLiteral("O");
            d.rfDoc = orderId;
            if (open > 0)
                added.append(std::move(d));
            else
                note.AddPosition(d);
            // What the next line's search sees.
            p->delivered += line.qty;
            p->state = p->delivered >= p->ordered ? QStringLiteral("CL") : QStringLiteral("CP");
            booked.push_back({p->posId, line.qty, p->state});
        }
        docid = open > 0 ? cDeliveryStore(db).AddToStored(open, note.header, std::move(added)).docid
                         : cDocDelivery::Write(db, note).docid;
        for (const Booked& b : booked)
            db.Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = COALESCE(QTYDL, 0) + ?, POSST = ? WHERE DOCID = ? AND POSID = ?"),
                    {QVariant::fromValue(b.qty), b.state, orderId, b.posId});
        const bool all = std::all_of(o.positions.cbegin(), o.positions.cend(),
                                     [](const OrderPosition& p) { return p.state == QLatin1String("CL"); });
        db.Exec(QStringLiteral("UPDATE DODV1 SET DOCST = ? WHERE DOCID = ?"),
                {all ? QStringLiteral("CN") : QStringLiteral("OW"), orderId});
    });
    return docid;
}

namespace {

// An order id as the callers pass it; anything else fails the call.
qint32 OrderId(const QString& sDocID)
{
    bool ok = false;
    const qint32 id = sDocID.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        DataError::Throw(DataError::TypeMismatch, Source, QStringLiteral("Id di documento non valido: '%1'").arg(sDocID));
    return id;
}

} // namespace

qint32 cSalesDelivery::OdvToDel(const QString& sDocID)
{
    try {
        return OdvToDelCore(*m_app.DB(), OrderId(sDocID));
    } catch (...) {
        SalesUnit::ReportFailure(Place("OdvToDel"));
        return 0;
    }
}

qint32 cSalesDelivery::OdvToDelEx(const QString& sDocID, Recordset& rsDel)
{
    try {
        QList<OrderLine> lines;
        const int fPos = rsDel.FieldIndex(QStringLiteral("PosID")), fMat = rsDel.FieldIndex(QStringLiteral("MatID")),
                  fQty = rsDel.FieldIndex(QStringLiteral("Qty")), fUm = rsDel.FieldIndex(QStringLiteral("umqty"));
        if (rsDel.RecordCount() > 0)
            rsDel.MoveFirst();
        for (; !rsDel.Eof(); rsDel.MoveNext())
            lines.append({ReadId(rsDel.Value(fPos)), modDBMain::NullToStr(rsDel.Value(fMat)),
                          StockValues::ToQty(rsDel.Value(fQty)), fUm >= 0 ? modDBMain::NullToStr(rsDel.Value(fUm)) : QString()});
        return OdvToDelExCore(*m_app.DB(), OrderId(sDocID), lines);
    } catch (...) {
        SalesUnit::ReportFailure(Place("OdvToDelEx"));
        return 0;
    }
}

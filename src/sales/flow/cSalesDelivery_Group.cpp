// Grouped invoicing and grouped delivery notes: the notes of one partner
// marked in the pick window become one invoice or one grouped note, in one
// unit that claims every note before it writes anything.
#include "cSalesDelivery.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cDeliveryNote.h"
#include "cDocDelivery.h"
#include "cDocInvoice.h"
#include "cHGlass.h"
#include "cInvoiceData.h"
#include "cInvoiceStore.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmFatGrp.h"

#include <algorithm>
#include <functional>

namespace {

// Names the failures raised here other than a lost claim. It must stay different from ClaimSource,
// because IsGroupRefusal tells the two apart by source alone.
const QString Source = QStringLiteral("cSalesDelivery");
// The source of a lost claim: rolled back, then shown as the pick window's message.
const QString ClaimSource = QStringLiteral("cSalesDelivery::GroupClaim");
// Ids bound per statement, well below every backend's limit of parameters.
constexpr qsizetype kChunk = 500;

QString Text(const QVariant& v) { return modDBMain::NullToStr(v).trimmed(); }
qint32 Int(const QVariant& v) { return HasValue(v) ? qint32(v.toLongLong()) : 0; }
QDateTime DateTime(const QVariant& v) { return HasValue(v) ? modDBMain::NullToDate(v) : QDateTime(); }
// Takes the variant's value as a Quantity without parsing text, so it suits the ReadForward rows
// used here; null counts as zero.
Quantity Qty(const QVariant& v) { return HasValue(v) ? v.value<Quantity>() : Quantity(); }

// The marked notes once each, in DOCID order.
QList<qint32> Sorted(const QList<qint32>& notes)
{
    // Ids of zero or below are dropped, so {7, 0, 3, 7} becomes {3, 7}. The order matters to
    // Claim, to ReadOf and to the choice of the note that supplies the header.
    QList<qint32> ids;
    for (qint32 id : notes)
        if (id > 0)
            ids << id;
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Refusing an empty list here keeps ReadOf from running no statement at all and leaving an
    // empty document to be written.
    if (ids.isEmpty())
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Nessun documento di consegna selezionato"));
    return ids;
}

// Reads sql (its "%1" the placeholders of the ids) for the ids in chunks, in
// their order, so that the rows come by DOCID as each statement sorts them.
void ReadOf(clsDB& db, const QString& sql, const QList<qint32>& ids, const std::function<void(std::vector<QVariant>&)>& row)
{
    // With 1200 ids this runs three statements of 500, 500 and 200. The ids arrive ascending, so
    // the chunks do not overlap and the rows stay in DOCID order across them. A caller's "first
    // row" flag therefore has to live outside the row callback, as it does in both group methods.
    for (qsizetype at = 0; at < ids.size(); at += kChunk) {
        const QList<qint32> part = ids.mid(at, kChunk);
        QStringList marks;
        QVariantList params;
        for (qint32 id : part) {
            marks << QStringLiteral("?");
            params << id;
        }
        db.ReadForward(sql.arg(marks.join(QStringLiteral(", "))), params, [](const std::vector<ReadColumn>&) {}, row);
    }
}

// The claims, first writes of the unit, in DOCID order so that two runs over
// the same notes queue on the first one they share.
void Claim(clsDB& db, const QList<qint32>& ids, const QString& from, const QString& to)
{
    for (qint32 id : ids) {
        // The old state in the WHERE makes the check and the change one statement. A count of 1
        // means this run has taken the note; 0 means it is gone or already in another state.
        if (db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = ? WHERE DOCID = ? AND DOCST = ?"), {to, id, from}) == 1)
            continue;
        // The id stands in when the note's row no longer exists; otherwise the message shows
        // number and year, such as 12.2024.
        QString number = QString::number(id);
        db.ReadRows(QStringLiteral("SELECT DOCNR, DOCYE FROM DDEL1 WHERE DOCID = ?"), {id},
                    [&number](const QVariantList& r) { number = Text(r[0]) + QLatin1Char('.') + Text(r[1]); });
        // One lost note refuses the whole group: the throw leaves the unit, which also undoes the
        // claims made earlier in this loop.
        DataError::Throw(DataError::Refused, ClaimSource, cSalesDelivery::NoLongerDeliverable(number));
    }
}

// One grouped run: the notes claimed from -> to, then write (over the notes
// in DOCID order) in the same unit; what write made.
template <class Write>
qint32 GroupRun(clsDB& db, const QList<qint32>& notes, const QString& from, const QString& to, Write write)
{
    // Done before the unit starts, so an empty selection fails without touching the database.
    const QList<qint32> ids = Sorted(notes);
    qint32 made = 0;
    // Both write callbacks build their document from local variables, and made is assigned rather
    // than added to, so a repeated run of the body starts from nothing.
    RetryingUnit::Run(db, [&] {
        Claim(db, ids, from, to);
        made = write(ids);
    });
    return made;
}

// The marked rows of a confirmed pick window; none after Annulla or the close box.
QList<qint32> Picked(cApplication& app, const QString& mode, const QString& title)
{
    // InitForm comes before the title is set, so a title passed in has the last word; an empty one
    // keeps the window's own. OK and MarkedIds are read after ShowModal returns, while the form
    // still exists.
    frmFatGrp f(app);
    f.InitForm(mode, QString());
    if (!title.isEmpty())
        f.setWindowTitle(title);
    modModal::ShowModal(f);
    QList<qint32> notes;
    if (f.OK)
        for (qint64 id : f.MarkedIds())
            notes << qint32(id);
    return notes;
}

// Takes the failure from the exception being handled, so it belongs inside a catch block. A lost
// claim is an expected outcome and shows its plain text as a warning; other failures are reported
// with the place they came from.
void ReportGroupFailure(const QString& place)
{
    if (cSalesDelivery::IsGroupRefusal())
        modMessage::Warn(TorvikError::FromCurrent().Description());
    else
        modMessage::ReportCurrentError(place);
}

} // namespace

QString cSalesDelivery::NoLongerDeliverable(const QString& number)
{
    return QStringLiteral("Attenzione: il documento ") + number + QStringLiteral(" non è più consegnabile. Azione annullata");
}

// Compares the error's source, not its text, so the wording of the message can change freely. It
// needs a current exception, as FromCurrent reads that one.
bool cSalesDelivery::IsGroupRefusal()
{
    return TorvikError::FromCurrent().Source() == ClaimSource;
}

// Takes the notes from CN to CL and makes one invoice: header data from the note with the lowest
// DOCID, positions and roles from all of them. Failures are thrown, not shown; AddGrpInv does the
// reporting.
qint32 cSalesDelivery::GroupInvoice(const QList<qint32>& notes)
{
    clsDB& db = *m_app.DB();
    return GroupRun(db, notes, QStringLiteral("CN"), QStringLiteral("CL"), [&](const QList<qint32>& ids) {
        InvoiceDoc doc;
        InvoiceHeader& h = doc.header;
        h.docType = InvoiceData::KindCode(0);
        h.fType = QStringLiteral("C");
        h.cType = InvoiceData::NoteKind(0);
        // A grouped invoice is saved as WT whatever its total, whereas DelToInvEx works out
        // whether its invoice may start as OP.
        h.state = QStringLiteral("WT");
        h.docDate = modEnvironment::Today();
        bool first = true;
        QString rfTyp;
        qint32 rfDoc = 0;
        // The rows of all notes pass through, but only the first is kept. Its order reference
        // later decides where the payment terms come from.
        ReadOf(db, QStringLiteral("SELECT BPSID, HTEXT, RFTYP, RFDOC FROM DDEL1 WHERE DOCID IN (%1) ORDER BY DOCID"), ids,
               [&](std::vector<QVariant>& r) {
                   if (!first)
                       return;
                   first = false;
                   h.partner = Int(r[0]);
                   h.text = modDBMain::NullToStr(r[1]);
                   rfTyp = Text(r[2]);
                   rfDoc = Int(r[3]);
               });
        // The invoice is dated by the latest delivery; notes without a date by today.
        QDateTime latest;
        // The header read has cleared the flag; without this reset no note would supply payment
        // and bank.
        first = true;
        ReadOf(db, QStringLiteral("SELECT DTDEL, PAYID, BNKID FROM DDEL3 WHERE DOCID IN (%1) ORDER BY DOCID"), ids,
               [&](std::vector<QVariant>& r) {
                   // The date is looked at before the first-row test so that each note counts.
                   // With deliveries on 3 March, 9 March and none, latest ends as 9 March, while
                   // payment and bank still come from the first row.
                   const QDateTime at = DateTime(r[0]);
                   if (at.isValid() && (!latest.isValid() || at > latest))
                       latest = at;
                   if (!first)
                       return;
                   first = false;
                   if (HasValue(r[1]))
                       h.payment = Int(r[1]);
                   if (HasValue(r[2]))
                       h.bank = Int(r[2]);
               });
        // The year follows the invoice date, not the day of the run: a last delivery on 30
        // December 2023 invoiced on 2 January 2024 gives year 2023, with docDate in 2024.
        h.invoiceDate = latest.isValid() ? latest.date() : modEnvironment::Today();
        h.year = h.invoiceDate.year();
        // The order's terms replace those of the note completely; a null there clears the value
        // instead of leaving the note's.
        if (rfTyp == QLatin1String("O")) {
            bool found = false;
            db.ReadForward(QStringLiteral("SELECT PAYID, BNKID FROM DODV3 WHERE DOCID = ?"), {rfDoc},
                           [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                               found = true;
                               h.payment = HasValue(r[0]) ? std::optional<qint32>(Int(r[0])) : std::nullopt;
                               h.bank = HasValue(r[1]) ? std::optional<qint32>(Int(r[1])) : std::nullopt;
                           });
            // The throw also gives back the claimed notes, as they were changed in the same unit.
            if (!found)
                DataError::Throw(DataError::RowNotFound, Source,
                                 QStringLiteral("Mancano le condizioni del documento di vendita %1").arg(rfDoc));
        }
        // Each line keeps its note and position in refDoc and refPos, so position 10 of note 3 and
        // position 10 of note 5 stay distinct. PriceFromOrders follows these two fields to the
        // sales order.
        ReadOf(db,
               QStringLiteral("SELECT DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, CTEXT FROM DDEL2 WHERE DOCID IN (%1) "
                              "ORDER BY DOCID, POSID"),
               ids, [&](std::vector<QVariant>& r) {
                   InvoicePosition p;
                   p.state = QStringLiteral("OP");
                   p.item = Text(r[2]);
                   p.itemText = modDBMain::NullToStr(r[3]);
                   p.qty = Qty(r[4]);
                   p.unit = Text(r[5]);
                   p.note = modDBMain::NullToStr(r[6]);
                   p.refType = QStringLiteral("C");
                   p.refDoc = Int(r[0]);
                   p.refPos = Int(r[1]);
                   InvoiceData::Append(doc, std::move(p));
               });
        // Pricing needs the positions complete and has to precede the save, which stores the
        // amounts. It also raises the invoiced quantities on the order lines, so it must stay
        // inside this unit.
        PriceFromOrders(doc.positions);
        ReadOf(db, QStringLiteral("SELECT PARID, PARCD FROM DDEL4 WHERE DOCID IN (%1) ORDER BY DOCID, RECID"), ids,
               [&](std::vector<QVariant>& r) {
                   InvoiceRole role;
                   role.flag = QStringLiteral("I");
                   role.parid = Int(r[0]);
                   role.role = Text(r[1]);
                   doc.roles.push_back(std::move(role));
               });
        // The save comes first because NumberInvoice needs the new id. Both run in the unit,
        // before the claims are final.
        const qint32 invoice = cInvoiceStore(db).SaveNew(doc).docid;
        cDocInvoice::NumberInvoice(m_app, invoice);
        return invoice;
    });
}

// Takes the notes from OP to RG and makes one new note of type CGR in state OP. Its positions
// point back to the claimed notes, and PriceFromOrder walks those references when the group is
// invoiced.
qint32 cSalesDelivery::GroupDelivery(const QList<qint32>& notes)
{
    clsDB& db = *m_app.DB();
    return GroupRun(db, notes, QStringLiteral("OP"), QStringLiteral("RG"), [&](const QList<qint32>& ids) {
        cDeliveryNote note;
        DeliveryHeader& h = note.header;
        h.docType = QStringLiteral("CGR");
        h.state = QStringLiteral("OP");
        h.orderDate = modEnvironment::Today();
        bool first = true;
        QDate latest;
        ReadOf(db,
               QStringLiteral("SELECT BPSID, HTEXT, REQDT, ORDNR, CONDT FROM DDEL1 WHERE DOCID IN (%1) ORDER BY DOCID"),
               ids, [&](std::vector<QVariant>& r) {
                   // As for the invoice, the date is compared for each note before the first-row
                   // test. A null CONDT gives an invalid date and is skipped.
                   const QDate at = DateTime(r[4]).date();
                   if (at.isValid() && (!latest.isValid() || at > latest))
                       latest = at;
                   if (!first)
                       return;
                   first = false;
                   h.partner = Int(r[0]);
                   h.text = modDBMain::NullToStr(r[1]);
                   h.requestedDate = DateTime(r[2]).date();
                   h.customerOrder = modDBMain::NullToStr(r[3]);
               });
        h.deliveryDate = latest.isValid() ? latest : modEnvironment::Today();
        h.year = h.deliveryDate.year();
        // Only the delivery terms: the transport number and date of a note
        // whose goods issue was reversed stay that note's.
        first = true;
        // Terms come from the first row alone and are not merged. Nulls become 0 here, while
        // GroupInvoice leaves its payment and bank unset.
        ReadOf(db,
               QStringLiteral("SELECT DELID, PAYID, BNKID, TYDID, TRAID, PAKID, PAKNR, PAKWE, STSTA FROM DDEL3 "
                              "WHERE DOCID IN (%1) ORDER BY DOCID"),
               ids, [&](std::vector<QVariant>& r) {
                   if (!first)
                       return;
                   first = false;
                   DeliveryTerms& t = note.terms;
                   t.carrier = Int(r[0]);
                   t.payment = Int(r[1]);
                   t.bank = Int(r[2]);
                   t.reason = Int(r[3]);
                   t.transport = Int(r[4]);
                   t.pack = Int(r[5]);
                   t.packages = Int(r[6]);
                   t.weight = Qty(r[7]);
                   t.start = modDBMain::NullToStr(r[8]);
               });
        // The reference names the source note, not the sales order; the order is reached later
        // through that note's own header.
        ReadOf(db,
               QStringLiteral("SELECT DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, PTEXT, CTEXT FROM DDEL2 "
                              "WHERE DOCID IN (%1) ORDER BY DOCID, POSID"),
               ids, [&](std::vector<QVariant>& r) {
                   DeliveryPosition p;
                   p.state = QStringLiteral("OP");
                   p.matId = modDBMain::NullToStr(r[2]);
                   p.text = modDBMain::NullToStr(r[3]);
                   p.qty = Qty(r[4]);
                   p.unit = modDBMain::NullToStr(r[5]);
                   p.note = modDBMain::NullToStr(r[6]);
                   p.printText = modDBMain::NullToStr(r[7]);
                   p.rfTyp = QStringLiteral("C");
                   p.rfDoc = Int(r[0]);
                   p.posRf = Int(r[1]);
                   note.AddPosition(std::move(p));
               });
        ReadOf(db, QStringLiteral("SELECT PARID, PARCD FROM DDEL4 WHERE DOCID IN (%1) ORDER BY DOCID, RECID"), ids,
               [&](std::vector<QVariant>& r) {
                   DeliveryRole role;
                   role.flag = QStringLiteral("I");
                   role.parid = Int(r[0]);
                   role.parcd = Text(r[1]);
                   note.roles << role;
               });
        // The note is handed over complete, with positions and roles in place, and written on the
        // connection that holds the claims.
        return cDocDelivery::Write(db, note).docid;
    });
}

void cSalesDelivery::AddGrpInv()
{
    try {
        const QList<qint32> notes = Picked(m_app, QStringLiteral("F"), QString());
        if (notes.isEmpty())
            return;
        qint32 invoice = 0;
        {
            // The inner block ends the hourglass before ShowInvoice opens the result.
            cHGlass hourglass;
            invoice = GroupInvoice(notes);
        }
        ShowInvoice(QString::number(invoice), true);
    } catch (...) {
        ReportGroupFailure(Place("AddGrpInv"));
    }
}

void cSalesDelivery::AddGrpDel()
{
    try {
        const QList<qint32> notes = Picked(m_app, QStringLiteral("C"), QStringLiteral("Creazione gruppo consegne"));
        if (notes.isEmpty())
            return;
        cHGlass hourglass;
        GroupDelivery(notes);
    } catch (...) {
        // The hourglass is already gone when the message appears, because leaving the try block
        // destroyed it.
        ReportGroupFailure(Place("AddGrpDel"));
    }
}

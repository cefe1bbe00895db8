/*
 * Carries out the database steps that move a purchase document along: state changes, deletion,
 * turning a request into an order, receipt and its reversal, and invoicing. Guarded statements are
 * the common mechanism: they name the state they expect, and a different row count throws
 * Overtaken because the document has changed meanwhile. The functions work on the caller's
 * connection and begin or commit nothing themselves. The caller must therefore hold one
 * transaction around a call and roll it back on a throw, since earlier writes may already have
 * been made.
 */
#include "cPurchaseFlow.h"

#include "DataError.h"
#include "PurchValues.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cDocNumbering.h"
#include "cInvoiceData.h"
#include "cInvoiceStore.h"
#include "cPurchaseStore.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QHash>

#include <algorithm>

namespace PurchaseFlow {

namespace {

const QString Source = QStringLiteral("PurchaseFlow");

using PurchValues::Money;
using PurchValues::Qty;
QString Text(const QVariant& v) { return modDBMain::NullToStr(v); }

// The state and type of a document as stored now.
struct Stored
{
    QString type, state;
    qint32 year = 0;
};

// Throws Overtaken when the document no longer exists, so a caller does not go on with an empty
// type and year 0.
Stored Read(clsDB& db, qint32 docid)
{
    Stored s;
    bool found = false;
    db.ReadRows(QStringLiteral("SELECT DOCTP, DOCST, DOCYE FROM DODA1 WHERE DOCID = ?"), {docid},
                [&](const QVariantList& r) {
                    found = true;
                    // Type and state are trimmed so that padding in the column does not upset the
                    // comparisons made by the caller.
                    s.type = Text(r[0]).trimmed();
                    s.state = Text(r[1]).trimmed();
                    s.year = r[2].toInt();
                });
    if (!found)
        throw Overtaken{};
    return s;
}

} // namespace

// Runs a guarded statement and compares the number of affected rows with the expected one. If
// three positions are claimed and another workstation has closed one, the result is 2 and
// Overtaken is thrown. The two rows already changed are undone only by the caller's rollback.
void Claim(clsDB& db, const QString& sql, const QVariantList& params, long long expected)
{
    if (db.Exec(sql, params) != expected)
        throw Overtaken{};
}

void WriteState(clsDB& db, qint32 docid, const QString& loaded, const QString& state)
{
    Claim(db, QStringLiteral("UPDATE DODA1 SET DOCST = ? WHERE DOCID = ? AND DOCST = ?"), {state, docid, loaded});
    static const QStringList positions = {QStringLiteral("CA"), QStringLiteral("CL"), QStringLiteral("OP"),
                                          QStringLiteral("CN")};
    // Only these four states are passed down, and then to every position of the document. Another
    // state, such as "CP", changes the header alone, because positions can then differ from one
    // another.
    if (positions.contains(state))
        db.Exec(QStringLiteral("UPDATE DODA2 SET POSST = ? WHERE DOCID = ?"), {state, docid});
}

void Delete(clsDB& db, qint32 docid, const QString& loaded)
{
    // The header goes first because it carries the state check. If the claim fails, the rows in
    // DODA2 and DODA3 have not been touched.
    Claim(db, QStringLiteral("DELETE FROM DODA1 WHERE DOCID = ? AND DOCST = ?"), {docid, loaded});
    db.Exec(QStringLiteral("DELETE FROM DODA2 WHERE DOCID = ?"), {docid});
    db.Exec(QStringLiteral("DELETE FROM DODA3 WHERE DOCID = ?"), {docid});
}

// Turns the request into an order in place: DOCID stays the same, while type, series, state and
// number change. The number comes from the "ODA" series of the document's own stored year, not the
// current one. Returns the new number.
qint32 ConvertRequest(clsDB& db, qint32 docid, const QString& loaded)
{
    const Stored s = Read(db, docid);
    // This stops a stale request before a number is drawn. The UPDATE repeats the same conditions,
    // since the row may change between this read and the write.
    if (s.state != loaded || s.type != u"RDA")
        throw Overtaken{};
    const qint32 number = cPurchaseStore::NextNumber(db, s.year, QStringLiteral("ODA"));
    Claim(db,
          QStringLiteral("UPDATE DODA1 SET DOCTP = 'ODA', SERIE = 'ODA', DOCST = 'OP', DOCNR = ? "
                         "WHERE DOCID = ? AND DOCST = ? AND DOCTP = 'RDA'"),
          {number, docid, loaded});
    return number;
}

// Number 12 and year 2023 give "EM da DDT in ingresso rif.: 12.2023".
QString ReceiptText(qint32 number, qint32 year)
{
    return QStringLiteral("EM da DDT in ingresso rif.: ") + QString::number(number) + u'.' + QString::number(year);
}

// Puts the note's id and text on the requests and headers of kind "B" and leaves the others alone.
// It must run before the posting is written, because ReverseNote looks for the movements by this
// id and "B".
void StampReceipt(MovPosting::Posting& p, qint32 noteId, const QString& text)
{
    for (MovPosting::Request& r : p.requests)
        if (r.docTyp == u"B") {
            r.docRif = noteId;
            r.htext = text;
        }
    for (MovPosting::Header& h : p.headers)
        if (h.docTyp == u"B") {
            h.docRif = noteId;
            h.htext = text;
        }
}

void ReceiveNote(clsDB& db, qint32 noteId, const MovPosting::Posting& p, const MovPosting::Options& o)
{
    // Claiming the note before posting prevents a double receipt: a second attempt finds the state
    // "CL", changes no row and throws before movements are written.
    Claim(db,
          QStringLiteral("UPDATE DODA1 SET DOCST = 'CL' WHERE DOCID = ? AND DOCTP = 'DTA' AND DOCST IN ('OP', 'CP', 'PL')"),
          {noteId});
    MovPosting::Write(db, p, o);
    db.Exec(QStringLiteral("UPDATE DODA2 SET POSST = 'CL' WHERE DOCID = ?"), {noteId});
}

void ReverseNote(clsDB& db, qint32 noteId, const MovPosting::ReverseTexts& texts, const MovPosting::Options& o)
{
    Claim(db, QStringLiteral("UPDATE DODA1 SET DOCST = 'OP' WHERE DOCID = ? AND DOCST = 'CL'"), {noteId});
    // The header is already back to "OP" at this point. When there is nothing to reverse, the
    // throw must lead to a rollback, or the note would stay open without a reversal.
    if (!MovPosting::Reverse(db, MovPosting::ReverseKind::MovMag, QString::number(noteId), QStringLiteral("B"), texts, o))
        throw NothingToDo{};
    db.Exec(QStringLiteral("UPDATE DODA2 SET POSST = 'OP' WHERE DOCID = ?"), {noteId});
}

// Adds the quantities of a delivery note to the order positions they were picked from, then
// derives the position states and the order's state from the new totals.
void RecordReceived(clsDB& db, qint32 orderId, qint32 noteId, const QList<Pick>& picks)
{
    // Quantities come from the note as saved, not from the picks, which only link a note position
    // to an order position.
    QHash<qint32, Quantity> stored;
    db.ReadRows(QStringLiteral("SELECT POSID, ORQTY FROM DODA2 WHERE DOCID = ?"), {noteId},
                [&](const QVariantList& r) { stored.insert(r[0].toInt(), Qty(r[1])); });
    QList<qint32> touched;
    for (const Pick& pk : picks) {
        // A note row deleted before the save adds nothing.
        const auto it = stored.constFind(pk.notePos);
        if (it == stored.constEnd())
            continue;
        // What the order counts as received: 0 or less is no receipt.
        ValueBounds::Check(*it, ValueBounds::Bound::AboveZero, QStringLiteral("Q.tà"),
                           QStringLiteral("posizione %1").arg(pk.notePos));
        // COALESCE is needed because adding to NULL gives NULL. Several picks may hit one order
        // position: 4 and then 6 raise it by 10. An order position that has disappeared throws
        // Overtaken.
        Claim(db, QStringLiteral("UPDATE DODA2 SET QTYDL = COALESCE(QTYDL, 0) + ? WHERE DOCID = ? AND POSID = ?"),
              {QVariant::fromValue(*it), orderId, pk.orderPos});
        if (!touched.contains(pk.orderPos))
            touched << pk.orderPos;
    }
    // States are set once the sums are complete. With 10 ordered, 7 received gives "CP" and 10 or
    // more gives "CN". A position already "CL" keeps its state.
    for (qint32 pos : touched)
        db.Exec(QStringLiteral("UPDATE DODA2 SET POSST = CASE WHEN COALESCE(QTYDL, 0) >= COALESCE(ORQTY, 0) THEN 'CN' "
                               "ELSE 'CP' END WHERE DOCID = ? AND POSID = ? AND COALESCE(POSST, '') <> 'CL'"),
                {orderId, pos});
    // The count covers the whole order, not just the touched positions, and goes by quantity
    // alone. One position still short is enough to make the order "CP".
    const long long open = db.GetFieldVal(QStringLiteral("DODA2"), QStringLiteral("COUNT(*)"),
                                          QStringLiteral("DOCID = ? AND COALESCE(ORQTY, 0) > COALESCE(QTYDL, 0)"),
                                          QString(), {orderId})
                               .toLongLong();
    db.Exec(QStringLiteral("UPDATE DODA1 SET DOCST = ? WHERE DOCID = ?"),
            {open > 0 ? QStringLiteral("CP") : QStringLiteral("CN"), orderId});
}

// Creates an invoice from the order's fully delivered positions that are not yet closed, closes
// those positions and returns the invoice's DOCID. Throws Overtaken when the order is gone and
// NothingToDo when no position qualifies.
qint32 Invoice(clsDB& db, qint32 docid, const QDate& today)
{
    RecordsetPtr head = db.GetRS(QStringLiteral("SELECT * FROM DODA1 WHERE DOCID = ?"), {docid}, 1);
    if (head->Eof())
        throw Overtaken{};
    // Partly delivered positions wait for a later invoice: 8 of 10 is left out, 10 of 10 is taken.
    // A NULL quantity on either side also excludes the position.
    RecordsetPtr rows = db.GetRS(QStringLiteral("SELECT * FROM DODA2 WHERE DOCID = ? AND ORQTY IS NOT NULL AND "
                                                "QTYDL IS NOT NULL AND QTYDL >= ORQTY AND COALESCE(POSST, '') <> 'CL' "
                                                "ORDER BY POSID"),
                                 {docid}, 1);
    if (rows->Eof())
        throw NothingToDo{};
    const bool fromSales = Text(head->Value(QStringLiteral("RFTYP"))).trimmed() == u"O";
    const qint32 salesDoc = qint32(modDBMain::NullToLng(head->Value(QStringLiteral("RFDOC"))));

    InvoiceDoc doc;
    InvoiceHeader& h = doc.header;
    h.docType = InvoiceData::KindCode(0);
    h.fType = QStringLiteral("V");
    h.cType = InvoiceData::NoteKind(0);
    h.partner = qint32(modDBMain::NullToLng(head->Value(QStringLiteral("BPSID"))));
    h.text = Text(head->Value(QStringLiteral("HTEXT")));
    h.requestedDate = head->Value(QStringLiteral("REQDT")).toDate();
    h.reference = Text(head->Value(QStringLiteral("ORDNR")));
    h.docDate = today;
    h.invoiceDate = today;
    h.refType = QStringLiteral("A");
    h.refDoc = docid;
    db.ReadRows(QStringLiteral("SELECT PAYID, BNKID FROM DODA3 WHERE DOCID = ?"), {docid}, [&](const QVariantList& r) {
        if (HasValue(r[0]))
            h.payment = r[0].toInt();
        if (HasValue(r[1]))
            h.bank = r[1].toInt();
    });
    // The sales order's payment and bank replace those of the purchase order, even with nothing:
    // an empty PAYID there clears the value read above. Without a row in DODV3 the purchase values
    // stay.
    if (fromSales)
        db.ReadRows(QStringLiteral("SELECT PAYID, BNKID FROM DODV3 WHERE DOCID = ?"), {salesDoc},
                    [&](const QVariantList& r) {
                        h.payment = HasValue(r[0]) ? std::optional<qint32>(r[0].toInt()) : std::nullopt;
                        h.bank = HasValue(r[1]) ? std::optional<qint32>(r[1].toInt()) : std::nullopt;
                    });
    QList<qint32> selected;
    bool priced = false;
    for (; !rows->Eof(); rows->MoveNext()) {
        InvoicePosition p;
        p.flag = QStringLiteral("I");
        p.posid = rows->Value(QStringLiteral("POSID")).toInt();
        p.state = QStringLiteral("OP");
        p.item = Text(rows->Value(QStringLiteral("MATID"))).trimmed();
        p.itemText = Text(rows->Value(QStringLiteral("MATXT")));
        p.qty = Qty(rows->Value(QStringLiteral("ORQTY")));
        p.unit = Text(rows->Value(QStringLiteral("UMQTY")));
        p.note = Text(rows->Value(QStringLiteral("PTEXT")));
        if (fromSales) {
            // The sales line the position was made from: its number is kept in POSRF.
            const QVariant ref = rows->Value(QStringLiteral("POSRF"));
            const qint32 salesPos = HasValue(ref) ? ref.toInt() : p.posid;
            // The item must match as well as the position number. If the sales line now holds
            // another item, no row is found and the position goes on without prices.
            RecordsetPtr s = db.GetRS(QStringLiteral("SELECT LISID, LISPR, NETPR, SCOPR, NETVL, IVAID, IVAVL, TOTVL "
                                                     "FROM DODV2 WHERE DOCID = ? AND POSID = ? AND MATID = ?"),
                                      {salesDoc, salesPos, p.item}, 1);
            if (!s->Eof()) {
                p.list = Text(s->Value(0)).trimmed();
                p.listPrice = Money(s->Value(1));
                p.netPrice = Money(s->Value(2));
                p.discount = Rate::FromRaw(Money(s->Value(3)).Raw());
                p.net = Money(s->Value(4));
                p.vatCode = Text(s->Value(5)).trimmed();
                p.vat = Money(s->Value(6));
                p.total = Money(s->Value(7));
                // One priced position is enough to set this for the whole invoice.
                priced = true;
            }
        }
        doc.positions.append(p);
        // The counter is raised to the highest position number, so positions 1, 2 and 5 bring it
        // to 5, not 3.
        doc.counter = std::max(doc.counter, p.posid);
        selected << p.posid;
    }
    db.ReadRows(QStringLiteral("SELECT PARID, PARCD FROM DODA4 WHERE DOCID = ? ORDER BY RECID"), {docid},
                [&](const QVariantList& r) {
                    InvoiceRole role;
                    role.flag = QStringLiteral("I");
                    role.parid = r[0].toInt();
                    role.role = Text(r[1]).trimmed();
                    doc.roles.append(role);
                });

    // The positions first: a second workstation invoicing them waits here
    // and then finds them closed.
    QStringList marks;
    // The document id comes first because its placeholder precedes the IN list. Three selected
    // positions add three marks and three values, in the same order.
    QVariantList params{docid};
    for (qint32 pos : selected) {
        marks << QStringLiteral("?");
        params << pos;
    }
    // The claim expects exactly as many rows as were selected. If one was closed in the meantime,
    // the whole invoice stops before it is saved.
    Claim(db,
          QStringLiteral("UPDATE DODA2 SET POSST = 'CL' WHERE DOCID = ? AND POSID IN (%1) AND COALESCE(POSST, '') <> 'CL'")
              .arg(marks.join(QStringLiteral(", "))),
          params, selected.size());

    const cInvoiceStore::Saved saved = cInvoiceStore(db).SaveNew(doc);
    // The number is drawn after the invoice is saved and written by the UPDATE below, which needs
    // the DOCID from SaveNew.
    const qint32 number = cDocNumbering::Next(db, today.year(), cDocNumbering::kInvoice, QStringLiteral("V"));
    const InvoiceTotals t = InvoiceData::Totals(doc.positions);
    // The amounts stay only with prices from the sales order and a total above zero. Otherwise the
    // invoice is set to "WT" with its amounts NULL, so that missing prices do not appear as a zero
    // total.
    if (fromSales && priced && t.total > Currency())
        db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCNR = ?, DOCYE = ? WHERE DOCID = ?"),
                {number, today.year(), saved.docid});
    else
        db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCNR = ?, DOCYE = ?, DOCST = 'WT', NETVL = NULL, IVAVL = NULL, "
                               "TOTVL = NULL WHERE DOCID = ?"),
                {number, today.year(), saved.docid});

    // Counted after the claim, so the positions just invoiced no longer appear as open. Of three
    // positions with two invoiced, one remains and the order becomes "CP"; with none left it
    // becomes "CL".
    const long long open = db.GetFieldVal(QStringLiteral("DODA2"), QStringLiteral("COUNT(*)"),
                                          QStringLiteral("DOCID = ? AND COALESCE(POSST, '') <> 'CL'"), QString(), {docid})
                               .toLongLong();
    if (open == 0)
        db.Exec(QStringLiteral("UPDATE DODA1 SET DOCST = 'CL' WHERE DOCID = ?"), {docid});
    else
        db.Exec(QStringLiteral("UPDATE DODA1 SET DOCST = 'CP' WHERE DOCID = ?"), {docid});
    return saved.docid;
}

} // namespace PurchaseFlow

/*
 * Turns the positions of one sales order that are due on a given delivery date into one new
 * production order. The sales header and its matching positions are read and checked first, then
 * each position is added to an order in memory and exploded, and only then is the order inserted.
 * A refusal is an exception that leaves the transaction scope before its commit, so the caller's
 * unit must treat it as a failure of the whole conversion. Warnings gathered on the way wait for
 * the commit before they are shown.
 */
#include "cDocProduction.h"

#include "OdpCheckList.h"

#include "DataError.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "Variant.h"
#include "cApplication.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"

#include <QDateTime>

// A made-to-order sales document into production orders, one per delivery
// date, inside the sales side's unit: no window, no box while it is open.

namespace {

const QString kSource = QStringLiteral("cDocProduction");

// Gives an invalid date for an empty or unreadable value, so callers test isValid or compare. Text
// is cut to its first ten characters, which drops a time part: "2024-03-05 08:30" is read as
// "2024-03-05", and "05/03/2024" falls through to the day-first format.
QDate DateOf(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString text = v.toString().trimmed();
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

[[noreturn]] void Refuse(const QString& text) { throw TorvikError(DataError::Refused, kSource, text); }

} // namespace

qint32 cDocProduction::OdvToOdp(cApplication& app, clsDB& db, qint32 salesDocId, const QDate& delivery)
{
    TransactionScope scope(db, TransactionScope::Immediate);
    const QString notCreated = QStringLiteral(": ordine di produzione non creato.");
    struct SalesHead
    {
        QString docTp, hText, ordNr;
        QDate ordDt, conDt;
    };
    std::optional<SalesHead> head;
    db.ReadRows(QStringLiteral("SELECT DOCTP, ORDDT, HTEXT, CONDT, ORDNR FROM DODV1 WHERE DOCID = ?"), {salesDocId},
                [&](const QVariantList& r) {
                    // The indexes follow the SELECT list while the values follow the struct, which
                    // groups texts before dates, so a change to one order needs the other
                    // adjusted.
                    head = SalesHead{modDBMain::NullToStr(r.at(0)).trimmed(), modDBMain::NullToStr(r.at(2)),
                                     modDBMain::NullToStr(r.at(4)), DateOf(r.at(1)), DateOf(r.at(3))};
                });
    if (!head)
        Refuse(QStringLiteral("Ordine di vendita ") + QString::number(salesDocId) + QStringLiteral(" non trovato") +
               notCreated);
    // The order date is required because the year of the production document is taken from it
    // below.
    if (!head->ordDt.isValid())
        Refuse(QStringLiteral("Ordine di vendita ") + QString::number(salesDocId) +
               QStringLiteral(" senza data ordine") + notCreated);
    struct SalesPos
    {
        qint32 posId = 0;
        QString matId, umQty, matTxt;
        Quantity qty;
    };
    std::vector<SalesPos> positions;
    // A position without delivery date is due on the order's date; dates compare as dates.
    db.ReadRows(QStringLiteral("SELECT POSID, MATID, ORQTY, UMQTY, MATXT, DTDEL FROM DODV2 WHERE DOCID = ? ORDER BY POSID"),
                {salesDocId}, [&](const QVariantList& r) {
                    // Only an empty delivery date falls back to the header's date. One that is
                    // filled but unreadable stays invalid and does not match a valid delivery
                    // date.
                    const QDate due = HasValue(r.at(5)) ? DateOf(r.at(5)) : head->conDt;
                    if (due != delivery)
                        return;
                    positions.push_back({qint32(modDBMain::NullToLng(r.at(0))), modDBMain::NullToStr(r.at(1)).trimmed(),
                                         modDBMain::NullToStr(r.at(3)), modDBMain::NullToStr(r.at(4)),
                                         StockValues::ToQty(r.at(2))});
                });
    if (positions.empty())
        Refuse(QStringLiteral("Nessuna posizione dell'ordine di vendita con consegna il ") +
               delivery.toString(QStringLiteral("dd/MM/yyyy")) + notCreated);
    // One position with quantity 0 refuses the whole order, before anything is exploded or
    // inserted.
    for (const SalesPos& p : positions)
        if (p.qty.IsZero())
            Refuse(QStringLiteral("La posizione ") + QString::number(p.posId) +
                   QStringLiteral(" dell'ordine di vendita ha quantità 0") + notCreated);

    // A working object without a window, on the caller's connection, so its explosions and the
    // insert belong to the same unit.
    cDocProduction doc(app, db);
    doc.Quiet = true;
    doc.ShowWarnings = false;
    OdpOrder order;
    // Only "OCL" leads to an "ODL" order with bills of kind "DL"; other sales types give "ODP" and
    // "DB".
    const bool odl = head->docTp == u"OCL";
    doc.m_ordType = odl ? 2 : 0;
    OdpHeader& h = order.head;
    h.docTp = odl ? QStringLiteral("ODL") : QStringLiteral("ODP");
    h.docSt = QStringLiteral("OP");
    // The year comes from the sales order, the order date from today: a sales order of December
    // 2023 converted in January 2024 gets year 2023.
    h.docYe = head->ordDt.year();
    h.hText = head->hText;
    h.ordDt = modEnvironment::Today();
    h.conDt = head->conDt;
    h.reqDt = delivery;
    h.ordNr = head->ordNr;
    // The link back to the sales order. Together with each position's posRf it lets a later
    // reversal find the DODV2 row to correct.
    h.rfDoc = salesDocId;
    h.rfTyp = QStringLiteral("O");
    std::vector<OdpCheckRow> warnings;
    for (const SalesPos& p : positions) {
        // The sales position number serves both as the new position's number and as its reference.
        pAddPosRow(order, p.matId, p.qty, p.umQty, p.matTxt, QStringLiteral("OP"), QStringLiteral("I"), p.posId,
                   Quantity(), QString(), p.posId);
        // Set anew for each position, because pExplodePos writes back the kind it used and that
        // must not carry over to the next item.
        QString kind = odl ? QStringLiteral("DL") : QStringLiteral("DB");
        doc.pExplodePos(order, p.matId, p.posId, p.qty, kind);
        for (const CheckRow& w : doc.CheckList())
            warnings.push_back({w.posId, w.matId, w.matTxt, w.qty, w.umQty, w.eText});
    }
    const cOdpStore::Saved saved = doc.m_store.Insert(order);
    // ParseODPFabb receives only the document number, so it comes after the insert, and a unit on
    // a connection other than the application's is refused.
    if (head->docTp == u"ODC") {
        cProdStock* stock = app.PeS();
        if (!stock || &db != app.DB())
            Refuse(QStringLiteral("Funzione non disponibile in questa installazione."));
        stock->ParseODPFabb(saved.docId);
    }
    if (!warnings.empty()) {
        const QString docNum = QString::number(saved.docNr) + u'.' + QString::number(h.docYe);
        // The list and the number are captured by value, since this function's locals are gone
        // when the callback runs.
        db.AfterCommit([warnings, docNum] { ShowOdpCheckList(nullptr, 2, docNum, warnings, true); });
    }
    scope.Commit();
    return saved.docId;
}

// The purchasing service's flows: purchase invoices from purchase documents,
// purchase orders and incoming notes from sales orders. Reads and questions
// come first, with no transaction open; then one unit writes every row.
#include "cPurchase.h"

#include "DataError.h"
#include "PurchValues.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cDocLock.h"
#include "cDocPurch.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cInvoiceStore.h"
#include "cMaterials.h"
#include "cOrderStore.h"
#include "cPositionSet.h"
#include "cPurchaseFlow.h"
#include "cPurchaseStore.h"
#include "flow/cSalesUnit.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmLogOperation.h"

#include <QLabel>

namespace {

QString Text(const QVariant& v) { return modDBMain::NullToStr(v); }
using PurchValues::Qty;

} // namespace

// Invoices the document's qualifying positions in one unit and returns the new invoice's id, or 0
// when nothing was invoiced. The two PurchaseFlow signals leave Run as exceptions, which rolls the
// unit back, and are caught before the general handler so that each gets its own message instead
// of an error report.
qint32 cPurchase::ODaToInv(const QString& sDocID)
{
    const QString place = QStringLiteral("Modulo di classe cSalesDelivery->ODaToInv");
    try {
        const qint32 docid = cDocLock::CheckedDocumentId(sDocID);
        clsDB& db = *m_app.DB();
        const QDate today = modEnvironment::Today();
        qint32 invoice = 0;
        RetryingUnit::Run(db, [&] { invoice = PurchaseFlow::Invoice(db, docid, today); });
        return invoice;
    } catch (const PurchaseFlow::NothingToDo&) {
        modMessage::MsgBox(QStringLiteral("Non esistono posizioni da fatturare"), modMessage::Exclamation | modMessage::OkOnly,
                           modMessage::UserTitle);
    } catch (const PurchaseFlow::Overtaken&) {
        modMessage::MsgBox(cInvoiceStore::Modified(), modMessage::Exclamation | modMessage::OkOnly, modMessage::UserTitle);
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
    return 0;
}

qint32 cPurchase::AddODAFromODV(const QString& sDocID, const QString& sBPSID) { return OdvToODA(sDocID, sBPSID); }

// Leaves the work to cDocPurch and ends every exception here, so the caller sees a failure as 0.
qint32 cPurchase::AddDdTFromODV(const QString& sDocID, const QString& sBPSID)
{
    try {
        cDocPurch doc(m_app);
        return doc.OdvToEM(sDocID, sBPSID);
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddDdTFromODV"));
        return 0;
    }
}

// Turns a sales order into purchase orders, one per supplier of its materials. The steps are
// ordered so that no transaction waits on a person: positions are grouped, the user may choose an
// open document to extend, prices are computed, and then one unit writes all groups or none. Locks
// on extended documents last from the user's answer to the commit or the failure. It returns 0 on
// every path; the log window tells what was created or extended.
qint32 cPurchase::OdvToODA(const QString& sDocID, const QString&)
{
    const QString place = QStringLiteral("Modulo di classe cDocPurch->OdvToODA");
    struct Position
    {
        qint32 posid = 0;
        QString item, text, unit;
        Quantity qty;
        QDate delivery;
    };
    struct Group
    {
        qint32 supplier = 0;
        QString name;
        QDate delivery;
        qint32 extend = 0; // the open document taken, 0 a new order
        QList<Position> positions;
        // Filled by the unit in the copies held by done; in groups they stay 0.
        qint32 number = 0, year = 0; // after the commit
    };
    QList<Group> groups;
    QList<qint32> locked;
    cDocs* docs = m_app.Docs();
    const auto release = [&] {
        for (qint32 id : locked)
            if (docs)
                docs->RemoveLock(QStringLiteral("B"), QString::number(id));
        // Emptied so that a second call does nothing: if the log window fails after the first
        // release, the general handler calls it again.
        locked.clear();
    };
    try {
        const qint32 order = cDocLock::CheckedDocumentId(sDocID);
        clsDB& db = *m_app.DB();
        cBPartner* bp = m_app.BPartner();
        QString customer, orderText;
        {
            // Lives only in this block, so the hourglass is gone before the questions appear.
            cHGlass hourglass;
            // Positions whose material has no SUPPID drop out here and are not ordered. MIN takes
            // the earliest delivery for a new order's header: positions due on 12 and 3 May give 3
            // May, and with no dates at all the result is Null.
            db.ReadRows(QStringLiteral("SELECT m.SUPPID, MIN(p.DTDEL) FROM DODV2 p JOIN MMAT1 m ON m.MATID = p.MATID "
                                       "WHERE p.DOCID = ? AND m.SUPPID IS NOT NULL GROUP BY m.SUPPID ORDER BY m.SUPPID"),
                        {order}, [&](const QVariantList& r) {
                            Group g;
                            g.supplier = r[0].toInt();
                            g.delivery = r[1].toDate();
                            groups.append(g);
                        });
            const qint32 partner = qint32(modDBMain::NullToLng(
                db.GetFieldVal(QStringLiteral("DODV1"), QStringLiteral("BPSID"), QStringLiteral("DOCID = ?"), QString(), {order})));
            customer = bp ? bp->GetBPDescription(partner) : QString();
            orderText = docs ? docs->GetRifDocNum(QStringLiteral("O"), QString::number(order)) : QString::number(order);
            for (Group& g : groups) {
                g.name = bp ? bp->GetBPDescription(g.supplier) : QString::number(g.supplier);
                db.ReadRows(QStringLiteral("SELECT p.POSID, p.MATID, p.MATXT, p.ORQTY, p.UMQTY, p.DTDEL FROM DODV2 p "
                                           "JOIN MMAT1 m ON m.MATID = p.MATID WHERE p.DOCID = ? AND m.SUPPID = ? "
                                           "ORDER BY p.POSID"),
                            {order, g.supplier}, [&](const QVariantList& r) {
                                // The values follow Position's member order, where unit comes
                                // before qty, hence r[4] before r[3].
                                g.positions.append({r[0].toInt(), Text(r[1]).trimmed(), Text(r[2]), Text(r[4]).trimmed(),
                                                    Qty(r[3]), r[5].toDate()});
                            });
            }
        }
        // The proposals: the supplier's newest open document that is not an incoming note.
        for (Group& g : groups) {
            // Sorted newest first and only the first row is read, so the user is asked about one
            // document even if the supplier has several open.
            RecordsetPtr open = db.GetRS(QStringLiteral("SELECT DOCID, DOCTP FROM DODA1 WHERE BPSID = ? AND DOCST = 'OP' "
                                                        "AND DOCTP <> 'DTA' ORDER BY DOCID DESC"),
                                         {g.supplier}, 1);
            // extend stays 0, which later means a new order; the same holds after a "No" and after
            // a refused lock.
            if (open->Eof())
                continue;
            const qint32 id = open->Value(0).toInt();
            const QString number = docs ? docs->GetRifDocNum(QStringLiteral("A"), QString::number(id)) : QString::number(id);
            if (modMessage::MsgBox(QStringLiteral("Per il fornitore ") + g.name + QStringLiteral(" esiste il documento ")
                                       + number + QStringLiteral(" aperto. Aggiungere le posizioni a questo ordine?"),
                                   modMessage::YesNo | modMessage::Question, QStringLiteral("Proposta di accodamento ordine"))
                != modMessage::Yes)
                continue;
            // Held by another workstation: told with its holder, a new order instead.
            if (docs && docs->InsertLock(QStringLiteral("B"), QString::number(id), Text(open->Value(1)).trimmed())) {
                // Only a lock obtained here is noted, so release does not touch one that was
                // refused.
                locked << id;
                g.extend = id;
            }
        }
        // The prices and amounts, read before the unit.
        cMaterials* mat = m_app.MatMan();
        cBase* base = m_app.Base();
        struct Row
        {
            QString list, vat;
            DocItemAmounts a;
            Currency net;
        };
        // Keyed by supplier and filled in the order of each group's positions, because the unit
        // pairs the two lists by index.
        QHash<qint32, QList<Row>> rows;
        // List and VAT code of every item in one read: a failure stops the
        // action here, with one box, never a box per position.
        QStringList items;
        for (const Group& g : groups)
            for (const Position& p : g.positions)
                items << p.item;
        const QHash<QString, QVariantList> attrs = mat ? mat->GetMaterialAttrSet({13, 11}, items)
                                                       : QHash<QString, QVariantList>();
        for (const Group& g : groups) {
            for (const Position& p : g.positions) {
                // The lookup key is trimmed and upper-cased; an item not found yields two empty
                // values, so attr[0] and attr[1] stay in range.
                const QVariantList attr = attrs.value(p.item.trimmed().toUpper(), QVariantList(2));
                Row r;
                r.list = Text(attr[0]).trimmed();
                r.vat = Text(attr[1]).trimmed();
                r.a.Qty = p.qty;
                r.a.IvaID = r.vat;
                r.a.IvaPerc = base && !r.vat.isEmpty() ? base->GetCIVAPerc(r.vat) : Rate();
                r.a.Price = mat && !r.list.isEmpty()
                                ? mat->GetListPrice(r.list, QStringLiteral("A"), p.item, QString::number(g.supplier))
                                : Currency();
                // Works out the amounts in r.a for the whole position. The net unit price is then
                // derived back from them: a NetVal of 90 for a quantity of 4 gives 22.5.
                if (docs)
                    docs->CalcDocItem(r.a);
                // A quantity 0 has no unit price to derive: the list price stands.
                r.net = p.qty != Quantity() ? MulDiv(r.a.NetVal, Quantity(1), p.qty) : r.a.Price;
                rows[g.supplier].append(r);
            }
        }
        // Read once before the unit, so the number's year and ORDDT come from the same day even if
        // the unit is run again.
        const QDate today = modEnvironment::Today();
        QList<Group> done;
        RetryingUnit::Run(db, [&] {
            // Each run starts from a fresh copy, so numbers drawn by a rolled-back run never reach
            // the log.
            done = groups;
            for (Group& g : done) {
                qint32 docid = g.extend;
                qint32 posid = 0;
                if (docid > 0) {
                    // The header locked first, the highest number read after
                    // in its own statement: two workstations extending one
                    // document queue on its header and number above each other.
                    RecordsetPtr h = db.GetRS(QStringLiteral("SELECT DOCNR, DOCYE FROM DODA1 WHERE DOCID = ? AND DOCST = 'OP'")
                                                  + SalesUnit::LockingRead(db),
                                              {docid}, 1);
                    // The document was open when proposed but may have been closed since. Throwing
                    // here also undoes the groups already written in this run.
                    if (h->Eof())
                        throw PurchaseFlow::Overtaken{};
                    g.number = h->Value(0).toInt();
                    g.year = h->Value(1).toInt();
                    // New rows continue after the highest POSID: with 30 stored, the first gets
                    // 31. A document with no rows gives Null, read as 0, so its count starts at 1.
                    posid = qint32(modDBMain::NullToLng(db.GetFieldVal(QStringLiteral("DODA2"), QStringLiteral("MAX(POSID)"),
                                                                       QStringLiteral("DOCID = ?"), QString(), {docid})));
                } else {
                    g.year = today.year();
                    // Drawn inside the unit for each new order; a second supplier's draw sees the
                    // header inserted for the first, so 41 is followed by 42.
                    g.number = cPurchaseStore::NextNumber(db, g.year, QStringLiteral("ODA"));
                    // The amounts start at 0 and are replaced once the positions are in; RFDOC
                    // ties the header to the sales order it came from.
                    docid = db.ExecInsert(
                                  QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, SERIE, BPSID, HTEXT, ORDDT, "
                                                 "CONDT, RFTYP, RFDOC, ORDNR, NETVL, IVAVL, TOTVL) VALUES ('ODA', 'OP', ?, ?, "
                                                 "'ODA', ?, ?, ?, ?, 'O', ?, '', 0, 0, 0)"),
                                  {g.year, g.number, g.supplier, orderText, today,
                                   g.delivery.isValid() ? QVariant(g.delivery) : QVariant(QMetaType(QMetaType::QDate)),
                                   order})
                                .toInt();
                    if (docid <= 0)
                        DataError::Throw(DataError::RowNotFound, place, QStringLiteral("Il documento non ha ricevuto il suo id"));
                    // A new order gets its terms row with no payment or bank chosen; an extended
                    // document keeps its own.
                    db.Exec(QStringLiteral("INSERT INTO DODA3 (DOCID) VALUES (?)"), {docid});
                }
                const QList<Row>& priced = rows[g.supplier];
                for (int i = 0; i < g.positions.size(); ++i) {
                    const Position& p = g.positions[i];
                    const Row& r = priced[i];
                    // POSID is the purchase document's own count, POSRF the sales position it came
                    // from: sales position 20 added after POSID 3 is stored with POSID 4 and POSRF
                    // 20.
                    db.Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, MATID, MATXT, ORQTY, UMQTY, LISID, LISPR, NETPR, "
                                           "SCOPR, NETVL, IVAID, IVAVL, TOTVL, QTYDL, DTDEL, CTEXT, PTEXT, POSST, POSRF) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0, ?, ?, ?, 'OP', ?)"),
                            {docid, ++posid, p.item, p.text, QVariant::fromValue(p.qty), p.unit, r.list,
                             QVariant::fromValue(r.a.Price), QVariant::fromValue(r.net), QVariant::fromValue(r.a.NetVal),
                             r.vat, QVariant::fromValue(r.a.IvaVal), QVariant::fromValue(r.a.TotVal),
                             p.delivery.isValid() ? QVariant(p.delivery) : QVariant(QMetaType(QMetaType::QDate)),
                             QStringLiteral("Rif. ") + customer + QStringLiteral(" - Ordine: ") + orderText
                                 + QStringLiteral(" Pos.: ") + QString::number(p.posid),
                             QStringLiteral("Rif. ") + customer, p.posid});
                }
                // The document's totals over all of its rows, by the positions' one rule.
                cPositionSet set;
                // Read back after the inserts, so an extended document's older rows count along
                // with the new ones.
                RecordsetPtr all = db.GetRS(QStringLiteral("SELECT * FROM DODA2 WHERE DOCID = ? ORDER BY POSID"), {docid}, 1);
                cOrderStore::FillPositions(*all, set, QDate());
                const cPositionSet::Totals t = set.ComputeTotals();
                db.Exec(QStringLiteral("UPDATE DODA1 SET NETVL = ?, IVAVL = ?, TOTVL = ? WHERE DOCID = ?"),
                        {QVariant::fromValue(t.net), QVariant::fromValue(t.vat), QVariant::fromValue(t.total), docid});
            }
        });
        // Comes after the commit but before the log window, so the documents do not stay locked
        // while that window is open.
        release();
        frmLogOperation log;
        log.Label1->setText(QStringLiteral("Lista documenti di acquisto creati/modificati"));
        for (const Group& g : done)
            log.AddLine((g.extend > 0 ? QStringLiteral("Posizioni aggiunte al documento ") : QStringLiteral("Creato documento "))
                            + QString::number(g.number) + u'/' + QString::number(g.year) + QStringLiteral(" per fornitore ")
                            + g.name,
                        frmLogOperation::PicSuccess);
        if (done.isEmpty())
            log.AddLine(QStringLiteral("Non sono state rilevate posizioni ordinabili. Controllare anagrafiche materiale"),
                        frmLogOperation::PicNothing);
        modModal::ShowModal(log);
    } catch (const PurchaseFlow::Overtaken&) {
        // Released before the box, which would otherwise keep the documents locked until it is
        // answered.
        release();
        modMessage::MsgBox(cInvoiceStore::Modified(), modMessage::Exclamation | modMessage::OkOnly, modMessage::UserTitle);
    } catch (...) {
        release();
        modMessage::ReportCurrentError(place);
    }
    return 0;
}

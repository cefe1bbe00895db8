/*
 * Makes the production orders of a saved sales document by calling one of two hooks. With the
 * NEWODP parameter set, the cSalesDelivery hook is called once per position; otherwise the
 * cProdStock hook is called once per distinct delivery date. The positions come from the window's
 * set and are sorted by due date before the unit starts. A missing hook or a failure goes through
 * backToWaiting; after a success the per-position way also lists the new documents in a modal log.
 */
#include "cDocOrder.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cProdStock.h"
#include "cSalesDelivery.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmLogOperation.h"
#include "windows/frmOdvDoc.h"

#include <QLabel>

#include <algorithm>
#include <vector>

namespace {

// A production order could not be made: the whole call is rolled back.
[[noreturn]] void NotCreated(const QString& what)
{
    throw TorvikError(DataError::Refused, QStringLiteral("cDocOrder"),
                      QStringLiteral("Ordine di produzione non creato ") + what);
}

} // namespace

// Runs after the save's own commit: every production order of the document
// in one unit, or none. A failure leaves the document waiting ("WT") with
// its final flag, so the next save with the box ticked tries again.
void cDocOrder::pCreateODP()
{
    clsDB* db = m_app.DB();
    if (!db || m_docid <= 0)
        return;
    cBase* base = m_app.Base();
    const bool phased = base && base->GetParamFlag(QStringLiteral("NEWODP"), false);
    cSalesDelivery* sd = m_app.SD();
    cProdStock* pes = m_app.PeS();
    // The conditional binds last, so each way tests its own module and that module's hook. Both
    // must be there, because they are called below without a further test.
    const bool available = phased ? sd && sd->hooks().FabbToOdp : pes && pes->hooks().OdvToOdp;

    // Works in a unit of its own, since the failed one has been rolled back by then. The condition
    // on 'OW' leaves a document in another state untouched. The inner catch matters because this
    // also runs from a catch block: an error here is reported and does not leave pCreateODP.
    const auto backToWaiting = [&] {
        try {
            RetryingUnit::Run(*db, [&] {
                db->Exec(QStringLiteral("UPDATE DODV1 SET DOCST = 'WT' WHERE DOCID = ? AND DOCST = 'OW'"), {m_docid});
            });
            m_docState = QStringLiteral("WT");
        } catch (...) {
            modMessage::ReportCurrentError(Place("pCreateODP"));
        }
    };
    if (!available) {
        cApplication::ShowNotAvailable();
        backToWaiting();
        return;
    }

    struct Row
    {
        qint32 posid = 0;
        QString item;
        Quantity qty;
        QDate due;
    };
    std::vector<Row> rows;
    struct Created
    {
        // posid stays 0 for an order that covers a whole delivery date.
        qint32 id = 0, posid = 0;
    };
    std::vector<Created> created;
    try {
        // A position without its own delivery date is due on the header's.
        QDate headerDate;
        db->ReadRows(QStringLiteral("SELECT CONDT FROM DODV1 WHERE DOCID = ?"), {m_docid},
                     [&](const QVariantList& r) {
                         if (HasValue(r.value(0)))
                             headerDate = modDBMain::NullToDate(r.value(0)).date();
                     });
        Recordset& rs = m_positions.Rs();
        // A filter left on the set would hide positions from the loop, and they would get no
        // order.
        rs.SetFilter(QString());
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Rows deleted in the window are already gone from the database.
            if (modDBMain::NullToStr(rs.Value(QStringLiteral("STATE"))).trimmed() == QLatin1String("D"))
                continue;
            const QVariant qty = rs.Value(QStringLiteral("QTY"));
            const QVariant due = rs.Value(QStringLiteral("DTCON"));
            // An empty QTY counts as zero. An empty DTCON takes the header's date, which is itself
            // invalid when CONDT is null.
            rows.push_back({rs.Value(QStringLiteral("POSID")).toInt(),
                            modDBMain::NullToStr(rs.Value(QStringLiteral("MATID"))).trimmed(),
                            HasValue(qty) ? qty.value<Quantity>() : Quantity(),
                            HasValue(due) ? cCalendar::ReadDate(due) : headerDate});
        }
        // The grouping further down compares a date only with the one before it, so equal dates
        // must be neighbours. Due dates 10 May, 3 May, 10 May sort to 3, 10, 10 and give two
        // orders. The stable sort keeps positions of one date in the set's order.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.due < b.due; });

        const QString docid = QString::number(m_docid);
        const QString type = m_ordType == 3 ? QStringLiteral("ODL") : QStringLiteral("ODP");
        cHGlass hourglass;
        RetryingUnit::Run(*db, [&] {
            // The unit may run this body again; without the reset the list would still name orders
            // of an attempt that was rolled back.
            created.clear();
            if (phased) {
                for (const Row& r : rows) {
                    const qint32 id = sd->hooks().FabbToOdp(r.item, r.qty, r.due, QString(), type, QStringLiteral("O"),
                                                            docid, QString::number(r.posid), QString());
                    if (id <= 0)
                        NotCreated(QStringLiteral("per la posizione ") + QString::number(r.posid));
                    created.push_back({id, r.posid});
                }
                // Leaves the unit's body only; the log at the end still follows.
                return;
            }
            // One order per distinct delivery date, in date order.
            std::vector<QDate> dates;
            for (const Row& r : rows)
                if (dates.empty() || dates.back() != r.due)
                    dates.push_back(r.due);
            for (const QDate& d : dates) {
                const QString text = cCalendar::DateText(d);
                // The hook answers with text. Text that is not a number becomes 0 and is refused
                // like any id below 1, which undoes the orders already made for earlier dates.
                const qint32 id = pes->hooks().OdvToOdp(docid, text).trimmed().toInt();
                if (id <= 0)
                    NotCreated(QStringLiteral("per la consegna del ") + text);
                created.push_back({id, 0});
            }
        });
    } catch (...) {
        modMessage::ReportCurrentError(Place("pCreateODP"));
        backToWaiting();
        return;
    }
    if (!phased)
        return;
    // Shown after the unit has ended and the hourglass has gone with the try block, so no
    // transaction waits for the user to close the log.
    frmLogOperation log(m_window.get());
    log.Label1->setText(QStringLiteral("Lista documenti di produzione creati"));
    cDocs* docs = m_app.Docs();
    for (const Created& c : created)
        log.AddLine(QStringLiteral("Creato documento ") +
                    (docs ? docs->GetRifDocNum(QStringLiteral("P"), QString::number(c.id)) : QString::number(c.id)) +
                    QStringLiteral(" per posizione ") + QString::number(c.posid));
    modModal::ShowModal(log);
}

// The delivery note's "FAT" action: the note closed and its invoice made in one unit.
#include "cDocDelivery.h"

#include "RetryingUnit.h"
#include "cApplication.h"
#include "cHGlass.h"
#include "cSalesUnit.h"
#include "cSalesDelivery.h"
#include "clsDB.h"
#include "modMessage.h"
#include "windows/frmDelDoc.h"

qint32 cDocDelivery::CloseAndInvoice(cApplication& app, cDeliveryNote& note, QString* place)
{
    clsDB& db = *app.DB();
    cDeliveryNote closed = note;
    closed.header.state = QStringLiteral("CL");
    DeliverySaved saved;
    qint32 invoice = 0;
    RetryingUnit::Run(db, [&] {
        if (place)
            *place = QStringLiteral("Modulo di classe cDocDelivery->ChangeState");
        // The note as its window read it, delivered: stored whole so, then closed.
        cDeliveryStore::ExpectState(closed, QStringLiteral("CN"));
        saved = Write(db, closed, cDeliveryStore::Check::Whole);
        // Made from the note as it is stored once closed.
        if (place)
            *place = QStringLiteral("Modulo di classe cSalesDelivery->DelToInv");
        invoice = app.SD()->DelToInvEx(closed.docid);
    });
    if (db.TransactionDepth() == 0)
        closed.Accept(saved);
    note = std::move(closed);
    return invoice;
}

bool cDocDelivery::pCreateInvoice()
{
    cSalesDelivery* sd = m_app.SD();
    if (!sd) {
        cApplication::ShowNotAvailable();
        return false;
    }
    QString place = Place("ChangeState");
    try {
        if (!modMessage::Ask(QStringLiteral("Creare il documento di fattura?")))
            return false;
        // The window's edits go with the closing save, checked as the save
        // checks them; the model changes only after the commit.
        std::optional<cDeliveryNote> edits;
        if (!pEdits(edits))
            return false;
        cDeliveryNote note = edits ? std::move(*edits) : m_note;
        qint32 invoice = 0;
        {
            cHGlass hourglass;
            invoice = CloseAndInvoice(m_app, note, &place);
        }
        m_note = std::move(note);
        pCloseWindow();
        sd->ShowInvoice(QString::number(invoice), true);
        return true;
    } catch (...) {
        SalesUnit::ReportFailure(place);
        return false;
    }
}

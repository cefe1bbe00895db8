#include "modSales.h"

#include "cApplication.h"
#include "ProdOrderHooks.h"
#include "cDocs.h"
#include "cProdStock.h"
#include "cSalesDelivery.h"
#include "services/modServices.h"
#include "windows/frmOdvDoc.h"

#include <QPointer>

namespace modSales {

void Attach(cApplication& app)
{
    cSalesDelivery* sd = app.Own(new cSalesDelivery(app));
    app.SetSD(sd);

    // The new-document codes: the kinds 0 to 3, no partner preset.
    const struct
    {
        const char* code;
        qint32 kind;
    } creators[] = {{"NOrd", 0}, {"NOff", 1}, {"NCom", 2}, {"NOCL", 3}};
    for (const auto& c : creators)
        app.RegisterFCode(QLatin1String(c.code), [sd, kind = c.kind] { sd->AddDoc(kind, QString()); });

    // The new delivery notes: the kinds 0 to 3, no partner preset.
    const struct
    {
        const char* code;
        qint32 kind;
    } deliveries[] = {{"NDelS", 0}, {"NDelA", 1}, {"NDclS", 2}, {"NDclA", 3}};
    for (const auto& d : deliveries)
        app.RegisterFCode(QLatin1String(d.code), [sd, kind = d.kind] { sd->AddDelivery(kind, QString()); });

    // The new-invoice codes: sales invoice, debit note, credit note.
    const struct
    {
        const char* code;
        qint32 kind;
    } invoices[] = {{"NInv", 0}, {"NDeb", 1}, {"NCre", 2}};
    for (const auto& c : invoices)
        app.RegisterFCode(QLatin1String(c.code), [sd, kind = c.kind] { sd->AddInvoice(kind, QString()); });

    // The lists of sales documents, delivery notes and sales invoices.
    const struct
    {
        const char* code;
        void (cSalesDelivery::*open)();
    } lists[] = {{"SDDet", &cSalesDelivery::ShowOrdDetList}, {"DLLst", &cSalesDelivery::ShowDelList},
                 {"DLDet", &cSalesDelivery::ShowDelDetList}, {"InvLst", &cSalesDelivery::ShowInvList},
                 {"InvDet", &cSalesDelivery::ShowInvDetails}};
    for (const auto& l : lists)
        app.RegisterFCode(QLatin1String(l.code), [sd, open = l.open] { (sd->*open)(); });
    app.RegisterFCode(QStringLiteral("SDLst"), [sd] { sd->ShowOrdList(QString()); });
    app.RegisterFCode(QStringLiteral("OffLst"), [sd] { sd->ShowOrdList(QStringLiteral("OFF")); });

    // Grouped invoicing and grouped delivery notes, through the pick window.
    app.RegisterFCode(QStringLiteral("NIGrp"), [sd] { sd->AddGrpInv(); });
    app.RegisterFCode(QStringLiteral("NDGrp"), [sd] { sd->AddGrpDel(); });

    // One shared window without a document, modeless and without owner: its
    // buttons find no document and do nothing.
    auto* empty = app.Own(new QPointer<frmOdvDoc>());
    app.RegisterFCode(QStringLiteral("SdNew"), [&app, empty] {
        if (!*empty)
            *empty = app.Own(new frmOdvDoc(app));
        modServices::ShowForm(**empty);
        (*empty)->raise();
    });

    // Referenced documents of the sales classes open through the service.
    if (cDocs* docs = app.Docs()) {
        docs->SetOpener(QStringLiteral("O"), [sd](const QString&, const QString& id, bool edit) { sd->showDoc(id, edit); });
        docs->SetOpener(QStringLiteral("C"),
                        [sd](const QString&, const QString& id, bool edit) { sd->ShowDelivery(id, edit); });
        for (const char* invoice : {"F", "E"})
            docs->SetOpener(QLatin1String(invoice),
                            [sd](const QString&, const QString& id, bool edit) { sd->ShowInvoice(id, edit); });
    }

    // "Apri ODV" of the contract-work stock window.
    if (cProdStock* pes = app.PeS())
        pes->orderHooks().OpenSalesDoc = [sd](const QString& id, bool edit) { sd->showDoc(id, edit); };
}

} // namespace modSales

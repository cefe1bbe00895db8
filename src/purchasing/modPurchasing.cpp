/*
 * Creates the purchasing service and connects it to the application: function codes for new
 * documents, invoices and lists, openers for referenced documents, and hooks through which the
 * sales and stock areas reach purchasing. Docs, SD and PeS are tested for null, and the part of a
 * service that is not there is left out, so Attach has to run after those services are set.
 */
#include "modPurchasing.h"

#include "ProdOrderHooks.h"
#include "cApplication.h"
#include "cDocs.h"
#include "cProdStock.h"
#include "cPurchase.h"
#include "cSalesDelivery.h"

namespace modPurchasing {

void Attach(cApplication& app)
{
    // The functions below keep this raw pointer, so the service must live as long as the
    // application can call them.
    cPurchase* purch = app.Own(new cPurchase(app));
    app.SetPurch(purch);

    // The new-document codes, no partner preset.
    const struct
    {
        const char* code;
        qint32 kind;
    } documents[] = {{"NAcq", 0}, {"NRda", 1}, {"NCTer", 2}, {"NDdt", 3}};
    // The table is local to Attach, so each function takes a copy of its kind and not a reference
    // to the row.
    for (const auto& d : documents)
        app.RegisterFCode(QLatin1String(d.code), [purch, kind = d.kind] { purch->AddDoc(kind, QString()); });
    const struct
    {
        const char* code;
        qint32 kind;
    } invoices[] = {{"NInvA", 0}, {"NDebA", 1}, {"NCreA", 2}};
    for (const auto& i : invoices)
        app.RegisterFCode(QLatin1String(i.code), [purch, kind = i.kind] { purch->AddInvoice(kind, QString()); });
    app.RegisterFCode(QStringLiteral("InvLstA"), [purch] { purch->ShowInvList(); });

    // Referenced purchase documents open through the service, with their class.
    if (cDocs* docs = app.Docs())
        for (const char* cls : {"A", "B"})
            docs->SetOpener(QLatin1String(cls), [purch](const QString& c, const QString& id, bool edit) {
                purch->showDoc(id, c.trimmed(), edit);
            });

    // The purchase lists.
    const struct
    {
        const char* code;
        void (cPurchase::*open)();
    } lists[] = {{"AcqLst", &cPurchase::ShowOrdList},
                 {"AcqDet", &cPurchase::ShowOrdDetails},
                 {"AcqPl", &cPurchase::ShowPlanList},
                 {"DDTLst", &cPurchase::ShowDTAList},
                 {"DDTDet", &cPurchase::ShowDTADetails}};
    for (const auto& l : lists)
        app.RegisterFCode(QLatin1String(l.code), [purch, open = l.open] { (purch->*open)(); });

    // The sales documents' purchase actions.
    if (cSalesDelivery* sd = app.SD()) {
        cSalesDelivery::Hooks& h = sd->hooks();
        h.CheckDDTFromODV = [purch](const QString& id) { return purch->CheckDDTFromODV(id); };
        h.showDoc = [purch](const QString& id) {
            bool edit = false;
            purch->showDoc(id, QStringLiteral("B"), edit);
        };
        h.AddDdTFromODV = [purch](const QString& id, const QString& bp) { return purch->AddDdTFromODV(id, bp); };
        h.AddODAFromODV = [purch](const QString& id, const QString& bp) { return purch->AddODAFromODV(id, bp); };
    }

    // The stock area's purchase requests and receipts number through purchasing.
    if (cProdStock* pes = app.PeS())
        pes->orderHooks().PurchaseNumber = [](clsDB& db, qint32 year, const QString& docType) -> long long {
            // NextDocID is static and works on the db it is handed, so the number comes through
            // the caller's connection and no pointer to the service is captured.
            return cPurchase::NextDocID(db, year, docType);
        };
}

} // namespace modPurchasing

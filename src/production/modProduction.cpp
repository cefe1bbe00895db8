#include "modProduction.h"

#include "cApplication.h"
#include "cBillService.h"
#include "cDocProduction.h"
#include "cDocs.h"
#include "cReportJob.h"
#include "ProdOrderHooks.h"
#include "clsDB.h"
#include "cCicLav.h"
#include "cDisBas.h"
#include "cMaterials.h"
#include "cProdStock.h"

#include <QHash>

namespace modProduction {

namespace {

QHash<const cApplication*, cBillService*>& Services()
{
    static QHash<const cApplication*, cBillService*> services;
    return services;
}

// Forgets the service when the application object goes.
struct Registration
{
    const cApplication* app;
    ~Registration() { Services().remove(app); }
};

} // namespace

cBillService* BillService(const cApplication& app) { return Services().value(&app); }

void WireAvailability(cBillService& bills, cProdStock& stock)
{
    bills.SetAvailability([&stock](const QStringList& items) { return stock.GetDispoMatSet(items); },
                          [&stock](const QStringList& items) {
                              return stock.GetGiacMatSet(items, QStringLiteral("InWk"), 0);
                          });
}

namespace {

void PrintOrder(cApplication& app, const OdpPrintout& p)
{
    cReportJob job;
    // The stock service names the template as "\res\<file>": the folder is the job's own.
    job.SetTemplateFile(p.reportFile.section(u'\\', -1));
    job.SetConnection(QStringLiteral("BRANTEL"), *app.DB());
    job.SetParam(QStringLiteral("DOCID"), p.docId);
    job.SetParam(QStringLiteral("NEWLINE"), p.newLine);
    if (p.posId)
        job.SetParam(QStringLiteral("POSID"), *p.posId);
    job.SetPreview(true);
    job.SetShowProgress(false);
    job.SetLanguage(6);
    if (p.title)
        job.SetTitle(*p.title);
    job.Run();
}

void AttachOrders(cApplication& app, cProdStock& stock)
{
    ProdOrderHooks& h = stock.orderHooks();
    // Orders with phases have a window of their own, not yet in this installation.
    h.NewOrder = [&app](bool withPhases, qint32 eType, const QString& sBPSID) {
        if (withPhases) {
            cApplication::ShowNotAvailable();
            return;
        }
        cDocProduction doc(app);
        (void)doc.NewDoc(eType, sBPSID);
    };
    h.OpenOrder = [&app](bool withPhases, const QString& sDocID, bool bEdit) {
        if (withPhases) {
            cApplication::ShowNotAvailable();
            return;
        }
        cDocProduction doc(app);
        doc.OpenDoc(sDocID, bEdit);
    };
    h.Print = [&app](const OdpPrintout& p) { PrintOrder(app, p); };
    if (cDocs* docs = app.Docs())
        docs->SetOpener(QStringLiteral("P"), [&stock](const QString&, const QString& sDocID, bool bEdit) {
            bool edit = bEdit;
            stock.showDoc(sDocID, edit);
        });
}

} // namespace

void Attach(cApplication& app)
{
    cBillService* bills = app.Own(new cBillService(app));
    app.Own(new Registration{&app});
    Services().insert(&app, bills);
    if (cProdStock* stock = app.PeS()) {
        WireAvailability(*bills, *stock);
        AttachOrders(app, *stock);
    }
    // Production orders with phases.
    AttachPhasedOrders(app);

    cMaterials* mat = app.MatMan();
    if (!mat)
        return;
    auto& h = mat->hooks();
    h.ShowBill = [&app, bills](const QString& matId, const QString& type, bool edit) {
        cDisBas doc(app, *bills);
        (void)doc.Show(matId, type, edit);
    };
    h.NewBill = [&app, bills](const QString& type, const QString& matId) {
        cDisBas doc(app, *bills);
        QString t = type;
        QString m = matId;
        return doc.NewDBas(t, m);
    };
    h.WhereUsed = [bills](const QString& matId) { bills->FindDBUsed(matId); };
    h.BillCount = [bills](const QString& matId, const QString& type) { return bills->GetDBCount(matId, type); };
    h.BillLevel = [bills](const QString& matId, Quantity& qty, const QString& type, bool getDispo) {
        return bills->GetDBList(matId, qty, type, getDispo);
    };
    h.BillComponents = [bills](const QString& matId, Quantity& qty, const QString& type, bool all, bool exclude) {
        return bills->GetCompDBList(matId, qty, type, all, exclude);
    };
    h.CheckBillPair = &cBillService::CheckPair;
    // Work cycles: the document says itself when its window is not available;
    // the cycle list hook stays empty until the list window exists.
    h.ShowCycle = [&app, mat](const QString& matId, const QString& type, bool edit) {
        cCicLav doc(app);
        doc.Materials = mat;
        (void)doc.Show(matId, type, edit);
    };
    h.NewCycle = [&app, mat](const QString& /*type*/, const QString& matId) {
        cCicLav doc(app);
        doc.Materials = mat;
        QString t;
        QString m = matId;
        return doc.NewCIC(t, m);
    };
}

} // namespace modProduction

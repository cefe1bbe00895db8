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
#include "cMrpRun.h"
#include "services/modServices.h"
#include "windows/frmMRPList.h"
#include "windows/frmCICList.h"
#include "windows/frmOdpList.h"
#include "DataError.h"
#include "TorvikError.h"
#include "clsDB.h"
#include "modMessage.h"
#include "cProdStock.h"

#include <QDate>
#include <QHash>
#include <QPointer>

#include <memory>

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

void RunMrp(cApplication& app, const QString& material)
{
    clsDB* db = app.DB();
    if (!db)
        throw TorvikError(DataError::NotOpen, cMrpRun::Place, QStringLiteral("Nessuna connessione al database"));
    cMrpRun(*db).Run(material);
}

void AttachPlanning(cApplication& app)
{
    if (cProdStock* stock = app.PeS()) {
        stock->mrpHooks().Run = [&app](const QString& material) { RunMrp(app, material); };
        // The result list: built at each opening and deleted on close; the
        // run shown lives as long as the program.
        struct ListState
        {
            QString runId;
            QPointer<frmMRPList> window;
        };
        auto state = std::make_shared<ListState>();
        stock->mrpHooks().Show = [&app, state] {
            try {
                if (state->window) {
                    modServices::ShowForm(*state->window);
                    state->window->raise();
                    state->window->activateWindow();
                    state->window->LoadList(state->window->conditions);
                    return;
                }
                state->window = new frmMRPList(app, state->runId);
                state->window->setAttribute(Qt::WA_DeleteOnClose);
                // Its columns and bar first: the window opens at the size they ask.
                state->window->InitList(nullptr);
                modServices::ShowForm(*state->window);
            } catch (...) {
                modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cProdStock->MRP_Show"));
            }
        };
        app.RegisterFCode(QStringLiteral("MRP"), [stock] { stock->MRP_Show(); });
    }
    // The unattended full run: its outcome goes to the log, never to a box.
    app.hooks().MrpJob = [&app](QString& logText) {
        try {
            RunMrp(app, QString());
            logText = QStringLiteral("Calcolo MRP Eseguito");
            return true;
        } catch (...) {
            logText = modMessage::ErrorText(TorvikError::FromCurrent(), cMrpRun::Place);
            return false;
        }
    };
}

void WireAvailability(cBillService& bills, cProdStock& stock, clsDB* on)
{
    bills.SetAvailability([&stock, on](const QStringList& items) { return stock.GetDispoMatSet(items, on); },
                          [&stock, on](const QStringList& items) {
                              return stock.GetGiacMatSet(items, QStringLiteral("InWk"), 0, std::nullopt, on);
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
    // The order list: a new top-level window at each opening, deleted on close.
    h.OrderList = [&app](int mode, const QString& caption, const cConditions& conditions) {
        auto* w = new frmOdpList(app);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(caption);
        // Filled before it is shown: the bar and the rows are laid out once.
        w->InitList(mode, &conditions);
        modServices::ShowForm(*w);
    };
    // A sales order's positions of one delivery date into a production order,
    // inside the sales side's unit; a failure throws to it.
    stock.hooks().OdvToOdp = [&app](const QString& sDocID, const QString& DTCon) {
        bool ok = false;
        const qint32 id = sDocID.trimmed().toInt(&ok);
        QDate date = QDate::fromString(DTCon.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid())
            date = QDate::fromString(DTCon.trimmed().left(10), Qt::ISODate);
        if (!ok || !date.isValid() || !app.DB())
            throw TorvikError(DataError::InvalidArgument, QStringLiteral("cDocProduction"),
                              QStringLiteral("Ordine di vendita o data di consegna non validi"));
        return QString::number(cDocProduction::OdvToOdp(app, *app.DB(), id, date));
    };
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
    AttachPlanning(app);
    AttachStandardCost(app);
    // Production orders with phases.
    AttachPhasedOrders(app);
    // Bill data files and the production simulation.
    AttachBillFiles(app);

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
    h.LockBillCycles = &cBillService::LockCycles;
    // Work cycles: the document, its window and the list.
    cCicLav::SetWindow(&cCicLav::ShowWindow);
    // The bill list, its explosion views and printouts.
    AttachBillList(app);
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
    // A new list at every call, modeless without owner, deleted on close.
    h.CycleList = [&app] {
        auto* w = new frmCICList(app);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->InitForm();
        modServices::ShowForm(*w);
    };
}

} // namespace modProduction

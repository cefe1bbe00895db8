#include "StockViews.h"

#include "StockSnapshot.h"
#include "cApplication.h"
#include "cDocs.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmStockList.h"

#include <QPointer>

namespace StockViews {

void ShowStockStored(cApplication& app)
{
    try {
        cMaterials* mat = app.MatMan();
        if (!mat)
            return;
        MatchDef def;
        if (!mat->SelectStockDate(def, nullptr))
            return;
        const QDate day = frmStockList::ParseDay(def.sCode);
        if (!day.isValid())
            return;
        // Several stored days can be open at once.
        auto* frm = new frmStockList(app);
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->InitForm(day.toString(QStringLiteral("dd/MM/yyyy")));
        modServices::ShowForm(*frm);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cMaterials->ShowStockStored"));
    }
}

void Attach(cApplication& app)
{
    cProdStock* pes = app.PeS();
    // The unattended "/S" job takes the same copy as the menu, without a box.
    app.hooks().StockSnapshotJob = [&app](QString& logText) { return StockSnapshot::RunJob(app.DB(), logText); };
    app.RegisterFCode(QStringLiteral("SaveMag"), [pes] { pes->SaveMag(); });
    app.RegisterFCode(QStringLiteral("CalcMag"), [pes] { pes->CalcMag(); });
    // The one shared current-stock list: a second call brings it forward.
    auto shared = std::make_shared<QPointer<frmStockList>>();
    app.RegisterFCode(QStringLiteral("Stock"), [&app, shared] {
        if (!*shared) {
            *shared = new frmStockList(app);
            (*shared)->setAttribute(Qt::WA_DeleteOnClose);
            (*shared)->InitForm(QString());
        }
        modServices::ShowForm(**shared);
        (*shared)->raise();
        (*shared)->activateWindow();
    });
    app.RegisterFCode(QStringLiteral("StStk"), [&app] { ShowStockStored(app); });

    // The item card's "Disponibilità" and "Impegno mat.", and the item action
    // of the document lists.
    if (cMaterials* mat = app.MatMan()) {
        mat->hooks().ShowStockItem = [pes](const QString& id) { pes->ShowStockItem(id); };
        mat->hooks().ShowCommitments = [pes](const QString& id) { pes->ShowImpegni(id); };
    }
    if (cDocs* docs = app.Docs())
        docs->SetShowStockItem([pes](const QString& id) { pes->ShowStockItem(id); });
}

} // namespace StockViews

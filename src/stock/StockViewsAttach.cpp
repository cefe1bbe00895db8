#include "StockViews.h"

#include "StockSnapshot.h"
#include "cApplication.h"
#include "cDocs.h"
#include "cMaterials.h"
#include "cProdStock.h"

namespace StockViews {

void Attach(cApplication& app)
{
    cProdStock* pes = app.PeS();
    // The unattended "/S" job takes the same copy as the menu, without a box.
    app.hooks().StockSnapshotJob = [&app](QString& logText) { return StockSnapshot::RunJob(app.DB(), logText); };
    app.RegisterFCode(QStringLiteral("SaveMag"), [pes] { pes->SaveMag(); });
    app.RegisterFCode(QStringLiteral("CalcMag"), [pes] { pes->CalcMag(); });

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

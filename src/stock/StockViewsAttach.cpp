#include "StockViews.h"

#include "StockSnapshot.h"
#include "cApplication.h"
#include "cProdStock.h"

namespace StockViews {

void Attach(cApplication& app)
{
    cProdStock* pes = app.PeS();
    // The unattended "/S" job takes the same copy as the menu, without a box.
    app.hooks().StockSnapshotJob = [&app](QString& logText) { return StockSnapshot::RunJob(app.DB(), logText); };
    app.RegisterFCode(QStringLiteral("SaveMag"), [pes] { pes->SaveMag(); });
    app.RegisterFCode(QStringLiteral("CalcMag"), [pes] { pes->CalcMag(); });
}

} // namespace StockViews

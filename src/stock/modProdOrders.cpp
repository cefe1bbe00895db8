/*
 * Registers the menu codes of production orders and of the contract-work window; the handlers keep
 * the PeS pointer read here, so it must be set before Attach runs.
 */
#include "modProdOrders.h"

#include "cApplication.h"
#include "cProdStock.h"
#include "windows/frmTalmora.h"

namespace modProdOrders {

void Attach(cApplication& app)
{
    cProdStock* pes = app.PeS();
    app.RegisterFCode(QStringLiteral("NOdp"), [pes] { pes->AddDoc(0, QString()); });
    app.RegisterFCode(QStringLiteral("OdpLst"), [pes] { pes->ShowOrdList(); });
    app.RegisterFCode(QStringLiteral("OdpDet"), [pes] { pes->ShowOrdDet(); });
    app.RegisterFCode(QStringLiteral("Talmora"), [&app] { frmTalmora::ShowWindow(app); });
}

} // namespace modProdOrders

/*
 * Registers two production windows under function codes, gives cDocProdEx its way of delivering
 * against a sales order, and lets the sales side create production orders through cDocProdEx.
 * AttachPhasedExecution only stores lambdas; they run later, when a caller asks for them. Those
 * that open a window or create an order hold app by reference, so app has to outlive them.
 */
#include "cApplication.h"
#include "cDocProdEx.h"
#include "cSalesDelivery.h"
#include "modProduction.h"
#include "services/modServices.h"
#include "windows/frmConvOdp.h"
#include "windows/frmMain.h"
#include "windows/frmODPErr.h"

namespace modProduction {

void AttachPhasedExecution(cApplication& app)
{
    // Both windows without blocking, over the main window, released when closed.
    app.RegisterFCode(QStringLiteral("ConvOdp"), [&app] {
        auto* w = new frmConvOdp(app.MainWindow(true));
        w->setAttribute(Qt::WA_DeleteOnClose);
        modServices::ShowForm(*w);
    });
    app.RegisterFCode(QStringLiteral("ErrOdp"), [&app] {
        auto* w = new frmODPErr(app.MainWindow(true));
        w->setAttribute(Qt::WA_DeleteOnClose);
        modServices::ShowForm(*w);
    });
    // A confirmation delivers against its sales order inside its own unit.
    cDocProdEx::SetDeliveryCore([](clsDB& db, const QString& sDocID, const std::vector<cDocProdEx::DeliveryLine>& lines) {
        QList<cSalesDelivery::OrderLine> order;
        for (const cDocProdEx::DeliveryLine& l : lines)
            order.append({l.posId, l.matId, l.qty, l.umQty});
        cSalesDelivery::OdvToDelExCore(db, sDocID.toInt(), order);
    });
    // Nothing here sets the hook later, so app.SD() has to exist by the time this runs; without it
    // the hook is left untouched.
    if (cSalesDelivery* sd = app.SD()) {
        sd->hooks().FabbToOdp = [&app](const QString& sMatID, Quantity dQty, const QDate& DTCons,
                                       const QString& sMatext, const QString& sDocType, const QString& sRifDocClass,
                                       const QString& sRifDocId, const QString& sRifPosId, const QString& sHtext) {
            cDocProdEx doc(app);
            return doc.FabbToOdp(sMatID, dQty, DTCons, sMatext, sDocType, sRifDocClass, sRifDocId, sRifPosId, sHtext);
        };
    }
}

} // namespace modProduction

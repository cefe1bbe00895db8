/*
 * Connects production orders with phases to the program. It registers the factory that builds
 * their window, then wraps the NewOrder and OpenOrder hooks of the stock object: calls with phases
 * go to a local cDocProdEx, the rest to the hook that was there before or to a not-available
 * notice. The lambdas hold app by reference, so app must outlive them.
 */
#include "cApplication.h"
#include "cDocProdEx.h"
#include "ProdOrderHooks.h"
#include "cProdStock.h"
#include "modProduction.h"
#include "windows/frmMain.h"
#include "windows/frmOdpDocN.h"

namespace modProduction {

void AttachPhasedOrders(cApplication& app)
{
    cDocProdEx::SetWindowFactory([&app](cDocProdEx& doc) -> std::unique_ptr<IOdpExWindow> {
        auto w = std::make_unique<frmOdpDocN>(app.MainWindow(true));
        w->InitForm(doc);
        return w;
    });
    AttachPhasedExecution(app);
    cProdStock* stock = app.PeS();
    if (!stock)
        return;
    // A reference, so the assignments below change the hooks held by stock; changes to a copy
    // would be lost on return.
    ProdOrderHooks& hooks = stock->orderHooks();
    // The orders without phases keep whatever branch fills them.
    hooks.NewOrder = [&app, without = hooks.NewOrder](bool withPhases, qint32 eType, const QString& sBPSID) {
        if (!withPhases) {
            if (without)
                without(false, eType, sBPSID);
            else
                cApplication::ShowNotAvailable();
            return;
        }
        cDocProdEx doc(app);
        (void)doc.NewDoc(eType, sBPSID);
    };
    hooks.OpenOrder = [&app, without = hooks.OpenOrder](bool withPhases, const QString& sDocID, bool bEdit) {
        if (!withPhases) {
            if (without)
                without(false, sDocID, bEdit);
            else
                cApplication::ShowNotAvailable();
            return;
        }
        cDocProdEx doc(app);
        doc.OpenDoc(sDocID, bEdit);
    };
}

} // namespace modProduction

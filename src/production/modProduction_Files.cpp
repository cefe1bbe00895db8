// The bill data files and the production simulation in the program.
#include "modProduction.h"

#include "cApplication.h"
#include "cBillService.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmProdSimu.h"

#include <QPointer>

#include <memory>

namespace modProduction {

void AttachBillFiles(cApplication& app)
{
    app.RegisterFCode(QStringLiteral("impDisba"), [&app] {
        if (cBillService* bills = BillService(app))
            bills->ImportDisBas();
        else
            cApplication::ShowNotAvailable();
    });
    // One simulation window, modeless and without owner, brought back by a
    // second call; it goes with the program.
    struct SimuState
    {
        QPointer<frmProdSimu> window;
        ~SimuState() { delete window.data(); }
    };
    auto state = std::make_shared<SimuState>();
    app.RegisterFCode(QStringLiteral("PSimu"), [&app, state] {
        try {
            if (!state->window) {
                state->window = new frmProdSimu(app);
                state->window->setAttribute(Qt::WA_DeleteOnClose);
            }
            modServices::ShowForm(*state->window);
            state->window->raise();
            state->window->activateWindow();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Modulo modProduction->PSimu"));
        }
    });
}

} // namespace modProduction

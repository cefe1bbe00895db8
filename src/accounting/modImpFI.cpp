/*
 * Binds two function codes to one import window, the mode it is built with being their only
 * difference.
 */
#include "modImpFI.h"

#include "cApplication.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmImpFI.h"
#include "windows/frmMain.h"

namespace modImpFI {

frmImpFI* ShowImport(cApplication& app, ImpMode mode)
{
    try {
        auto* frm = new frmImpFI(app, mode, app.MainWindow(false));
        modServices::ShowForm(*frm);
        return frm;
    } catch (...) {
        // Attach drops the null returned below, so for a function code this report is the only
        // sign of failure.
        modMessage::ReportCurrentError(mode == ImpMode::ThreeBooks ? QStringLiteral("modImpFI->impFI")
                                                                   : QStringLiteral("modImpFI->impBdg"));
        return nullptr;
    }
}

void Attach(cApplication& app)
{
    // Captured by reference: the application must outlive the codes registered here.
    app.RegisterFCode(QStringLiteral("impFI"), [&app] { ShowImport(app, ImpMode::ThreeBooks); });
    app.RegisterFCode(QStringLiteral("impBdg"), [&app] { ShowImport(app, ImpMode::LedgerOnly); });
}

} // namespace modImpFI

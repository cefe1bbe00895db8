// The standard-cost window in the program.
#include "modProduction.h"

#include "cApplication.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmCCST.h"

#include <QPointer>

#include <memory>

namespace modProduction {

void AttachStandardCost(cApplication& app)
{
    // One window for the program's life: a later "CCST" shows it again, contents kept.
    auto window = std::make_shared<QPointer<frmCCST>>();
    app.RegisterFCode(QStringLiteral("CCST"), [&app, window] {
        try {
            if (!*window)
                *window = new frmCCST(app);
            modServices::ShowForm(**window);
            (*window)->raise();
            (*window)->activateWindow();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmCCST->Form_Load"));
        }
    });
}

} // namespace modProduction

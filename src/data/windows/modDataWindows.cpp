/*
 * Wires the connection dialog into the application core and runs it modally, handing the confirmed
 * database name back to the application; errors end in a message box and a false result.
 */
#include "windows/modDataWindows.h"

#include "cApplication.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmDBSetting.h"
#include "windows/frmMain.h"

namespace modDataWindows {

void Attach(cApplication& app)
{
    // The hook holds app by reference, so app must outlive it.
    app.hooks().OpenConnectionDialog = [&app] { ShowConnectionDialog(app); };
}

bool ShowConnectionDialog(cApplication& app)
{
    try {
        frmDBSetting dlg(app.MainWindow(false));
        dlg.InitForm(app.Setting(), app.DBName());
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return false;
        app.SetDBName(dlg.Current().DBName);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo modDataWindows->ShowConnectionDialog"));
        return false;
    }
}

} // namespace modDataWindows

#include "modDBAdmin.h"

#include "cApplication.h"
#include "cUserManage.h"
#include "cUserSession.h"
#include "services/modServices.h"
#include "windows/frmDBAdmin.h"
#include "windows/frmXmlEdit.h"
#include "windows/frmMain.h"

namespace modDBAdmin {

namespace {

// Both windows are the administrator's: the window's account reads and changes everything.
bool IsAdministrator(cApplication& app)
{
    if (app.Session() && app.Session()->IsAdmin())
        return true;
    cUserManage::ShowNoRights();
    return false;
}

} // namespace

QPointer<frmXmlEdit>& XmlWindow()
{
    static QPointer<frmXmlEdit> window;
    return window;
}

QMdiArea* ChildArea() { return cApplication::Instance()->MainWindow()->mdiArea; }

void Attach(cApplication& app)
{
    app.RegisterFCode(QStringLiteral("dbAdmin"), [&app] {
        if (IsAdministrator(app))
            ShowChild<frmDBAdmin>();
    });
    // Top-level: the schema file's scripts run at the administrator's next login.
    app.RegisterFCode(QStringLiteral("xml"), [&app] {
        if (!IsAdministrator(app))
            return;
        QPointer<frmXmlEdit>& window = XmlWindow();
        if (!window) {
            window = new frmXmlEdit;
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        modServices::ShowForm(*window);
        window->raise();
        window->activateWindow();
    });
}

} // namespace modDBAdmin

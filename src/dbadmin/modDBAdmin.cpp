#include "modDBAdmin.h"

#include "cApplication.h"
#include "cUserManage.h"
#include "cUserSession.h"
#include "windows/frmDBAdmin.h"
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

QMdiArea* ChildArea() { return cApplication::Instance()->MainWindow()->mdiArea; }

void Attach(cApplication& app)
{
    app.RegisterFCode(QStringLiteral("dbAdmin"), [&app] {
        if (IsAdministrator(app))
            ShowChild<frmDBAdmin>();
    });
}

} // namespace modDBAdmin

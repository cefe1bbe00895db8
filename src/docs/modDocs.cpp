#include "modDocs.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "services/modServices.h"
#include "windows/frmLocks.h"
#include "windows/frmMain.h"

#include <QPointer>

#include <memory>

namespace modDocs {

void Attach(cApplication& app)
{
    app.SetDocs(app.Own(new cDocs(app)));
    // The calendar service and its dialogs.
    app.SetCal(app.Own(new cCalendar));
    // One lock list at a time: a second "LOCKS" raises it as it stands.
    auto open = std::make_shared<QPointer<frmLocks>>();
    app.RegisterFCode(QStringLiteral("LOCKS"), [&app, open] {
        if (!*open) {
            *open = new frmLocks(app, app.MainWindow());
            (*open)->setAttribute(Qt::WA_DeleteOnClose);
        }
        modServices::ShowForm(**open);
        (*open)->raise();
        (*open)->activateWindow();
    });
}

QString ShownLogin(const QString& login)
{
    return login == QLatin1String("dbo") ? QStringLiteral("admin") : login;
}

} // namespace modDocs

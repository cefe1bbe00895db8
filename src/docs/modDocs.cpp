#include "modDocs.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cDocs.h"

namespace modDocs {

void Attach(cApplication& app)
{
    app.SetDocs(app.Own(new cDocs(app)));
    // The calendar service and its dialogs.
    app.SetCal(app.Own(new cCalendar));
}

QString ShownLogin(const QString& login)
{
    return login == QLatin1String("dbo") ? QStringLiteral("admin") : login;
}

} // namespace modDocs

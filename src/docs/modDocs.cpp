#include "modDocs.h"

#include "cApplication.h"
#include "cDocs.h"

namespace modDocs {

void Attach(cApplication& app)
{
    app.SetDocs(app.Own(new cDocs(app)));
}

QString ShownLogin(const QString& login)
{
    return login == QLatin1String("dbo") ? QStringLiteral("admin") : login;
}

} // namespace modDocs

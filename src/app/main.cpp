#include "cApplication.h"
#include "cNotify.h"
#include "windows/modDataWindows.h"
#include "modBase.h"
#include "modDocs.h"
#include "modMain.h"
#include "modUsers.h"
#include "services/modServices.h"

#include <QApplication>
#include <QLocale>

// Attaches the managers of the areas above the core to the application object.
static void AttachAreas(cApplication& app)
{
    app.SetNotify(app.Own(new cNotify));
    modUsers::Attach(app);
    modBase::Attach(app);
    modDocs::Attach(app);
    modDataWindows::Attach(app);
    modServices::AttachPrintLibrary();
}

int main(int argc, char** argv)
{
    // Without TZ the C library looks at /etc/localtime again at every local-time
    // conversion; every date the data layer reads pays for it.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvik"));
    QApplication::setOrganizationName(QStringLiteral("TORVIK"));
    QApplication::setApplicationVersion(QStringLiteral(TORVIK_VERSION));
    // The program speaks Italian whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    return modMain::SubMain(args, AttachAreas);
}

#include "AttachAreas.h"
#include "InterfaceFont.h"
#include "QtItalian.h"
#include "modMain.h"

#include <QApplication>
#include <QLocale>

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
    qtitalian::Install(qapp);
    interfacefont::Install();

    QStringList args = QApplication::arguments();
    args.removeFirst();
    return modMain::SubMain(args, AttachAreas);
}

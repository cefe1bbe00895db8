// Caskel, the update program: a program of its own beside the main program.
#include "InterfaceFont.h"
#include "QtItalian.h"
#include "modGlobal.h"

#include <QApplication>
#include <QNetworkProxyFactory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qtitalian::Install(app);
    interfacefont::Install();
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QApplication::setApplicationVersion(QStringLiteral(TORVIK_VERSION));
    return modGlobal::Main(app.arguments().mid(1));
}

// Shared main of every test executable.
//
// Real widgets on the offscreen platform, the Italian locale whatever the
// machine says, Qt's own texts in Italian and the interface face as the
// program loads them, and a private home folder so that settings, the user
// data folder and the registry-style store never touch the developer's own.
#include "InterfaceFont.h"
#include "QtItalian.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", ":/etc/localtime", 0); // as the program does: no look-up per date

    QTemporaryDir home;
    const QByteArray h = home.path().toLocal8Bit();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("TMPDIR", h.constData(), 1);

    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    qtitalian::Install(app);
    interfacefont::Install();
    return RUN_ALL_TESTS();
}

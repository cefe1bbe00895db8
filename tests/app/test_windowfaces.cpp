// Every window draws in the interface face, also on a machine whose only fonts
// are the Liberation faces: there fontconfig answers a face named after
// another system's fonts ("Tahoma", "MS Sans Serif") with Liberation Mono.
// ctest runs these tests once more under such a fontconfig
// (WindowFaces.LiberationOnly), where also the desktop's "sans", the face a
// window manager draws titles in, is Liberation Mono.
#include "cNotify.h"
#include "modTickClock.h"
#include "services/modServices.h"
#include "windows/frmChangePwd.h"
#include "windows/frmLogin.h"
#include "windows/frmPreview.h"
#include "windows/frmPrint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The popup a notice raises, once it shows.
QWidget* RisenPopup(cNotify& notify)
{
    notify.RequestUserNotification(QStringLiteral("K"), QStringLiteral("Nuovo Messaggio"),
                                   QStringLiteral("Nuovo messaggio arrivato da: ROSSI"), false, false);
    modTickClock::Advance(1000);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmNotification") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST(WindowFaces, EveryWindowDrawsInTheInterfaceFace)
{
    // Under the limited fontconfig the designed face must really be missing.
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE")) {
        ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")));
    }
    const QFontInfo face(QApplication::font());
    ASSERT_FALSE(face.fixedPitch()) << face.family().toStdString();

    modTickClock::SetManual(true);
    cNotify notify;
    const struct
    {
        const char* window;
        std::function<QWidget*()> make;
        bool owned; // the popup deletes itself at the end of its course
    } cases[] = {
        {"frmNotification", [&notify] { return RisenPopup(notify); }, false},
        {"frmPreview", [] { return new frmPreview; }, true},
        {"frmPrint", [] { return new frmPrint; }, true},
        {"frmLogin", [] { return new frmLogin; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = c.make();
        ASSERT_NE(window, nullptr);
        std::unique_ptr<QWidget> owner(c.owned ? window : nullptr);
        QList<QWidget*> parts{window};
        parts += window->findChildren<QWidget*>();
        for (const QWidget* part : parts) {
            const QFontInfo shown(part->font());
            EXPECT_FALSE(shown.fixedPitch()) << part->objectName().toStdString() << " " << shown.family().toStdString();
            EXPECT_EQ(shown.family(), face.family()) << part->objectName().toStdString();
        }
    }
    modTickClock::Advance(60000);
    modTickClock::SetManual(false);
}

// A dialog opens wide enough for the window manager to show its whole title
// in the desktop's face. Fault: it was measured in the program's face only,
// and the window manager cut "Accesso a Torvik" to "Access… Torvik".
TEST(WindowFaces, ADialogOpensWideEnoughForItsTitleInTheDesktopsFace)
{
    QFont desktop = QApplication::font();
    desktop.setFamilies({QStringLiteral("sans-serif")});
    desktop.setBold(true);
    // The title bar's icon and its three buttons, with their gaps, at this size.
    constexpr int Bar = 100;
    frmLogin login;
    frmChangePwd password;
    password.InitForm(QStringLiteral("Password dell'amministratore"), QString(), false, {});
    for (QDialog* d : std::initializer_list<QDialog*>{&login, &password}) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        modServices::PlaceForm(*d);
        EXPECT_GE(d->width(), QFontMetrics(desktop).horizontalAdvance(d->windowTitle()) + Bar);
    }
}

// Logging out and in again from the main window's own bars, by the mouse,
// as a user does: the menus and the left bar are built anew each time.
#include "ProgramFixture.h"
#include "windows/cListBar.h"
#include "cMessageStore.h"
#include "cMessages.h"
#include "windows/frmLogin.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using program_test::ProgramTest;

namespace {

class Relogin : public ProgramTest
{
protected:
    // Clicks the entry of the left bar's "File" group whose caption is shown,
    // at its place in the list, and lets the program go on.
    void ClickFileEntry(const QString& caption)
    {
        cListBar* bar = app->MainWindow()->LeftBar;
        ASSERT_GT(bar->GroupCount(), 0);
        ASSERT_EQ(bar->GroupKey(0), QStringLiteral("File"));
        bar->setCurrentIndex(0);
        QListWidget* file = bar->Group(0);
        const QList<QListWidgetItem*> found = file->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        const QRect r = file->visualItemRect(found.front());
        ASSERT_TRUE(file->viewport()->rect().contains(r.center()));
        QTest::mouseClick(file->viewport(), Qt::LeftButton, {}, r.center());
        Settle();
    }
    QString FileCaptionOfLoginout() const
    {
        cListBar* bar = app->MainWindow()->LeftBar;
        const int at = int(bar->ItemCodes(0).indexOf(QStringLiteral("Loginout")));
        return at < 0 ? QString() : bar->Group(0)->item(at)->text();
    }
    // The groups and entries of the left bar, and the top menus' captions.
    QStringList Bars() const
    {
        frmMain* main = app->MainWindow();
        QStringList out;
        for (int g = 0; g < main->LeftBar->GroupCount(); ++g)
            out << main->LeftBar->GroupKey(g) + u':' + main->LeftBar->ItemCodes(g).join(u',');
        for (const QToolButton* b : main->tbMenu->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->menu() && b->isVisibleTo(main->tbMenu))
                out << b->objectName();
        return out;
    }
};

TORVIK_ON_BOTH_BACKENDS(Relogin);

} // namespace

// "Logout" in the left bar, "Sì", and the login again, twice: once in the
// dialog the logout shows, once (that dialog cancelled) by the bar's "Login".
// The click once ran the logout inside the list's own mouse handling, the
// rebuild deleted the list, and the program died when the handler went on;
// the popup of a message waiting for the user was lost with it.
TEST_P(Relogin, LogoutAndLoginFromTheLeftBarByTheMouse)
{
    const QStringList bars = Bars();
    const auto menus = [this] { return app->MainWindow()->tbMenu->findChildren<QMenu*>().size(); };
    const qsizetype menusBefore = menus(), windowsBefore = QApplication::topLevelWidgets().size();
    ASSERT_GT(bars.size(), 3) << bars.join(u'\n').toStdString();
    ASSERT_EQ(FileCaptionOfLoginout(), QStringLiteral("Logout"));
    QStringList notices;
    cMessages::SetNotifier([&](cNotify&, const cMessageNotice& n) { notices << n.title + u'|' + n.description; });

    int dialogs = 0;
    bool cancel = false;
    modModal::ScopedHandler<frmLogin> login([&](frmLogin& f) {
        ++dialogs;
        if (cancel) {
            f.cmdCancel->click();
            return;
        }
        f.txtUser->setText(QStringLiteral("ADMIN"));
        f.txtPassword->setText(program_test::kAdminPassword);
        f.chkAutoLogin->setChecked(false);
        f.cmdOK->click();
    });

    // Logged in again in the dialog the logout shows; a message waits meanwhile.
    cMessageStore(DB()).Insert(QStringLiteral("MARIO"), QStringLiteral("ADMIN"), QStringLiteral("Ordine"),
                               QStringLiteral("Arrivato"), program_test::kNow.date(), true);
    boxes.Queue(modMessage::Yes);
    ClickFileEntry(QStringLiteral("Logout"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Disconnettere l'utente ADMIN?")});
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(app->UsMa()->IsLoggedIn());
    EXPECT_EQ(Bars(), bars);
    EXPECT_EQ(FileCaptionOfLoginout(), QStringLiteral("Logout"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Nuovo Messaggio|Nuovo messaggio arrivato da: MARIO")});

    // The dialog after the logout cancelled: the bar offers "Login".
    boxes.Clear();
    cancel = true;
    boxes.Queue(modMessage::Yes);
    ClickFileEntry(QStringLiteral("Logout"));
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(app->UsMa()->IsLoggedIn());
    EXPECT_EQ(FileCaptionOfLoginout(), QStringLiteral("Login"));
    EXPECT_LT(app->MainWindow()->LeftBar->GroupCount(), bars.size());

    cMessageStore(DB()).Insert(QStringLiteral("MARIO"), QStringLiteral("ADMIN"), QStringLiteral("Consegna"),
                               QStringLiteral("Partita"), program_test::kNow.date(), true);
    cancel = false;
    ClickFileEntry(QStringLiteral("Login"));
    EXPECT_EQ(dialogs, 3);
    ASSERT_TRUE(app->UsMa()->IsLoggedIn());
    EXPECT_EQ(Bars(), bars);
    EXPECT_EQ(FileCaptionOfLoginout(), QStringLiteral("Logout"));
    EXPECT_EQ(notices, (QStringList{QStringLiteral("Nuovo Messaggio|Nuovo messaggio arrivato da: MARIO"),
                                    QStringLiteral("Nuovo Messaggio|Nuovo messaggio arrivato da: MARIO")}));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Disconnettere l'utente ADMIN?")});
    // The old menus and their buttons went with each rebuild.
    EXPECT_EQ(menus(), menusBefore);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    cMessages::SetNotifier({});
}

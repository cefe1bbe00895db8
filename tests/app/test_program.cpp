// The program as a user finds it after the login: every area attached, the
// administrator's menus built from the shipped menu files.
#include "ProgramFixture.h"
#include "windows/frmMain.h"

#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using program_test::ProgramTest;

TEST_P(ProgramTest, TheAdministratorLogsInToTheMenusOfEveryArea)
{
    frmMain* main = app->MainWindow();
    ASSERT_TRUE(main);
    QStringList groups;
    // The menu groups are the buttons of the window's menu toolbar.
    for (const QToolButton* b : main->tbMenu->findChildren<QToolButton*>())
        if (b->menu())
            groups << b->text().remove(QLatin1Char('&'));
    for (const char* g : {"Vendite", "Acquisti", "Articoli", "Contabilità"})
        EXPECT_TRUE(groups.contains(QString::fromUtf8(g))) << g << " not in " << groups.join(u',').toStdString();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

// The program's picture in the title bars: the main window's, where the
// window manager drew its own, and its sub-windows' (a partner list, the
// database administration), where the toolkit drew its logo.
TEST_P(ProgramTest, TheMainWindowAndItsSubWindowsShowTheProgramsPicture)
{
    const QImage picture = cApplication::ProgramIcon().pixmap(16).toImage();
    ASSERT_FALSE(picture.isNull());
    frmMain* main = app->MainWindow();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->windowIcon().pixmap(16).toImage(), picture);
    for (const char* code : {"CustAdm", "dbAdmin"}) {
        main->DoCommand(QLatin1String(code));
        Settle();
        const QList<QMdiSubWindow*> subs = main->mdiArea->subWindowList();
        ASSERT_FALSE(subs.isEmpty()) << code;
        EXPECT_EQ(subs.last()->windowIcon().pixmap(16).toImage(), picture) << code;
    }
    main->mdiArea->closeAllSubWindows();
    Settle();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

TORVIK_ON_BOTH_BACKENDS(ProgramTest);

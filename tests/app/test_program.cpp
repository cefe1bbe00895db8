// The program as a user finds it after the login: every area attached, the
// administrator's menus built from the shipped menu files.
#include "ProgramFixture.h"
#include "windows/frmMain.h"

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

TORVIK_ON_BOTH_BACKENDS(ProgramTest);

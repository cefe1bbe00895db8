// The program as a user finds it after the login: every area attached, the
// administrator's menus built from the shipped menu files.
#include "ProgramFixture.h"
#include "windows/frmMain.h"

#include <QToolBar>
#include <QToolButton>

using program_test::ProgramTest;

TEST_P(ProgramTest, TheAdministratorLogsInToTheMenusOfEveryArea)
{
    frmMain* main = app->MainWindow();
    ASSERT_TRUE(main);
    QStringList groups;
    // The menu bar is a tool bar of buttons, one per group.
    for (const QToolButton* b : main->tbMenu->findChildren<QToolButton*>())
        groups << b->text().remove(QLatin1Char('&'));
    for (const char* g : {"Vendite", "Acquisti", "Articoli", "Produzione", "Contabilità"})
        EXPECT_TRUE(groups.contains(QString::fromUtf8(g))) << g << " not in " << groups.join(u',').toStdString();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

TORVIK_ON_BOTH_BACKENDS(ProgramTest);

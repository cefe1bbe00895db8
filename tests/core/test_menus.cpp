/*
 * Follows the menus from their XML files to the bars of the main window. The files are read into
 * trees of nodes, the trees are filtered by the user's rights, and the window builds its toolbar
 * and left bar from the outcome. Clicks and triggered actions then have to arrive at the callables
 * registered under the same codes. The last tests cover menu files named by a parameter, and what
 * the window shows when such a file cannot be read.
 */
#include "CoreFixture.h"
#include "HostileXml.h"
#include "cMenuFile.h"
#include "windows/cListBar.h"
#include "windows/frmMain.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The rights sit at different depths on purpose. "Sales" asks for none but holds only entries that
// lead to a right, "Stock" asks for one itself while its item does not, and "Admin" is the reverse
// of "Stock".
const QByteArray kTop =
    "<TopMenu>"
    "<Sales Caption=\"Vendite\" AUTH=\"\" ToolTxt=\"Vendite\">"
    "<NOrd Caption=\"Nuovo ordine\" AUTH=\"ODV01\" ToolTxt=\"Nuovo ordine cliente\" Icon=\"12\"/>"
    "<Lists Caption=\"Elenchi\" AUTH=\"\" ToolTxt=\"\">"
    "<SDLst Caption=\"Elenco ordini\" AUTH=\"ODV02\" ToolTxt=\"\" Icon=\"17\"/>"
    "</Lists>"
    "</Sales>"
    "<Stock Caption=\"Magazzino\" AUTH=\"MAG00\" ToolTxt=\"\">"
    "<StStk Caption=\"Giacenze\" AUTH=\"\" ToolTxt=\"\"/>"
    "</Stock>"
    "<Admin Caption=\"Amministrazione\" AUTH=\"\" ToolTxt=\"\">"
    "<dbAdmin Caption=\"Database\" AUTH=\"DBA01\" ToolTxt=\"\"/>"
    "</Admin>"
    "</TopMenu>";

// Here an item's caption is the element's text, while a group has a Caption attribute. "Secret"
// needs a right that its only item does not, so the item can disappear only along with its group.
const QByteArray kLeft =
    "<LeftMenu>"
    "<Sales Caption=\"Vendite\" AUTH=\"\" ToolTxt=\"Documenti di vendita\">"
    "<NOrd AUTH=\"ODV01\" ToolTxt=\"Nuovo ordine\" Icon=\"3\">Nuovo ordine</NOrd>"
    "<NInv AUTH=\"\" ToolTxt=\"Nuova fattura\" Icon=\"3\">Nuova fattura</NInv>"
    "</Sales>"
    "<Secret Caption=\"Riservato\" AUTH=\"SEC00\" ToolTxt=\"\">"
    "<MatAdm AUTH=\"\" ToolTxt=\"\" Icon=\"1\">Articoli</MatAdm>"
    "</Secret>"
    "</LeftMenu>";

// Flattens a tree into paths, each parent ahead of its descendants. The recursive call returns
// paths relative to the child list and each level puts its own key in front, so "SDLst" becomes
// "Lists/SDLst" and then "Sales/Lists/SDLst".
QStringList Keys(const QList<cMenuNode>& nodes)
{
    QStringList out;
    for (const cMenuNode& n : nodes) {
        out << n.key;
        for (const QString& k : Keys(n.children))
            out << n.key + QLatin1Char('/') + k;
    }
    return out;
}

// Adds both menu files under their default names and a session that starts logged out and without
// rights.
class Menus : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // looked for here before going on.
        if (HasFatalFailure())
            return;
        WriteProgramFile("Mnu1List.txl", kTop);
        WriteProgramFile("Mnu2List.txl", kLeft);
        app->SetUsMa(nullptr, &session);
    }
    // The application is given this object's address. That holds because TearDown destroys the
    // application before the fixture's members go.
    FakeSession session;
};

} // namespace

TEST_F(Menus, ReadsBothFilesWithTheirAttributes)
{
    const auto top = cMenuFile::ReadTopMenu(ProgramFile("Mnu1List.txl"));
    EXPECT_EQ(Keys(top), (QStringList{"Sales", "Sales/NOrd", "Sales/Lists", "Sales/Lists/SDLst", "Stock",
                                      "Stock/StStk", "Admin", "Admin/dbAdmin"}));
    const cMenuNode& nord = top[0].children[0];
    EXPECT_EQ(nord.caption, QStringLiteral("Nuovo ordine"));
    EXPECT_EQ(nord.auth, QStringLiteral("ODV01"));
    EXPECT_EQ(nord.toolTip, QStringLiteral("Nuovo ordine cliente"));
    EXPECT_EQ(nord.icon, 12);

    const auto left = cMenuFile::ReadLeftMenu(ProgramFile("Mnu2List.txl"));
    // The size is asserted because the lines below index into the list.
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].caption, QStringLiteral("Vendite"));
    EXPECT_EQ(left[0].icon, -1); // groups carry no picture
    EXPECT_EQ(left[0].children[1].caption, QStringLiteral("Nuova fattura")); // the text is the caption
    EXPECT_EQ(left[0].children[1].icon, 3);

    // A file that is not there gives an empty list, the same result as a file with the other
    // menu's root.
    EXPECT_TRUE(cMenuFile::ReadTopMenu(ProgramFile("missing.txl")).isEmpty());
    EXPECT_TRUE(cMenuFile::ReadLeftMenu(ProgramFile("Mnu1List.txl")).isEmpty()); // wrong root
}

TEST_F(Menus, FilterLeavesOutRefusedItemsAndEmptiedGroups)
{
    const auto top = cMenuFile::ReadTopMenu(ProgramFile("Mnu1List.txl"));
    // With "ODV01" alone, "NOrd" stays, "SDLst" is refused, and "Lists" goes because it has become
    // empty. With "MAG00", "StStk" stays under "Stock" without a right of its own.
    const struct {
        QSet<QString> rights;
        QStringList keys;
    } cases[] = {
        {{}, {}}, // "Sales" goes too: nothing is left in it
        {{"ODV01"}, {"Sales", "Sales/NOrd"}},
        {{"ODV02"}, {"Sales", "Sales/Lists", "Sales/Lists/SDLst"}},
        {{"MAG00", "DBA01"}, {"Stock", "Stock/StStk", "Admin", "Admin/dbAdmin"}},
    };
    for (const auto& c : cases) {
        // The predicate would answer false for an empty code, since no row's rights hold one.
        // Items with an empty AUTH are kept all the same, so Filter itself has to count them as
        // allowed.
        const auto filtered = cMenuFile::Filter(top, [&](const QString& a) { return c.rights.contains(a); });
        EXPECT_EQ(Keys(filtered), c.keys) << c.rights.values().join(',').toStdString();
    }
}

TEST_F(Menus, MainWindowBuildsToolbarAndLeftBarForTheUsersRights)
{
    session.loggedIn = true;
    session.rights = {"ODV01"};
    frmMain* main = app->MainWindow();
    main->RebuildMenus();

    QStringList tops;
    // Qt gives a toolbar buttons of its own, such as the one for overflowing items, with names
    // that start with "qt_". They are left out so that just the menu buttons are compared.
    for (QToolButton* b : main->tbMenu->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (!b->objectName().startsWith(QLatin1String("qt_")))
            tops << b->objectName();
    EXPECT_EQ(tops, (QStringList{"File", "Sales", "Help"}));

    cListBar* bar = main->LeftBar;
    // "File" comes from the window, not from the menu file. "Sales" is the file's first group, and
    // "Secret" is missing because the user lacks "SEC00".
    ASSERT_EQ(bar->GroupCount(), 2);
    EXPECT_EQ(bar->GroupKey(0), QStringLiteral("File"));
    EXPECT_EQ(bar->ItemCodes(0), (QStringList{"Loginout", "DbSetting", "Options", "Exit"}));
    EXPECT_EQ(bar->GroupKey(1), QStringLiteral("Sales"));
    EXPECT_EQ(bar->ItemCodes(1), (QStringList{"NOrd", "NInv"}));

    // After logout only what needs no right is left.
    session.loggedIn = false;
    // The rights set still holds "ODV01" here, so "NOrd" has to go because nobody is logged in,
    // not because the right was withdrawn.
    main->RebuildMenus();
    EXPECT_EQ(bar->ItemCodes(1), QStringList{"NInv"});
    EXPECT_EQ(bar->GroupCount(), 2);
}

TEST_F(Menus, CommandsOfBothBarsAreDispatched)
{
    session.loggedIn = true;
    session.rights = {"ODV01"};
    QStringList calls;
    app->RegisterFCode(QStringLiteral("NOrd"), [&calls] { calls << QStringLiteral("NOrd"); });
    app->RegisterFCode(QStringLiteral("NInv"), [&calls] { calls << QStringLiteral("NInv"); });
    frmMain* main = app->MainWindow();
    main->RebuildMenus();
    main->show();

    // The action's object name is the item's key in the menu file, which is also the function code
    // it runs.
    main->findChild<QAction*>(QStringLiteral("NOrd"))->trigger();
    QListWidget* sales = main->LeftBar->Group(1);
    // The group has to be the open one for its list to be laid out and take a click. The item's
    // rectangle is in viewport coordinates, which is why the click goes to the viewport and not to
    // the list.
    main->LeftBar->setCurrentIndex(1);
    QListWidgetItem* inv = sales->item(1);
    const QRect r = sales->visualItemRect(inv);
    QTest::mouseClick(sales->viewport(), Qt::LeftButton, {}, r.center());
    // The bar's command runs once the list has ended handling the click.
    EXPECT_EQ(calls, QStringList{"NOrd"});
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (QStringList{"NOrd", "NInv"}));

    // Logout asks first; "No" keeps the user in.
    boxes.Queue(modMessage::No);
    main->DoCommand(QStringLiteral("Loginout"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Disconnettere l'utente MARIO?")});
    EXPECT_TRUE(session.loggedIn);
    // After "Yes" the session sees one Logout and then one Login. A count of exactly one login
    // also shows that the "No" before it led to none.
    boxes.Queue(modMessage::Yes);
    main->DoCommand(QStringLiteral("Loginout"));
    EXPECT_EQ(session.logoutCalls, 1);
    EXPECT_EQ(session.loginCalls, 1); // the login is shown again
}

TEST_F(Menus, MenuFileNamesComeFromTheInstallationParameters)
{
    // The hook answers for one parameter and returns the caller's default for the rest, so menu 1
    // keeps its usual name while menu 2 changes. Both names are resolved against the program
    // folder.
    app->hooks().GetParamString = [](const QString& p, const QString& def) {
        return p == QLatin1String("AppMenu2") ? QStringLiteral("Custom2.txl") : def;
    };
    EXPECT_EQ(app->MenuFile(1), ProgramFile("Mnu1List.txl"));
    EXPECT_EQ(app->MenuFile(2), ProgramFile("Custom2.txl"));
}

// A menu file nested without end or far too large is refused at once, named
// in a box, and the shipped file of that menu stands in.
TEST_F(Menus, ADeepOrOversizedMenuFileGivesWayToTheShippedOne)
{
    session.loggedIn = true;
    session.rights = {"ODV01"};
    app->hooks().GetParamString = [](const QString& p, const QString& def) {
        return p == QLatin1String("AppMenu1") ? QStringLiteral("Custom1.txl")
             : p == QLatin1String("AppMenu2") ? QStringLiteral("Custom2.txl")
                                               : def;
    };
    // 5 << 20 is 5242880, well over the 1 MB named in the expected text. The "cut short" row keeps
    // 60 bytes: the top menu then ends right after the opening "Sales" tag, the left one inside
    // that tag's ToolTxt value.
    const struct
    {
        const char* what;
        QByteArray top, left;
        const char* reason;
    } cases[] = {
        {"nested", hostile::Nested("<TopMenu>", "</TopMenu>"), hostile::Nested("<LeftMenu>", "</LeftMenu>"),
         "ha elementi annidati oltre 256 livelli"},
        {"oversized", hostile::Oversized("<TopMenu>", "</TopMenu>", 5 << 20),
         hostile::Oversized("<LeftMenu>", "</LeftMenu>", 5 << 20),
         "supera la dimensione massima di 1 MB per questo tipo di file"},
        {"cut short", QByteArray(kTop).left(60), QByteArray(kLeft).left(60),
         "il documento è incompleto: finisce prima della chiusura dei suoi elementi"},
    };
    frmMain* main = app->MainWindow();
    for (const auto& c : cases) {
        WriteProgramFile("Custom1.txl", c.top);
        WriteProgramFile("Custom2.txl", c.left);
        // One responder serves the whole loop, so it is emptied to count the boxes of this case
        // alone.
        boxes.Clear();
        // The meter starts once the files are written, so only the rebuild counts against the
        // limit.
        const cputime::Meter cpu;
        main->RebuildMenus();
        EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 1000)) << c.what;
        const QStringList prompts = boxes.Prompts();
        // One box per file, the top menu's first. The texts are compared by their beginning
        // because the box may go on after the reason.
        ASSERT_EQ(prompts.size(), 2) << c.what;
        EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("Il file di menu Custom1.txl non può essere letto: %1")
                                              .arg(QString::fromUtf8(c.reason))))
            << prompts[0].toStdString();
        EXPECT_TRUE(prompts[1].startsWith(QStringLiteral("Il file di menu Custom2.txl non può essere letto: %1")
                                              .arg(QString::fromUtf8(c.reason))))
            << prompts[1].toStdString();
        QStringList tops;
        for (QToolButton* b : main->tbMenu->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (!b->objectName().startsWith(QLatin1String("qt_")))
                tops << b->objectName();
        // These are the bars that the shipped Mnu1List.txl and Mnu2List.txl give a user with
        // "ODV01".
        EXPECT_EQ(tops, (QStringList{"File", "Sales", "Help"})) << c.what;
        ASSERT_EQ(main->LeftBar->GroupCount(), 2) << c.what;
        EXPECT_EQ(main->LeftBar->ItemCodes(1), (QStringList{"NOrd", "NInv"})) << c.what;
    }
}

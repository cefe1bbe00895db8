/*
 * Checks the XML editor from two sides: the insert and delete arithmetic of cXmlRows on lists
 * built in memory, and the frmXmlEdit window driven by its item keys on writable copies of the
 * shipped files. The XmlEdit fixture points the program folder at those copies, and Open reaches
 * the window through the function code "xml". The file choice, the item dialog and the questions
 * are answered by scripted handlers, which must be in place before the click that needs them.
 * Outcomes are read from the recorded boxes, the grid, Current() and the files on disk.
 */
#include "cApplication.h"
#include "cMenuFile.h"
#include "AdminSession.h"
#include "controls/cGrid.h"
#include "cXmlRows.h"
#include "modDBAdmin.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmXMLItem.h"
#include "windows/frmXmlEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


// A row list of depths and names, for the position cases.
cXmlRows Schema(const std::vector<std::pair<int, const char*>>& rows)
{
    // Each row is inserted at the current size, which appends it. Only the depth and cell 6, the
    // node name of a schema row, are filled.
    cXmlRows out(cXmlRows::Schema);
    for (auto [depth, node] : rows) {
        cXmlRows::Row r;
        r.depth = depth;
        r.cell[6] = QString::fromLatin1(node);
        out.Insert(int(out.Rows().size()), r);
    }
    return out;
}

// AddPosition gives the place and depth of a new row. A branch is a row plus the deeper rows
// directly after it: the group at 1 owns rows 2 and 3, so its branch ends at 4.
TEST(XmlPositions, NewNodesGoWhereTheirDepthSays)
{
    // 0 Schema, 1 Group, 2 Script, 3 Script, 4 Group, 5 Script, 6 Schema
    const cXmlRows s = Schema({{0, "Schema"}, {1, "Group"}, {2, "Script"}, {2, "Script"}, {1, "Group"}, {2, "Script"}, {0, "Schema"}});
    struct Case
    {
        cXmlRows::Add what;
        int selected;
        bool below;
        int index, depth; // -1: nothing
    };
    using A = cXmlRows::Add;
    // A selection of -1 means no row is selected: a schema then goes to the end (7, depth 0),
    // while a group has no parent to join and is refused.
    const Case cases[] = {
        {A::Schema, -1, false, 7, 0},
        {A::Group, -1, false, -1, -1},
        {A::Group, 0, false, 1, 1},  // under a schema: its first child, whatever the box
        {A::Group, 1, false, 4, 1},  // beside a group: after its scripts, which stay its own
        {A::Group, 1, true, 2, 2},   // below a group: its first child
        {A::Script, 2, true, 3, 2},  // a script never gets children
        {A::Script, 3, false, 4, 2},
        {A::Script, 1, true, 2, 2},
    };
    for (const Case& c : cases) {
        int index = -1, depth = -1;
        const bool acts = s.AddPosition(c.what, c.selected, c.below, index, depth);
        // For a refused add only the return value is checked, since the position means nothing
        // then.
        EXPECT_EQ(acts, c.index >= 0) << int(c.what) << " " << c.selected;
        if (acts) {
            EXPECT_EQ(index, c.index) << int(c.what) << " " << c.selected << " " << c.below;
            EXPECT_EQ(depth, c.depth) << int(c.what) << " " << c.selected << " " << c.below;
        }
    }
    // Menus: beside after the descendants, below as first child; left-bar groups before the next group.
    cXmlRows menu(cXmlRows::TopMenu);
    // Row 1 has one descendant, row 2. Beside it is therefore place 3 at depth 1, below it place 2
    // at depth 2.
    for (int d : {0, 1, 2, 1, 0}) {
        cXmlRows::Row r;
        r.depth = d;
        menu.Insert(int(menu.Rows().size()), r);
    }
    int index = 0, depth = 0;
    ASSERT_TRUE(menu.AddPosition(A::MenuEntry, 1, false, index, depth));
    EXPECT_EQ(std::pair(index, depth), std::pair(3, 1));
    ASSERT_TRUE(menu.AddPosition(A::MenuEntry, 4, false, index, depth));
    EXPECT_EQ(std::pair(index, depth), std::pair(5, 0));
    ASSERT_TRUE(menu.AddPosition(A::MenuEntry, 1, true, index, depth));
    EXPECT_EQ(std::pair(index, depth), std::pair(2, 2));
    // The selection is at depth 1 but a left-bar group is at depth 0, so the place moves on to row
    // 4, the next row of depth 0.
    ASSERT_TRUE(menu.AddPosition(A::LeftGroup, 1, false, index, depth));
    EXPECT_EQ(std::pair(index, depth), std::pair(4, 0));
    // A delete takes the descendants with it.
    cXmlRows d = s;
    // Row 1 takes scripts 2 and 3 along, so 7 rows become 4. Row 3 is then the last schema, which
    // has nothing beneath it, and only one more goes.
    d.Delete(1);
    EXPECT_EQ(d.Rows().size(), 4u);
    d.Delete(3);
    EXPECT_EQ(d.Rows().size(), 3u);
}

// Each test has its own temporary folder, so a save cannot reach the shipped files or another
// test's copies.
class XmlEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"Mnu1List.txl", "Mnu2List.txl", "dbschema.xml"}) {
            const QString to = program.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QFile::copy(QStringLiteral(TORVIK_TEST_SHARE_DIR "/") + QString::fromLatin1(name), to));
            // QFile::copy also copies the permissions, so a read-only source would give a copy
            // that the save tests cannot write.
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
        modEnvironment::SetProgramFolder(program.path());
        app.SetUsMa(nullptr, &session);
        modDBAdmin::Attach(app);
    }
    void TearDown() override
    {
        // The pointer is null when a test opened no window, and deleting null does nothing. The
        // window goes here, while the application and session members still exist.
        delete modDBAdmin::XmlWindow().data();
        // The asker and the handlers outlive the fixture object, so they are reset to keep one
        // test's answers out of the next.
        modFileDialog::SetOpenAsker({});
        modModal::ClearHandlers();
        modEnvironment::SetProgramFolder(QString());
    }
    // Returns null when the function code opened no window, as for a user who is not an
    // administrator.
    frmXmlEdit* Open()
    {
        app.RunFCode(QStringLiteral("xml"));
        return modDBAdmin::XmlWindow().data();
    }
    // An empty path plays a cancelled file dialog. The answer stays in force until the next call,
    // so one Answer can serve several loads.
    void Answer(const QString& path)
    {
        modFileDialog::SetOpenAsker([path](const QString&, const QString&, const QString&) { return path; });
    }

    // Members are destroyed in reverse order. app comes last so that it goes first, before the
    // session whose address it was given.
    modMessage::ScriptedResponder boxes;
    AdminSession session;
    QTemporaryDir program;
    cApplication app{QStringLiteral("Torvik"), cApplication::DefaultDBName};
};

TEST_F(XmlEdit, OnlyTheAdministratorAndOneWindow)
{
    session.admin = false;
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(boxes.Prompts().size(), 1);
    // The flag is changed after Attach and still counts, so the right is checked when the code is
    // run.
    session.admin = true;
    frmXmlEdit* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(Open(), w);
    EXPECT_EQ(w->grdList->Rows(), 0);
}

TEST_F(XmlEdit, LoadEditAndSaveTheMenuBar)
{
    frmXmlEdit* w = Open();
    const QString top = program.filePath(QStringLiteral("Mnu1List.txl"));
    const int before = int(cMenuFile::ReadTopMenu(top).size());
    // A save after a cancelled load is refused.
    Answer(QString());
    w->ItemClick(QStringLiteral("CMD1"));
    w->ItemClick(QStringLiteral("M13"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Caricare prima il file da salvare.")}));
    boxes.Clear();
    Answer(top);
    w->ItemClick(QStringLiteral("CMD1"));
    ASSERT_GT(w->grdList->Rows(), 5);
    // Grid row 1 is the first data row, so grid row n shows Rows()[n - 1]. The indent is 15 per
    // level: depth 1 gives 15, depth 2 gives 30.
    EXPECT_EQ(w->grdList->CellText(1, 2), cMenuFile::ReadTopMenu(top).front().key);
    EXPECT_EQ(w->grdList->CellIndent(2, 2), 15 * w->Current().Rows()[1].depth);
    // A new top-level entry after the first group's branch.
    w->grdList->SetSelectedRow(1);
    // The handler runs when M11 shows the item dialog, so it has to be alive before that click.
    modModal::ScopedHandler<frmXMLItem> fill([](frmXMLItem& d) {
        d.txtMnuName->setText(QStringLiteral("Nuovo"));
        d.txtMnuText->setText(QStringLiteral("Nuovo gruppo"));
        d.txtToolTip->setPlainText(QStringLiteral("Un gruppo nuovo"));
        d.cmdOk->click();
    });
    w->ItemClick(QStringLiteral("M11"));
    // Folding before the save makes sure that rows hidden in the grid still reach the file.
    w->pToggleNode(1);
    w->ItemClick(QStringLiteral("M13"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("File salvato correttamente")}));
    const QList<cMenuNode> saved = cMenuFile::ReadTopMenu(top);
    ASSERT_EQ(int(saved.size()), before + 1);
    EXPECT_EQ(saved[1].key, QStringLiteral("Nuovo"));
    EXPECT_EQ(saved[1].icon, -1);
    EXPECT_FALSE(saved[0].children.isEmpty()); // the folded branch is saved
    // Changed on disk since the load: asked first; No writes nothing.
    QFile f(top);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // A line feed after the root element changes no menu entry, yet it is enough for the file to
    // count as changed.
    f.write("\n");
    f.close();
    boxes.Clear();
    boxes.Queue(modMessage::No);
    w->ItemClick(QStringLiteral("M13"));
    // Exactly one prompt: a save that went through would have added "File salvato correttamente".
    EXPECT_EQ(boxes.Prompts(),
              QStringList({QStringLiteral("Il file '%1' è stato modificato dopo il caricamento. Sovrascriverlo?").arg(QDir::toNativeSeparators(top))}));
}

TEST_F(XmlEdit, TheMenuBarAsLeftBarAndAnInvalidNameAreRefused)
{
    frmXmlEdit* w = Open();
    const QString top = program.filePath(QStringLiteral("Mnu1List.txl"));
    Answer(top);
    w->ItemClick(QStringLiteral("CMD2"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Il file '%1' non ha l'elemento radice 'LeftMenu'.").arg(top)}));
    EXPECT_EQ(w->grdList->Rows(), 0);
    boxes.Clear();
    w->ItemClick(QStringLiteral("M24"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Caricare prima il file da salvare.")}));

    boxes.Clear();
    w->ItemClick(QStringLiteral("CMD1"));
    // Cell 2 of a menu row becomes its element name, and an empty name is not valid XML. The
    // message counts rows from 1, so Rows()[0] is "riga 1".
    w->Current().Rows()[0].cell[2] = QString();
    w->ItemClick(QStringLiteral("M13"));
    EXPECT_EQ(boxes.Prompts(),
              QStringList({QStringLiteral("Errore 3001 (Nome di nodo non valido alla riga 1: '') nella procedura Form frmXmlEdit->pSaveDBSk")}));
}

TEST_F(XmlEdit, SchemaScriptsNeedTheirFieldsAndABadVersionIsRefused)
{
    frmXmlEdit* w = Open();
    const QString schema = program.filePath(QStringLiteral("dbschema.xml"));
    const QByteArray before = [&] {
        QFile f(schema);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    w->ItemClick(QStringLiteral("CMD3"));
    ASSERT_GT(w->grdList->Rows(), 10);
    w->grdList->SetSelectedRow(2); // a group
    int shown = 0;
    // The first click finds the source empty, so the dialog prompts and stays open; the second one
    // closes it. Hence a single prompt and a single new row.
    modModal::ScopedHandler<frmXMLItem> fill([&](frmXMLItem& d) {
        ++shown;
        d.cmbType->setEditText(QStringLiteral("Data"));
        d.txtScript->setPlainText(QStringLiteral("\nSELECT 1\n"));
        d.cmdOk->click(); // no target object yet
        d.txtSource->setText(QStringLiteral("BDBIV"));
        d.cmdOk->click();
    });
    const int rows = w->grdList->Rows();
    w->ItemClick(QStringLiteral("SK3"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Completare l'immissione dati")}));
    EXPECT_EQ(w->grdList->Rows(), rows + 1);
    // The selected group is Rows()[1] at depth 1, and the script becomes its first child: index 2,
    // depth 2.
    EXPECT_EQ(w->Current().Rows()[2].cell[6], QStringLiteral("Script"));
    EXPECT_EQ(w->Current().Rows()[2].depth, 2);

    boxes.Clear();
    w->Current().Rows()[0].cell[4] = QString();
    w->ItemClick(QStringLiteral("SK5"));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Errore "))) << boxes.Prompts()[0].toStdString();
    QFile f(schema);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Equal bytes show that the refusal came before anything was written, although the rows in
    // memory also hold the new script.
    EXPECT_EQ(f.readAll(), before);
}

} // namespace

#include "TestDatabase.h"
#include "cApplication.h"
#include "AdminSession.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "modDBAdmin.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "windows/FrmDBScript.h"
#include "windows/frmDBAdmin.h"
#include "cDbScript.h"
#include "windows/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {


const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                        "Contattare l'amministratore di sistema");

// The tests count on the data made in SetUp: TONE has one row with values and one with NULLs, and
// the views are chained against their name order, AVIEW reading ZVIEW and ZVIEW reading TONE.
class Window : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
            "CREATE TABLE TONE (ID {IDENTITY}, TX VARCHAR(20) {CI}, Q DECIMAL(19,4));"
            "INSERT INTO TONE (TX, Q) VALUES ('uno', 1.5);"
            "INSERT INTO TONE (TX, Q) VALUES (NULL, NULL);"
            "CREATE VIEW ZVIEW AS SELECT ID, TX FROM TONE;"
            "CREATE VIEW AVIEW AS SELECT TX FROM ZVIEW")));
        DB().ExecScript(DB().CaptionTableScript());
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->SetDB(&DB());
        app->SetUsMa(nullptr, &session);
        // On SQLite the data folder is the one that holds the test's database file, so the window
        // can reach it by a plain name. The other backend gets a temporary folder here and its
        // connection entries below, set on top of what LoadSettings read.
        modEnvironment::SetUserDataFolder(IsSQLite() ? QFileInfo(Database().Name()).path() : folder.path());
        app->LoadSettings();
        if (IsSQLite()) {
            app->SetDBName(QStringLiteral("company"));
        } else {
            app->Setting().SetElement(QStringLiteral("DBHost"), QStringLiteral("Connection"), testdb::MariaDBSocket());
            app->Setting().SetElement(QStringLiteral("DBUser"), QStringLiteral("Connection"), QStringLiteral("root"));
            app->SetDBName(Database().Name());
        }
        modDBAdmin::Attach(*app);
    }
    void TearDown() override
    {
        // The askers set by the tests capture locals of the test body by reference, and those are
        // gone by now; a later call would read dead objects.
        modFileDialog::SetOpenAsker({});
        modFileDialog::SetSaveAsker({});
        // The name is recorded before the window is told to create the database, so IF EXISTS
        // covers a test that stopped in between. On SQLite the copy is a file, with nothing to
        // drop on a server.
        if (!created.isEmpty() && !IsSQLite())
            DB().Exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(created));
        // The application holds pointers to DB() and to the session, so it goes before the base
        // class takes the database down.
        app.reset();
        modEnvironment::SetUserDataFolder(QString());
        BothBackends::TearDown();
    }
    frmDBAdmin* Open()
    {
        // Without the rights no window is opened and OpenChild returns null, which the first test
        // relies on. A second call gives back the window that is already open.
        app->RunFCode(QStringLiteral("dbAdmin"));
        return modDBAdmin::OpenChild<frmDBAdmin>();
    }
    static QStringList Rows(const frmDBAdmin& w)
    {
        QStringList out;
        for (int i = 0; i < w.lvList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = w.lvList->topLevelItem(i);
            if (!it->text(0).startsWith(QLatin1StringView("sqlite_")))
                out << it->text(0) + u'|' + it->text(1) + u'|' + it->text(2);
        }
        return out;
    }
    static QTreeWidgetItem* Row(frmDBAdmin& w, const QString& name)
    {
        // Looks for the exact name in the first column. The item should not be kept across a
        // reload of the list, so the tests ask for it again.
        const auto found = w.lvList->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }

    modMessage::ScriptedResponder boxes;
    AdminSession session;
    QTemporaryDir folder;
    std::unique_ptr<cApplication> app;
    QString created;
};

TEST_P(Window, OnlyTheAdministratorOpensItAndASecondOpeningReusesIt)
{
    // The application holds the session by address, so changing the flag takes effect without
    // building a new application.
    session.admin = false;
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(boxes.Prompts(), QStringList({NoRights}));
    session.admin = true;
    boxes.Clear();
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(Open(), w);
    EXPECT_EQ(app->MainWindow()->mdiArea->subWindowList().size(), 1);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Visualizzazione lista"));
}

TEST_P(Window, TypeFiltersAndTicksLostAtAReload)
{
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    struct Case
    {
        bool user, sys, view;
        QStringList rows;
    };
    const Case cases[] = {
        {true, false, false, {"TONE|Tabella Dati|"}},
        {false, true, false, {"BCAPT|Tabella sistema|"}},
        {false, false, true, {"AVIEW|Vista|", "ZVIEW|Vista|"}},
        {true, true, true, {"AVIEW|Vista|", "BCAPT|Tabella sistema|", "TONE|Tabella Dati|", "ZVIEW|Vista|"}},
    };
    for (const Case& c : cases) {
        w->chkUserTab->setChecked(c.user);
        w->chkSysTab->setChecked(c.sys);
        w->chkView->setChecked(c.view);
        w->LoadList();
        QStringList rows = Rows(*w);
        rows.sort();
        EXPECT_EQ(rows, c.rows) << c.user << c.sys << c.view;
    }
    // No box ticked: every row, the engine's own ones as "Altro" or system rows hidden.
    w->chkUserTab->setChecked(false);
    w->chkSysTab->setChecked(false);
    w->chkView->setChecked(false);
    w->LoadList();
    EXPECT_TRUE(Row(*w, QStringLiteral("TONE")) && Row(*w, QStringLiteral("ZVIEW")));
    EXPECT_FALSE(Row(*w, QStringLiteral("BCAPT")));
    w->ItemClick(QStringLiteral("SEL"));
    EXPECT_EQ(Row(*w, QStringLiteral("TONE"))->checkState(0), Qt::Checked);
    w->ItemClick(QStringLiteral("REFRESH"));
    EXPECT_EQ(Row(*w, QStringLiteral("TONE"))->checkState(0), Qt::Unchecked);
}

TEST_P(Window, TheFourViewCommandsShowTheSameTickableRows)
{
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    cExplorerBar::Bar* bar = w->ebList->BarByKey(QStringLiteral("VIEW"));
    ASSERT_TRUE(bar);
    QListView* other = w->lvViews->Other();
    struct Case { const char* key; cListViews::View view; QListView::ViewMode mode; };
    // VIEW1 and VIEW3 share ListMode, so the mode alone cannot tell them apart; CurrentView does.
    const Case cases[] = {{"VIEW1", cListViews::vwTile, QListView::ListMode},
                          {"VIEW2", cListViews::vwIcon, QListView::IconMode},
                          {"VIEW3", cListViews::vwList, QListView::ListMode}};
    for (const Case& c : cases) {
        bar->ItemByKey(QLatin1String(c.key))->click();
        EXPECT_EQ(w->lvViews->CurrentView(), c.view) << c.key;
        // isVisibleTo asks whether the widget would show if its parent did, so the answer does not
        // depend on the main window being on screen.
        EXPECT_TRUE(other->isVisibleTo(w->lvViews)) << c.key;
        EXPECT_FALSE(w->lvList->isVisibleTo(w->lvViews)) << c.key;
        EXPECT_EQ(other->viewMode(), c.mode) << c.key;
        EXPECT_EQ(other->model()->rowCount(), w->lvList->topLevelItemCount()) << c.key;
    }
    // A tick given in the list view is the tree's tick, which the scripts read.
    const QModelIndex tone = w->lvList->indexFromItem(Row(*w, QStringLiteral("TONE")));
    ASSERT_TRUE(other->model()->flags(tone) & Qt::ItemIsUserCheckable);
    other->model()->setData(tone, Qt::Checked, Qt::CheckStateRole);
    bar->ItemByKey(QStringLiteral("VIEW4"))->click();
    EXPECT_EQ(w->lvViews->CurrentView(), cListViews::vwDetails);
    EXPECT_TRUE(w->lvList->isVisibleTo(w->lvViews));
    EXPECT_EQ(Row(*w, QStringLiteral("TONE"))->checkState(0), Qt::Checked);
    // Without the header the text begins with its first statement, so the check can look at the
    // very start.
    w->chkHeader->setChecked(false);
    w->ItemClick(QStringLiteral("CMD2"));
    FrmDBScript* script = modDBAdmin::OpenChild<FrmDBScript>();
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->Script().startsWith(QStringLiteral("INSERT INTO \"TONE\""))) << script->Script().toStdString();
}

TEST_P(Window, ConnectingNeedsEveryFieldAndStaysInTheDataFolder)
{
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Connection().IsConnected());
    // The window starts connected, so the failed attempt must also close the earlier connection.
    // Otherwise commands would go on working on the old database while the box shows something
    // else.
    w->cmbDB->setEditText(QString());
    w->ItemClick(QStringLiteral("DB2"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Digitare tutti i parametri di connessione")}));
    EXPECT_FALSE(w->Connection().IsConnected());
    boxes.Clear();
    w->cmbDB->setEditText(QStringLiteral("../altro"));
    // This name would climb out of the data folder. It is refused on both backends, and the window
    // stays disconnected.
    w->ItemClick(QStringLiteral("DB2"));
    EXPECT_EQ(boxes.Prompts(),
              QStringList({QStringLiteral("Errore 3001 (Nome del database non valido: \"../altro\") nella procedura Form pDBConn->frmDBAdmin")}));
    EXPECT_FALSE(w->Connection().IsConnected());
}

TEST_P(Window, CaptionsDataWindowAndPreview)
{
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    // CMD7 works on the current row, not on the ticked ones: nothing is ticked here.
    w->lvList->setCurrentItem(Row(*w, QStringLiteral("TONE")));
    boxes.QueueInput(QStringLiteral("Tabella d'esempio"));
    w->ItemClick(QStringLiteral("CMD7"));
    EXPECT_EQ(Rows(*w), QStringList({"TONE|Tabella Dati|Tabella d'esempio"}));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Digita la descrizione"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
    // Cancel (an empty answer) runs nothing.
    w->lvList->setCurrentItem(Row(*w, QStringLiteral("TONE")));
    boxes.QueueInput(QString());
    w->ItemClick(QStringLiteral("CMD7"));
    // Read through the test's own connection, this shows what is stored in the database rather
    // than what the window displays.
    EXPECT_EQ(DB().Captions(QStringLiteral("TONE")).front().text, QStringLiteral("Tabella d'esempio"));

    // "Visualizza Contenuto": read-only rows; the second opening reuses the window.
    w->lvList->setCurrentItem(Row(*w, QStringLiteral("TONE")));
    w->ItemClick(QStringLiteral("CMD6"));
    w->ItemClick(QStringLiteral("CMD6"));
    frmDBData* data = modDBAdmin::OpenChild<frmDBData>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->model->rowCount(), 2);
    EXPECT_EQ(data->dbGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(data->model->item(0, 1)->text(), QStringLiteral("uno"));

    // Preview twice: one window, the text replaced.
    w->chkHeader->setChecked(false);
    Row(*w, QStringLiteral("TONE"))->setCheckState(0, Qt::Checked);
    w->ItemClick(QStringLiteral("CMD2"));
    FrmDBScript* script = modDBAdmin::OpenChild<FrmDBScript>();
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->Script().startsWith(QStringLiteral("INSERT INTO \"TONE\""))) << script->Script().toStdString();
    w->ItemClick(QStringLiteral("CMD1"));
    // CMD2 gives the data script and CMD1 the creation script. The second text goes into the same
    // window, so the pointer from the first command stays good.
    EXPECT_EQ(modDBAdmin::OpenChild<FrmDBScript>(), script);
    EXPECT_TRUE(script->Script().startsWith(QStringLiteral("DROP TABLE IF EXISTS \"TONE\""))) << script->Script().toStdString();
    // The two boxes are the two caption questions; the data window and the previews opened without
    // any.
    EXPECT_TRUE(boxes.Prompts().size() == 2) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Window, BackupToAFileCreateDBAndRunTheScriptBack)
{
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    DB().SetCaption(QStringLiteral("ZVIEW"), QString(""), QStringLiteral("Vista"));
    w->chkView->setChecked(true);
    // The reload comes before SEL, which ticks the rows in the list: TONE and, with the views box
    // on, AVIEW and ZVIEW.
    w->LoadList();
    w->ItemClick(QStringLiteral("SEL"));
    w->chkAddData->setChecked(true);
    w->optFile->setChecked(true);
    const QString path = QDir(frmDBAdmin::DocumentsFolder()).filePath(QStringLiteral("copia.sql"));
    QString proposed;
    modFileDialog::SetSaveAsker([&](const QString& caption, const QString& suggested, const QString&) {
        EXPECT_EQ(caption, QStringLiteral("Salva script"));
        proposed = suggested;
        return path;
    });
    w->ItemClick(QStringLiteral("CMD1"));
    EXPECT_EQ(QFileInfo(proposed).fileName(), w->cmbDB->currentText() + QStringLiteral(".sql"));
    ASSERT_TRUE(QFileInfo::exists(path)) << boxes.Prompts().join(u'\n').toStdString();
    // Writing again asks before replacing; No keeps the file.
    const qint64 size = QFileInfo(path).size();
    boxes.Queue(modMessage::No);
    w->ItemClick(QStringLiteral("CMD1"));
    EXPECT_EQ(boxes.Prompts().back(), QStringLiteral("Il file '%1' esiste già. Sostituirlo?").arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(QFileInfo(path).size(), size);

    created = IsSQLite() ? QStringLiteral("copia") : Database().Name() + QStringLiteral("_c");
    w->cmbDB->setEditText(created);
    boxes.Clear();
    w->ItemClick(QStringLiteral("CMD4"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Creare il database '%1'?").arg(created)}));
    ASSERT_TRUE(w->Connection().IsConnected());
    // No TONE means that the window has moved to the new, empty database; the test database has
    // one.
    EXPECT_FALSE(w->Connection().TableExists(QStringLiteral("TONE")));
    boxes.Clear();
    w->ItemClick(QStringLiteral("CMD4"));
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Il database '%1' esiste già.").arg(created)}));

    modFileDialog::SetOpenAsker([&](const QString& caption, const QString&, const QString&) {
        EXPECT_EQ(caption, QStringLiteral("Carica file di script"));
        return path;
    });
    // No runs nothing.
    boxes.Clear();
    boxes.Queue(modMessage::No);
    w->ItemClick(QStringLiteral("CMD3"));
    const QString where = IsSQLite() ? QDir::toNativeSeparators(clsDB::SQLiteFile(created)) : testdb::MariaDBSocket();
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Eseguire lo script sul database '%1' (%2)?").arg(created, where)}));
    EXPECT_FALSE(w->Connection().TableExists(QStringLiteral("TONE")));
    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    w->ItemClick(QStringLiteral("CMD3"));
    // The one box is the question; a script that failed would add an error box, as in the last
    // test.
    EXPECT_EQ(boxes.Prompts().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    clsDB& copy = w->Connection();
    // The script made its tables after this connection was asked about TONE, so the remembered
    // catalogue is discarded before the copy is examined.
    copy.ForgetCatalogue();
    // The NULLs must arrive as NULLs, not as empty text or zero. The count of 2 from AVIEW then
    // shows that the whole chain works, through ZVIEW down to TONE's two rows.
    EXPECT_EQ(copy.GetFieldVal(QStringLiteral("TONE"), QStringLiteral("COUNT(*)"), QStringLiteral("TX IS NULL AND Q IS NULL")).toInt(), 1);
    EXPECT_EQ(copy.GetFieldVal(QStringLiteral("AVIEW"), QStringLiteral("COUNT(*)")).toInt(), 2);
    EXPECT_EQ(copy.Captions(QStringLiteral("ZVIEW")).size(), 1u);
    // The window gives back its text with bare line feeds and no outer blanks, so the file's text
    // is brought to the same form.
    EXPECT_EQ(modDBAdmin::OpenChild<FrmDBScript>()->Script(), cDbScript::ReadFile(path).trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_P(Window, SeparateFilesOnePerTickedObject)
{
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    // The database list holds the company database.
    EXPECT_GE(w->cmbDB->findText(w->cmbDB->currentText()), 0);
    w->chkView->setChecked(true);
    w->LoadList();
    Row(*w, QStringLiteral("TONE"))->setCheckState(0, Qt::Checked);
    Row(*w, QStringLiteral("ZVIEW"))->setCheckState(0, Qt::Checked);
    w->optFile->setChecked(true);
    w->chkNFile->setChecked(true);
    w->chkAddData->setChecked(true);
    const QDir docs(frmDBAdmin::DocumentsFolder());
    // With chkNFile the answer serves as a pattern: copia.sql becomes copia_TONE.sql and
    // copia_ZVIEW.sql, and the plain name is not written.
    modFileDialog::SetSaveAsker([&](const QString&, const QString&, const QString&) { return docs.filePath(QStringLiteral("copia.sql")); });
    w->ItemClick(QStringLiteral("CMD1"));
    EXPECT_FALSE(QFileInfo::exists(docs.filePath(QStringLiteral("copia.sql"))));
    const QString table = cDbScript::ReadFile(docs.filePath(QStringLiteral("copia_TONE.sql")));
    EXPECT_TRUE(table.contains(QStringLiteral("CREATE TABLE")) && table.contains(QStringLiteral("INSERT INTO \"TONE\"")));
    const QString view = cDbScript::ReadFile(docs.filePath(QStringLiteral("copia_ZVIEW.sql")));
    // TONE may appear in the view's SELECT. Followed by a quote and an opening bracket it would be
    // the start of a column list, as in an INSERT, which does not belong in the view's file.
    EXPECT_TRUE(view.contains(QStringLiteral("CREATE VIEW")) && !view.contains(QStringLiteral("TONE\" (")));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Window, AFailingScriptNamesItsStatement)
{
    frmDBAdmin* w = Open();
    ASSERT_TRUE(w);
    const QString path = QDir(frmDBAdmin::DocumentsFolder()).filePath(QStringLiteral("rotto.sql"));
    {
        cDbScript::File f(path);
        // GO on its own line separates statements and is not counted, so the failing INSERT is
        // number 2 in the message.
        f.Write(QStringLiteral("INSERT INTO TONE (TX) VALUES ('a');\r\nGO\r\nINSERT INTO NOPE VALUES (1);\r\n"));
        f.Commit();
    }
    modFileDialog::SetOpenAsker([&](const QString&, const QString&, const QString&) { return path; });
    boxes.Queue(modMessage::Yes);
    w->ItemClick(QStringLiteral("CMD3"));
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[1].startsWith(QStringLiteral("Errore ")));
    EXPECT_TRUE(boxes.Prompts()[1].endsWith(QStringLiteral(" - istruzione 2: INSERT INTO NOPE VALUES (1)) nella procedura Form pRunScript->frmDBAdmin")))
        << boxes.Prompts()[1].toStdString();
    // Still the two rows from SetUp: the 'a' inserted by statement 1 was undone when statement 2
    // failed.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TONE"), QStringLiteral("COUNT(*)")).toInt(), 2);
    // An empty file: nothing runs, nothing is asked.
    {
        cDbScript::File f(path);
        f.Write(QStringLiteral(" \r\n"));
        f.Commit();
    }
    boxes.Clear();
    // The asker set above still returns this path, so rewriting the file is enough to repeat the
    // command.
    w->ItemClick(QStringLiteral("CMD3"));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TORVIK_ON_BOTH_BACKENDS(Window);

} // namespace

/*
 * Tests how the database connection is chosen, stored and opened, from the parsing of ODBC browse
 * answers up to the settings dialog. ConnectionBase gives a test temporary program and user
 * folders, a settings object and scripted message boxes. The Settings tests use it directly, and
 * the Dialog tests run once per backend and click the real buttons. What a click stored is read
 * back from the settings file, and the questions and errors it raised come from the boxes. Answers
 * and window handlers must be in place before the click, since it does not return until the dialog
 * has finished its work.
 */
#include "TestDatabase.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cConnectionSetting.h"
#include "cSecretStore.h"
#include "cSetting.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmDBSetting.h"
#include "windows/frmLogOperation.h"
#include "windows/modDataWindows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testdb::Backend;

// The wanted list is found by the name before the equals sign, whatever its case: "server={uno}"
// answers to "Server". Items are trimmed and blank ones dropped, so "master, model,TORVIK ," gives
// three names. A missing key, a question mark in place of braces, or a list without its closing
// brace gives an empty list, not a partial one.
TEST(OdbcBrowse, TheAnswerIsSplitBetweenItsBraces)
{
    const struct { const char* answer; const char* key; QStringList items; } cases[] = {
        {"SERVER:Server={SRV1,SRV2\\SQLEXPRESS};UID:Login ID=?;PWD:Password=?;*APP:AppName=?", "Server",
         {"SRV1", "SRV2\\SQLEXPRESS"}},
        {"*DATABASE:Database={master, model,TORVIK ,};*LANGUAGE:Language={us_english}", "Database",
         {"master", "model", "TORVIK"}},
        {"server={uno}", "Server", {"uno"}},
        {"SERVER:Server={}", "Server", {}},
        {"UID:Login ID=?", "Server", {}},
        {"SERVER:Server={SRV1,SRV2", "Server", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modDBMain::ParseBrowseList(QString::fromLatin1(c.answer), QString::fromLatin1(c.key)), c.items) << c.answer;
}

TEST(OdbcBrowse, AMissingDriverIsAnErrorOfSourceODBC)
{
    // The driver name is static in clsDB and outlives this test, so it is kept here and put back
    // at the end.
    const QString driver = clsDB::OdbcDriver();
    clsDB::SetOdbcDriver(QStringLiteral("Torvik driver di prova inesistente"));
    // Both browse calls must fail in the same way. The second passes semicolons, braces and an
    // equals sign, characters that have a meaning in an ODBC connection string, and still has to
    // end in the driver error.
    for (const auto& browse : std::vector<std::function<void()>>{
             [] { modDBMain::OdbcBrowseServers(); },
             [] { modDBMain::OdbcBrowseDatabases(QStringLiteral("SRV;x={y}"), QStringLiteral("sa"), QStringLiteral("p;w")); }}) {
        try {
            browse();
            // ADD_FAILURE records the failure without leaving the function, so the driver name is
            // still restored below.
            ADD_FAILURE() << "the browse succeeded without a driver";
        } catch (const TorvikError& e) {
            EXPECT_EQ(e.Source(), QStringLiteral("ODBC"));
            // The driver manager's English is for the log.
            EXPECT_EQ(e.Description(), QStringLiteral("Il driver ODBC per SQL Server non è installato o non può essere caricato"));
            // The user sees the Italian description; the technical text travels separately in
            // Detail.
            EXPECT_FALSE(e.Detail().isEmpty());
        }
    }
    clsDB::SetOdbcDriver(driver);
}

namespace {

// A program folder with the shipped schema, a user folder, a settings file and the boxes.
class ConnectionBase
{
protected:
    // The temporary folders are members and exist before this body runs. The schema is copied, so
    // a test can overwrite its own dbschema.xml without touching the shared one. No settings file
    // exists yet, so the settings start out empty.
    ConnectionBase()
    {
        modEnvironment::SetProgramFolder(program.path());
        modEnvironment::SetUserDataFolder(user.path());
        QFile::copy(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"), QDir(program.path()).filePath(QStringLiteral("dbschema.xml")));
        setting.LoadFrom(SettingsPath());
    }
    // Handlers and folders are static state that the next test would inherit. The body runs before
    // the members are destroyed, so the paths are reset while the temporary folders still exist.
    ~ConnectionBase()
    {
        modModal::ClearHandlers();
        modEnvironment::SetProgramFolder({});
        modEnvironment::SetUserDataFolder({});
    }
    QString SettingsPath() const { return QDir(user.path()).filePath(cSetting::FileName); }
    // Gives the raw bytes, or an empty array when the file cannot be opened. A test that looks for
    // the absence of a text should first make sure that the file was written.
    QByteArray SettingsFile() const
    {
        QFile f(SettingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A key as the file on disk holds it.
    QString Saved(const char* key) const
    {
        // Reads through a new cSetting, so the answer comes from disk and not from the values held
        // in memory. The default "<missing>" tells a key that was never written from one written
        // empty.
        cSetting s;
        s.LoadFrom(SettingsPath());
        return s.GetElement(QLatin1String(key), cConnectionSetting::Section, QStringLiteral("<missing>"));
    }

    QTemporaryDir program, user;
    cSetting setting;
    modMessage::ScriptedResponder boxes;
};

// ConnectionBase does not derive from a gtest class itself, so the same setup serves the TEST_F
// cases here and the parameterised Dialog cases, whose base already brings its own Test.
class Settings : public ConnectionBase, public ::testing::Test
{
};

} // namespace

TEST_F(Settings, TheConnectionKeysAreWrittenAndThePasswordSealed)
{
    cConnectionSetting c;
    c.DBType = 2;
    c.DBHost = QStringLiteral("db.azienda.lan");
    c.DBPort = 3307;
    c.DBName = QStringLiteral("AZIENDA1");
    c.DBUser = QStringLiteral("torvik");
    c.DBPwd = QStringLiteral("S3gr3to!");
    // This fills the settings object; the file is written by setting.Save() on the next line. Both
    // are needed before the bytes are examined.
    c.Save(setting);
    ASSERT_TRUE(setting.Save());
    const QByteArray file = SettingsFile();
    EXPECT_FALSE(file.contains("S3gr3to!"));
    EXPECT_EQ(Saved("DBType"), QStringLiteral("2"));
    EXPECT_EQ(Saved("DBHost"), QStringLiteral("db.azienda.lan"));
    EXPECT_EQ(Saved("DBPort"), QStringLiteral("3307"));
    EXPECT_EQ(Saved("DBName"), QStringLiteral("AZIENDA1"));
    EXPECT_EQ(Saved("DBUser"), QStringLiteral("torvik"));
    // The sealed text must open to the original, so a password that was merely dropped would fail
    // here.
    EXPECT_EQ(cSecretStore::Open(Saved("DBPwd")), QStringLiteral("S3gr3to!"));

    // The second argument is the database name to fall back on when none is stored.
    const cConnectionSetting back = cConnectionSetting::Load(setting, QStringLiteral("TORVIK"));
    EXPECT_EQ(back.DBType, 2);
    EXPECT_EQ(back.DBPort, 3307);
    EXPECT_EQ(back.DBPwd, QStringLiteral("S3gr3to!"));

    // SQLite keeps no account; a password written in clear by hand is not taken.
    c.DBType = 3;
    // The object still carries the user and password from above, so it is Save that blanks both
    // keys for the SQLite kind.
    c.Save(setting);
    EXPECT_EQ(setting.GetElement(QStringLiteral("DBUser"), cConnectionSetting::Section, QString()), QString());
    EXPECT_EQ(setting.GetElement(QStringLiteral("DBPwd"), cConnectionSetting::Section, QString()), QString());
    setting.SetElement(QStringLiteral("DBPwd"), cConnectionSetting::Section, QStringLiteral("inchiaro"));
    // A value that was not sealed loads as an empty password, not as the text found in the file.
    EXPECT_EQ(cConnectionSetting::Load(setting, QStringLiteral("TORVIK")).DBPwd, QString());
    // Nothing set: SQLite, this machine, the default database.
    cSetting empty;
    // This file was never created: loading it gives settings without keys, and the defaults apply.
    empty.LoadFrom(QDir(user.path()).filePath(QStringLiteral("vuoto.xml")));
    const cConnectionSetting d = cConnectionSetting::Load(empty, QStringLiteral("TORVIK"));
    EXPECT_EQ(d.Kind(), DbKind::SQLite);
    EXPECT_EQ(d.DBHost, QStringLiteral("(local)"));
    EXPECT_EQ(d.DBName, QStringLiteral("TORVIK"));
}

TEST_F(Settings, TheProgramFoldersFileNeverHoldsThePassword)
{
    // Same file name as the user's settings, but in the program folder. The location makes the
    // difference: the password is left out while the user name is kept.
    cSetting shipped;
    shipped.LoadFrom(QDir(program.path()).filePath(cSetting::FileName));
    cConnectionSetting c;
    c.DBType = 2;
    c.DBName = QStringLiteral("AZIENDA1");
    c.DBUser = QStringLiteral("torvik");
    c.DBPwd = QStringLiteral("S3gr3to!");
    c.Save(shipped);
    EXPECT_EQ(shipped.GetElement(QStringLiteral("DBPwd"), cConnectionSetting::Section, QString()), QString());
    EXPECT_EQ(shipped.GetElement(QStringLiteral("DBUser"), cConnectionSetting::Section, QString()), QStringLiteral("torvik"));
}

TEST_F(Settings, NamesThatWouldLeaveTheDataFolderAreRefused)
{
    for (const char* good : {"TORVIK", "Azienda_2", "ditta-3", "a$b"})
        EXPECT_TRUE(cConnectionSetting::IsValidName(QString::fromLatin1(good))) << good;
    // Covers the empty name, both path separators, a leading dot, a blank, a semicolon and a
    // quote. Hyphen, underscore and dollar sign are accepted above.
    for (const char* bad : {"", "../x", "a/b", "a\\b", ".hidden", "a b", "x;y", "nome'"})
        EXPECT_FALSE(cConnectionSetting::IsValidName(QString::fromLatin1(bad))) << bad;
    cConnectionSetting c;
    // Open applies the name rule itself, so a caller that never asked IsValidName is stopped as
    // well.
    c.DBName = QStringLiteral("../fuori");
    clsDB db;
    EXPECT_EQ(c.Open(db), OpenResult::Failed);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(
        QStringLiteral("Impossibile instaurare una connessione al database per il seguente errore:\n3001 (")));
    // A name used as it stands would have put the file one level above the user folder.
    EXPECT_FALSE(QFile::exists(QDir(user.path()).filePath(QStringLiteral("../fuori.sqlite"))));
}

TEST_F(Settings, TheSqlServerKindBrowsesThroughOdbcAndReportsAFailingBrowse)
{
    const QString driver = clsDB::OdbcDriver();
    // With a driver that does not exist both browse buttons fail at once, so no SQL Server is
    // needed.
    clsDB::SetOdbcDriver(QStringLiteral("Torvik driver di prova inesistente"));
    frmDBSetting dlg;
    dlg.InitForm(setting, QStringLiteral("TORVIK"));
    // Looks the kind up by its stored number, so the order of the entries in the box does not
    // matter. The change of index also sets which fields are enabled, checked next.
    dlg.cmbDBType->setCurrentIndex(dlg.cmbDBType->findData(1));
    EXPECT_TRUE(dlg.cmdServers->isEnabled());
    EXPECT_FALSE(dlg.txtPort->isEnabled());
    dlg.cmbServer->setEditText(QStringLiteral("SRV1"));
    QTest::mouseClick(dlg.cmdServers, Qt::LeftButton);
    QTest::mouseClick(dlg.cmdList, Qt::LeftButton);
    // One box per click, in click order, each ending with the name of the handler that failed.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral(") nella procedura Form frmDBSetting->cmdServers_Click")));
    EXPECT_TRUE(boxes.Messages()[1].prompt.endsWith(QStringLiteral(") nella procedura Form frmDBSetting->cmdList_Click")));
    EXPECT_EQ(dlg.cmbServer->currentText(), QStringLiteral("SRV1")); // what the user typed stays
    clsDB::SetOdbcDriver(driver);
}

// ---- the dialog, on both backends

namespace {

class Dialog : public ConnectionBase, public ::testing::TestWithParam<Backend>
{
protected:
    // Goes to the server just when a test noted a database or an account there, so a SQLite run
    // skips it. Names are noted before anything is created, and a declined or failed test may have
    // made nothing, hence IF EXISTS.
    void TearDown() override
    {
        if (!created.isEmpty() || !accounts.isEmpty())
            Admin([&](QSqlQuery& q) {
                for (const QString& name : created)
                    q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
                for (const QString& a : accounts)
                    q.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(a));
            });
    }
    bool IsSQLite() const { return GetParam() == Backend::SQLite; }

    // Runs statements as the test server's administrator.
    static void Admin(const std::function<void(QSqlQuery&)>& run)
    {
        const QString name = QStringLiteral("torvik_test_admin");
        {
            // The inner block matters: Qt wants no QSqlDatabase or QSqlQuery of a connection alive
            // when removeDatabase is called. Both go out of scope at the closing brace, after the
            // statements have run.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
            db.setUserName(QStringLiteral("root"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            run(q);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // An account of the installation, as the MariaDB kind connects with; its
    // name is the test's own, since test cases run side by side on one server.
    QString Account(const QString& password)
    {
        // The number is the count of accounts made so far in this test, so process 1234 gets
        // tv1234_0 and then tv1234_1.
        const QString user = QStringLiteral("tv%1_%2").arg(QCoreApplication::applicationPid()).arg(accounts.size());
        accounts << user;
        QString quoted = password;
        // The password goes into an SQL literal, so its single quotes are doubled: pw;'"x is sent
        // as pw;''"x.
        quoted.replace(u'\'', QStringLiteral("''"));
        Admin([&](QSqlQuery& q) {
            EXPECT_TRUE(q.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(user, quoted)));
            // Rights on all databases, because the dialog creates and lists databases with this
            // very account.
            EXPECT_TRUE(q.exec(QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO '%1'@'localhost'").arg(user)));
        });
        return user;
    }
    QString NewName()
    {
        // Static, so the number keeps rising over the tests of one process and no name comes
        // twice: dlg1234_1, dlg1234_2. The process number keeps parallel runs apart.
        static int n = 0;
        const QString name = QStringLiteral("dlg%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        if (!IsSQLite())
            created << name;
        return name;
    }
    // Fills the dialog as the user would.
    void Fill(frmDBSetting& d, const QString& name, const QString& user = QString(),
              const QString& password = QStringLiteral("pw;'\"x"))
    {
        d.cmbDBType->setCurrentIndex(d.cmbDBType->findData(IsSQLite() ? 3 : 2));
        if (!IsSQLite()) {
            // For MariaDB the server field takes the path of a socket in place of a host name.
            d.cmbServer->setEditText(testdb::MariaDBSocket());
            d.txtUser->setText(user);
            d.txtPwd->setText(password);
        }
        d.txtDBName->setText(name);
    }
    // Turns a row into "name|caption", for example "dlg1234_1|Torvik". The order of the tree is
    // kept, so a position in this list is also the row number.
    QStringList Listed(frmDBSetting& d) const
    {
        QStringList out;
        for (int i = 0; i < d.lvDatabases->topLevelItemCount(); ++i)
            out << d.lvDatabases->topLevelItem(i)->text(0) + u'|' + d.lvDatabases->topLevelItem(i)->text(1);
        return out;
    }

    QStringList created, accounts;
};

TORVIK_ON_BOTH_BACKENDS(Dialog);

} // namespace

TEST_P(Dialog, ANewCompanyDatabaseIsCreatedSetUpAndWrittenToTheSettings)
{
    // Semicolon and both quotes are in the password to prove that it survives the SQL, the
    // connection and the settings file unchanged. It must equal the default password in Fill.
    const QString account = IsSQLite() ? QString() : Account(QStringLiteral("pw;'\"x"));
    frmDBSetting dlg;
    dlg.InitForm(setting, QStringLiteral("TORVIK"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Impostazioni database"));
    EXPECT_EQ(dlg.txtDBName->text(), QStringLiteral("TORVIK"));
    EXPECT_EQ(dlg.cmbDBType->currentData().toInt(), 3); // nothing configured: the embedded file
    const QString name = NewName();
    Fill(dlg, name, account);
    EXPECT_EQ(dlg.txtPort->isEnabled(), !IsSQLite());

    // Declining the new database leaves everything as it was.
    boxes.Queue(modMessage::No);
    QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
    EXPECT_FALSE(dlg.OK);
    ASSERT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il database %1 non esiste. Crearlo?").arg(name)});
    // The key is absent altogether: a refused creation does not reach the save.
    EXPECT_EQ(Saved("DBName"), QStringLiteral("<missing>"));
    EXPECT_FALSE(QFile::exists(clsDB::SQLiteFile(name)));

    // Drops the first question, so the comparison below sees what the second click asked. It is
    // the same question once; setting up the schema adds no box.
    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il database %1 non esiste. Crearlo?").arg(name)});
    EXPECT_TRUE(dlg.OK);
    EXPECT_EQ(Saved("DBType"), IsSQLite() ? QStringLiteral("3") : QStringLiteral("2"));
    EXPECT_EQ(Saved("DBName"), name);
    EXPECT_EQ(Saved("DBHost"), IsSQLite() ? QStringLiteral("(local)") : testdb::MariaDBSocket());
    // A port left blank is stored as an empty text, not as 0.
    EXPECT_EQ(Saved("DBPort"), QString());
    EXPECT_EQ(Saved("DBUser"), account);
    if (!IsSQLite()) {
        EXPECT_FALSE(SettingsFile().contains("pw;'"));
        EXPECT_EQ(cSecretStore::Open(Saved("DBPwd")), QStringLiteral("pw;'\"x"));
    }

    // The new database holds the schema and is listed with its caption.
    clsDB db;
    // The dialog has updated the settings object too, so loading from it gives the new database.
    // Ok here means that it opens without being asked to create anything.
    ASSERT_EQ(cConnectionSetting::Load(setting, QStringLiteral("TORVIK")).Open(db), OpenResult::Ok);
    EXPECT_TRUE(db.TableExists(QStringLiteral("BDBIV")));
    EXPECT_FALSE(modDDIC::IsNewDatabase(db));
    // Closed before the listing, so this connection plays no part in what the dialog does next.
    db.CloseDB();
    QTest::mouseClick(dlg.cmdList, Qt::LeftButton);
    EXPECT_TRUE(Listed(dlg).contains(name + QStringLiteral("|Torvik"))) << Listed(dlg).join(u',').toStdString();

    // Testing an existing database asks nothing.
    boxes.Clear();
    QTest::mouseClick(dlg.cmdTest, Qt::LeftButton);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Connessione riuscita")});
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
}

TEST_P(Dialog, ChoosingAListedDatabaseFillsItsName)
{
    clsDB db;
    const QString name = NewName();
    cConnectionSetting c;
    c.DBType = IsSQLite() ? 3 : 2;
    c.DBHost = testdb::MariaDBSocket();
    c.DBUser = QStringLiteral("root");
    c.DBName = name;
    // The true lets Open create and set up a missing database without a question, so the dialog
    // has something to find.
    ASSERT_EQ(c.Open(db, true), OpenResult::Ok);
    // A caption other than the default shows that the list reads it from the database's own BDBIV
    // table.
    db.Exec(QStringLiteral("UPDATE BDBIV SET DBTXT = ?"), {QStringLiteral("Ditta Rossi")});
    db.CloseDB();

    frmDBSetting dlg;
    dlg.InitForm(setting, QStringLiteral("TORVIK"));
    // The name is left empty, so the text checked at the end can come from the chosen row alone.
    Fill(dlg, QString(), QStringLiteral("root"), QString());
    QTest::mouseClick(dlg.cmdList, Qt::LeftButton);
    const QStringList listed = Listed(dlg);
    const qsizetype at = listed.indexOf(name + QStringLiteral("|Ditta Rossi"));
    ASSERT_GE(at, 0) << listed.join(u',').toStdString();
    for (const QString& l : listed)
        EXPECT_FALSE(l.startsWith(QStringLiteral("mysql|")) || l.startsWith(QStringLiteral("information_schema|")));
    // Making the row current is enough to fill the name; no click or double click is needed.
    dlg.lvDatabases->setCurrentItem(dlg.lvDatabases->topLevelItem(int(at)));
    EXPECT_EQ(dlg.txtDBName->text(), name);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Dialog, ARefusedLoginAndOtherFailuresAreReportedAndNothingIsWritten)
{
    // A SQLite file has no login to refuse, so this backend tests an unreadable database and
    // returns before the account part.
    if (IsSQLite()) {
        // A file that is no database.
        QFile bad(clsDB::SQLiteFile(QStringLiteral("ROTTO")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // A SQLite database starts with a fixed header, so 4096 letters x are turned down when the
        // file is read.
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        frmDBSetting dlg;
        dlg.InitForm(setting, QStringLiteral("TORVIK"));
        Fill(dlg, QStringLiteral("ROTTO"));
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        // ASSERT, not EXPECT, because the next line indexes the first message and would read
        // outside an empty list.
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(
            QStringLiteral("Impossibile instaurare una connessione al database per il seguente errore:\n26 (")))
            << boxes.Messages()[0].prompt.toStdString();
        EXPECT_FALSE(dlg.OK);
        EXPECT_EQ(Saved("DBName"), QStringLiteral("<missing>"));
        return;
    }
    const QString account = Account(QStringLiteral("giusta"));
    frmDBSetting dlg;
    dlg.InitForm(setting, QStringLiteral("TORVIK"));
    Fill(dlg, NewName(), account, QStringLiteral("sbagliata"));
    QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
    ASSERT_EQ(boxes.Messages().size(), 1);
    // A refused login has a plain sentence of its own. Other failures, as below, show the general
    // text with the error number.
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Nome utente o password errati"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
    EXPECT_FALSE(dlg.OK);
    EXPECT_EQ(Saved("DBName"), QStringLiteral("<missing>"));

    boxes.Clear();
    // Nothing listens at this path in the temporary folder, so the failure comes from reaching the
    // server and not from the login.
    dlg.cmbServer->setEditText(QDir(user.path()).filePath(QStringLiteral("nessun.sock")));
    QTest::mouseClick(dlg.cmdTest, Qt::LeftButton);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(
        QStringLiteral("Impossibile instaurare una connessione al database per il seguente errore:\n2002 (")))
        << boxes.Messages()[0].prompt.toStdString();
}

TEST_P(Dialog, ASchemaThatCannotBeSetUpShowsItsLines)
{
    QFile schema(QDir(program.path()).filePath(QStringLiteral("dbschema.xml")));
    // Overwrites the copy in the temporary program folder. The CREATE TABLE with its open
    // parenthesis is a syntax error on both backends, so creation starts and then breaks off.
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly | QIODevice::Truncate));
    schema.write("<DBSchema><Schema Type=\"Setup\" Ver=\"1\"><Script Type=\"Table\" Source=\"X\" Text=\"Rotta\">"
                 "CREATE TABLE BDBIV (</Script></Schema></DBSchema>");
    schema.close();
    const QString account = IsSQLite() ? QString() : Account(QStringLiteral("pw;'\"x"));
    QStringList lines;
    // Runs while the log window is shown. The lines are copied out first, then the window is
    // closed so that the click on OK can return.
    modModal::ScopedHandler<frmLogOperation> h([&](frmLogOperation& log) {
        for (int i = 0; i < log.LineCount(); ++i)
            lines << log.LineText(i);
        log.close();
    });
    frmDBSetting dlg;
    dlg.InitForm(setting, QStringLiteral("TORVIK"));
    Fill(dlg, NewName(), account);
    boxes.Queue(modMessage::Yes);
    QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
    EXPECT_FALSE(dlg.OK);
    // Two lines at least, so that the first and the last checked below are different ones.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("Creazione del database, versione 1.0"));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Aggiornamento interrotto"))) << lines.last().toStdString();
    // The settings are written after a successful setup, so a broken schema leaves them without a
    // database name.
    EXPECT_EQ(Saved("DBName"), QStringLiteral("<missing>"));
}

TEST(ConnectionHook, TheDialogServesTheCoresHookAndSetsTheDatabaseName)
{
    // This test has no fixture, so it sets up the folders, the schema and the boxes itself and
    // resets the static ones at the end.
    QTemporaryDir program, user;
    modEnvironment::SetProgramFolder(program.path());
    modEnvironment::SetUserDataFolder(user.path());
    QFile::copy(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"), QDir(program.path()).filePath(QStringLiteral("dbschema.xml")));
    modMessage::ScriptedResponder boxes;
    {
        // The inner block ends the application object before the handlers and folders it works
        // with are reset.
        cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app.LoadSettings();
        // Attach fills the hook; without it there would be nothing to call, which the next line
        // checks.
        modDataWindows::Attach(app);
        ASSERT_TRUE(bool(app.hooks().OpenConnectionDialog));
        {
            // The handler lives in its own block, so it is gone before the second one for the same
            // window is set.
            modModal::ScopedHandler<frmDBSetting> h([](frmDBSetting& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
            app.hooks().OpenConnectionDialog();
            EXPECT_EQ(app.DBName(), QStringLiteral("TORVIK"));
        }
        {
            // Nothing is configured, so the dialog opens on SQLite and a name is all it needs. The
            // queued Yes answers the question about creating the database.
            modModal::ScopedHandler<frmDBSetting> h([](frmDBSetting& d) {
                d.txtDBName->setText(QStringLiteral("AZIENDA2"));
                QTest::mouseClick(d.cmdOk, Qt::LeftButton);
            });
            boxes.Queue(modMessage::Yes);
            app.hooks().OpenConnectionDialog();
        }
        // Counts both openings. Without it the cancel part would also pass if no dialog had
        // appeared, as the name stays TORVIK either way.
        EXPECT_EQ(modModal::ShownCount("frmDBSetting"), 2);
        EXPECT_EQ(app.DBName(), QStringLiteral("AZIENDA2"));
        EXPECT_TRUE(QFile::exists(clsDB::SQLiteFile(QStringLiteral("AZIENDA2"))));
    }
    modModal::ClearHandlers();
    modEnvironment::SetProgramFolder({});
    modEnvironment::SetUserDataFolder({});
}

/*
 * Tests the login cycle: checking the password, the deferred steps after it, forced and chosen
 * password changes, menus by rights, logout, setting up a new company and automatic login. Where a
 * dialog is expected, a scoped handler for its form class plays the user: the manager opens the
 * form, and the handler fills the fields and clicks the buttons. Message texts gather in boxes and
 * are often compared as whole lists, so an extra message fails as well as a missing one. Outcomes
 * are checked in the manager, the settings, the main window and the company's tables.
 */
#include "UsersFixture.h"
#include "cSecretStore.h"
#include "windows/frmChangePwd.h"
#include "windows/frmLogOperation.h"
#include "windows/frmLogin.h"
#include "windows/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The same text answers a wrong password and an unknown user, so it does not tell which names
// exist.
const QString kBadLogin = QStringLiteral("Nome utente o password errati");
const QString kMustChange = QStringLiteral("E' necessario cambiare la password.");

class Login : public UsersTest
{
protected:
    // Every menu action's object name (the function codes shown).
    QStringList MenuCodes()
    {
        // Looks one level deep, at the actions directly in each toolbar button's menu. Actions
        // without an object name are left out, and submenus are not followed.
        QStringList codes;
        for (QToolButton* b : app->MainWindow()->tbMenu->findChildren<QToolButton*>())
            if (b->menu())
                for (QAction* a : b->menu()->actions())
                    if (!a->objectName().isEmpty())
                        codes << a->objectName();
        return codes;
    }
    void SetInitialPassword(const QString& plain)
    {
        // The company keeps the initial password as a hash, like those of the users, so the plain
        // text is hashed before it is stored.
        DB().Exec(QStringLiteral("INSERT INTO BSOC2 (PARAM, VALS, FLAG) VALUES ('INITPWD', ?, 0)"), {Hash(plain)});
    }
};

TORVIK_ON_BOTH_BACKENDS(Login);

} // namespace

TEST_P(Login, AGoodPasswordLogsInAndTheDeferredSequenceRunsAfterwards)
{
    AddUser("MROSSI", "Segreta.1", {{"IMAT1", false}});
    // Fixes the clock so that the recorded login time can be compared exactly below.
    modEnvironment::SetNow(QDateTime(QDate(2024, 5, 6), QTime(7, 30, 0)));

    // The name is typed in lower case to show that the lookup ignores case. TryLogin is called
    // directly because LoginAs would settle at once and hide the state before the deferred steps.
    ASSERT_TRUE(mgr->TryLogin("mrossi", "Segreta.1", dbName, true));
    EXPECT_TRUE(mgr->IsLoggedIn());
    EXPECT_EQ(mgr->UserName(), QStringLiteral("MROSSI")); // the name as the company keeps it
    EXPECT_EQ(mgr->DBUserName(), QStringLiteral("MROSSI"));
    EXPECT_EQ(app->DB()->AuditUser(), QStringLiteral("MROSSI"));
    EXPECT_TRUE(mgr->Password().isEmpty()); // kept only where a server login needs it
    EXPECT_FALSE(mgr->IsAdmin());
    // The login event is deferred: nothing of the sequence has run yet.
    EXPECT_EQ(Count("BWKS1"), 0);

    // Now the deferred steps run and leave one BWKS1 row with the user, the program version and
    // the fixed time.
    Settle();
    RecordsetPtr ws = DB().GetRS(QStringLiteral("SELECT * FROM BWKS1"));
    ASSERT_EQ(ws->RecordCount(), 1);
    EXPECT_EQ(ws->Value(QStringLiteral("UNAME")).toString(), QStringLiteral("MROSSI"));
    EXPECT_EQ(ws->Value(QStringLiteral("APVER")).toString(), Version);
    EXPECT_EQ(ws->Value(QStringLiteral("DTLOG")).toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 30, 0)));
    EXPECT_FALSE(mgr->ServerEdition().isEmpty());
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST_P(Login, AWrongPasswordOrUserKeepsTheDialogOpen)
{
    AddUser("MROSSI", "Segreta.1");
    int attempts = 0;
    modModal::ScopedHandler<frmLogin> h([&](frmLogin& f) {
        EXPECT_EQ(f.txtUser->text(), QString()); // no last user yet
        ASSERT_GE(f.cmbDB->count(), 1);
        EXPECT_EQ(f.SelectedDatabase(), dbName);
        EXPECT_EQ(f.cmbDB->currentText(), QStringLiteral("Ditta di prova (") + dbName + u')');
        // Two different failures in one open dialog: a known user with a wrong password, then an
        // unknown user with a password that is valid for someone else.
        for (const auto& [user, pwd] : {std::pair{"MROSSI", "sbagliata"}, std::pair{"NESSUNO", "Segreta.1"}}) {
            f.txtUser->setText(user);
            f.txtPassword->setText(pwd);
            f.cmdOK->click();
            ++attempts;
            EXPECT_FALSE(f.OK);
            // A new QDialog already has Rejected as its result, so this shows that the failed
            // click did not accept the form.
            EXPECT_EQ(f.result(), int(QDialog::Rejected));
            EXPECT_TRUE(f.txtPassword->text().isEmpty());
        }
        // Two failures have left the dialog open, so only this click ends it, and Login then
        // returns false.
        f.cmdCancel->click();
    });
    EXPECT_FALSE(mgr->Login());
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(boxes.Prompts(), (QStringList{kBadLogin, kBadLogin}));
    EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
    EXPECT_FALSE(mgr->IsLoggedIn());
    EXPECT_FALSE(app->DB()->IsConnected());
    // A failed login does not store the typed name as the last user.
    EXPECT_TRUE(app->Setting().GetElement("LastUser", "Connection", QString()).isEmpty());
}

TEST_P(Login, TheInitialPasswordForcesAChangeAtMostFiveTimes)
{
    SetInitialPassword("Benvenuto");
    AddUser("MROSSI", "Benvenuto");
    int shown = 0;
    {
        // Cancelling each time makes the form come back until the limit of five. The surrounding
        // block ends this handler before another one is registered for the same form.
        modModal::ScopedHandler<frmChangePwd> h([&](frmChangePwd& f) {
            ++shown;
            f.cmdCancel->click();
        });
        // The login still succeeds, because the password was right and the forced change belongs
        // to the steps that follow.
        ASSERT_TRUE(LoginAs("MROSSI", "Benvenuto"));
    }
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(boxes.Prompts(), QStringList(5, kMustChange));
    EXPECT_EQ(boxes.Messages()[0].style, int(modMessage::Information));
    // After five refusals the user stays logged in and the demand stays open, so the next login
    // asks again.
    EXPECT_TRUE(mgr->MustChangePassword());

    // Next time the user gets it right at the second attempt, after a mistake.
    mgr->Logout();
    Settle();
    boxes.Clear();
    shown = 0;
    {
        modModal::ScopedHandler<frmChangePwd> h([&](frmChangePwd& f) {
            ++shown;
            f.txtOld->setText("Benvenuto");
            f.txtNew->setText("Benvenuto");
            f.txtConfirm->setText("Benvenuto");
            f.cmdOK->click(); // the initial password itself is refused
            EXPECT_FALSE(f.OK);
            // The first showing ends here without a change, which brings the form back. The second
            // showing tries the initial password again and then corrects it in the same form.
            if (shown == 1)
                f.cmdCancel->click();
            if (shown == 2) {
                f.txtNew->setText("Nuova.42");
                f.txtConfirm->setText("Nuova.42");
                f.cmdOK->click();
                EXPECT_TRUE(f.OK);
            }
        });
        ASSERT_TRUE(LoginAs("MROSSI", "Benvenuto"));
    }
    EXPECT_EQ(shown, 2);
    // Showing one gives the demand and the refusal; showing two gives the demand, the refusal and
    // the success. That makes five messages for two showings.
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{kMustChange, QStringLiteral("La nuova password non può essere uguale alla password iniziale."),
                           kMustChange, QStringLiteral("La nuova password non può essere uguale alla password iniziale."),
                           QStringLiteral("La password è stata cambiata.")}));
    EXPECT_FALSE(mgr->MustChangePassword());

    mgr->Logout();
    // The initial password stops working for this user once it has been replaced.
    EXPECT_FALSE(mgr->TryLogin("MROSSI", "Benvenuto", dbName, false));
    EXPECT_TRUE(LoginAs("MROSSI", "Nuova.42"));
}

TEST_P(Login, TheChangeFlagForcesAChangeToo)
{
    // The last argument sets the change flag. No initial password is stored for this company, so
    // the flag alone must bring up the form.
    AddUser("MROSSI", "Vecchia", {}, true);
    int shown = 0;
    modModal::ScopedHandler<frmChangePwd> h([&](frmChangePwd& f) {
        ++shown;
        f.txtOld->setText("Vecchia");
        f.txtNew->setText("Nuova.42");
        f.txtConfirm->setText("Nuova.42");
        f.cmdOK->click();
    });
    ASSERT_TRUE(LoginAs("MROSSI", "Vecchia"));
    EXPECT_EQ(shown, 1);
    // A successful change also clears the flag in the table; otherwise the user would be asked
    // again at the next login.
    EXPECT_EQ(DB().GetFieldVal("BUSR1", "MUSTCHG", "UNAME = 'MROSSI'").toInt(), 0);
}

TEST_P(Login, ChangePasswordChecksItsFields)
{
    AddUser("MROSSI", "Vecchia");
    ASSERT_TRUE(LoginAs("MROSSI", "Vecchia"));
    struct Case
    {
        const char* old;
        const char* fresh;
        const char* confirm;
        const char* message;
    };
    // Each row breaks one rule and keeps the others, so the expected message is unambiguous. In
    // the first, the new password and its confirmation match but are empty; in the second, 42
    // meets 43; in the third, only the old password is wrong.
    const Case cases[] = {
        {"Vecchia", "", "", "La nuova password non può essere vuota."},
        {"Vecchia", "Nuova.42", "Nuova.43", "La conferma non corrisponde alla nuova password."},
        {"Sbagliata", "Nuova.42", "Nuova.42", "La password attuale non è corretta."},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        EXPECT_FALSE(mgr->ChangePassword(c.old, c.fresh, c.confirm)) << c.message;
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.message)});
    }
    // Reads the stored hash again to prove that the three refusals changed nothing. The same check
    // after the accepted change expects the new password.
    EXPECT_TRUE(modPassword::Verify(cUserStore(DB()).FindByName("MROSSI")->pwhash, "Vecchia"));
    EXPECT_TRUE(mgr->ChangePassword("Vecchia", "Nuova.42", "Nuova.42"));
    EXPECT_TRUE(modPassword::Verify(cUserStore(DB()).FindByName("MROSSI")->pwhash, "Nuova.42"));
}

TEST_P(Login, MenusAreRebuiltByRightsAndLogoutClosesTheWindows)
{
    // MROSSI holds only IMAT1, while ADMIN is given no rights at all and must still see every
    // coded entry at the end.
    AddUser("MROSSI", "a", {{"IMAT1", false}});
    AddUser("ADMIN", "b");
    // Rebuilds the menus with nobody logged in, which leaves only entries without a code.
    app->MainWindow()->RebuildMenus();
    EXPECT_FALSE(MenuCodes().contains("MatAdm"));
    EXPECT_TRUE(MenuCodes().contains("StStk")); // no code: always there

    ASSERT_TRUE(LoginAs("MROSSI", "a"));
    EXPECT_TRUE(MenuCodes().contains("MatAdm"));
    EXPECT_FALSE(MenuCodes().contains("AcqLst"));
    EXPECT_EQ(app->MainWindow()->windowTitle(), QStringLiteral("Ditta di prova - Torvik"));

    // Windows of the session go with it; the main window stays.
    auto* child = app->MainWindow()->mdiArea->addSubWindow(new QWidget);
    child->show();
    auto* loose = new QDialog;
    // With this attribute, closing the window also deletes it. The QPointer below turns null only
    // on deletion, so the later check tells a closed window from a merely hidden one.
    loose->setAttribute(Qt::WA_DeleteOnClose);
    loose->show();
    QPointer<QDialog> watch(loose);
    mgr->Logout();
    // The deletions and the logout event are deferred too, so the windows and menus can be judged
    // only after this.
    Settle();
    EXPECT_FALSE(mgr->IsLoggedIn());
    EXPECT_TRUE(mgr->UserName().isEmpty());
    EXPECT_FALSE(app->DB()->IsConnected());
    EXPECT_TRUE(app->DB()->AuditUser().isEmpty());
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(app->MainWindow()->mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(MenuCodes().contains("MatAdm"));
    EXPECT_EQ(app->MainWindow()->windowTitle(), QStringLiteral("Torvik"));

    ASSERT_TRUE(LoginAs("ADMIN", "b"));
    EXPECT_TRUE(MenuCodes().contains("MatAdm"));
    EXPECT_TRUE(MenuCodes().contains("AcqLst"));
}

TEST_P(Login, ANewCompanyAsksForTheAdministratorsPasswordTwice)
{
    // Without any user row the company counts as new. The name and password typed into the login
    // form then do not matter: the session ends up as ADMIN.
    DB().Exec("DELETE FROM BUSR1");
    int shown = 0;
    modModal::ScopedHandler<frmLogin> login([&](frmLogin& f) {
        f.txtUser->setText("chiunque");
        f.txtPassword->setText("x");
        f.cmdOK->click();
    });
    modModal::ScopedHandler<frmChangePwd> pwd([&](frmChangePwd& f) {
        ++shown;
        // There is no old password to ask for. isVisibleTo tells whether the field would show
        // along with the form, so the check does not depend on the form being on screen.
        EXPECT_FALSE(f.txtOld->isVisibleTo(&f));
        f.txtNew->setText("Capo.2024");
        f.txtConfirm->setText("Capo.2025");
        f.cmdOK->click();
        // The mismatch of 2024 and 2025 keeps the form open for a second try, which is why it is
        // shown once although OK is clicked twice.
        EXPECT_FALSE(f.OK);
        f.txtConfirm->setText("Capo.2024");
        f.cmdOK->click();
    });
    ASSERT_TRUE(mgr->Login());
    Settle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(mgr->UserName(), QStringLiteral("ADMIN"));
    EXPECT_TRUE(mgr->IsAdmin());
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("La conferma non corrisponde alla nuova password.")});
    // Found in lower case although the manager reports ADMIN: this lookup ignores case as well.
    const auto admin = cUserStore(DB()).FindByName("admin");
    ASSERT_TRUE(admin);
    EXPECT_TRUE(modPassword::Verify(admin->pwhash, "Capo.2024"));
}

TEST_P(Login, AnEmptyCompanyFileIsSetUpAtItsFirstLogin)
{
    if (!IsSQLite())
        GTEST_SKIP() << "the server's databases are made by the connection dialog";
    // Names a company that has no file yet, in the settings and in the application, so the dialog
    // preselects it.
    app->Setting().SetElement("DBName", "Connection", "NUOVA");
    app->SetDBName("NUOVA");
    modModal::ScopedHandler<frmLogin> login([&](frmLogin& f) {
        EXPECT_EQ(f.SelectedDatabase(), QStringLiteral("NUOVA"));
        // User and password stay empty, because a company still to be created has nobody to check
        // them against.
        f.cmdOK->click();
    });
    modModal::ScopedHandler<frmChangePwd> pwd([&](frmChangePwd& f) {
        f.txtNew->setText("Capo.2024");
        f.txtConfirm->setText("Capo.2024");
        f.cmdOK->click();
    });
    ASSERT_TRUE(mgr->Login());
    Settle();
    EXPECT_TRUE(mgr->IsAdmin());
    EXPECT_TRUE(QFile::exists(clsDB::SQLiteFile("NUOVA")));
    EXPECT_TRUE(app->DB()->TableExists("BAUTH"));
    // Created up to the last step of the shipped file.
    int lastStep = 0;
    // Takes the highest major version from the schema file instead of a fixed number, so adding a
    // step does not break the test. Steps 1, 2 and 3, for instance, would give 3.
    for (const modDDIC::Schema& s : modDDIC::LoadSchema(ProgramFile("dbschema.xml")).schemas)
        lastStep = std::max(lastStep, s.ver.major);
    EXPECT_EQ(modDDIC::CurrentVersion(*app->DB()).major, lastStep);
    // The creation's lines were shown in the operation log, left open for reading.
    frmLogOperation* log = nullptr;
    // The log window opens by itself and hands the test no pointer, so it is searched for among
    // the top-level widgets. Hidden ones are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<frmLogOperation*>(w); l && l->isVisible())
            log = l;
    ASSERT_TRUE(log);
    EXPECT_EQ(log->LineText(0), QStringLiteral("Creazione del database, versione 1.0"));
    log->close();
}

// The typed password must not reach the settings file, the company database,
// the program's log or any message, with automatic login remembering it.
TEST_P(Login, AutomaticLoginKeepsThePasswordSealedEverywhere)
{
    // A text this unusual will not turn up by chance, so any hit in the searches below is the
    // password itself.
    const QString typed = QStringLiteral("Zq7-Unica-Parola");
    AddUser("MROSSI", typed);
    QStringList logged;
    // A message handler is a plain function pointer, so the lambda cannot capture the list and
    // reaches it through this static pointer.
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });

    modModal::ScopedHandler<frmLogin> h([&](frmLogin& f) {
        f.txtUser->setText("MROSSI");
        f.txtPassword->setText(typed);
        f.chkAutoLogin->setChecked(true);
        f.cmdOK->click();
    });
    ASSERT_TRUE(mgr->Login());
    Settle();
    ASSERT_TRUE(app->Setting().Save());

    // A new start logs in by itself.
    mgr->Logout();
    // Stands for a restart: the new application reads the settings file again, so the Save above
    // is what carries the remembered login over.
    MakeApp();
    ASSERT_TRUE(mgr->Login());
    Settle();
    // The one showing is that of the first login; the second went through without the dialog.
    EXPECT_EQ(modModal::ShownCount("frmLogin"), 1);
    EXPECT_EQ(mgr->UserName(), QStringLiteral("MROSSI"));
    ASSERT_TRUE(app->Setting().Save());
    // Recording ends before the collected lines are searched. The sink points at a local list,
    // which must not be written to after the test.
    qInstallMessageHandler(previous);

    const QByteArray needle = typed.toUtf8();
    QFile settings(app->Setting().Path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.contains("<LastUser>MROSSI</LastUser>"));
    EXPECT_TRUE(text.contains("<LastPwd>sb1:"));
    EXPECT_FALSE(text.contains(needle));
    // The stored value is sealed yet recoverable: the file does not contain the typed text, but
    // Get returns it exactly.
    EXPECT_EQ(cSecretStore::Get(app->Setting(), "LastPwd", "Connection"), typed);

    if (IsSQLite()) {
        // SQLite can keep recent pages in these side files, so the main file alone would not be
        // enough. A file that does not exist fails to open and is passed over.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            QFile f(Database().Name() + suffix);
            if (f.open(QIODevice::ReadOnly)) {
                EXPECT_FALSE(f.readAll().contains(needle)) << suffix.toStdString();
            }
        }
    }
    // Goes through every row and column as text, which works on both backends, unlike the file
    // search above.
    for (const QString& table : DB().Tables()) {
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT * FROM ") + table);
        for (; !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < rs->FieldCount(); ++i)
                EXPECT_FALSE(rs->Value(i).toString().contains(typed)) << table.toStdString();
    }
    for (const QString& line : logged + boxes.Prompts())
        EXPECT_FALSE(line.contains(typed)) << line.toStdString();
}

TEST_P(Login, AnAutomaticLoginThatNoLongerWorksShowsTheDialog)
{
    AddUser("MROSSI", "Nuova");
    cSetting& s = app->Setting();
    s.SetElement("LastUser", "Connection", "MROSSI");
    s.SetBool("AutoLogin", "Connection", true);
    // The remembered password is out of date: the company holds the hash of Nuova, so the silent
    // attempt fails and the dialog opens.
    cSecretStore::Put(s, "LastPwd", "Connection", "Vecchia");
    modModal::ScopedHandler<frmLogin> h([&](frmLogin& f) {
        EXPECT_EQ(f.txtUser->text(), QStringLiteral("MROSSI"));
        EXPECT_TRUE(f.chkAutoLogin->isChecked());
        f.txtPassword->setText("Nuova");
        f.chkAutoLogin->setChecked(false);
        f.cmdOK->click();
    });
    ASSERT_TRUE(mgr->Login());
    EXPECT_TRUE(boxes.Prompts().isEmpty()); // the silent attempt says nothing
    // The default passed here is true, so a false result proves that the setting was really
    // written and is not just absent.
    EXPECT_FALSE(s.GetBool("AutoLogin", "Connection", true));
    // Logging in with the box unchecked also removes the remembered password.
    EXPECT_TRUE(s.GetElement("LastPwd", "Connection", QString()).isEmpty());
}

// The program's own path: the start logs the remembered user in, and the
// main window's Loginout logs out (after the question) and shows the login.
TEST_P(Login, StartAndLoginoutGoThroughTheUserManager)
{
    AddUser("MROSSI", "uno", {{"IMAT1", false}});
    AddUser("LBIANCHI", "due");
    cSetting& s = app->Setting();
    s.SetElement("LastUser", "Connection", "MROSSI");
    s.SetBool("AutoLogin", "Connection", true);
    cSecretStore::Put(s, "LastPwd", "Connection", "uno");
    ASSERT_TRUE(s.Save());

    // No handler for the login form is registered at this point: the remembered user gets in
    // without it.
    app->Start();
    Settle();
    EXPECT_EQ(mgr->UserName(), QStringLiteral("MROSSI"));
    EXPECT_TRUE(MenuCodes().contains("MatAdm"));
    EXPECT_EQ(Count("BWKS1", "UNAME = 'MROSSI'"), 1);

    modModal::ScopedHandler<frmLogin> h([&](frmLogin& f) {
        // Logging out does not forget the last user, so the dialog offers that name again.
        EXPECT_EQ(f.txtUser->text(), QStringLiteral("MROSSI"));
        f.txtUser->setText("LBIANCHI");
        f.txtPassword->setText("due");
        f.cmdOK->click();
    });
    // One command covers the whole path: the question, the logout and then the login dialog, where
    // the handler enters the other user.
    app->MainWindow()->DoCommand("Loginout");
    Settle();
    EXPECT_EQ(boxes.Prompts().value(0), QStringLiteral("Disconnettere l'utente MROSSI?"));
    EXPECT_EQ(mgr->UserName(), QStringLiteral("LBIANCHI"));
    // LBIANCHI has no rights, so the entry that IMAT1 had opened for MROSSI must be gone.
    EXPECT_FALSE(MenuCodes().contains("MatAdm"));
    EXPECT_EQ(Count("BWKS1", "UNAME = 'LBIANCHI'"), 1);
    app->MainWindow()->hide();
}

TEST_P(Login, TheDialogOffersTheKnownCompaniesWithTheirCaptions)
{
    if (!IsSQLite())
        GTEST_SKIP() << "the server's list is the same query over its catalogue";
    // A second company file beside the first, with a user of its own.
    {
        // The block limits this connection's life to the preparation, before the login opens the
        // same file.
        clsDB other;
        ASSERT_EQ(other.OpenSQLite(clsDB::SQLiteFile("ALTRA"), false), OpenResult::Ok);
        // Updating a newly made, empty file runs the schema from its start and so creates the
        // tables.
        ASSERT_TRUE(modDDIC::UpdateDB(other, modDDIC::LoadSchema(ProgramFile("dbschema.xml"))).ok);
        other.Exec("UPDATE BDBIV SET DBTXT = 'Seconda ditta', APVER = ?", {Version});
        cUserRecord u;
        u.uname = "ANNA";
        u.pwhash = Hash("anna");
        cUserStore(other).Save(u, {});
    }
    modModal::ScopedHandler<frmLogin> h([&](frmLogin& f) {
        QStringList shown;
        for (int i = 0; i < f.cmbDB->count(); ++i)
            shown << f.cmbDB->itemText(i);
        // Each entry is the caption followed by the database name. The list does not follow the
        // captions, or Ditta di prova would precede Seconda ditta.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Seconda ditta (ALTRA)"), QStringLiteral("Ditta di prova (company)")}));
        // Picks ALTRA, not the company the fixture had set, so the login has to switch databases.
        f.cmbDB->setCurrentIndex(0);
        f.txtUser->setText("ANNA");
        f.txtPassword->setText("anna");
        f.cmdOK->click();
    });
    ASSERT_TRUE(mgr->Login());
    Settle();
    // The choice must reach all three places: the application's current name, the stored setting
    // and the file actually opened.
    EXPECT_EQ(app->DBName(), QStringLiteral("ALTRA"));
    EXPECT_EQ(app->Setting().GetElement("DBName", "Connection", QString()), QStringLiteral("ALTRA"));
    EXPECT_EQ(app->DB()->Connection().database, clsDB::SQLiteFile("ALTRA"));
}

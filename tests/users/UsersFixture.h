/*
 * Builds and tears down the environment in which the login and user tests run. SetUp loads the
 * schema, points process-wide settings (folders, shell starter, application version) at test
 * values and lets MakeApp create the application and fetch its user manager. Tests arrange and
 * inspect rows directly through DB(), AddUser and Count, and exercise the behaviour under test
 * through mgr. Login effects are deferred, so Settle, or LoginAs which calls it, has to run before
 * they can be checked.
 */
#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cUserManage.h"
#include "cUserStore.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "modPassword.h"
#include "modShell.h"
#include "modUsers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A company database with the shipped schema, a program folder holding the
// schema file and the menu files, and an application object whose users area
// is attached and whose settings point at that company.
class UsersTest : public testdb::BothBackends
{
protected:
    static inline const QString Version = QStringLiteral("2.5.0");

    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        const testdb::TestDatabase::Workplace place = Database().WorkplaceFor(ownUserDir.path());
        userDir = place.folder;
        dbName = place.company;
        modEnvironment::SetUserDataFolder(userDir);
        modEnvironment::SetProgramFolder(program.path());
        // Reports success without starting anything, so no test launches an outside program.
        modShell::SetStarter([](const QString&, const QStringList&, bool) { return true; });
        QFile::copy(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"), ProgramFile("dbschema.xml"));
        WriteProgramFile("Mnu1List.txl", kTopMenu);
        WriteProgramFile("Mnu2List.txl", "<LeftMenu/>");
        QCoreApplication::setApplicationVersion(Version);
        // Gives the company the version the application has just taken, so both agree. The caption
        // reappears in the window title and the company list.
        DB().Exec(QStringLiteral("UPDATE BDBIV SET APVER = ?, DBTXT = 'Ditta di prova'"), {Version});
        MakeApp();
    }

    void TearDown() override
    {
        // The application goes first, while the folders and the database it was built on still
        // exist. The overrides are process-wide and would otherwise reach the next test.
        app.reset();
        modModal::ClearHandlers();
        modShell::SetStarter({});
        modEnvironment::SetProgramFolder({});
        modEnvironment::SetUserDataFolder({});
        modEnvironment::SetNow({});
        QCoreApplication::setApplicationVersion(QString());
        BothBackends::TearDown();
    }

    // A fresh application object over the settings file of the user folder.
    void MakeApp()
    {
        // Destroys the old object before the new one is built; the assignment below alone would
        // let both exist for a moment.
        app.reset();
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->LoadSettings();
        cSetting& s = app->Setting();
        testdb::PointSettingsAt(s, GetParam(), dbName);
        app->SetDBName(dbName);
        modUsers::Attach(*app);
        mgr = app->UsMa();
    }

    static QString Hash(const QString& plain) { return modPassword::Hash(plain, modPassword::MinimumCost()); }

    // A user of the fixture, written straight into the company database.
    int AddUser(const QString& uname, const QString& password, const std::vector<cRightRow>& rights = {},
                bool mustChg = false, const QString& name = {}, const QString& sname = {})
    {
        cUserRecord u;
        u.uname = uname;
        u.name = name;
        u.sname = sname;
        // An empty password is stored as an empty hash, not as the hash of an empty text.
        u.pwhash = password.isEmpty() ? QString() : Hash(password);
        u.mustChg = mustChg;
        return cUserStore(DB()).Save(u, rights);
    }

    // Lets the deferred login and logout events run.
    static void Settle()
    {
        // One round can post further events, hence several. Deferred deletes are sent explicitly
        // because processEvents does not handle them outside a running event loop.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    bool LoginAs(const QString& user, const QString& password)
    {
        // Taken before settling: it tells whether the password was accepted, not how later steps
        // such as a forced password change ended.
        const bool ok = mgr->TryLogin(user, password, dbName, true);
        Settle();
        return ok;
    }

    int Count(const QString& table, const QString& where = {}, const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }

    void WriteProgramFile(const char* name, const QByteArray& content)
    {
        QFile f(ProgramFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString ProgramFile(const char* name) const { return QDir(program.path()).filePath(QLatin1String(name)); }

    // Covers three cases: an entry needing IMAT1, one needing TPUR1 and one with no code.
    static inline const QByteArray kTopMenu =
        "<TopMenu>"
        "<Mag Caption=\"Magazzino\" AUTH=\"\" ToolTxt=\"\">"
        "<MatAdm Caption=\"Articoli\" AUTH=\"IMAT1\" ToolTxt=\"\"/>"
        "<AcqLst Caption=\"Acquisti\" AUTH=\"TPUR1\" ToolTxt=\"\"/>"
        "<StStk Caption=\"Giacenze\" AUTH=\"\" ToolTxt=\"\"/>"
        "</Mag>"
        "</TopMenu>";

    QTemporaryDir program;
    QTemporaryDir ownUserDir;
    QString userDir;
    QString dbName;
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    cUserManage* mgr = nullptr;
};

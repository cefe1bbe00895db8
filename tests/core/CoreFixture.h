#pragma once

#include "cApplication.h"
#include "cUserSession.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "modShell.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A user manager stand-in: rights from a set, a scripted login.
class FakeSession : public cUserSession
{
public:
    bool loggedIn = false;
    bool admin = false;
    QString user = QStringLiteral("MARIO");
    QSet<QString> rights;
    int mustChangeFor = 0; // how many more checks report the initial password
    int loginCalls = 0, logoutCalls = 0, changeCalls = 0;

    bool IsLoggedIn() const override { return loggedIn; }
    QString UserName() const override { return user; }
    bool IsAdmin() const override { return admin; }
    bool CheckAuth(const QString& code) const override { return rights.contains(code); }
    bool Login() override { ++loginCalls; loggedIn = true; return true; }
    void Logout() override { ++logoutCalls; loggedIn = false; }
    bool MustChangePassword() const override { return mustChangeFor > 0; }
    void ChangePwd() override { ++changeCalls; --mustChangeFor; }
};

// A fresh application object over a temporary program folder and user folder.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modEnvironment::SetProgramFolder(program.path());
        modEnvironment::SetUserDataFolder(user.path());
        modShell::SetOpener([this](const QString& p) { opened << p; return true; });
        // Program and arguments become one string to compare; trimming drops the blank that an
        // empty argument list leaves behind the path.
        modShell::SetStarter([this](const QString& p, const QStringList& a, bool) {
            started << (p + QLatin1Char(' ') + a.join(QLatin1Char(' '))).trimmed();
            return true;
        });
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    }
    void TearDown() override
    {
        app.reset();
        modModal::ClearHandlers();
        modShell::SetOpener({});
        modShell::SetStarter({});
        modEnvironment::SetProgramFolder({});
        modEnvironment::SetUserDataFolder({});
        modEnvironment::SetNow({});
    }
    void WriteProgramFile(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(program.path()).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString ProgramFile(const QString& name) const { return QDir(program.path()).filePath(name); }

    QTemporaryDir program;
    QTemporaryDir user;
    modMessage::ScriptedResponder boxes;
    QStringList opened;
    QStringList started;
    std::unique_ptr<cApplication> app;
};

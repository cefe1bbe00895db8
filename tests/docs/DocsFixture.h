/*
 * Gives document service tests a database with the shipped schema, an application wired to it and
 * a fake logged-in session. SetUp goes from schema to user data folder to application, then
 * attaches the services, after which tests work through docs. They steer rights through session
 * and read message boxes from boxes. TearDown takes the application apart and resets the folder
 * and clock, which live outside the fixture.
 */
#pragma once

#include "DocsTables.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocs.h"
#include "cUserManage.h"
#include "cUserStore.h"
#include "cUserSession.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>

namespace docs_test {

// The session of a logged-in user, as far as the document services ask.
class FakeSession : public cUserSession
{
public:
    QString login = QStringLiteral("magazzino");
    bool admin = false;
    // Every code, unless the test names the codes the user holds.
    std::optional<QSet<QString>> granted;

    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return login; }
    bool IsAdmin() const override { return admin; }
    // An admin passes every code, and so does anyone while granted is unset. A granted set that is
    // present but empty refuses every code to a non-admin.
    bool CheckAuth(const QString& code) const override { return admin || !granted || granted->contains(code); }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

// A company database with the shipped schema, an application object with the
// base and document services attached, and every message box recorded.
class DocsTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        // The folder becomes the user data folder, so it must exist; it is deleted along with the
        // fixture.
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->SetDB(&DB());
        app->SetUsMa(nullptr, &session);
        modBase::Attach(*app);
        modDocs::Attach(*app);
        // Read only after modDocs::Attach, and not to be used once app is reset.
        docs = app->Docs();
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        // Takes the user manager out of the application before users is destroyed, so app holds no
        // dangling pointer to it.
        app->SetUsMa(nullptr, &session);
        users.reset();
        app.reset();
        modEnvironment::SetUserDataFolder({});
        modEnvironment::SetNow({});
        BothBackends::TearDown();
    }

    // With no condition it counts the whole table; params fill the placeholders in where.
    int Count(const QString& table, const QString& where = {}, const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }
    void AddVat(const QString& code, const char* rate)
    {
        // The parsed rate is dereferenced unchecked, so rate must be text that Rate::Parse
        // accepts.
        DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES (?, ?, ?)"),
                  {code, QVariant::fromValue(*Rate::Parse(QString::fromLatin1(rate))), QStringLiteral("IVA ") + code});
    }

    struct UserName
    {
        const char* login;
        const char* name;
        const char* sname;
    };
    // A user manager that knows these users' names; the session stays the fake one.
    void AttachUsers(std::initializer_list<UserName> names)
    {
        users = std::make_unique<cUserManage>(*app);
        users->SetDB(&DB());
        app->SetUsMa(users.get(), &session);
        for (const UserName& n : names) {
            cUserRecord u;
            u.uname = QLatin1String(n.login);
            u.name = QLatin1String(n.name);
            u.sname = QLatin1String(n.sname);
            // The names are written to the database, not handed to the manager, so they also count
            // as stored users.
            cUserStore(DB()).Save(u, {});
        }
    }

    QTemporaryDir user;
    FakeSession session;
    std::unique_ptr<cUserManage> users;
    // Declared before app, so it is destroyed after it.
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    cDocs* docs = nullptr;
};

} // namespace docs_test

#pragma once

#include "TestDatabase.h"
#include "cApplication.h"
#include "cUserSession.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace docs_test {

// The dialogs without a database: an application object (their pictures),
// every box recorded and the clock fixed on Tuesday 05/03/2024 at 10:30.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modEnvironment::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        app.reset();
        modEnvironment::SetNow({});
    }

    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
};

// The session of a logged-in user, as far as the dialogs ask.
class DialogSession : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("vendite"); }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString&) const override { return true; }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

// The dialogs on a company database with the shipped schema, on both
// backends, with the base and document services attached as the program
// attaches them.
class DialogDbTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        modEnvironment::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->SetDB(&DB());
        app->SetUsMa(nullptr, &session);
        modBase::Attach(*app);
        modDocs::Attach(*app);
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        app.reset();
        modEnvironment::SetUserDataFolder({});
        modEnvironment::SetNow({});
        BothBackends::TearDown();
    }

    QTemporaryDir user;
    DialogSession session;
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
};

} // namespace docs_test

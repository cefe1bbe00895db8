#pragma once

#include "DocsTables.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocs.h"
#include "cUserSession.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace docs_test {

// The session of a logged-in user, as far as the document services ask.
class FakeSession : public cUserSession
{
public:
    QString login = QStringLiteral("magazzino");

    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return login; }
    bool IsAdmin() const override { return false; }
    bool CheckAuth(const QString&) const override { return true; }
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
        ASSERT_TRUE(user.isValid());
        modEnvironment::SetUserDataFolder(user.path());
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        app->SetDB(&DB());
        app->SetUsMa(nullptr, &session);
        modBase::Attach(*app);
        modDocs::Attach(*app);
        docs = app->Docs();
    }
    void TearDown() override
    {
        modModal::ClearHandlers();
        app.reset();
        modEnvironment::SetUserDataFolder({});
        modEnvironment::SetNow({});
        BothBackends::TearDown();
    }

    int Count(const QString& table, const QString& where = {}, const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }
    void AddVat(const QString& code, const char* rate)
    {
        DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL, STEXT) VALUES (?, ?, ?)"),
                  {code, QVariant::fromValue(*Rate::Parse(QString::fromLatin1(rate))), QStringLiteral("IVA ") + code});
    }

    QTemporaryDir user;
    FakeSession session;
    modMessage::ScriptedResponder boxes;
    std::unique_ptr<cApplication> app;
    cDocs* docs = nullptr;
};

} // namespace docs_test

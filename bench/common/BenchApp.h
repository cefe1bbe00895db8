#pragma once

// The application object the benches drive, set up once here: a company
// database with the shipped schema, a fresh user data folder, the user and
// the areas the bench uses.
#include "TestDatabase.h"
#include "cApplication.h"
#include "cSetting.h"
#include "cUserSession.h"
#include "modEnvironment.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

namespace bench {

// db with the shipped schema, as a new company database gets it; a bench
// cannot go on without it.
inline testdb::TestDatabase& WithSchema(testdb::TestDatabase& db)
{
    if (!db.ApplyShippedSchema().ok)
        std::abort();
    return db;
}

// A user logged in with every right.
class AllRightsUser : public cUserSession
{
public:
    explicit AllRightsUser(QString name = QStringLiteral("bench"))
        : m_name(std::move(name))
    {
    }
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return m_name; }
    bool IsAdmin() const override { return true; }
    bool CheckAuth(const QString&) const override { return true; }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}

private:
    QString m_name;
};

// The user "bench" with every right, the one the benches log in by default.
inline AllRightsUser& BenchUser()
{
    static AllRightsUser user;
    return user;
}

// An area's attach function (modBase::Attach, modProduction::Attach...).
using Area = void (*)(cApplication&);

// Whether the user's settings file is read from the user data folder, as the
// program does at start (an empty one here), or left unloaded.
enum class Settings { FromUserFolder, NotLoaded };

namespace detail {
// The user data folder of one application: current from before the
// application is made until after it is gone.
struct UserFolder
{
    QTemporaryDir dir;
    UserFolder() { modEnvironment::SetUserDataFolder(dir.path()); }
    ~UserFolder() { modEnvironment::SetUserDataFolder({}); }
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;
};
} // namespace detail

// The application over db: its own user data folder, the user logged in
// (nullptr: none, as before the login) and the areas attached in the order
// given. The user must outlive the application.
class BenchApp : private detail::UserFolder, public cApplication
{
public:
    BenchApp(clsDB& db, std::initializer_list<Area> areas, cUserSession* user = &BenchUser(),
             Settings settings = Settings::FromUserFolder)
        : cApplication(QStringLiteral("Torvik"), cApplication::DefaultDBName)
    {
        if (settings == Settings::FromUserFolder)
            Setting().LoadFrom(UserFolderPath(cSetting::FileName));
        SetDB(&db);
        if (user)
            SetUsMa(nullptr, user);
        for (Area attach : areas)
            attach(*this);
    }

    // A file in the application's user data folder.
    QString UserFolderPath(const QString& file) const { return dir.filePath(file); }
};

// BenchApp on the heap, for fixtures that make it after their rows.
inline std::unique_ptr<BenchApp> MakeApp(clsDB& db, std::initializer_list<Area> areas, cUserSession* user = &BenchUser(),
                                         Settings settings = Settings::FromUserFolder)
{
    return std::make_unique<BenchApp>(db, areas, user, settings);
}

} // namespace bench

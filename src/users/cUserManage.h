#pragma once

#include "cRights.h"
#include "cUserSession.h"
#include "cUserStore.h"

#include <QObject>
#include <QString>

#include <optional>

class cApplication;
class clsDB;

// The user manager: the login state, the rights check and the users' windows.
//
// SQLite and MariaDB companies have application users: the connection uses the
// company file or the installation's account, and the password is checked
// against the argon2id hash of BUSR1. SQL Server users are server logins: the
// connection opens with the user's own login and password.
//
// The login and logout events are raised on the user-interface thread after
// the call that caused them has returned.
class cUserManage : public QObject, public cUserSession
{
    Q_OBJECT

public:
    explicit cUserManage(cApplication& app);
    ~cUserManage() override;

    // The connection the manager opens at login and closes at logout.
    void SetDB(clsDB* db) { m_db = db; }
    clsDB* DB() const { return m_db; }

    // --- cUserSession ---------------------------------------------------
    bool IsLoggedIn() const override { return m_rights.IsLoaded(); }
    // The login name since login; "" when nobody is logged in.
    QString UserName() const override { return m_user; }
    bool IsAdmin() const override { return IsLoggedIn() && m_rights.IsAdministrator(); }
    // Shows no message: see cRights for the rule.
    bool CheckAuth(const QString& authCode) const override { return m_rights.Check(authCode); }
    // Automatic login with the remembered user (until the first logout), else
    // the login dialog.
    bool Login() override;
    void Logout() override;
    bool MustChangePassword() const override { return IsLoggedIn() && m_mustChange; }
    void ChangePwd() override;

    // --- the rest of the manager ------------------------------------------
    // The password typed at login, kept only for the SQL Server kind, where a
    // second connection needs the user's own login; "" otherwise.
    QString Password() const { return m_password; }
    // The name the database records in USRADD: the login name.
    QString DBUserName() const { return m_user; }
    // name & " " & sname & " " & "(" & login & ")", the parts present.
    QString getUserNameInfo(const QString& login);
    // The refusal that names the code and its text.
    void ShowAuthErr(const QString& authCode);
    // The general refusal.
    static void ShowNoRights();
    void RestoreUsers();
    // The user list ("UsrAdm"), administrator only.
    void ShowUserList();
    // The server's edition, read after each login.
    const QString& ServerEdition() const { return m_serverEdition; }
    void ReadServerEdition();

    // One login attempt, as the login dialog's OK makes it: opens the company
    // database, checks the password and logs in; a wrong user or password
    // shows "Nome utente o password errati" when report is set. remember
    // stores the user (and, for automatic login, the sealed password).
    [[nodiscard]] bool TryLogin(const QString& user, const QString& password, const QString& database, bool report,
                                std::optional<bool> remember = std::nullopt);
    // The change of the logged-in user's password, with its checks and messages.
    [[nodiscard]] bool ChangePassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
    // Saves a user from the card after its checks (messages shown); the id,
    // or 0. loaded is the user as the card read it (empty for a new one).
    int SaveUser(const cUserRecord& user, const QString& password, const QString& confirmation,
                 const std::vector<cRightRow>& rights, const cUserImage& loaded = {});
    [[nodiscard]] bool DeleteUser(const cUserRecord& user);
    // Sets the initial password of restored logins (kept as a hash).
    [[nodiscard]] bool SetInitialPassword(const QString& password, const QString& confirmation);
    // A new company without users: asks for the administrator's password
    // (twice) and creates "ADMIN". False when cancelled.
    [[nodiscard]] bool CreateAdministrator(QWidget* owner);

    QString HashPassword(const QString& plain) const;
    cUserStore Store() const;

signals:
    void LogInComplete();
    void LogOutComplete();

private:
    bool OpenCompany(const QString& user, const QString& password, const QString& database, bool report);
    void Complete(const QString& user, int uid, const QString& password, const QString& database, bool mustChange);
    void Remember(const QString& user, const QString& password, bool autoLogin);
    void CloseWindows();
    void Raise(void (cUserManage::*signal)(), const char* place);
    [[nodiscard]] bool CheckNewPassword(const QString& password, const QString& confirmation);
    QWidget* Owner() const;
    // The administrator goes on; anyone else is refused with the general message.
    bool RequireAdmin() const;

    cApplication& m_app;
    clsDB* m_db = nullptr;
    cRights m_rights;
    QString m_user;
    QString m_password;
    int m_uid = 0;
    bool m_mustChange = false;
    bool m_loggedOut = false; // automatic login only until the first logout
    QString m_serverEdition;
};

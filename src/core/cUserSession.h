#pragma once

#include <QString>

// What the core needs of the user manager: the login state, the rights check
// and the dialogs it opens. The user manager implements it; until one is
// attached the program has no user, and only items without a code are shown.
class cUserSession
{
public:
    virtual ~cUserSession() = default;

    virtual bool IsLoggedIn() const = 0;
    virtual QString UserName() const = 0;
    // True when the user is the administrator ("ADMIN" or "SA").
    virtual bool IsAdmin() const = 0;
    virtual bool CheckAuth(const QString& authCode) const = 0;

    // Shows the login (with the remembered user when there is one); true once logged in.
    virtual bool Login() = 0;
    virtual void Logout() = 0;
    // True while the user's password is still the initial one.
    virtual bool MustChangePassword() const = 0;
    virtual void ChangePwd() = 0;
};

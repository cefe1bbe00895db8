#pragma once

#include "cUserSession.h"

// A logged-in user for the window tests: the administrator unless told otherwise.
class AdminSession : public cUserSession
{
public:
    bool admin = true;
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return admin ? QStringLiteral("ADMIN") : QStringLiteral("MARIO"); }
    bool IsAdmin() const override { return admin; }
    bool CheckAuth(const QString&) const override { return admin; }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

#pragma once

#include <QString>

#include <vector>

// One row of a user's rights (BUSR2): a code, granted or denied.
struct cRightRow
{
    QString code;
    bool denied = false;
};

// The rights of the user logged in, and the one rule that answers for a code.
//  - Nothing loaded (nobody logged in): no code is held.
//  - The administrator holds every code but the restrictions ("NPRIC…", "TFIN1").
//  - A user without any rows holds the restrictions only: a new user is
//    restricted until given rights.
//  - A family code (ending in "0" or "M", not "NPRIC…") is held through any
//    granted right of its family; any other code through its module right
//    (last character "M") first, then through itself. A denied row holds nothing.
// Codes compare without regard to case, as the database does.
class cRights
{
public:
    void Load(bool administrator, std::vector<cRightRow> rows);
    void Clear();
    bool IsLoaded() const { return m_loaded; }
    bool IsAdministrator() const { return m_admin; }

    bool Check(const QString& code) const;

    static bool IsRestriction(const QString& code);
    static bool IsAdministratorName(const QString& login);

private:
    const cRightRow* Find(const QString& code) const;

    bool m_loaded = false;
    bool m_admin = false;
    std::vector<cRightRow> m_rows;
};

#pragma once

#include "cRights.h"

#include <QString>

#include <optional>
#include <vector>

class clsDB;
class Recordset;

// A program user (BUSR1) as the list and the card show it; the hash stays here.
struct cUserRecord
{
    int uid = 0;
    QString uname;
    QString name;
    QString sname;
    QString pwhash;
    bool mustChg = false;

    bool HasPassword() const { return !pwhash.trimmed().isEmpty(); }
};

// A user as the card loaded it: the row and the rights.
struct cUserImage
{
    cUserRecord user;
    std::vector<cRightRow> rights;
};

// An authorisation code with its text (BAUTH).
struct cAuthCode
{
    QString code;
    QString text;
};

// The SQL of the users' tables: BUSR1, BUSR2, BAUTH and the initial password
// of restored logins (BSOC2 "INITPWD", kept as a hash). Every value is bound;
// failures reach the caller as TorvikError.
class cUserStore
{
public:
    explicit cUserStore(clsDB& db) : m_db(db) {}

    static inline const QString InitialPasswordParam = QStringLiteral("INITPWD");

    // False while the users' tables are missing or hold nobody: a new company.
    bool HasUsers();

    std::optional<cUserRecord> FindByName(const QString& uname);
    std::optional<cUserRecord> FindById(int uid);
    std::vector<cUserRecord> Users();
    std::vector<cRightRow> Rights(int uid);
    // Every code of BAUTH, in code order.
    std::vector<cAuthCode> AuthCodes();
    // The text of a code; nullopt when BAUTH has no such code.
    std::optional<QString> AuthText(const QString& code);

    // Inserts (uid 0) or updates the user and its rights, in one
    // transaction; an empty pwhash leaves an existing password as it is.
    // An update writes only what differs from loaded (the card's user as it
    // read it: the names, the change flag, a new password, each right), and
    // each only while the stored value is still the loaded one; another
    // workstation's change of it, or the user deleted, refuses the save with
    // DataError::ChangedElsewhere. Returns the user's id. loaded is not
    // read for a new user.
    int Save(const cUserRecord& user, const std::vector<cRightRow>& rights, const cUserImage& loaded = {});
    void Delete(int uid);
    void SetPassword(int uid, const QString& pwhash, bool mustChg);

    QString InitialPasswordHash();
    void SetInitialPasswordHash(const QString& pwhash);
    // Gives the hash and the change flag to every user without a password; the number of users.
    int GiveInitialPassword(const QString& pwhash);

private:
    static cUserRecord Read(Recordset& rs);

    clsDB& m_db;
};

#pragma once

#include "clsDB.h"

#include <QString>

#include <vector>

class cSetting;

// The company connection of the settings (section "Connection"): the kind,
// the server, the installation's account (its password from the secret store)
// and the database.
namespace modConnection {

struct Settings
{
    int kind = 0; // "DBType": 1 SQL Server, 2 MariaDB, 3 SQLite
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
};

Settings Read(cSetting& setting, const QString& database);

// Opens the company database: the SQLite file of the user data folder, the
// MariaDB database with the installation's account, or SQL Server with the
// user's own login (login and password are used for that kind only).
OpenResult Open(clsDB& db, const Settings& s, const QString& login = {}, const QString& password = {},
                bool report = true);

// The databases the login offers: the SQLite files of the user data folder, or
// the server's databases that hold BDBIV; the configured one always. Each
// with its BDBIV.DBTXT where it has one.
struct KnownDatabase
{
    QString name;
    QString text;
};
std::vector<KnownDatabase> KnownDatabases(const Settings& s);
// "DBTXT (name)", or the name alone.
QString DisplayText(const KnownDatabase& d);

} // namespace modConnection

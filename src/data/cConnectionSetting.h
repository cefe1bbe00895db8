#pragma once

#include "clsDB.h"
#include "modDDIC.h"

#include <QString>

#include <vector>

class cSetting;

// A database the connection can see, with the caption text its BDBIV row gives.
struct DatabaseEntry
{
    QString name;
    QString text;
};

// The company connection as the settings file keeps it, section "Connection":
// "DBType" (1 SQL Server, 2 MariaDB, 3 SQLite), "DBHost" ("(local)" is this
// machine; a path beginning with "/" a MariaDB socket), "DBPort" (empty: the
// server's default), "DBName", "DBUser" and "DBPwd". The password is the
// installation's MariaDB account's: it is kept sealed by the secret store and
// never written into the program folder's file, which every new user copies.
// For SQLite the database named N is the file "N.sqlite" of the user data folder.
class cConnectionSetting
{
public:
    static inline const QString Section = QStringLiteral("Connection");

    int DBType = int(DbKind::SQLite);
    QString DBHost = QStringLiteral("(local)");
    int DBPort = 0;
    QString DBName;
    QString DBUser;
    QString DBPwd;

    // The keys of the file; a missing DBName is the default one.
    static cConnectionSetting Load(cSetting& setting, const QString& defaultDBName);
    // Writes the six keys (the password only for MariaDB, sealed).
    void Save(cSetting& setting) const;

    // A name that can be a company database: letters, digits, "_", "-" and "$",
    // at most 64, so that it never reaches outside the data folder.
    static bool IsValidName(const QString& name);
    DbKind Kind() const;
    // SQLite: the company file.
    QString SQLiteFile() const { return clsDB::SQLiteFile(DBName); }

    // Opens the company database (create: make it when it does not exist). A
    // database never set up gets the Setup schema and every Update of the
    // program folder's "dbschema.xml" at once, its lines going to log; when that
    // fails the connection is closed again and the result is Failed. With
    // report, a failed opening shows its box (see clsDB).
    OpenResult Open(clsDB& db, bool create = false, bool report = true, const modDDIC::ReportSink& log = {}) const;

    // The databases the connection can see: the SQLite files of the data
    // folder, the server's databases (system ones left out) or, for SQL
    // Server, the ODBC browse's; with the caption of their BDBIV where there is
    // one. A server that refuses the connection shows its box and gives none.
    std::vector<DatabaseEntry> ListDatabases() const;
};

/*
 * Registers and opens a second Qt connection to a test database, choosing the driver by backend.
 */
#pragma once

#include "TestDatabase.h"

#include <QSqlDatabase>

namespace bench {

// The same database through Qt alone, for the plain baselines.
inline QSqlDatabase PlainConnection(const testdb::TestDatabase& db, const QString& name)
{
    // Each connection in use needs its own name, as addDatabase replaces an existing one of the
    // same name.
    QSqlDatabase plain;
    if (db.GetBackend() == testdb::Backend::SQLite) {
        plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        plain.setDatabaseName(db.Name());
    } else {
        plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        // Connect options take effect only if set before open.
        plain.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
        plain.setUserName(QStringLiteral("root"));
        plain.setDatabaseName(db.Name());
    }
    plain.open();
    return plain;
}

} // namespace bench

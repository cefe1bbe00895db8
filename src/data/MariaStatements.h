#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QSqlDatabase;
class SqlDialect;

// Writing statements run straight on the MariaDB client session that Qt's
// driver opened (same session, same transaction). Qt's driver resets a
// prepared statement on the server before every execution, one more round
// trip per written row; here a statement is prepared once per text and each
// execution is a single round trip.
class MariaStatements
{
public:
    // Takes the session of an open MariaDB connection; Available() is false
    // where the driver does not hand its session out.
    explicit MariaStatements(const QSqlDatabase& db);
    ~MariaStatements();
    MariaStatements(const MariaStatements&) = delete;
    MariaStatements& operator=(const MariaStatements&) = delete;

    bool Available() const;

    struct Outcome
    {
        qint64 rows = 0;
        QVariant insertId; // null when the statement made none
        long error = 0;    // the server's error number, 0 on success
        QString errorText;
    };
    // Prepares the statement once (key: the caller's text; the dialect's
    // rewrite of it is what is prepared), binds the values (as
    // SqlDialect::BindValue gives them) and runs it. A statement the server
    // asks to prepare again is prepared again once.
    Outcome Execute(const QString& sql, const SqlDialect& dialect, const QVariantList& values);
    // Closes every prepared statement (the tables changed, or the session goes).
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

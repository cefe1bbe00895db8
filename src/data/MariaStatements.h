#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QSqlRecord>
#include <QSqlResult>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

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

// The MariaDB session of an open connection was closed by the server (a kill,
// a restart, the idle timeout): its socket, idle between statements, has
// reached its end or holds the server's parting error. Answered without a
// round trip; a session lost on the way (a network drop) is not seen here.
bool MariaSessionClosed(const QSqlDatabase& db);

// A reading statement prepared straight on the MariaDB client session, as a
// result Qt's query runs over (QSqlQuery(result) takes it): the values, their
// types, the record and the errors are those Qt's own driver gives, with one
// round trip per execution (Qt's driver resets the statement on the server
// first). The rows are stored client side, so a query over it seeks freely.
class MariaRead : public QSqlResult
{
public:
    // nullptr where Qt's driver should run text: not a SELECT, a column of a
    // type read here too seldom to decode (BIT, YEAR, geometry...), or a text
    // the server does not prepare (Qt's driver then gives the error).
    static MariaRead* Prepare(const QSqlDatabase& db, const QString& text);
    ~MariaRead() override;

    // Binds the values as Qt's driver binds them, runs the statement and
    // stores its rows; false with lastError() set as Qt's driver sets it. A
    // statement whose columns changed under it fails with the server's "must
    // be prepared again".
    bool Run(const QVariantList& values);
    // After a failed Run: the server described other columns than those
    // prepared (the table changed, or a parameter's type decides a column's).
    bool Unfit() const;

    // The current row's cell i as the client library holds it, for readers
    // that convert each value themselves: no QVariant, and a decimal keeps
    // its exact digits (never made a double). The text stays valid until the
    // next fetch.
    struct Cell
    {
        enum Kind : char { Null, Integer, Time, Text };
        Kind kind = Null;
        long long integer = 0; // Integer
        QDate date;            // Time: a date's or date-time's day (none for a time of day)
        QTime time;            // Time: a time's or date-time's time (none for a date)
        QByteArrayView text;   // Text: the server's text (UTF-8), also of decimals and bytes
    };
    Cell CellAt(int i) const;

protected:
    QVariant data(int i) override;
    bool isNull(int i) override;
    bool reset(const QString& query) override;
    bool fetch(int i) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    QVariant handle() const override;
    void detachFromResultSet() override;

private:
    struct Column;
    struct Impl;
    MariaRead(const QSqlDriver* driver, std::unique_ptr<Impl> impl);
    void Fail(const QString& what, unsigned number, const QString& text);
    std::unique_ptr<Impl> m;
};

#pragma once

#include "TableInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Connection kinds, numbered as the setting "DBType" holds them.
enum class DbKind : int { None = 0, SQLServer = 1, MariaDB = 2, SQLite = 3 };

// Everything that differs between the backends, in one place: SQL written in
// the program is one text for all of them, and passes through here.
//
// Schema scripts name the declarations that cannot be shared by placeholders:
//   {IDENTITY}       the auto-increment primary key column type
//   {CI}             the text collation (case- and trailing-blank-insensitive)
//   {BLOB}           the binary type (MariaDB's plain BLOB holds only 64 KB)
//   {INSERT_IGNORE}  an INSERT that skips rows whose key already exists
//   {IF_NOT_EXISTS}  "IF NOT EXISTS" where only MariaDB accepts it (ADD COLUMN)
// and, where one declaration cannot serve both engines, the line markers
//   {SQLITE}, {MARIADB}  at the start of a line: the rest of the line is kept
//                        on that backend only, and the line dropped elsewhere
//   {!MARIADB}           the rest of the line kept on every backend but MariaDB
//
// The width rule: a text longer than its declared VARCHAR(n)/CHAR(n) width is
// refused on every backend, counted in characters once trailing blanks go
// (MariaDB in strict mode drops surplus trailing blanks and refuses the rest).
// MariaDB does it by itself; on SQLite the expansion gives every such column
// of a CREATE TABLE or ALTER TABLE ... ADD a named CHECK, which the
// connection reports as DataError::ValueTooLong naming the column and width.
class SqlDialect
{
public:
    explicit SqlDialect(DbKind kind = DbKind::SQLite) : m_kind(kind) {}

    DbKind Kind() const { return m_kind; }

    // The statement as this backend runs it: "DELETE t WHERE" gets its FROM and
    // "TOP 100 PERCENT" goes, except on SQL Server, which reads both.
    QString Rewrite(const QString& sql) const;
    // The placeholders, and on SQLite the width checks of every statement.
    QString ExpandSchema(const QString& script) const;
    // The width checks alone, on one CREATE TABLE or ALTER TABLE ... ADD
    // statement; a column that has its check already keeps it. The statement
    // unchanged on the other backends.
    QString AddWidthChecks(const QString& statement) const;
    // The column and width named by a width check's constraint name.
    struct WidthRule
    {
        QString column;
        int width = 0;
    };
    static std::optional<WidthRule> ParseWidthConstraint(QStringView name);

    // The one LIKE rule: "%" stands for any run of characters, "_" for one,
    // every other character for itself (a backslash too, which MariaDB's LIKE
    // would take as its escape). Every LIKE the layer writes is
    // "<field> Like <pattern> ESCAPE '!'", the pattern passed through LikeValue.
    static constexpr QChar LikeEscape = u'!';
    // The pattern as the LIKE is given it: the escape character doubled.
    static QVariant LikeValue(const QVariant& pattern);
    // "<field> Like <pattern> ESCAPE '!'" ("Not Like" when negated); pattern is
    // the SQL text of the value ("?" or a literal of LikeValue).
    static QString LikeText(const QString& field, const QString& pattern, bool negated);

    // The one literal function: a value written into SQL text, quoted and
    // escaped for the backend (quotes doubled; MariaDB runs with
    // NO_BACKSLASH_ESCAPES), numbers locale-independent, dates as ISO literals.
    QString Literal(const QVariant& value) const;
    // Text concatenation: "(a || b)" ("+" on SQL Server). Never a rewrite of "+".
    QString Concat(const QStringList& parts) const;
    static QString Quote(const QString& identifier) { return u'[' + identifier + u']'; }

    // A SELECT statement capped at its first n rows (n above 0), in the
    // backend's form: "SELECT TOP n" on SQL Server, a trailing LIMIT elsewhere.
    QString LimitRows(const QString& select, int n) const;

    // An insert of a row with only default values.
    QString InsertDefaultValues(const QString& table) const;

    // An insert of one row (values bound in the order of keyColumns) that,
    // where a row of that primary key exists, holds that row's write lock for
    // the transaction instead: one statement that creates the row on first
    // use and queues every later caller on it. On MariaDB the duplicate is
    // locked alone (no gap), so callers locking other rows of the table never
    // wait for each other.
    QString InsertOrLock(const QString& table, const QStringList& keyColumns) const;

    // One statement that inserts a row or, when its key exists, sets the other
    // columns: values bound in the order of columns; keys name the key columns
    // among them. ON DUPLICATE KEY UPDATE on MariaDB, ON CONFLICT on SQLite,
    // MERGE on SQL Server.
    QString Upsert(const QString& table, const QStringList& columns, const QStringList& keys) const;

    // A value as it is bound for a column of the given kind: dates as the
    // backend stores them (SQLite: ISO text without "T" or milliseconds),
    // fixed-point values exactly, Booleans as 1/0, Empty as NULL. A
    // "dd/mm/yyyy" text for a date column becomes that date.
    QVariant BindValue(const QVariant& value, ColumnKind target = ColumnKind::Unknown) const;

    static QString IsoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
    static QString IsoDateTime(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

private:
    DbKind m_kind;
};

#pragma once

#include "TableInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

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
class SqlDialect
{
public:
    explicit SqlDialect(DbKind kind = DbKind::SQLite) : m_kind(kind) {}

    DbKind Kind() const { return m_kind; }

    // The statement as this backend runs it: "DELETE t WHERE" gets its FROM and
    // "TOP 100 PERCENT" goes, except on SQL Server, which reads both.
    QString Rewrite(const QString& sql) const;
    QString ExpandSchema(const QString& script) const;

    // The one literal function: a value written into SQL text, quoted and
    // escaped for the backend (quotes doubled; MariaDB runs with
    // NO_BACKSLASH_ESCAPES), numbers locale-independent, dates as ISO literals.
    QString Literal(const QVariant& value) const;
    // Text concatenation: "(a || b)" ("+" on SQL Server). Never a rewrite of "+".
    QString Concat(const QStringList& parts) const;
    static QString Quote(const QString& identifier) { return u'[' + identifier + u']'; }

    // An insert of a row with only default values.
    QString InsertDefaultValues(const QString& table) const;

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

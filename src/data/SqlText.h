#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// Reading SQL text without running it: a tokenizer that knows literals,
// quoted identifiers and comments, and the few rewrites and look-ups the data
// layer makes on statements. Nothing here ever changes a literal.
namespace SqlText {

enum class TokenKind { Space, Comment, String, QuotedIdent, Word, Number, Placeholder, Param, Punct };

struct Token
{
    TokenKind kind;
    qsizetype pos;
    qsizetype len;
};

std::vector<Token> Tokenize(QStringView sql);

// Splits a script into single statements at the semicolons outside literals,
// identifiers and comments (a trigger body's BEGIN ... END stays whole). Empty
// statements and statements of only comments are dropped. With goBatches a
// line holding only the word "GO" ends the statement too (the batch end of
// scripts written for SQL Server, and kept in the administration scripts).
QStringList SplitStatements(const QString& script, bool goBatches = false);

// The table or view a select reads: the first identifier after the top-level
// FROM (the last part of a qualified name, quotes removed). single is true when
// it is the only source (no join, no list of tables, no union).
struct MainTable
{
    QString name;
    bool single = false;
};
MainTable FindMainTable(const QString& sql);

// The table an INSERT, REPLACE or UPDATE writes (the last part of a qualified
// name, quotes removed); empty for any other statement.
QString WrittenTable(const QString& sql);

// The name of the table a CREATE TABLE statement makes (the last part of a
// qualified name, as written); nullopt for any other statement.
std::optional<Token> CreatedTableName(QStringView sql);

// The rewrites every backend but SQL Server needs: "DELETE <table> WHERE" gets
// its FROM, and "TOP 100 PERCENT" is dropped.
QString RewriteForPortableDialect(const QString& sql);

// Replaces every {NAME} outside literals for which expand gives a text.
QString ExpandPlaceholders(const QString& sql, const std::function<std::optional<QString>(QStringView)>& expand);

// The first word of the statement, upper case ("SELECT", "CREATE", ...).
QString FirstWord(const QString& sql);
// CREATE, ALTER, DROP, RENAME or TRUNCATE: statements that change the catalogue.
bool IsDdl(const QString& sql);

// An identifier without its quotes: [x], "x" and `x` give x.
QString Unquote(QStringView ident);

} // namespace SqlText

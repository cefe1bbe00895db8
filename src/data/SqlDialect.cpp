/*
 * Writes SQL text and bound values in the form that one of three backends, SQLite, MariaDB or SQL
 * Server, accepts, with m_kind choosing the branch. Statement builders return text with one "?"
 * per column, so the caller must bind values in the order of the column list it passed. Schema
 * scripts take a longer path: lines meant for other backends are dropped, placeholders are
 * replaced, and on SQLite declared text widths become named CHECK constraints whose names can be
 * parsed back into column and width. Values leave either as literals inside the text or converted
 * for binding.
 */
#include "SqlDialect.h"

#include <QRegularExpression>

#include "DataError.h"
#include "Fixed.h"
#include "SqlText.h"
#include "Variant.h"

#include <QLocale>

#include <cmath>

QString SqlDialect::Rewrite(const QString& sql) const
{
    if (m_kind == DbKind::SQLServer)
        return sql;
    return SqlText::RewriteForPortableDialect(sql);
}

// Each value is bound once, in the order of columns, on every backend. Keys are matched without
// regard to case, and columns outside keys are the ones updated when the row exists. With columns
// K, A and key K, SQLite gets INSERT INTO T (K, A) VALUES (?, ?) ON CONFLICT (K) DO UPDATE SET A =
// excluded.A. The keys list must not be empty, as every branch can build on it.
QString SqlDialect::Upsert(const QString& table, const QStringList& columns, const QStringList& keys) const
{
    QStringList others, marks, sets;
    for (const QString& c : columns) {
        marks << QStringLiteral("?");
        if (!keys.contains(c, Qt::CaseInsensitive))
            others << c;
    }
    // The values go through a one-row source s, so that the match, the update and the insert can
    // each name them without binding them again. HOLDLOCK keeps the key range locked from the
    // match test to the insert; without it two sessions could both find no row and both insert.
    // MERGE has to end with a semicolon.
    if (m_kind == DbKind::SQLServer) {
        QStringList source, on, inserted;
        for (const QString& c : columns) {
            source << QStringLiteral("? AS ") + c;
            inserted << QStringLiteral("s.") + c;
        }
        for (const QString& k : keys)
            on << QStringLiteral("d.") + k + QStringLiteral(" = s.") + k;
        for (const QString& o : others)
            sets << o + QStringLiteral(" = s.") + o;
        QString sql = QStringLiteral("MERGE INTO ") + table + QStringLiteral(" WITH (HOLDLOCK) AS d USING (SELECT ")
            + source.join(QStringLiteral(", ")) + QStringLiteral(") AS s ON ") + on.join(QStringLiteral(" AND "));
        // With key columns only there is nothing to set, and an empty UPDATE SET would not parse:
        // the clause is left out and an existing row stays as it is.
        if (!sets.isEmpty())
            sql += QStringLiteral(" WHEN MATCHED THEN UPDATE SET ") + sets.join(QStringLiteral(", "));
        return sql + QStringLiteral(" WHEN NOT MATCHED THEN INSERT (") + columns.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + inserted.join(QStringLiteral(", ")) + QStringLiteral(");");
    }
    const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    // ON DUPLICATE KEY names no columns: a clash on any unique key of the table leads to the
    // update, not just one on keys.
    if (m_kind == DbKind::MariaDB) {
        for (const QString& o : others)
            sets << o + QStringLiteral(" = VALUES(") + o + u')';
        // A row of key columns only: setting a key to itself keeps the statement valid.
        if (sets.isEmpty())
            sets << keys.first() + QStringLiteral(" = ") + keys.first();
        return insert + QStringLiteral(" ON DUPLICATE KEY UPDATE ") + sets.join(QStringLiteral(", "));
    }
    for (const QString& o : others)
        sets << o + QStringLiteral(" = excluded.") + o;
    if (sets.isEmpty())
        return insert + QStringLiteral(" ON CONFLICT (") + keys.join(QStringLiteral(", ")) + QStringLiteral(") DO NOTHING");
    return insert + QStringLiteral(" ON CONFLICT (") + keys.join(QStringLiteral(", ")) + QStringLiteral(") DO UPDATE SET ")
        + sets.join(QStringLiteral(", "));
}

// A count of zero or less means no limit. "SELECT A FROM T" with 5 becomes "SELECT TOP 5 A FROM T"
// on SQL Server and "SELECT A FROM T LIMIT 5" elsewhere.
QString SqlDialect::LimitRows(const QString& select, int n) const
{
    if (n <= 0)
        return select;
    if (m_kind == DbKind::SQLServer) {
        static const QRegularExpression head(QStringLiteral("^\\s*select\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
        // The match takes in the blanks after SELECT, so TOP lands right before the rest of the
        // text. A statement that does not begin with SELECT comes back without a limit.
        const QRegularExpressionMatch m = head.match(select);
        if (m.hasMatch())
            return select.left(m.capturedEnd()) + QStringLiteral("TOP ") + QString::number(n) + u' ' +
                   select.mid(m.capturedEnd());
        return select;
    }
    // LIMIT goes at the very end, so the statement must already carry its ORDER BY and must not
    // end in a semicolon.
    return select + QStringLiteral(" LIMIT ") + QString::number(n);
}

namespace {

// The lines of one backend: a line led by another backend's marker goes, the
// marker of this one goes and its line stays. "{!MARIADB}" leads a line kept
// everywhere but on MariaDB.
QString KeepBackendLines(const QString& script, DbKind kind)
{
    static const QLatin1StringView Lite("{SQLITE}"), Maria("{MARIADB}"), NotMaria("{!MARIADB}");
    if (!script.contains(Lite) && !script.contains(Maria) && !script.contains(NotMaria))
        return script;
    QStringList kept;
    for (const QString& line : script.split(u'\n')) {
        // A marker counts only as the first text of its line. A marked line that is kept loses its
        // indentation and trailing blanks; unmarked lines keep theirs.
        const QString lead = line.trimmed();
        if (lead.startsWith(Lite)) {
            if (kind == DbKind::SQLite)
                kept << lead.mid(Lite.size());
        } else if (lead.startsWith(Maria)) {
            if (kind == DbKind::MariaDB)
                kept << lead.mid(Maria.size());
        } else if (lead.startsWith(NotMaria)) {
            if (kind != DbKind::MariaDB)
                kept << lead.mid(NotMaria.size());
        } else {
            kept << line;
        }
    }
    return kept.join(u'\n');
}

} // namespace

QString SqlDialect::ExpandSchema(const QString& script) const
{
    const DbKind kind = m_kind;
    // Backend lines are sorted out first, so placeholders inside a kept line are still replaced
    // and those of a dropped line are never looked up.
    const QString expanded = SqlText::ExpandPlaceholders(KeepBackendLines(script, kind), [kind](QStringView name) -> std::optional<QString> {
        const bool lite = kind == DbKind::SQLite;
        const bool maria = kind == DbKind::MariaDB;
        // Every form already includes PRIMARY KEY, so the column must not declare it again. SQLite
        // accepts AUTOINCREMENT only after INTEGER PRIMARY KEY, hence INTEGER and not INT.
        if (name == u"IDENTITY")
            return lite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                        : maria ? QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY")
                                : QStringLiteral("INT IDENTITY(1,1) NOT NULL PRIMARY KEY");
        // TORVIK_CI is not one of SQLite's built-in collations: it must be registered on a
        // connection before that connection compares or sorts such a column.
        if (name == u"CI")
            return lite ? QStringLiteral("COLLATE TORVIK_CI") : QString();
        if (name == u"BLOB")
            return lite ? QStringLiteral("BLOB") : maria ? QStringLiteral("LONGBLOB") : QStringLiteral("VARBINARY(MAX)");
        if (name == u"INSERT_IGNORE")
            return lite ? QStringLiteral("INSERT OR IGNORE") : maria ? QStringLiteral("INSERT IGNORE") : QStringLiteral("INSERT");
        if (name == u"IF_NOT_EXISTS")
            return maria ? QStringLiteral("IF NOT EXISTS") : QString();
        return std::nullopt;
    });
    if (kind != DbKind::SQLite || !expanded.contains(QLatin1StringView("TABLE"), Qt::CaseInsensitive))
        return expanded;
    QStringList statements = SqlText::SplitStatements(expanded);
    for (QString& statement : statements)
        statement = AddWidthChecks(statement);
    return statements.join(QStringLiteral(";\n"));
}

namespace {

const QString WidthPrefix = QStringLiteral("WIDTH_");

} // namespace

// SQLite does not enforce the length in VARCHAR(n), so each such column gets a CHECK of its own.
// NAME VARCHAR(30) gains a constraint named WIDTH_30_NAME requiring length(rtrim(NAME, ' ')) <=
// 30: trailing blanks do not count, and a Null passes, since a CHECK fails only when it is false.
// Statements other than CREATE TABLE with a column list and ALTER TABLE ... ADD come back
// unchanged.
QString SqlDialect::AddWidthChecks(const QString& sql) const
{
    if (m_kind != DbKind::SQLite)
        return sql;
    using SqlText::Token;
    using SqlText::TokenKind;
    const std::vector<Token> tokens = SqlText::Tokenize(sql);
    // Pointers into tokens, which therefore must not change from here on. Leaving out blanks and
    // comments lets the checks below look at neighbours by index alone.
    std::vector<const Token*> sig;
    for (const Token& t : tokens)
        if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment)
            sig.push_back(&t);
    auto text = [&](size_t k) { return QStringView(sql).mid(sig[k]->pos, sig[k]->len); };
    auto word = [&](size_t k, const char* w) {
        // The bound is tested before text(k), which has no check of its own, so looking past the
        // last token is simply false.
        return k < sig.size() && sig[k]->kind == TokenKind::Word && text(k).compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0;
    };
    auto punct = [&](size_t k, char16_t c) { return k < sig.size() && sig[k]->kind == TokenKind::Punct && text(k) == QChar(c); };
    // Returns the index after a name that may be qualified: for main.T it steps over main, then
    // over the dot and T together.
    auto skipName = [&](size_t k) {
        ++k;
        while (punct(k, u'.'))
            k += 2;
        return k;
    };

    // The column definitions, as ranges [first, end) of significant tokens.
    std::vector<std::pair<size_t, size_t>> elements;
    if (word(0, "CREATE")) {
        size_t k = 1;
        if (word(k, "TEMP") || word(k, "TEMPORARY"))
            ++k;
        if (!word(k, "TABLE"))
            return sql;
        ++k;
        if (word(k, "IF") && word(k + 1, "NOT") && word(k + 2, "EXISTS"))
            k += 3;
        k = skipName(k);
        if (!punct(k, u'('))
            return sql; // CREATE TABLE ... AS SELECT: no declared widths
        // The opening parenthesis of the list brings depth to 1, and only commas at that depth
        // part two elements. In (A DECIMAL(10,2), B INT) the comma between 10 and 2 is at depth 2
        // and does not split A's definition.
        int depth = 0;
        size_t start = k + 1;
        for (size_t i = k; i < sig.size(); ++i) {
            if (punct(i, u'(')) {
                ++depth;
            } else if (punct(i, u')')) {
                if (--depth == 0) {
                    // The last element has no comma after it, so the closing parenthesis ends it;
                    // table options that follow are not looked at.
                    elements.emplace_back(start, i);
                    break;
                }
            } else if (depth == 1 && punct(i, u',')) {
                elements.emplace_back(start, i);
                start = i + 1;
            }
        }
    } else if (word(0, "ALTER") && word(1, "TABLE")) {
        size_t k = skipName(2);
        if (!word(k, "ADD"))
            return sql;
        ++k;
        if (word(k, "COLUMN"))
            ++k;
        elements.emplace_back(k, sig.size());
    } else {
        return sql;
    }

    struct Insert { qsizetype pos; QString text; };
    std::vector<Insert> inserts;
    for (const auto& [first, end] : elements) {
        // The shortest definition with a width has five tokens, as in NAME VARCHAR ( 30 ). Table
        // constraints stand in the same list as columns and are told apart by their first word.
        if (end < first + 5 || word(first, "CONSTRAINT") || word(first, "PRIMARY") || word(first, "UNIQUE")
            || word(first, "CHECK") || word(first, "FOREIGN"))
            continue;
        size_t t = first + 1;
        if (!(word(t, "VARCHAR") || word(t, "CHAR") || word(t, "NVARCHAR") || word(t, "NCHAR") || word(t, "CHARACTER")))
            continue;
        ++t;
        if (word(t, "VARYING"))
            ++t;
        // The parentheses must hold one number and nothing else, so a form such as VARCHAR(MAX)
        // gets no check.
        if (!punct(t, u'(') || t + 2 >= end || sig[t + 1]->kind != TokenKind::Number || !punct(t + 2, u')'))
            continue;
        bool ok = false;
        const int width = text(t + 1).toInt(&ok);
        if (!ok || width <= 0)
            continue;
        // A column that already carries a WIDTH_ constraint is left alone, so running a statement
        // through here twice does not add a second check.
        bool hasCheck = false;
        for (size_t i = t + 3; i + 1 < end && !hasCheck; ++i)
            hasCheck = word(i, "CONSTRAINT") && SqlText::Unquote(text(i + 1)).startsWith(WidthPrefix, Qt::CaseInsensitive);
        if (hasCheck)
            continue;
        const QString column = SqlText::Unquote(text(first));
        const QString quoted = Quote(column);
        // The place is right after the element's last significant token: behind NOT NULL or
        // DEFAULT, but ahead of a trailing line comment, which would otherwise swallow the
        // constraint.
        inserts.push_back({sig[end - 1]->pos + sig[end - 1]->len,
                           QStringLiteral(" CONSTRAINT %1 CHECK (length(rtrim(%2, ' ')) <= %3)")
                               .arg(Quote(WidthPrefix + QString::number(width) + u'_' + column), quoted)
                               .arg(width)});
    }
    // Inserted from the last to the first, because every position refers to the original text and
    // an earlier insertion would shift those after it.
    QString out = sql;
    for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
        out.insert(it->pos, it->text);
    return out;
}

// Reads back the names AddWidthChecks gives. The first underscore after the prefix ends the width,
// so the column may contain more of them: WIDTH_30_FIRST_NAME gives FIRST_NAME and 30. A name with
// no width, no column or a width that is not a positive number gives nullopt.
std::optional<SqlDialect::WidthRule> SqlDialect::ParseWidthConstraint(QStringView name)
{
    if (!name.startsWith(WidthPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = name.mid(WidthPrefix.size());
    const qsizetype sep = rest.indexOf(u'_');
    if (sep <= 0 || sep + 1 >= rest.size())
        return std::nullopt;
    bool ok = false;
    const int width = rest.left(sep).toInt(&ok);
    if (!ok || width <= 0)
        return std::nullopt;
    return WidthRule{rest.mid(sep + 1).toString(), width};
}

// Doubles the escape character so that it matches itself under the ESCAPE clause LikeText writes,
// while % and _ still work as wildcards. A pattern used with LikeText has to pass through here
// once; a second pass would double it again.
QVariant SqlDialect::LikeValue(const QVariant& pattern)
{
    if (pattern.typeId() != QMetaType::QString)
        return pattern;
    QString p = pattern.toString();
    return p.replace(LikeEscape, QString(2, LikeEscape));
}

// Both field and pattern are SQL text and go in as they are, so pattern is a placeholder or a
// finished literal.
QString SqlDialect::LikeText(const QString& field, const QString& pattern, bool negated)
{
    return field + (negated ? QStringLiteral(" Not Like ") : QStringLiteral(" Like ")) + pattern + QStringLiteral(" ESCAPE '")
        + LikeEscape + u'\'';
}

QString SqlDialect::Literal(const QVariant& value) const
{
    if (!HasValue(value))
        return QStringLiteral("NULL");
    // Fixed-scale values are written unquoted from their own text, ahead of the switch, and so do
    // not take the floating-point branch.
    const int scale = FixedScale(value);
    if (scale > 0)
        return value.toString();
    const bool mssql = m_kind == DbKind::SQLServer;
    switch (value.typeId()) {
    case QMetaType::QString: {
        QString s = value.toString();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    case QMetaType::QChar:
        return Literal(QString(value.toChar()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Infinity and NaN have no SQL literal, so they are refused here.
        if (!std::isfinite(d))
            DataError::Throw(DataError::TypeMismatch, QStringLiteral("clsDB"), QStringLiteral("Numero non valido"));
        // The shortest digits that read back as the same double: 0.1 is written 0.1, without a
        // tail of rounding digits.
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        // SQL Server reads yyyyMMdd the same way under every language and date-order setting,
        // which is not so for the dashed form with its datetime type.
        return u'\'' + value.toDate().toString(mssql ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd")) + u'\'';
    case QMetaType::QDateTime:
        return u'\''
            + value.toDateTime().toString(mssql ? QStringLiteral("yyyyMMdd hh:mm:ss") : QStringLiteral("yyyy-MM-dd hh:mm:ss"))
            + u'\'';
    case QMetaType::QTime:
        return u'\'' + value.toTime().toString(QStringLiteral("hh:mm:ss")) + u'\'';
    case QMetaType::QByteArray: {
        const QString hex = QString::fromLatin1(value.toByteArray().toHex());
        return mssql ? QStringLiteral("0x") + hex : QStringLiteral("X'") + hex + u'\'';
    }
    default:
        break;
    }
    DataError::Throw(DataError::TypeMismatch, QStringLiteral("clsDB"),
                     QStringLiteral("Tipo di valore non scrivibile in SQL: %1").arg(QString::fromLatin1(value.typeName())));
}

QString SqlDialect::Concat(const QStringList& parts) const
{
    // A single part needs no operator and no parentheses; several are wrapped so that the result
    // stays one operand in a larger expression. MariaDB reads || as concatenation only when its
    // SQL mode includes PIPES_AS_CONCAT, and otherwise as a logical OR.
    if (parts.size() == 1)
        return parts.front();
    return u'(' + parts.join(m_kind == DbKind::SQLServer ? QStringLiteral(" + ") : QStringLiteral(" || ")) + u')';
}

QString SqlDialect::InsertDefaultValues(const QString& table) const
{
    if (m_kind == DbKind::MariaDB)
        return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table);
    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
}

// Leaves the row of this key in place whether or not it existed, with one value bound per key
// column, in order. It must run inside a transaction, since the lock lasts only until that ends,
// and keyColumns must not be empty.
QString SqlDialect::InsertOrLock(const QString& table, const QStringList& keyColumns) const
{
    const QString columns = keyColumns.join(QStringLiteral(", "));
    QStringList marks, same;
    for (const QString& c : keyColumns) {
        marks << QStringLiteral("?");
        same << QStringLiteral("%1 = %1").arg(c);
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks.join(QStringLiteral(", ")));
    switch (m_kind) {
    case DbKind::MariaDB:
        // The duplicate's exclusive lock is taken before the (empty) update.
        return insert + QStringLiteral(" ON DUPLICATE KEY UPDATE ") + same.front();
    case DbKind::SQLServer: {
        // A matched row has its first key column set to itself, which changes nothing but takes
        // the exclusive lock. Joining with ", v." prefixes every column after the first: K1, K2
        // becomes v.K1, v.K2.
        QStringList given, on;
        for (const QString& c : keyColumns) {
            given << QStringLiteral("? AS %1").arg(c);
            on << QStringLiteral("t.%1 = v.%1").arg(c);
        }
        return QStringLiteral("MERGE %1 WITH (HOLDLOCK) AS t USING (SELECT %2) AS v ON %3 "
                              "WHEN MATCHED THEN UPDATE SET t.%4 = v.%4 WHEN NOT MATCHED THEN INSERT (%5) VALUES (v.%6);")
            .arg(table, given.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")), keyColumns.front(), columns,
                 keyColumns.join(QStringLiteral(", v.")));
    }
    default:
        // SQLite's immediate transaction already holds the whole file.
        return insert + QStringLiteral(" ON CONFLICT DO NOTHING");
    }
}

QVariant SqlDialect::BindValue(const QVariant& value, ColumnKind target) const
{
    // A Null is bound as a null string whatever the column's kind.
    if (!HasValue(value))
        return QVariant(QMetaType::fromType<QString>());
    const bool lite = m_kind == DbKind::SQLite;
    const int scale = FixedScale(value);
    // MariaDB and SQL Server receive the decimal text, so no digit passes through binary floating
    // point; SQLite is given a double.
    if (scale > 0)
        return lite ? QVariant(value.toDouble()) : QVariant(value.toString());
    QVariant v = value;
    // Text meant for a date column is turned into a date first. Text that does not parse is bound
    // unchanged, leaving the database to judge it.
    if (IsDateKind(target) && v.typeId() == QMetaType::QString) {
        const auto parsed = ParseDateText(v.toString());
        if (!parsed)
            return v;
        // Formatted straight from its parts: a local QDateTime is costly to make.
        if (lite)
            return target == ColumnKind::Date
                       ? QVariant(IsoDate(parsed->date))
                       : QVariant(IsoDate(parsed->date) + u' ' + parsed->time.toString(QStringLiteral("hh:mm:ss")));
        v = parsed->hasTime ? QVariant(parsed->Value()) : QVariant(parsed->date);
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    // The column decides the shape, not the value: a date bound to a DateTime column gets
    // midnight, and a date with time bound to a Date column loses its time. SQLite has no date
    // type and compares these as text, so one column must hold one format throughout.
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!lite)
            return target == ColumnKind::DateTime ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(d);
        return target == ColumnKind::DateTime ? QVariant(IsoDateTime(QDateTime(d, QTime(0, 0)))) : QVariant(IsoDate(d));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = DbDateTime(v.toDateTime());
        if (!lite)
            return target == ColumnKind::Date ? QVariant(dt.date()) : QVariant(dt);
        return target == ColumnKind::Date ? QVariant(IsoDate(dt.date())) : QVariant(IsoDateTime(dt));
    }
    case QMetaType::Nullptr:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return v;
    }
}

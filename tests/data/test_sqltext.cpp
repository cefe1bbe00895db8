/*
 * Feeds fixed SQL texts, values, dates and string pairs to the SQL text helpers, the per-backend
 * dialect, the date converter and the SQLite collation, and compares the exact results. No
 * database is opened, so the tests share no state and can run in any order. Except for the
 * placeholder test, each walks a local table of cases whose rows pair an input with its expected
 * result. The loops use EXPECT and print the failing input, so one bad row doesn't hide the next;
 * ASSERT stands where an optional is about to be dereferenced.
 */
#include "SqlDialect.h"
#include "SqliteCollation.h"
#include "SqlText.h"
#include "Fixed.h"
#include "Variant.h"

#include <QDate>
#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>

using namespace SqlText;

TEST(SqlText, SplitsOnlyAtSemicolonsOutsideLiteralsAndComments)
{
    // Semicolons inside quotes, brackets, comments and a trigger body don't split. In the trigger
    // row the first END closes the CASE, so the body runs on through DELETE FROM B; up to the
    // second END, and only the semicolon after that one separates SELECT 2. A comment in front of
    // a statement stays with it, while pieces holding only blanks or comments are dropped, down to
    // an empty list in the last row.
    struct Case { QString script; QStringList statements; } cases[] = {
        {QStringLiteral("CREATE TABLE A (X INT); INSERT INTO A VALUES (1);"),
         {QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("INSERT INTO A VALUES (1)")}},
        {QStringLiteral("INSERT INTO A VALUES ('a;b'); SELECT [x;y] FROM A"),
         {QStringLiteral("INSERT INTO A VALUES ('a;b')"), QStringLiteral("SELECT [x;y] FROM A")}},
        {QStringLiteral("-- a comment; still comment\nSELECT 1; /* block; */ ;  ;"),
         {QStringLiteral("-- a comment; still comment\nSELECT 1")}},
        {QStringLiteral("SELECT 'it''s; here'"), {QStringLiteral("SELECT 'it''s; here'")}},
        {QStringLiteral("CREATE TRIGGER T AFTER INSERT ON A BEGIN UPDATE A SET X = CASE WHEN X > 0 THEN 1 ELSE 0 END; "
                        "DELETE FROM B; END; SELECT 2"),
         {QStringLiteral("CREATE TRIGGER T AFTER INSERT ON A BEGIN UPDATE A SET X = CASE WHEN X > 0 THEN 1 ELSE 0 END; "
                         "DELETE FROM B; END"),
          QStringLiteral("SELECT 2")}},
        {QStringLiteral("  \n-- only a comment\n"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitStatements(c.script), c.statements) << c.script.toStdString();
}

TEST(SqlText, PortableRewritesLeaveLiteralsAlone)
{
    // The third row already has its FROM and must come back unchanged, so the rewrite can't add a
    // second one. The last two rows hold the same patterns inside quotes.
    struct Case { const char* in; const char* out; } cases[] = {
        {"delete DFIN1 where docid = 5", "delete FROM DFIN1 where docid = 5"},
        {"DELETE [DFIN5] WHERE RDDOC = 1", "DELETE FROM [DFIN5] WHERE RDDOC = 1"},
        {"DELETE FROM DFIN1 WHERE DOCID = 5", "DELETE FROM DFIN1 WHERE DOCID = 5"},
        {"SELECT TOP 100 PERCENT * FROM STOCK ORDER BY MATID", "SELECT * FROM STOCK ORDER BY MATID"},
        {"SELECT 'delete x where' FROM T", "SELECT 'delete x where' FROM T"},
        {"SELECT 'TOP 100 PERCENT' FROM T", "SELECT 'TOP 100 PERCENT' FROM T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewriteForPortableDialect(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // SQL Server accepts DELETE without FROM, so its dialect passes the text through as written.
    EXPECT_EQ(SqlDialect(DbKind::SQLServer).Rewrite(QStringLiteral("delete T where X = 1")),
              QStringLiteral("delete T where X = 1"));
}

TEST(SqlText, FindsTheTableASelectReads)
{
    // The name is the first table of the outer FROM, without schema or brackets. A join, a comma
    // list or a UNION clears single but still gives that first name. Tables inside parentheses
    // don't count: in the fifth row T2 and T3 sit in subqueries, so T1 is still single.
    struct Case { const char* sql; const char* table; bool single; } cases[] = {
        {"Select * From DODV1 Where DOCID = ?", "DODV1", true},
        {"select [A], [B] from [dbo].[MMAT1] order by A", "MMAT1", true},
        {"SELECT a.X FROM DODV1 a INNER JOIN DODV2 b ON a.DOCID = b.DOCID", "DODV1", false},
        {"SELECT * FROM T1, T2", "T1", false},
        {"SELECT (SELECT MAX(X) FROM T2) AS M FROM T1 WHERE Y IN (SELECT Y FROM T3)", "T1", true},
        {"SELECT X FROM T1 UNION SELECT X FROM T2", "T1", false},
        {"SELECT 1", "", false},
    };
    for (const auto& c : cases) {
        const MainTable m = FindMainTable(QString::fromLatin1(c.sql));
        EXPECT_EQ(m.name, QString::fromLatin1(c.table)) << c.sql;
        // With no table found only the empty name is checked; the false in the SELECT 1 row is
        // never compared.
        if (*c.table) {
            EXPECT_EQ(m.single, c.single) << c.sql;
        }
    }
}

TEST(SqlDialect, PlaceholdersExpandPerBackend)
{
    // The last {CI} sits in quotes within a trailing comment and must survive both expansions.
    const QString script = QStringLiteral("CREATE TABLE T (ID {IDENTITY}, C VARCHAR(5) {CI}, P {BLOB}) -- '{CI}'");
    // SQLite also gets a width check here, placed after the collation that {CI} became. ID and P
    // declare no text width and get none.
    EXPECT_EQ(SqlDialect(DbKind::SQLite).ExpandSchema(script),
              QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, C VARCHAR(5) COLLATE TORVIK_CI "
                             "CONSTRAINT [WIDTH_5_C] CHECK (length(rtrim([C], ' ')) <= 5), P BLOB) -- '{CI}'"));
    // {CI} expands to nothing for MariaDB, which leaves the blank before the comma in the expected
    // text.
    EXPECT_EQ(SqlDialect(DbKind::MariaDB).ExpandSchema(script),
              QStringLiteral("CREATE TABLE T (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, C VARCHAR(5) , P LONGBLOB) -- '{CI}'"));
    EXPECT_EQ(SqlDialect(DbKind::MariaDB).ExpandSchema(QStringLiteral("SELECT '{CI}'")), QStringLiteral("SELECT '{CI}'"));
}

// SQLite gets a named check for every declared text width; the name carries
// the column and width the refusal reports.
TEST(SqlDialect, WidthChecksOnEveryDeclaredTextWidth)
{
    const SqlDialect lite(DbKind::SQLite);
    // The first arg fills both %1 with the width, the second both %2 with the column, so arg(10)
    // then arg("B c") names the check WIDTH_10_B c. Because of the rtrim, trailing blanks don't
    // count towards the width: 'ab  ' still fits CHAR(2).
    const QString check = QStringLiteral("CONSTRAINT [WIDTH_%1_%2] CHECK (length(rtrim([%2], ' ')) <= %1)");
    struct Case { const char* sql; QString expected; } cases[] = {
        {"CREATE TABLE IF NOT EXISTS T (A CHAR(2) NOT NULL, [B c] VARCHAR (10), D CHARACTER VARYING(3), E TEXT, N DECIMAL(19,4))",
         QStringLiteral("CREATE TABLE IF NOT EXISTS T (A CHAR(2) NOT NULL %1, [B c] VARCHAR (10) %2, D CHARACTER VARYING(3) %3, "
                        "E TEXT, N DECIMAL(19,4))")
             .arg(check.arg(2).arg(QStringLiteral("A")), check.arg(10).arg(QStringLiteral("B c")), check.arg(3).arg(QStringLiteral("D")))},
        // A comment after a column stays after the check; table constraints are no columns.
        {"CREATE TABLE T (K VARCHAR(4) -- the key\n, CONSTRAINT UQ UNIQUE (K), PRIMARY KEY (K))",
         QStringLiteral("CREATE TABLE T (K VARCHAR(4) %1 -- the key\n, CONSTRAINT UQ UNIQUE (K), PRIMARY KEY (K))")
             .arg(check.arg(4).arg(QStringLiteral("K")))},
        {"ALTER TABLE T ADD COLUMN X VARCHAR(8) COLLATE TORVIK_CI",
         QStringLiteral("ALTER TABLE T ADD COLUMN X VARCHAR(8) COLLATE TORVIK_CI %1").arg(check.arg(8).arg(QStringLiteral("X")))},
        {"ALTER TABLE T ADD Y CHAR(1)", QStringLiteral("ALTER TABLE T ADD Y CHAR(1) %1").arg(check.arg(1).arg(QStringLiteral("Y")))},
        {"CREATE TABLE T2 AS SELECT * FROM T", QStringLiteral("CREATE TABLE T2 AS SELECT * FROM T")},
        {"CREATE VIEW V AS SELECT CAST(A AS VARCHAR(3)) FROM T", QStringLiteral("CREATE VIEW V AS SELECT CAST(A AS VARCHAR(3)) FROM T")},
        {"INSERT INTO T (A) VALUES ('VARCHAR(3)')", QStringLiteral("INSERT INTO T (A) VALUES ('VARCHAR(3)')")},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        const QString once = lite.AddWidthChecks(sql);
        EXPECT_EQ(once, c.expected) << c.sql;
        // A second pass must find the checks already there and add nothing.
        EXPECT_EQ(lite.AddWidthChecks(once), once) << "twice: " << c.sql;
        EXPECT_EQ(SqlDialect(DbKind::MariaDB).AddWidthChecks(sql), sql);
    }
    // The width ends at the first underscore after the digits and the rest is the column, so a
    // column name may contain underscores itself: 10 and B_C here.
    const auto rule = SqlDialect::ParseWidthConstraint(u"WIDTH_10_B_C");
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->column, QStringLiteral("B_C"));
    EXPECT_EQ(rule->width, 10);
    EXPECT_FALSE(SqlDialect::ParseWidthConstraint(u"CK_OTHER"));
    EXPECT_FALSE(SqlDialect::ParseWidthConstraint(u"WIDTH_X_A"));

    // The name comes back without its quoting or database prefix, and a statement that writes
    // nothing gives an empty one.
    struct Named { const char* sql; const char* table; } written[] = {
        {"INSERT INTO BUSR1 (UNAME) VALUES (?)", "BUSR1"},
        {"insert ignore into `db`.`BAUTH` values (1)", "BAUTH"},
        {"INSERT OR REPLACE INTO [T] VALUES (1)", "T"},
        {"UPDATE BSOC2 SET VALS = ?", "BSOC2"},
        {"SELECT * FROM T", ""},
    };
    for (const auto& w : written)
        EXPECT_EQ(SqlText::WrittenTable(QString::fromLatin1(w.sql)), QString::fromLatin1(w.table)) << w.sql;
    const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS main.\"T\" (A INTEGER)");
    const auto name = SqlText::CreatedTableName(create);
    ASSERT_TRUE(name);
    // The result is a position and length into the text passed in, covering the name with its
    // quotes but not the main. prefix.
    EXPECT_EQ(create.mid(name->pos, name->len), QStringLiteral("\"T\""));
    EXPECT_FALSE(SqlText::CreatedTableName(u"CREATE INDEX I ON T (A)"));
}

// Outside text must never change what a statement does; numbers must not pick
// up the Italian decimal comma the program runs with.
TEST(SqlDialect, LiteralsAreQuotedAndLocaleIndependent)
{
    RegisterFixedTypes();
    const SqlDialect d(DbKind::MariaDB);
    // Currency keeps four decimals, so -0.5 is written -0.5000. Null() and an invalid QVariant
    // both become a bare NULL, without quotes.
    struct Case { QVariant v; const char* text; } cases[] = {
        {QStringLiteral("O'Brien"), "'O''Brien'"},
        {QStringLiteral("a\\' OR 1=1 --"), "'a\\'' OR 1=1 --'"},
        {1234.5, "1234.5"},
        {QVariant::fromValue(Currency::Parse(u"-0.5").value()), "-0.5000"},
        {42, "42"},
        {true, "1"},
        {false, "0"},
        {QDate(2024, 1, 31), "'2024-01-31'"},
        {QDateTime(QDate(2024, 1, 31), QTime(14, 30, 5)), "'2024-01-31 14:30:05'"},
        {Null(), "NULL"},
        {QVariant(), "NULL"},
        {QByteArray("\x01\xff", 2), "X'01ff'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.Literal(c.v), QString::fromLatin1(c.text)) << c.text;
    // SQL Server reads the form without dashes the same way under every session date format.
    EXPECT_EQ(SqlDialect(DbKind::SQLServer).Literal(QDate(2024, 1, 31)), QStringLiteral("'20240131'"));
    EXPECT_EQ(d.Concat({QStringLiteral("FNAME"), QStringLiteral("' '"), QStringLiteral("SNAME")}),
              QStringLiteral("(FNAME || ' ' || SNAME)"));
    EXPECT_EQ(SqlDialect(DbKind::SQLServer).Concat({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("(A + B)"));
}

TEST(DateText, TheOneConverterReadsItalianAndIsoTexts)
{
    // Slashed dates are day first, so 1/2/2024 is 1 February. The time flag tells a date typed
    // alone from one with a time, which the value can't do, since a bare date reads as midnight.
    struct Case { const char* text; QDateTime value; bool time; } cases[] = {
        {"31/01/2024", QDateTime(QDate(2024, 1, 31), QTime(0, 0)), false},
        {"1/2/2024", QDateTime(QDate(2024, 2, 1), QTime(0, 0)), false},
        {"03/02/2026 14:30", QDateTime(QDate(2026, 2, 3), QTime(14, 30)), true},
        {"03/02/2026 14:30:00", QDateTime(QDate(2026, 2, 3), QTime(14, 30)), true},
        {"2024-01-31", QDateTime(QDate(2024, 1, 31), QTime(0, 0)), false},
        {"2024-01-31 10:11:12", QDateTime(QDate(2024, 1, 31), QTime(10, 11, 12)), true},
        {"2024-01-31T10:11:12.000", QDateTime(QDate(2024, 1, 31), QTime(10, 11, 12)), true},
    };
    for (const auto& c : cases) {
        const auto d = ParseDateText(QString::fromLatin1(c.text));
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->Value(), c.value) << c.text;
        EXPECT_EQ(d->hasTime, c.time) << c.text;
    }
    // A day missing from the calendar, the wrong separator for the order and a two-digit year are
    // all refused. An impossible hour refuses the whole text instead of leaving just the date.
    for (const char* bad : {"31/02/2024", "2024/01/31", "31-01-2024", "ANNULLATO", "12/2024", "31/01/24", "31/01/2024 25:00"})
        EXPECT_FALSE(ParseDateText(QString::fromLatin1(bad)).has_value()) << bad;
}

// The collation keys and sorts SQLite's text columns: it must agree with
// MariaDB's general_ci (case and trailing blanks ignored) and be a total order.
TEST(SqliteCollation, FoldsCaseIgnoresTrailingBlanksAndOrders)
{
    auto cmp = [](const char* a, const char* b) {
        // Lengths are in bytes, as SQLite hands them to a collation, so an accented letter in
        // UTF-8 counts as two.
        return SqliteCollation::Compare(int(strlen(a)), a, int(strlen(b)), b);
    };
    // Only trailing blanks are ignored: " a" sorts before "a". The Kelvin sign folds to k, and its
    // literal is split so that the 1 isn't read as part of the hex escape. ß isn't expanded to ss;
    // it is compared with a single S and sorts after it, hence 1.
    struct Case { const char* a; const char* b; int order; } cases[] = {
        {"SERV  ", "serv", 0}, {"admin", "ADMIN", 0}, {"IT ", "IT", 0}, {"A ", "a", 0},
        {"città", "CITTÀ", 0}, {"ab", "abc", -1}, {"abc", "ABD", -1}, {"b", "A", 1},
        {"ab", "abé", -1}, {" a", "a", -1}, {"", "  ", 0}, {"\xE2\x84\xAA" "1", "k1 ", 0}, {"Straße", "STRASSE", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cmp(c.a, c.b), c.order) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, and the results must be exactly -1, 0 or 1.
        EXPECT_EQ(cmp(c.b, c.a), -c.order) << c.b << " / " << c.a;
        // The fold key is equal exactly when the collation calls the texts equal.
        EXPECT_EQ(SqliteCollation::Fold(int(strlen(c.a)), c.a) == SqliteCollation::Fold(int(strlen(c.b)), c.b),
                  c.order == 0)
            << c.a << " / " << c.b;
    }
}

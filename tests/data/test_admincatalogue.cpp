/*
 * Checks how administration scripts are split, run and reported, and what the database tells about
 * its own tables, views and captions. The splitting test works on plain strings; the others use a
 * fixture that builds a small table, a view on it and the caption table before each test, and run
 * once per backend. Where the backends differ, IsSQLite() picks the expected result. The tests
 * share no data, since the objects are set up anew each time.
 */
#include "DataError.h"
#include "SqlText.h"
#include "TestDatabase.h"
#include "TorvikError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

namespace {

// GO is matched in either case and with either line ending, and is not part of the statement. A GO
// straight after a semicolon adds no empty statement.
TEST(AdminScriptSplit, GoLinesEndStatementsOutsideLiteralsAndComments)
{
    struct Case
    {
        const char* script;
        QStringList statements;
    };
    const Case cases[] = {
        {"CREATE TABLE A (X INT)\r\nGO\r\nINSERT INTO A VALUES (1)\r\ngo\r\n",
         {"CREATE TABLE A (X INT)", "INSERT INTO A VALUES (1)"}},
        {"INSERT INTO A VALUES (1);\nGO\n", {"INSERT INTO A VALUES (1)"}},
        {"INSERT INTO T VALUES ('a;\nGO\nb')", {"INSERT INTO T VALUES ('a;\nGO\nb')"}},
        {"/* x;\nGO\n */ SELECT 1", {"/* x;\nGO\n */ SELECT 1"}},
        {"SELECT 1 -- ; GO\nGO", {"SELECT 1 -- ; GO"}},
        {"SELECT GO FROM T", {"SELECT GO FROM T"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlText::SplitStatements(QString::fromUtf8(c.script), true), c.statements) << c.script;
    // Without the flag a GO line is text like any other.
    EXPECT_EQ(SqlText::SplitStatements(QStringLiteral("SELECT 1\nGO")).size(), 1);
}

class AdminCatalogue : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        // The base class goes first because DB() is used right after it.
        BothBackends::SetUp();
        // ExpandSchema replaces the markers in braces with the backend's own wording. TWICE is
        // computed from ID and is there to test generated columns.
        DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
            "CREATE TABLE TKND (ID {IDENTITY}, QTY DECIMAL(19,4), TX VARCHAR(20) {CI}, "
            "TWICE INTEGER GENERATED ALWAYS AS (ID * 2) VIRTUAL);"
            "CREATE UNIQUE INDEX UX_TKND_TX ON TKND (TX);"
            "CREATE VIEW LTKND AS SELECT ID, TX FROM TKND")));
        // Creates BCAPT, the table that SetCaption writes to.
        DB().ExecScript(DB().CaptionTableScript());
    }
    int Count(const QString& table) { return DB().GetFieldVal(table, QStringLiteral("COUNT(*)")).toInt(); }
};

TEST_P(AdminCatalogue, ListsObjectsWithTheirTypeCodes)
{
    QStringList seen;
    // SQLite adds sqlite_sequence by itself for tables with AUTOINCREMENT, so it is left out of
    // the comparison.
    for (const clsDB::CatalogueObject& o : DB().CatalogueObjects())
        if (o.name.compare(QLatin1StringView("sqlite_sequence"), Qt::CaseInsensitive) != 0)
            seen << o.name.toUpper() + u'=' + o.type;
    // Both lists are sorted because the order in which objects are listed is not under test. The
    // type codes are two characters wide, hence the blank in "U ".
    seen.sort();
    QStringList expected = {"BCAPT=S ", "LTKND=V ", "TKND=U "};
    if (IsSQLite())
        expected << "SQLITE_AUTOINDEX_BCAPT_1=IX" << "UX_TKND_TX=IX";
    expected.sort();
    EXPECT_EQ(seen, expected);
}

TEST_P(AdminCatalogue, CreationTextRunsBackAndFlagsGeneratedColumns)
{
    DB().Exec(QStringLiteral("INSERT INTO TKND (QTY, TX) VALUES (1.5, 'a')"));
    DB().Exec(QStringLiteral("INSERT INTO TKND (QTY, TX) VALUES (NULL, 'b')"));
    // Leaves one row with ID 1 and a counter at 2. A counter rebuilt from the remaining rows would
    // go on with 2, the right one with 3.
    DB().Exec(QStringLiteral("DELETE FROM TKND WHERE TX = 'b'"));
    const QStringList table = DB().CreationText(QStringLiteral("TKND"));
    const QStringList view = DB().CreationText(QStringLiteral("LTKND"));
    ASSERT_FALSE(table.isEmpty());
    ASSERT_EQ(view.size(), 1);
    EXPECT_TRUE(DB().CreationText(QStringLiteral("MISSING")).isEmpty());

    QStringList generated;
    // A star marks a generated column and a hash an automatic number, so one list checks names,
    // order and both flags.
    for (const ColumnInfo& c : DB().ScriptColumns(QStringLiteral("TKND")))
        generated << c.name + (c.generated ? QStringLiteral("*") : QString()) + (c.autoIncrement ? QStringLiteral("#") : QString());
    EXPECT_EQ(generated, QStringList({"ID#", "QTY", "TX", "TWICE*"}));

    // Dropped and created again from its own text: the unique key guards and the counter goes on.
    DB().ExecScript(QStringLiteral("DROP VIEW LTKND; DROP TABLE TKND"));
    // The table comes before the view, which selects from it.
    DB().ExecScript(table.join(QStringLiteral(";\n")) + QStringLiteral(";\n") + view.join(u'\n'),
                    clsDB::ScriptRun::Administration);
    DB().Exec(QStringLiteral("INSERT INTO TKND (QTY, TX) VALUES (2.25, 'c')"));
    // ID 3 shows that the creation text carries the counter over, although the rows themselves do
    // not come back.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TKND"), QStringLiteral("ID"), QStringLiteral("TX = 'c'")).toInt(), 3);
    EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("INSERT INTO TKND (TX) VALUES ('c')")); }),
              DataError::DuplicateKey);
    // One row, seen through the new view: the old ones are gone and the rejected duplicate left
    // nothing.
    EXPECT_EQ(Count(QStringLiteral("LTKND")), 1);
}

TEST_P(AdminCatalogue, AFailingScriptStatementIsNamedAndUndoneWherePossible)
{
    // The semicolon in 'a;b' must not split the first statement, or the failing one would not be
    // number 2. That one spans two lines, and the message quotes its first line.
    const QString data = QStringLiteral("INSERT INTO TKND (TX) VALUES ('a;b');\r\nGO\r\n"
                                        "INSERT INTO NOPE (TX)\r\n VALUES ('x');\r\nINSERT INTO TKND (TX) VALUES ('z')");
    try {
        DB().ExecScript(data, clsDB::ScriptRun::Administration);
        FAIL() << "the script ran";
    } catch (const TorvikError& e) {
        EXPECT_TRUE(e.Description().endsWith(QStringLiteral(" - istruzione 2: INSERT INTO NOPE (TX)"))) << e.Description().toStdString();
    }
    // The first insert had succeeded, so 0 rows means it was undone.
    EXPECT_EQ(Count(QStringLiteral("TKND")), 0);

    const QString ddl = QStringLiteral("CREATE TABLE TNEW (X INTEGER);\nINSERT INTO TNEW (X) VALUES (1);\nINSERT INTO NOPE VALUES (2)");
    try {
        DB().ExecScript(ddl, clsDB::ScriptRun::Administration);
        FAIL() << "the script ran";
    } catch (const TorvikError& e) {
        // Only SQLite takes the new table back here; on the other backend the message adds that
        // the earlier statements remain in force.
        const QString suffix = QStringLiteral(" - istruzione 3: INSERT INTO NOPE VALUES (2)")
            + (IsSQLite() ? QString() : QStringLiteral(" (le istruzioni precedenti restano eseguite)"));
        EXPECT_TRUE(e.Description().endsWith(suffix)) << e.Description().toStdString();
    }
    // Makes TableExists look at the state after the script, not at names remembered from before.
    DB().ForgetCatalogue();
    EXPECT_EQ(DB().TableExists(QStringLiteral("TNEW")), !IsSQLite());
    EXPECT_EQ(DB().TransactionDepth(), 0);
    // A script of blanks holds no statement and must run without an error.
    DB().ExecScript(QStringLiteral("  \r\n"), clsDB::ScriptRun::Administration);
}

TEST_P(AdminCatalogue, CaptionsAreSetAndReadWithApostrophes)
{
    DB().SetCaption(QStringLiteral("TKND"), QString(""), QStringLiteral("Prova d'oggi"));
    DB().SetCaption(QStringLiteral("TKND"), QStringLiteral("QTY"), QStringLiteral("Quantità"));
    DB().SetCaption(QStringLiteral("TKND"), QString(""), QStringLiteral("Prova d'oggi"));
    // The name in small letters must find the row already there, so the text is replaced and no
    // second row appears. An empty column name stands for the object's own caption.
    DB().SetCaption(QStringLiteral("tknd"), QString(""), QStringLiteral("Nuova"));
    QStringList seen;
    for (const clsDB::Caption& c : DB().Captions(QStringLiteral("TKND")))
        seen << c.object + u'.' + c.column + u'=' + c.text;
    EXPECT_EQ(seen, QStringList({"TKND.=Nuova", "TKND.QTY=Quantità"}));
    EXPECT_EQ(DB().Captions(QStringLiteral("LTKND")).size(), 0u);
}

TEST_P(AdminCatalogue, TwoWorkstationsSettingOneCaptionLeaveOneRow)
{
    for (int round = 0; round < 5; ++round) {
        // Each round starts with no row, the case in which both sides could try to insert the same
        // caption.
        DB().Exec(QStringLiteral("DELETE FROM BCAPT"));
        std::barrier start(2);
        std::atomic<int> failures{0};
        auto workstation = [&](int side) {
            try {
                const std::unique_ptr<clsDB> db = Database().OpenAnother();
                // Both threads wait here with their connections already open, so the two
                // SetCaption calls start as close together as possible.
                start.arrive_and_wait();
                db->SetCaption(QStringLiteral("TKND"), QString(""), QStringLiteral("Lato %1").arg(side));
            } catch (const TorvikError& e) {
                // An exception that left the thread function would end the whole program, so it is
                // turned into a test failure here.
                ADD_FAILURE() << e.Description().toStdString();
                ++failures;
            }
        };
        std::thread a(workstation, 0), b(workstation, 1);
        a.join();
        b.join();
        EXPECT_EQ(failures.load(), 0);
        // Either side may write last, so the number of rows is checked and not the text.
        EXPECT_EQ(Count(QStringLiteral("BCAPT")), 1);
    }
}

TORVIK_ON_BOTH_BACKENDS(AdminCatalogue);

} // namespace

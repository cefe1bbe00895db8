/*
 * Checks the SQL scripts cDbScript writes, both by comparing their exact text and by running them.
 * Fixture fills the test database, Whole joins the parts a script is delivered in, and Dump turns
 * a database into lines of text for ExpectSame to compare. The round trip writes a script to a
 * file, reads it back, runs it in a second database and then over the original, and expects equal
 * dumps. The clock and the default locale are process-wide, so the code that changes them also
 * puts them back.
 */
#include "DataError.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "cDbScript.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Object = cDbScript::Object;

class Script : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        // Script headers print the current time, so it is pinned. TearDown has to undo this, or
        // the pinned time would stay set for tests that run later in the same process.
        modEnvironment::SetNow(QDateTime(QDate(2026, 2, 3), QTime(9, 5, 41)));
    }
    void TearDown() override
    {
        modEnvironment::SetNow(QDateTime());
        BothBackends::TearDown();
    }
    // A table of every column kind, NULLs, an identity with gaps, a unique key,
    // an index, a generated column; two views named against their order; captions.
    static void Fixture(clsDB& db)
    {
        db.ExecScript(db.CaptionTableScript());
        // ExpandSchema replaces the brace marks with the backend's own words, so one text serves
        // both. AVW2 selects from ZVW1 although its name sorts first: a script that wrote the
        // views in name order could not be run.
        db.ExecScript(db.Dialect().ExpandSchema(QStringLiteral(
            "CREATE TABLE TALL (ID {IDENTITY}, I INTEGER, B BIGINT, Q DECIMAL(19,4), R DECIMAL(19,9), "
            "T VARCHAR(30) {CI}, L TEXT, D DATE, DT DATETIME, BL {BLOB}, "
            "G INTEGER GENERATED ALWAYS AS (I * 2) VIRTUAL);"
            "CREATE UNIQUE INDEX UX_TALL_T ON TALL (T);"
            "CREATE INDEX IX_TALL_D ON TALL (D);"
            "CREATE VIEW ZVW1 AS SELECT ID, T, Q FROM TALL WHERE Q IS NOT NULL;"
            "CREATE VIEW AVW2 AS SELECT ID, T FROM ZVW1")));
        // Values follow the column list of the INSERT below: I, B, Q, T, L, D, DT, BL. ID is left
        // to the identity, R stays NULL and G is computed. The byte array needs its explicit
        // length because its first byte is zero, where a length taken from a C string would stop.
        const QVariantList rows[] = {
            {1, QVariant(), QStringLiteral("1234.5678"), QStringLiteral("d'Artagnan \"x\" ]"), QStringLiteral("riga\r\ndue"),
             QDate(2026, 2, 3), QDateTime(QDate(2026, 2, 3), QTime(14, 30)), QByteArray("\x00\x01\xff", 3)},
            {QVariant(), 9000000000LL, QVariant(), QStringLiteral("nulli"), QVariant(), QVariant(), QVariant(), QVariant()},
            {3, 4, QStringLiteral("-0.0001"), QStringLiteral("tre"), QStringLiteral("è"), QDate(2000, 1, 1), QVariant(),
             QByteArray()},
            {5, 6, QStringLiteral("2"), QStringLiteral("cinque"), QString(), QVariant(), QVariant(), QVariant()},
        };
        for (const QVariantList& r : rows)
            db.Exec(QStringLiteral("INSERT INTO TALL (I, B, Q, T, L, D, DT, BL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"), r);
        // These deletes make the gaps. The first four rows get ID 1 to 4, then 3 and 4 go; 'sette'
        // takes 5 and goes; 'otto' takes 6 and stays; 'nove' takes 7 and goes. Rows 1, 2 and 6
        // remain and the next ID is 8, the number the round trip checks in both databases.
        db.Exec(QStringLiteral("DELETE FROM TALL WHERE T IN ('tre', 'cinque')"));
        db.Exec(QStringLiteral("INSERT INTO TALL (I, T) VALUES (7, 'sette')"));
        db.Exec(QStringLiteral("DELETE FROM TALL WHERE T = 'sette'"));
        db.Exec(QStringLiteral("INSERT INTO TALL (I, T) VALUES (8, 'otto')"));
        db.Exec(QStringLiteral("INSERT INTO TALL (I, T) VALUES (9, 'nove')"));
        db.Exec(QStringLiteral("DELETE FROM TALL WHERE T = 'nove'"));
        db.SetCaption(QStringLiteral("TALL"), QString(""), QStringLiteral("Tutti i tipi, d'esempio"));
        db.SetCaption(QStringLiteral("TALL"), QStringLiteral("Q"), QStringLiteral("Quantità"));
        db.SetCaption(QStringLiteral("ZVW1"), QString(""), QStringLiteral("Vista uno"));
    }
    static std::vector<Object> Everything(clsDB& db)
    {
        std::vector<Object> out;
        for (const clsDB::CatalogueObject& o : db.CatalogueObjects())
            out.push_back({o.name, o.type});
        return out;
    }
    // Every row of every table and view, as literals, in key order.
    static QStringList Dump(clsDB& db)
    {
        QStringList out;
        for (const clsDB::CatalogueObject& o : db.CatalogueObjects()) {
            if (o.type != u"U " && o.type != u"V " && o.type != u"S ")
                continue;
            // SQLite reserves the sqlite_ prefix for its own tables, the identity counters among
            // them; the round trip checks the next ID with an insert instead.
            if (o.name.startsWith(QLatin1StringView("sqlite_")))
                continue;
            QStringList rows;
            db.ReadRows(QStringLiteral("SELECT * FROM ") + cDbScript::Quoted(o.name), {}, [&](const QVariantList& v) {
                QStringList cells;
                for (const QVariant& x : v)
                    cells << db.SqlLiteral(x);
                rows << cells.join(u'|');
            });
            // Sorting by literal text makes the dump independent of the order in which the engine
            // returns the rows. It is text order, not numeric: a row starting with 10| comes
            // before one starting with 2|.
            rows.sort();
            out << o.name + u':' + o.type << rows;
            if (o.type != u"S ")
                for (const QString& t : db.CreationText(o.name))
                    out << QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // the script's line ends
            // One line per column, so that a changed definition, such as a lost NOT NULL, shows up
            // even when the rows look alike.
            for (const ColumnInfo& c : db.ScriptColumns(o.name))
                out << QStringLiteral("%1 %2 %3 %4%5%6").arg(c.name).arg(int(c.type.kind)).arg(c.type.scale)
                           .arg(c.nullable).arg(c.key).arg(c.generated);
        }
        return out;
    }
    static void ExpectSame(const QStringList& a, const QStringList& b)
    {
        // A different length is reported without ending the comparison, so the first differing
        // line is still shown. Stopping there avoids a failure for each line that one extra line
        // has shifted.
        EXPECT_EQ(a.size(), b.size());
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << "line " << i << ":\n" << a[i].toStdString() << "\n" << b[i].toStdString();
                return;
            }
    }
    // Parts joined in order of arrival make the complete text. With data set this is the data
    // script, otherwise the creation script, which holds rows as well when the options have
    // addData.
    static QString Whole(cDbScript& s, const std::vector<Object>& objects, bool data)
    {
        QString text;
        if (data)
            s.pCreateFillScript(objects, [&](const QString& p) { text += p; });
        else
            s.pCreateObjectScript(objects, [&](const QString& p) { text += p; });
        return text;
    }
};

TEST_P(Script, HeaderAtAFixedClockAndOff)
{
    cDbScript on(DB(), {});
    EXPECT_EQ(on.pSetHeader(QStringLiteral("Tabella"), QStringLiteral("MMAT1")),
              QStringLiteral("\r\n/****** Oggetto: Tabella MMAT1 Data dello script: 03/02/2026 09:05******/\r\n\r\n"));
    cDbScript::Options off;
    off.header = false;
    EXPECT_EQ(cDbScript(DB(), off).pSetHeader(QStringLiteral("Tabella"), QStringLiteral("MMAT1")), QString());
}

TEST_P(Script, DataPartWritesEveryValueButGeneratedOnes)
{
    Fixture(DB());
    // Italian writes 1234,5678 with a comma, which inside a VALUES list would read as two values.
    // The C locale is set again before the first assertion that could leave the test early.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    cDbScript::Options o;
    o.header = false;
    const QString text = cDbScript(DB(), o).pFillTableScript(QStringLiteral("TALL"));
    QLocale::setDefault(QLocale::c());
    const QString head = QStringLiteral("INSERT INTO \"TALL\" (\"ID\", \"I\", \"B\", \"Q\", \"R\", \"T\", \"L\", \"D\", \"DT\", \"BL\") VALUES (");
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A text value holding a line break stays one statement.
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    // Three rows remain, but the first one's text contains CRLF, so the split gives four pieces;
    // the first two are joined again into one statement.
    lines[0] += QStringLiteral("\r\n") + lines[1];
    lines.removeAt(1);
    for (QString& l : lines) {
        // The column list includes R, which no row fills, and leaves out G, since a generated
        // column takes no explicit value. With the head cut off, the values remain.
        ASSERT_TRUE(l.startsWith(head)) << l.toStdString();
        l = l.mid(head.size());
    }
    // Decimals with a point whatever the locale; NULLs as NULL; identities kept; dates in ISO.
    const bool lite = IsSQLite();
    // The decimal is a bare number on SQLite and a quoted string on the other backend. The
    // apostrophe is doubled, the double quotes and the bracket stay as they are, and the blob
    // keeps its leading zero byte.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1, 1, NULL, ") + (lite ? QStringLiteral("1234.5678") : QStringLiteral("'1234.5678'"))
                                    + QStringLiteral(", NULL, 'd''Artagnan \"x\" ]', 'riga\r\ndue', '2026-02-03', '2026-02-03 14:30:00', X'0001ff');")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("2, NULL, 9000000000, NULL, NULL, 'nulli', NULL, NULL, NULL, NULL);"));
    EXPECT_EQ(lines[2], QStringLiteral("6, 8, NULL, NULL, NULL, 'otto', NULL, NULL, NULL, NULL);"));
    // A table without rows gives nothing, header included.
    DB().Exec(QStringLiteral("DELETE FROM TALL"));
    EXPECT_EQ(cDbScript(DB(), {}).pFillTableScript(QStringLiteral("TALL")), QString());
}

TEST_P(Script, AssemblyOrderAndEmptyScripts)
{
    Fixture(DB());
    cDbScript::Options o;
    o.header = false;
    o.addData = true;
    cDbScript s(DB(), o);
    // The list runs against the dependencies: AVW2 stands before ZVW1, which it reads, and both
    // stand before TALL. The script has to find the runnable order itself.
    const std::vector<Object> ticked = {{QStringLiteral("AVW2"), QStringLiteral("V ")},
                                        {QStringLiteral("BCAPT"), QStringLiteral("S ")},
                                        {QStringLiteral("ZVW1"), QStringLiteral("V ")},
                                        {QStringLiteral("TALL"), QStringLiteral("U ")}};
    const QString text = Whole(s, ticked, false);
    const qsizetype table = text.indexOf(QStringLiteral("DROP TABLE IF EXISTS \"TALL\""));
    const qsizetype first = text.indexOf(QStringLiteral("DROP VIEW IF EXISTS \"ZVW1\""));
    const qsizetype second = text.indexOf(QStringLiteral("DROP VIEW IF EXISTS \"AVW2\""));
    const qsizetype data = text.indexOf(QStringLiteral("INSERT INTO \"TALL\""));
    // indexOf gives -1 for a missing text, so the check on table together with the strictly rising
    // chain also proves that all four are present.
    EXPECT_TRUE(table >= 0 && table < first && first < second && second < data) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("INSERT INTO \"BCAPT\"")));
    // "Script Dati" with only views ticked is empty; so is nothing ticked.
    EXPECT_EQ(Whole(s, {ticked[0], ticked[2]}, true), QString());
    EXPECT_EQ(Whole(s, {}, false), QString());
}

TEST_P(Script, RoundTripIntoANewDatabaseAndOverTheOriginal)
{
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    Fixture(DB());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copia.sql"));
    cDbScript::Options o;
    o.addData = true;
    {
        cDbScript::File file(path);
        cDbScript(DB(), o).pCreateObjectScript(Everything(DB()), file.AsSink());
        file.Commit();
    }
    const QString script = cDbScript::ReadFile(path);
    ASSERT_FALSE(script.isEmpty());

    // A second database on the same backend, to which the shipped schema is not applied: what the
    // script needs, it has to create.
    testdb::TestDatabase target(GetParam());
    target.DB().ExecScript(script, clsDB::ScriptRun::Administration);
    const QStringList original = Dump(DB());
    ExpectSame(Dump(target.DB()), original);
    // Run over the original, it leaves it as it was.
    DB().ExecScript(script, clsDB::ScriptRun::Administration);
    ExpectSame(Dump(DB()), original);
    // The next identity is the same in both.
    for (clsDB* db : {&DB(), &target.DB()})
        db->Exec(QStringLiteral("INSERT INTO TALL (I, T) VALUES (10, 'dieci')"));
    // ID 7 belonged to a deleted row, so 8 shows that the counter itself was carried over;
    // counting on from the highest row, 6, would give 7.
    EXPECT_EQ(target.DB().GetFieldVal(QStringLiteral("TALL"), QStringLiteral("ID"), QStringLiteral("T = 'dieci'")).toInt(), 8);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TALL"), QStringLiteral("ID"), QStringLiteral("T = 'dieci'")).toInt(), 8);
    EXPECT_EQ(testdb::ErrorNumber([&] { target.DB().Exec(QStringLiteral("INSERT INTO TALL (T) VALUES ('dieci')")); }),
              DataError::DuplicateKey);
}

TEST(ScriptFile, IsReplacedWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.sql"));
    {
        cDbScript::File f(path);
        f.Write(QStringLiteral("SELECT 'è';\r\n"));
        f.Commit();
    }
    EXPECT_EQ(cDbScript::ReadFile(path), QStringLiteral("SELECT 'è';\r\n"));
    {
        cDbScript::File f(path);
        f.Write(QStringLiteral("half"));
        // Never committed: the old file stays.
    }
    EXPECT_EQ(cDbScript::ReadFile(path), QStringLiteral("SELECT 'è';\r\n"));
    QFile latin(dir.filePath(QStringLiteral("l.sql")));
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    // The single byte E8 is è in Latin-1 but is not valid UTF-8 in front of an apostrophe, so
    // ReadFile has to read such a file as Latin-1.
    latin.write("SELECT '\xe8'");
    latin.close();
    EXPECT_EQ(cDbScript::ReadFile(latin.fileName()), QStringLiteral("SELECT 'è'"));
    // A folder that cannot be written.
    EXPECT_NE(testdb::ErrorNumber([&] { cDbScript::File f(dir.filePath(QStringLiteral("missing/x.sql"))); }), 0);
}

TEST_P(Script, ADataScriptHoldsATransactionWholeOrNot)
{
    if (IsSQLite())
        GTEST_SKIP() << "SQLite's reader holds its lock: the writer waits for the script";
    DB().ExecScript(QStringLiteral("CREATE TABLE H1 (ID INTEGER PRIMARY KEY); CREATE TABLE H2 (ID INTEGER PRIMARY KEY);"
                                   "INSERT INTO H1 VALUES (0); INSERT INTO H2 VALUES (0)"));
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    cDbScript::Options o;
    o.header = false;
    cDbScript s(DB(), o);
    QString text;
    bool saved = false;
    s.pCreateFillScript({{QStringLiteral("H1"), QStringLiteral("U ")}, {QStringLiteral("H2"), QStringLiteral("U ")}},
                        [&](const QString& part) {
                            text += part;
                            if (!saved && part.contains(QStringLiteral("INSERT INTO \"H1\""))) {
                                // The other workstation saves a header and its position between the two tables.
                                saved = true;
                                other->BeginTrans();
                                other->Exec(QStringLiteral("INSERT INTO H1 (ID) VALUES (1)"));
                                other->Exec(QStringLiteral("INSERT INTO H2 (ID) VALUES (1)"));
                                other->CommitTrans();
                            }
                        });
    ASSERT_TRUE(saved);
    // The script has to see both tables at one moment. If each were read as it stood when its turn
    // came, H1 would give row 0 and H2 rows 0 and 1: a position without its header.
    EXPECT_EQ(text.count(QStringLiteral("VALUES (0)")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("VALUES (1)")), 0) << text.toStdString();
}

TEST_P(Script, AnObjectThatFailsIsReportedAndTheNextOneIsWritten)
{
    DB().ExecScript(QStringLiteral("CREATE TABLE H1 (ID INTEGER PRIMARY KEY); CREATE TABLE H2 (ID INTEGER PRIMARY KEY);"
                                   "INSERT INTO H1 VALUES (1); INSERT INTO H2 VALUES (2)"));
    cDbScript::Options o;
    o.header = false;
    cDbScript s(DB(), o);
    modMessage::ScriptedResponder boxes;
    // The middle table was dropped after the list was read.
    const std::vector<Object> ticked = {{QStringLiteral("H1"), QStringLiteral("U ")},
                                        {QStringLiteral("GONE"), QStringLiteral("U ")},
                                        {QStringLiteral("H2"), QStringLiteral("U ")}};
    EXPECT_EQ(Whole(s, ticked, true), QStringLiteral("INSERT INTO \"H1\" (\"ID\") VALUES (1);\r\n\r\n"
                                                     "INSERT INTO \"H2\" (\"ID\") VALUES (2);\r\n\r\n"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore 3219 (La tabella 'GONE' non esiste) nella procedura "
                                                          "Form pFillTableScript->frmDBAdmin")});
    EXPECT_EQ(boxes.Messages().at(0).title, QStringLiteral("TORVIK"));

    // The creation script goes on the same way past a table and a view that are gone.
    boxes.Clear();
    const QString text = Whole(s, {{QStringLiteral("GONE"), QStringLiteral("U ")}, {QStringLiteral("H2"), QStringLiteral("U ")},
                                    {QStringLiteral("NOVIEW"), QStringLiteral("V ")}},
                               false);
    EXPECT_TRUE(text.contains(QStringLiteral("DROP TABLE IF EXISTS \"H2\""))) << text.toStdString();
    // Not even the DROP line of the missing table may stay in the text.
    EXPECT_FALSE(text.contains(QStringLiteral("GONE"))) << text.toStdString();
    // Tables and views fail in different procedures, whose names appear in the message in two
    // different patterns, so both texts are spelled out in full.
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{QStringLiteral("Errore 3219 (La tabella 'GONE' non esiste) nella procedura "
                                          "Form pTableGetScript->frmDBAdmin"),
                           QStringLiteral("Errore 3219 (La vista 'NOVIEW' non esiste) nella procedura "
                                          "pViewGetScript of Form frmDBAdmin")}));
}

// TEST_P bodies do not run by themselves: the suite has to be instantiated with its backends,
// which happens here.
TORVIK_ON_BOTH_BACKENDS(Script);

} // namespace

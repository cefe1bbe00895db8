/*
 * Runs the schema updater of modDDIC against real databases and checks what it leaves behind.
 * Small helpers build schema XML, File parses it, and the fixture's Run hands it to UpdateDB while
 * collecting the log lines, so a test can compare the result, the recorded version, the rows in
 * LOGV and the messages of the same run. Later tests start from the shipped schema file, or from a
 * database put back to version 2, and check that an upgrade keeps the stored data or refuses as a
 * whole. The parser is also fed broken, deeply nested and oversized files, with its CPU time
 * bounded.
 */
#include "DataError.h"
#include "HostileXml.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "XmlGuard.h"
#include "modDDIC.h"
#include "SqlText.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using modDDIC::SchemaVersion;

namespace {

// The row of BDBIV is inserted only while the table is empty, and the tables are created only if
// missing, so a repeated setup still leaves one version row. N numbers the rows of LOGV in the
// order they are written, which Logged() relies on. Ver="1" is read as the pair 1.0.
const char* SetupSchema = R"(
<Schema Type="Setup" Ver="1">
  <Script Type="Table" Source="BDBIV" Text="Informazioni">
CREATE TABLE IF NOT EXISTS BDBIV (RECID {IDENTITY}, DBNAM VARCHAR(20) {CI},
  DBVER INTEGER NOT NULL DEFAULT 0, DBPTH INTEGER NOT NULL DEFAULT 0);
INSERT INTO BDBIV (DBNAM) SELECT 'T' WHERE NOT EXISTS (SELECT * FROM BDBIV)
  </Script>
  <Script Type="Table" Source="LOGV">CREATE TABLE IF NOT EXISTS LOGV (N {IDENTITY}, V VARCHAR(10) {CI})</Script>
</Schema>)";

// An update that leaves its own version as a row in LOGV: Update("1.9") inserts '1.9', so the
// table shows which updates were committed and in which order. The extra text goes after the
// group, directly under the schema. Both values are filled in by one arg call, so a percent sign
// inside extra is not replaced again.
QString Update(const char* ver, const char* extra = "")
{
    return QStringLiteral("<Schema Type=\"Update\" Ver=\"%1\"><Group Name=\"G\" Text=\"Gruppo\">"
                          "<Script Type=\"Data\" Source=\"LOGV\" Text=\"Versione %1\">INSERT INTO LOGV (V) VALUES ('%1')</Script>"
                          "</Group>%2</Schema>")
        .arg(QString::fromLatin1(ver), QString::fromLatin1(extra));
}

// Its scripts stand directly under the schema, without a group. Unlike Update it writes nothing to
// LOGV by itself, so a version run this way is missing from Logged() unless a script adds it.
QString Bare(const char* ver, const char* scripts)
{
    return QStringLiteral("<Schema Type=\"Update\" Ver=\"%1\">%2</Schema>").arg(QString::fromLatin1(ver), QString::fromLatin1(scripts));
}

// The schemas are joined in the order given, so a test can put them in the file out of version
// order.
modDDIC::SchemaFile File(const QStringList& schemas)
{
    return modDDIC::ParseSchema((QStringLiteral("<DBSchema>") + schemas.join(QString()) + QStringLiteral("</DBSchema>")).toUtf8());
}

class Schema : public testdb::BothBackends
{
protected:
    // The lines are emptied first, so indexes such as front() or back() refer to the latest run
    // and not to an earlier one in the same test.
    modDDIC::UpdateResult Run(const modDDIC::SchemaFile& file)
    {
        lines.clear();
        return modDDIC::UpdateDB(DB(), file, [this](const QString& text, bool ok) { lines.push_back({text, ok}); });
    }
    // Reads in insertion order, not by version text, so the list proves the order in which the
    // updates ran.
    QStringList Logged()
    {
        QStringList out;
        for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT V FROM LOGV ORDER BY N")); !rs->Eof(); rs->MoveNext())
            out << rs->Value(0).toString();
        return out;
    }

    // The text of each message with its flag; false marks a failure.
    std::vector<std::pair<QString, bool>> lines;
};

TORVIK_ON_BOTH_BACKENDS(Schema);

// Versions compare as number pairs: as text "1.10" < "1.9" and "10" < "2".
TEST_P(Schema, AnEmptyDatabaseGetsTheSetupAndEveryUpdateInOrder)
{
    EXPECT_TRUE(modDDIC::IsNewDatabase(DB()));
    // The file order is scrambled on purpose: 10 comes before the setup and 1.10 after 2. The
    // setup must still run first and the updates follow as 1.9, 1.10, 2, 10, which makes five
    // schemas run in all.
    const auto file = File({Update("10"), QString::fromLatin1(SetupSchema), Update("1.9"), Update("2"), Update("1.10")});
    const modDDIC::UpdateResult r = Run(file);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.schemasRun, 5);
    EXPECT_EQ(r.to, (SchemaVersion{10, 0}));
    EXPECT_EQ(modDDIC::CurrentVersion(DB()), (SchemaVersion{10, 0}));
    EXPECT_EQ(Logged(), (QStringList{QStringLiteral("1.9"), QStringLiteral("1.10"), QStringLiteral("2"), QStringLiteral("10")}));
    ASSERT_FALSE(lines.empty());
    // The log opens with a heading for the schema, followed by a line for each of its scripts:
    // kind, source, then the text after a colon.
    EXPECT_EQ(lines.front().first, QStringLiteral("Creazione del database, versione 1.0"));
    EXPECT_EQ(lines[1].first, QStringLiteral("Tabella BDBIV: Informazioni"));
    EXPECT_EQ(lines.back().first, QStringLiteral("Database aggiornato alla versione 10.0"));
    for (const auto& l : lines)
        EXPECT_TRUE(l.second) << l.first.toStdString();

    // With the database at 10.0 no schema in the same file lies above it. That counts as success
    // with nothing run, and LOGV would show a second set of rows if it were otherwise.
    const modDDIC::UpdateResult again = Run(file);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.schemasRun, 0);
    EXPECT_EQ(lines.back().first, QStringLiteral("Il database è già alla versione 10.0"));
}

// The log is read by the administrator: each script's kind in Italian, not
// the schema file's own word for it ("Column", "Other").
TEST_P(Schema, TheLogNamesEachScriptsKindInItalian)
{
    // The cases differ on purpose. The Column script holds just a column definition, and the last
    // index on B works only if that column was really added. "view" in lower case must be
    // recognised like the other kinds. "Index" is not a known kind and falls back to the plain
    // word Script. Scripts without a Text get no colon.
    const char* scripts =
        "<Script Type=\"Table\" Source=\"TK\" Text=\"Prova\">CREATE TABLE IF NOT EXISTS TK (A INTEGER)</Script>"
        "<Script Type=\"Column\" Source=\"TK\" Text=\"Nuova colonna\">B INTEGER</Script>"
        "<Script Type=\"view\" Source=\"VK\">CREATE VIEW VK AS SELECT A FROM TK</Script>"
        "<Script Type=\"Data\" Source=\"TK\">INSERT INTO TK (A) VALUES (1)</Script>"
        "<Script Type=\"Rebuild\" Source=\"LOGV\"/>"
        "<Script Type=\"Other\" Source=\"TK\" Text=\"Indice\">CREATE INDEX IX_TK_A ON TK (A)</Script>"
        "<Script Type=\"Index\" Source=\"TK\">CREATE INDEX IX_TK_B ON TK (B)</Script>";
    ASSERT_TRUE(Run(File({QString::fromLatin1(SetupSchema), Bare("2", scripts)})).ok);
    QStringList kinds;
    for (const auto& [text, ok] : lines)
        kinds << text;
    // Four lines come before the seven scripts: the creation heading, the setup's two tables and
    // the heading of version 2. A script added to SetupSchema shifts this window.
    EXPECT_EQ(kinds.mid(4, 7), (QStringList{"Tabella TK: Prova", "Colonna TK: Nuova colonna", "Vista VK", "Dati TK",
                                            "Ricostruzione della tabella LOGV", "Altri oggetti TK: Indice", "Script TK"}))
        << kinds.join(u'\n').toStdString();
}

// The second file repeats the setup and 1.9, as a real schema file keeps its whole history. From
// (1, 9), only 1.10 and 2 are higher, because 10 is compared with 9 as a number; a second '1.9' in
// LOGV would show that an old update ran again.
TEST_P(Schema, AnOlderDatabaseRunsOnlyTheUpdatesAboveItsPair)
{
    ASSERT_TRUE(Run(File({QString::fromLatin1(SetupSchema), Update("1.9")})).ok);
    EXPECT_EQ(modDDIC::CurrentVersion(DB()), (SchemaVersion{1, 9}));
    const modDDIC::UpdateResult r = Run(File({QString::fromLatin1(SetupSchema), Update("1.9"), Update("1.10"), Update("2")}));
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.created);
    EXPECT_EQ(r.from, (SchemaVersion{1, 9}));
    EXPECT_EQ(r.schemasRun, 2);
    EXPECT_EQ(Logged(), (QStringList{QStringLiteral("1.9"), QStringLiteral("1.10"), QStringLiteral("2")}));
    EXPECT_EQ(lines.front().first, QStringLiteral("Aggiornamento alla versione 1.10"));
}

TEST_P(Schema, AFailingScriptLeavesTheDatabaseAtTheLastGoodVersion)
{
    // The first script succeeds and the second fails, so version 3 stops half-way. This is what
    // tells apart an engine that can roll back a CREATE TABLE from one that cannot.
    const char* broken = "<Script Type=\"Table\" Source=\"T3\" Text=\"Tabella\">CREATE TABLE IF NOT EXISTS T3 (A INTEGER)</Script>"
                         "<Script Type=\"Other\" Source=\"BAD\" Text=\"Errata\">INSERT INTO NOWHERE VALUES (1)</Script>";
    const modDDIC::UpdateResult r = Run(File({QString::fromLatin1(SetupSchema), Update("2"), Bare("3", broken), Update("4")}));
    EXPECT_FALSE(r.ok);
    // The recorded version moves only when a whole schema has succeeded: 2 stays, the half-run 3
    // is not recorded, and 4 is not attempted, since it could depend on what 3 should have made.
    EXPECT_EQ(r.to, (SchemaVersion{2, 0}));
    EXPECT_EQ(modDDIC::CurrentVersion(DB()), (SchemaVersion{2, 0}));
    EXPECT_EQ(Logged(), (QStringList{QStringLiteral("2")})); // 4 never ran
    // Guards the access to the last two lines: the error of the script, then the message that the
    // update stopped.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_FALSE(lines.back().second);
    EXPECT_EQ(lines.back().first, QStringLiteral("Aggiornamento interrotto: il database resta alla versione 2.0"));
    // In Italian, the database's own words left to the detail log.
    EXPECT_EQ(lines[lines.size() - 2].first,
              QStringLiteral("Errore %1 (La tabella NOWHERE non esiste) nello script Altri oggetti BAD: Errata").arg(IsSQLite() ? 1 : 1146));
    // SQLite rolls the whole schema back; MariaDB has committed its DDL.
    EXPECT_EQ(DB().TableExists(QStringLiteral("T3")), !IsSQLite());

    // Mended, the failed schema runs again whole.
    const char* mended = "<Script Type=\"Table\" Source=\"T3\" Text=\"Tabella\">CREATE TABLE IF NOT EXISTS T3 (A INTEGER)</Script>";
    // On MariaDB the table T3 is still there from the failed attempt, so the repeated script
    // succeeds only thanks to IF NOT EXISTS. Version 3 adds no row to LOGV, hence the list 2, 4.
    const modDDIC::UpdateResult again = Run(File({QString::fromLatin1(SetupSchema), Update("2"), Bare("3", mended), Update("4")}));
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.to, (SchemaVersion{4, 0}));
    EXPECT_EQ(Logged(), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
}

TEST_P(Schema, TheShippedSchemaCreatesTheCompanyDatabase)
{
    const modDDIC::UpdateResult r = Database().ApplyShippedSchema();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.created);
    RecordsetPtr info = DB().GetRS(QStringLiteral("SELECT * FROM BDBIV"));
    ASSERT_EQ(info->RecordCount(), 1);
    EXPECT_EQ(info->Value(QStringLiteral("DBNAM")).toString(), QStringLiteral("TORVIK"));
    // The areas add their own versions above the setup's: the last one is recorded.
    EXPECT_GE(r.to, (SchemaVersion{1, 0}));
    // The version is stored as two integer columns, DBVER for the major number and DBPTH for the
    // patch, and both must match the pair the updater reports.
    EXPECT_EQ(info->Value(QStringLiteral("DBVER")).toInt(), r.to.major);
    EXPECT_EQ(info->Value(QStringLiteral("DBPTH")).toInt(), r.to.patch);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("VALS"), QStringLiteral("PARAM = 'appmenu1'")).toString(),
              QStringLiteral("Mnu1List.txl"));
    // An exact count: a change of the shipped schema that adds or drops a row of BSOC2 has to
    // change it here. It is also the reference for the repeated setup below.
    const int params = DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("COUNT(*)")).toInt();
    EXPECT_EQ(params, 16);
    // The setup can run again over itself (a MariaDB setup that failed half-way does).
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 0, DBPTH = 0"));
    // Version 0.0 lies below every shipped schema, so the setup's inserts run over rows that
    // already exist. The counts must stay equal: no parameter twice and still one row in BDBIV.
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("COUNT(*)")).toInt(), params);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BDBIV"), QStringLiteral("COUNT(*)")).toInt(), 1);
    EXPECT_EQ(DB().TableInfoOf(QStringLiteral("BSOC2"))->KeyColumns(), QStringList{QStringLiteral("PARAM")});
}

TEST(SchemaFile, InvalidFilesAreRefusedBeforeAnythingRuns)
{
    // Four ways to be invalid: a version part that is not a number, XML cut off inside a tag, a
    // root other than DBSchema, and an empty version. They fail while parsing, before there is a
    // database involved, and share one error number.
    for (const char* xml : {"<DBSchema><Schema Type=\"Update\" Ver=\"1.x\"/></DBSchema>", "<DBSchema><Schema", "<Other/>",
                            "<DBSchema><Schema Type=\"Update\" Ver=\"\"/></DBSchema>"}) {
        try {
            modDDIC::ParseSchema(QByteArray(xml));
            ADD_FAILURE() << xml;
        } catch (const TorvikError& e) {
            EXPECT_EQ(e.Number(), DataError::Schema) << xml;
        }
    }
    EXPECT_THROW(modDDIC::LoadSchema(QStringLiteral("/no/such/dbschema.xml")), TorvikError);
    // Groups only arrange the file: a script two groups deep ends up directly in the script list
    // of its schema.
    const auto file = modDDIC::ParseSchema(QByteArray("<DBSchema><Schema Type=\"Update\" Ver=\"3.2\"><Group><Group>"
                                                      "<Script Type=\"Data\" Source=\"X\">SELECT 1</Script></Group></Group>"
                                                      "</Schema></DBSchema>"));
    ASSERT_EQ(file.schemas.size(), 1u);
    EXPECT_EQ(file.schemas[0].ver, (SchemaVersion{3, 2}));
    ASSERT_EQ(file.schemas[0].scripts.size(), 1u);
    EXPECT_EQ(file.schemas[0].scripts[0].script, QStringLiteral("SELECT 1"));
}

// An update alone cannot start an empty database. UpdateDB reports this through its result and a
// single failed line instead of throwing, and creates no table, so the database still counts as
// new afterwards.
TEST_P(Schema, ANewDatabaseNeedsASetupSchema)
{
    const modDDIC::UpdateResult r = Run(File({Update("2")}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.schemasRun, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].second);
    EXPECT_FALSE(DB().TableExists(QStringLiteral("BDBIV")));
}

// A company database as version 2 left it: the shipped schema up to 2, its
// tables declared without the width checks that came with version 3.
void MakeVersion2Database(clsDB& db)
{
    // Matches the width check exactly as the dialect writes it into the expanded statement, with
    // its leading blank. If the dialect's wording changes, nothing is removed any more and the
    // database is no longer a faithful version 2; a statement without such a check passes through
    // unchanged.
    static const QRegularExpression check(QStringLiteral(" CONSTRAINT \\[WIDTH_[^\\]]*\\] CHECK \\(length\\(rtrim\\(\\[[^\\]]*\\], ' '\\)\\) <= \\d+\\)"));
    const modDDIC::SchemaFile shipped = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    // The statements are executed directly, not through UpdateDB, so that each can be edited
    // first. The loop variable is a copy because remove() changes the string in place.
    for (const modDDIC::Schema& schema : shipped.schemas)
        if (schema.ver <= SchemaVersion{2, 0})
            for (const modDDIC::SchemaScript& script : schema.scripts)
                for (QString statement : SqlText::SplitStatements(db.Dialect().ExpandSchema(script.script)))
                    db.Exec(statement.remove(check));
    // UpdateDB did not run these scripts, so the version it would have recorded is set by hand;
    // without it the upgrade would not start from 2.0.
    db.Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 2, DBPTH = 0"));
}

// Serves three purposes below: the tables to compare, to search for width checks and to rebuild.
const QStringList Version2Tables = {QStringLiteral("BDBIV"), QStringLiteral("BSOC2"), QStringLiteral("BUSR1"),
                                    QStringLiteral("BUSR2"), QStringLiteral("BAUTH"), QStringLiteral("BWKS1")};

// Every row of every table of version 2, as text.
QStringList Rows(clsDB& db)
{
    QStringList out;
    for (const QString& table : Version2Tables) {
        // The version pair changes with the upgrade; the rest of its row must not.
        const QString fields = table == u"BDBIV" ? QStringLiteral("RECID, DBNAM, DBTXT, COL01, APVER") : QStringLiteral("*");
        // Sorted by the first two columns, since a rebuilt table may return its rows in another
        // order without having lost any.
        for (RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1, 2").arg(fields, table)); !rs->Eof();
             rs->MoveNext()) {
            // The table name comes first, so rows of different tables cannot be mistaken for each
            // other and a test can filter on a prefix like "BUSR1|". A NULL becomes an empty text,
            // so the two look alike in this comparison.
            QStringList values{table};
            for (int i = 0; i < rs->FieldCount(); ++i)
                values << rs->Value(i).toString();
            out << values.join(u'|');
        }
    }
    return out;
}

// The width rule reaches an existing database through version 3: on SQLite its
// tables are made again, rows, keys, unique constraints, indexes, views and
// the identity counter kept; on MariaDB the step changes nothing.
TEST_P(Schema, AVersion2DatabaseKeepsItsRowsAndGetsTheWidthRule)
{
    MakeVersion2Database(DB());
    DB().Exec(QStringLiteral("INSERT INTO BUSR1 (UNAME, NAME, MUSTCHG) VALUES ('ADMIN', 'Amministratore', 1), "
                             "('MROSSI', 'Mario', 0), ('LBIANCHI', 'Luca', 0)"));
    // Leaves a gap at the top of the identity: number 3 was given and its row is gone. A rebuild
    // that derives the counter from the stored rows would give 3 again, while a kept counter gives
    // 4, as checked after the upgrade.
    DB().Exec(QStringLiteral("DELETE FROM BUSR1 WHERE UNAME = 'LBIANCHI'"));
    DB().Exec(QStringLiteral("INSERT INTO BUSR2 (UID, AUTID, DENIED) VALUES (1, 'ALL', 0), (2, 'TSAL1', 1)"));
    DB().Exec(QStringLiteral("INSERT INTO BWKS1 (HNAME, UNAME, APVER, DTLOG) VALUES ('PC-UFFICIO', 'MROSSI', '1.0', ?)"),
              {QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))});
    DB().Exec(QStringLiteral("CREATE INDEX IX_BUSR1_NAME ON BUSR1 (NAME)"));
    DB().Exec(QStringLiteral("CREATE VIEW LUSR1 AS SELECT UID, UNAME FROM BUSR1"));
    if (IsSQLite()) {
        EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("UPDATE BAUTH SET LTEXT = ?"), {QString(61, u'x')}); }), 0)
            << "version 2 had no width checks";
        // Puts short texts back; the 61 characters just stored would make the upgrade refuse the
        // table.
        DB().Exec(QStringLiteral("UPDATE BAUTH SET LTEXT = AUTID"));
        // Created after the first row of BWKS1, so it has counted nothing yet. If copying the rows
        // during the rebuild fired it, COL01 would change, and COL01 is part of what Rows()
        // compares.
        DB().Exec(QStringLiteral("CREATE TRIGGER TR_BWKS1 AFTER INSERT ON BWKS1 BEGIN "
                                 "UPDATE BDBIV SET COL01 = COALESCE(COL01, 0) + 1; END"));
    }
    const QStringList before = Rows(DB());
    ASSERT_EQ(before.filter(QStringLiteral("BUSR1|")).size(), 2);

    const modDDIC::UpdateResult r = Database().ApplyShippedSchema();
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.created);
    EXPECT_EQ(r.from, (SchemaVersion{2, 0}));
    EXPECT_GE(r.to, (SchemaVersion{3, 0}));
    const QStringList after = Rows(DB());
    EXPECT_EQ(after, before);
    if (IsSQLite()) {
        // sqlite_master keeps the text of each CREATE TABLE, so the constraint's name there shows
        // that the table was really declared anew.
        for (const QString& table : Version2Tables)
            EXPECT_TRUE(DB().GetFieldVal(QStringLiteral("sqlite_master"), QStringLiteral("sql"), QStringLiteral("name = ?"), QString(), {table})
                            .toString()
                            .contains(QLatin1StringView("WIDTH_")))
                << table.toStdString();
    }

    // Keys and unique constraints still refuse, the identity goes on after the
    // highest number ever given, the index and the view are there.
    DB().Exec(QStringLiteral("INSERT INTO BUSR1 (UNAME) VALUES ('GVERDI')"));
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BUSR1"), QStringLiteral("UID"), QStringLiteral("UNAME = 'GVERDI'")).toInt(), 4);
    // Differs from MROSSI only in case: the unique constraint must still ignore case after the
    // rebuild.
    EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("INSERT INTO BUSR1 (UNAME) VALUES ('mrossi')")); }),
              DataError::DuplicateKey);
    EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("INSERT INTO BUSR2 (UID, AUTID) VALUES (1, 'ALL')")); }),
              DataError::DuplicateKey);
    EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("INSERT INTO BSOC2 (PARAM) VALUES ('AppMenu1')")); }),
              DataError::DuplicateKey);
    EXPECT_EQ(DB().GetRS(QStringLiteral("SELECT * FROM LUSR1"))->RecordCount(), 3);
    if (IsSQLite()) {
        EXPECT_EQ(DB().GetFieldVal(QStringLiteral("sqlite_master"), QStringLiteral("tbl_name"), QStringLiteral("name = 'IX_BUSR1_NAME'"))
                      .toString(),
                  QStringLiteral("BUSR1"));
        // One insert must count exactly once: 1 shows both that the trigger survived and that it
        // did not fire for the rows copied earlier.
        DB().Exec(QStringLiteral("INSERT INTO BWKS1 (HNAME) VALUES ('PC-MAGAZZINO')"));
        EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BDBIV"), QStringLiteral("COL01")).toInt(), 1) << "the trigger is back";
        // Removed again so that GVERDI is the one extra row on both engines when the rows are
        // counted at the end.
        DB().Exec(QStringLiteral("DELETE FROM BWKS1 WHERE HNAME = 'PC-MAGAZZINO'"));
    }

    // Now the width holds on every table of version 2.
    try {
        // One character over the limit of 60. The same statement went through on SQLite before the
        // upgrade, which shows the rule came with it.
        DB().Exec(QStringLiteral("UPDATE BAUTH SET LTEXT = ?"), {QString(61, u'x')});
        ADD_FAILURE() << "a text over the width was stored";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), DataError::ValueTooLong);
        EXPECT_EQ(e.Description(), QStringLiteral("Il valore del campo LTEXT supera la lunghezza massima di 60 caratteri"));
    }
    EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("UPDATE BWKS1 SET HNAME = ?"), {QString(65, u'h')}); }),
              DataError::ValueTooLong);

    // The step is safe to run again, and each rebuild too.
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 2"));
    // Going back to 2 makes version 3 run over tables that already have their checks.
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    DB().BeginTrans();
    for (const QString& table : Version2Tables)
        modDDIC::RebuildTable(DB(), table);
    DB().CommitTrans();
    // The extra row is the user GVERDI added after the upgrade; a repeated rebuild must neither
    // lose nor double a row.
    EXPECT_EQ(Rows(DB()).size(), after.size() + 1);
}

// A version-2 file may hold a text over its width (written before the rule):
// the upgrade refuses it whole, naming the column, and the file stays as it was.
TEST(SchemaUpgrade, AnOverlongTextStoredBeforeTheRuleStopsTheUpgradeWithNothingLost)
{
    // SQLite alone, in a database of its own, because it is there that the upgrade copies the rows
    // into newly declared tables and an old text meets the new check.
    testdb::TestDatabase database(testdb::Backend::SQLite);
    clsDB& db = database.DB();
    MakeVersion2Database(db);
    // One character over the 50 allowed for UNAME, accepted because the version 2 tables carry no
    // checks.
    db.Exec(QStringLiteral("INSERT INTO BWKS1 (HNAME, UNAME) VALUES ('PC1', ?)"), {QString(51, u'u')});
    std::vector<QString> failed;
    // Keeps the failed lines only, so the first one is the error of the script itself, ahead of
    // the closing message about the interrupted update.
    const modDDIC::UpdateResult r = modDDIC::UpdateDB(db, modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml")),
                                                      [&](const QString& text, bool ok) {
                                                          if (!ok)
                                                              failed.push_back(text);
                                                      });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(modDDIC::CurrentVersion(db), (SchemaVersion{2, 0}));
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.front(), QStringLiteral("Errore %1 (Il valore del campo UNAME supera la lunghezza massima di 50 caratteri) "
                                             "nello script Ricostruzione della tabella BWKS1: Postazioni: l'ultimo accesso di ogni computer")
                                  .arg(DataError::ValueTooLong));
    // The row is neither cut to fit nor dropped, and the declaration of BDBIV still has no width
    // check, so nothing of the refused step remains.
    EXPECT_EQ(db.GetFieldVal(QStringLiteral("BWKS1"), QStringLiteral("UNAME")).toString(), QString(51, u'u'));
    EXPECT_GT(db.GetFieldVal(QStringLiteral("BAUTH"), QStringLiteral("COUNT(*)")).toInt(), 0);
    EXPECT_FALSE(db.GetFieldVal(QStringLiteral("sqlite_master"), QStringLiteral("sql"), QStringLiteral("name = 'BDBIV'"))
                     .toString()
                     .contains(QLatin1StringView("WIDTH_")));
}

} // namespace

// A key over numbered rows only: each engine runs its own lines of one script.
// MariaDB's generated key column is invisible, never written, and leaves
// SELECT * and column-list inserts as they are.
TEST_P(Schema, BackendLinesGiveAKeyOverNumberedRowsOnly)
{
    // Both engines must allow many rows with number 0 but each other number once. SQLite uses a
    // partial index that skips 0. MariaDB indexes NRQ, which is NULL when NR is 0, and a unique
    // index accepts any number of NULLs. A marker may be indented, as on the last line.
    DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE TNUM (\n"
        "  ID {IDENTITY},\n"
        "  NR INTEGER NOT NULL DEFAULT 0,\n"
        "{MARIADB}  NRQ INTEGER AS (NULLIF(NR, 0)) PERSISTENT INVISIBLE,\n"
        "  TX VARCHAR(5) {CI}\n"
        ");\n"
        "{SQLITE}CREATE UNIQUE INDEX UQ_TNUM ON TNUM (NR) WHERE NR <> 0;\n"
        "  {MARIADB}CREATE UNIQUE INDEX UQ_TNUM ON TNUM (NRQ)")));
    DB().Exec(QStringLiteral("INSERT INTO TNUM (NR, TX) VALUES (0, 'a')"));
    DB().Exec(QStringLiteral("INSERT INTO TNUM (NR, TX) VALUES (0, 'b')"));
    DB().Exec(QStringLiteral("INSERT INTO TNUM (NR, TX) VALUES (1, 'c')"));
    long refused = 0;
    // FromCurrent turns whatever exception is in flight into a TorvikError, so the number can be
    // compared without knowing the type thrown.
    try {
        DB().Exec(QStringLiteral("INSERT INTO TNUM (NR, TX) VALUES (1, 'd')"));
    } catch (...) {
        refused = TorvikError::FromCurrent().Number();
    }
    EXPECT_EQ(refused, DataError::DuplicateKey);
    // The width rule still reaches the kept lines.
    EXPECT_THROW(DB().Exec(QStringLiteral("INSERT INTO TNUM (NR, TX) VALUES (2, 'abcdef')")), std::exception);

    RecordsetPtr all = DB().GetRS(QStringLiteral("SELECT * FROM TNUM ORDER BY ID"));
    // ID, NR and TX on both engines: the invisible column must not appear in SELECT *. The three
    // rows are the two with 0 and the first with 1, so the refused insert left nothing.
    EXPECT_EQ(all->FieldCount(), 3);
    EXPECT_EQ(all->RecordCount(), 3);
    const auto info = DB().TableInfoOf(QStringLiteral("TNUM"));
    ASSERT_TRUE(info);
    // SQLite's table has no NRQ, so there no column may be reported as generated.
    for (const ColumnInfo& c : info->columns)
        EXPECT_EQ(c.generated, c.name == u"NRQ") << c.name.toStdString();
    // A write-through set never writes the generated column, even when it reads it.
    RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT ID, NR, TX") +
                                     (DB().Kind() == DbKind::MariaDB ? QStringLiteral(", NRQ") : QString()) +
                                     QStringLiteral(" FROM TNUM WHERE ID = 0"), 0, 3, 3, 0);
    // The condition ID = 0 opens the set without rows, used just to add one. On MariaDB the set
    // does contain NRQ, and the new row is stored only if Update leaves that column out of its
    // insert.
    rs->AddNew();
    rs->SetValue(QStringLiteral("NR"), 5);
    rs->Update();
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TNUM"), QStringLiteral("COUNT(*)"), QStringLiteral("NR = 5")).toInt(), 1);
}

// Groups nest as deep as the file: a schema nested without end, or one far
// larger than a schema can be, is refused at once with its reason in Italian.
TEST(SchemaFile, ADeepOrOversizedOrBrokenFileIsRefusedAtOnceInItalian)
{
    QTemporaryDir dir;
    const QByteArray open = "<DBSchema><Schema Type=\"Update\" Ver=\"1.0\">", close = "</Schema></DBSchema>";
    const struct
    {
        const char* what;
        QByteArray bytes;
        // How the description must end; its beginning, with the path, is the same for all cases
        // and checked separately.
        const char* says;
    } cases[] = {
        {"nested", hostile::Nested(open, close, 100000, "Group"), "ha elementi annidati oltre 256 livelli"},
        {"oversized", hostile::Oversized(open, close, 9 << 20), "supera la dimensione massima di 8 MB per questo tipo di file"},
        {"cut short", "<DBSchema><Schema", "il documento è incompleto: finisce prima della chiusura dei suoi elementi"},
        {"badly encoded", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DBSchema>\xFF\xFE</DBSchema>",
         "contiene caratteri con una codifica non valida"},
        {"two roots", "<DBSchema/><DBSchema/>", "contiene altro dopo la fine dell'elemento radice"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("dbschema.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed before loading, so that all bytes are in the file when LoadSchema opens it.
        f.close();
        // Starts after the file is written, so the limit of 1000 ms applies to the loading and not
        // to the preparation. It measures the CPU time of this thread, which a busy machine does
        // not inflate as it would elapsed time.
        const cputime::Meter cpu;
        try {
            modDDIC::LoadSchema(path);
            ADD_FAILURE() << c.what;
        } catch (const TorvikError& e) {
            EXPECT_EQ(e.Number(), DataError::Schema) << c.what;
            EXPECT_TRUE(e.Description().startsWith(QStringLiteral("Il file dello schema %1 non è valido").arg(path)))
                << e.Description().toStdString();
            EXPECT_TRUE(e.Description().endsWith(QString::fromUtf8(c.says))) << e.Description().toStdString();
        }
        EXPECT_TRUE(cputime::Below(cpu.ThreadMs(), 1000)) << c.what;
    }
}

// A schema at every cap of its kind at once (elements, attributes, bytes: a
// script each) is read within 10 s of CPU time and 256 MB; one element or one attribute
// more, or a crowd of attributes in one element, is refused as soon as it is
// counted, saying which cap.
TEST(SchemaFile, ASchemaAtItsCapsIsReadOrRefusedWithinTimeAndMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dbschema.xml"));
    // The test takes its sizes from the guard's own limits, so it stays at the edge when these
    // change.
    const XmlGuard::Limits& caps = XmlGuard::Schema;
    const QByteArray open = "<DBSchema><Schema Type=\"Update\" Ver=\"1.0\">", close = "</Schema></DBSchema>";
    // DBSchema and Schema use two of the elements; Type and Ver of the schema use two of the
    // attributes, the root having none. What remains goes to the scripts, so the first case lands
    // exactly on the caps and one more goes over.
    const qint64 scripts = caps.elements - 2, attributes = caps.attributes - 2; // the root's and the schema's
    const struct
    {
        const char* what;
        QByteArray xml;
        QString refusal; // empty: read, every script
    } cases[] = {
        {"at the caps", hostile::Flat(open, close, scripts, attributes, caps.bytes, "Script"), {}},
        {"an element more", hostile::Flat(open, close, scripts + 1, 0, 0, "Script"),
         XmlGuard::TooMany(caps.elements, QStringLiteral("elementi"))},
        {"an attribute more", hostile::Flat(open, close, 1000, attributes + 1, 0, "Script"),
         XmlGuard::TooMany(caps.attributes, QStringLiteral("attributi"))},
        {"a crowd of attributes in one element", hostile::Flat(open, close, 1, 100000, 0, "Script"),
         XmlGuard::TooCrowded(caps.attributesPerElement)},
    };
    for (const auto& c : cases) {
        // Makes sure that the size limit is not what refuses the file, or the cases would not
        // prove the cap they name.
        ASSERT_LE(c.xml.size(), caps.bytes) << c.what;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.xml);
        f.close();
        // The outcome is returned as text so that the measured part holds the loading alone and
        // the checks come later. Empty means one schema with the full number of scripts; a wrong
        // count gives a text of its own, and a refusal gives its number and description.
        const hostile::Cost cost = hostile::Measure([&]() -> QString {
            try {
                const modDDIC::SchemaFile file = modDDIC::LoadSchema(path);
                return file.schemas.size() == 1 && qint64(file.schemas[0].scripts.size()) == scripts ? QString()
                                                                                                      : QStringLiteral("letto male");
            } catch (const TorvikError& e) {
                return QStringLiteral("%1 %2").arg(e.Number()).arg(e.Description());
            }
        });
        EXPECT_TRUE(hostile::WithinLimits(cost)) << c.what;
        if (c.refusal.isEmpty())
            EXPECT_TRUE(cost.result.isEmpty()) << c.what << ": " << cost.result.toStdString();
        else
            EXPECT_TRUE(cost.result.startsWith(QStringLiteral("%1 Il file dello schema %2 non è valido (riga 1, colonna ")
                                                   .arg(DataError::Schema)
                                                   .arg(path))
                        && cost.result.endsWith(c.refusal))
                << c.what << ": " << cost.result.toStdString();
    }
}

#include "DataError.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "modDDIC.h"

#include <gtest/gtest.h>

using modDDIC::SchemaVersion;

namespace {

const char* SetupSchema = R"(
<Schema Type="Setup" Ver="1">
  <Script Type="Table" Source="BDBIV" Text="Informazioni">
CREATE TABLE IF NOT EXISTS BDBIV (RECID {IDENTITY}, DBNAM VARCHAR(20) {CI},
  DBVER INTEGER NOT NULL DEFAULT 0, DBPTH INTEGER NOT NULL DEFAULT 0);
INSERT INTO BDBIV (DBNAM) SELECT 'T' WHERE NOT EXISTS (SELECT * FROM BDBIV)
  </Script>
  <Script Type="Table" Source="LOGV">CREATE TABLE IF NOT EXISTS LOGV (N {IDENTITY}, V VARCHAR(10) {CI})</Script>
</Schema>)";

QString Update(const char* ver, const char* extra = "")
{
    return QStringLiteral("<Schema Type=\"Update\" Ver=\"%1\"><Group Name=\"G\" Text=\"Gruppo\">"
                          "<Script Type=\"Data\" Source=\"LOGV\" Text=\"Versione %1\">INSERT INTO LOGV (V) VALUES ('%1')</Script>"
                          "</Group>%2</Schema>")
        .arg(QString::fromLatin1(ver), QString::fromLatin1(extra));
}

QString Bare(const char* ver, const char* scripts)
{
    return QStringLiteral("<Schema Type=\"Update\" Ver=\"%1\">%2</Schema>").arg(QString::fromLatin1(ver), QString::fromLatin1(scripts));
}

modDDIC::SchemaFile File(const QStringList& schemas)
{
    return modDDIC::ParseSchema((QStringLiteral("<DBSchema>") + schemas.join(QString()) + QStringLiteral("</DBSchema>")).toUtf8());
}

class Schema : public testdb::BothBackends
{
protected:
    modDDIC::UpdateResult Run(const modDDIC::SchemaFile& file)
    {
        lines.clear();
        return modDDIC::UpdateDB(DB(), file, [this](const QString& text, bool ok) { lines.push_back({text, ok}); });
    }
    QStringList Logged()
    {
        QStringList out;
        for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT V FROM LOGV ORDER BY N")); !rs->Eof(); rs->MoveNext())
            out << rs->Value(0).toString();
        return out;
    }

    std::vector<std::pair<QString, bool>> lines;
};

TORVIK_ON_BOTH_BACKENDS(Schema);

// Versions compare as number pairs: as text "1.10" < "1.9" and "10" < "2".
TEST_P(Schema, AnEmptyDatabaseGetsTheSetupAndEveryUpdateInOrder)
{
    EXPECT_TRUE(modDDIC::IsNewDatabase(DB()));
    const auto file = File({Update("10"), QString::fromLatin1(SetupSchema), Update("1.9"), Update("2"), Update("1.10")});
    const modDDIC::UpdateResult r = Run(file);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.schemasRun, 5);
    EXPECT_EQ(r.to, (SchemaVersion{10, 0}));
    EXPECT_EQ(modDDIC::CurrentVersion(DB()), (SchemaVersion{10, 0}));
    EXPECT_EQ(Logged(), (QStringList{QStringLiteral("1.9"), QStringLiteral("1.10"), QStringLiteral("2"), QStringLiteral("10")}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().first, QStringLiteral("Creazione del database, versione 1.0"));
    EXPECT_EQ(lines[1].first, QStringLiteral("Table BDBIV: Informazioni"));
    EXPECT_EQ(lines.back().first, QStringLiteral("Database aggiornato alla versione 10.0"));
    for (const auto& l : lines)
        EXPECT_TRUE(l.second) << l.first.toStdString();

    const modDDIC::UpdateResult again = Run(file);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.schemasRun, 0);
    EXPECT_EQ(lines.back().first, QStringLiteral("Il database è già alla versione 10.0"));
}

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
    const char* broken = "<Script Type=\"Table\" Source=\"T3\" Text=\"Tabella\">CREATE TABLE IF NOT EXISTS T3 (A INTEGER)</Script>"
                         "<Script Type=\"Other\" Source=\"BAD\" Text=\"Errata\">INSERT INTO NOWHERE VALUES (1)</Script>";
    const modDDIC::UpdateResult r = Run(File({QString::fromLatin1(SetupSchema), Update("2"), Bare("3", broken), Update("4")}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.to, (SchemaVersion{2, 0}));
    EXPECT_EQ(modDDIC::CurrentVersion(DB()), (SchemaVersion{2, 0}));
    EXPECT_EQ(Logged(), (QStringList{QStringLiteral("2")})); // 4 never ran
    ASSERT_GE(lines.size(), 2u);
    EXPECT_FALSE(lines.back().second);
    EXPECT_EQ(lines.back().first, QStringLiteral("Aggiornamento interrotto: il database resta alla versione 2.0"));
    EXPECT_TRUE(lines[lines.size() - 2].first.startsWith(QStringLiteral("Errore ")));
    EXPECT_TRUE(lines[lines.size() - 2].first.endsWith(QStringLiteral(" nello script Other BAD: Errata")));
    // SQLite rolls the whole schema back; MariaDB has committed its DDL.
    EXPECT_EQ(DB().TableExists(QStringLiteral("T3")), !IsSQLite());

    // Mended, the failed schema runs again whole.
    const char* mended = "<Script Type=\"Table\" Source=\"T3\" Text=\"Tabella\">CREATE TABLE IF NOT EXISTS T3 (A INTEGER)</Script>";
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
    EXPECT_EQ(info->Value(QStringLiteral("DBVER")).toInt(), 1);
    EXPECT_EQ(info->Value(QStringLiteral("DBPTH")).toInt(), 0);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("VALS"), QStringLiteral("PARAM = 'appmenu1'")).toString(),
              QStringLiteral("Mnu1List.txl"));
    const int params = DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("COUNT(*)")).toInt();
    EXPECT_EQ(params, 16);
    // The setup can run again over itself (a MariaDB setup that failed half-way does).
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 0, DBPTH = 0"));
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BSOC2"), QStringLiteral("COUNT(*)")).toInt(), params);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BDBIV"), QStringLiteral("COUNT(*)")).toInt(), 1);
    EXPECT_EQ(DB().TableInfoOf(QStringLiteral("BSOC2"))->KeyColumns(), QStringList{QStringLiteral("PARAM")});
}

TEST(SchemaFile, InvalidFilesAreRefusedBeforeAnythingRuns)
{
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
    const auto file = modDDIC::ParseSchema(QByteArray("<DBSchema><Schema Type=\"Update\" Ver=\"3.2\"><Group><Group>"
                                                      "<Script Type=\"Data\" Source=\"X\">SELECT 1</Script></Group></Group>"
                                                      "</Schema></DBSchema>"));
    ASSERT_EQ(file.schemas.size(), 1u);
    EXPECT_EQ(file.schemas[0].ver, (SchemaVersion{3, 2}));
    ASSERT_EQ(file.schemas[0].scripts.size(), 1u);
    EXPECT_EQ(file.schemas[0].scripts[0].script, QStringLiteral("SELECT 1"));
}

TEST_P(Schema, ANewDatabaseNeedsASetupSchema)
{
    const modDDIC::UpdateResult r = Run(File({Update("2")}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.schemasRun, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].second);
    EXPECT_FALSE(DB().TableExists(QStringLiteral("BDBIV")));
}

} // namespace

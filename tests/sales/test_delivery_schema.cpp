// The delivery-note tables and views as a company database gets them.
#include "DataError.h"
#include "SalesFixture.h"
#include "TableInfo.h"
#include "cDeliveryStore.h"
#include "modDDIC.h"

using namespace sales_test;

namespace {

class DeliverySchema : public SalesTest
{
};

// Each row of the table is checked against the column as the database reports it, so the same
// expectations hold on both backends. A size of 0 means the width is not compared.
TEST_P(DeliverySchema, TablesCarryTheirKeysWidthsAndTypes)
{
    const struct
    {
        const char* table;
        const char* column;
        ColumnKind kind;
        int size;
    } cases[] = {
        {"DDEL1", "HTEXT", ColumnKind::Text, 250},   {"DDEL1", "ORDNR", ColumnKind::Text, 20},
        {"DDEL1", "ORDDT", ColumnKind::Date, 0},     {"DDEL2", "MATXT", ColumnKind::Text, 100},
        {"DDEL2", "ORQTY", ColumnKind::Decimal6, 0}, {"DDEL2", "MATSN", ColumnKind::LongText, 0},
        {"DDEL3", "DTDEL", ColumnKind::DateTime, 0}, {"DDEL3", "PAKWE", ColumnKind::Decimal6, 0},
        {"DDEL3", "STSTA", ColumnKind::Text, 20},    {"DDEL4", "PARCD", ColumnKind::Text, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        auto info = DB().TableInfoOf(QLatin1String(c.table));
        // A missing table or column ends the test here, before the pointer is dereferenced below;
        // the mismatches further down are only recorded, so one run shows them all.
        ASSERT_TRUE(info);
        const ColumnInfo* col = info->Column(QLatin1String(c.column));
        ASSERT_TRUE(col);
        const ColumnKind kind = col->type.kind;
        // A long text column passes as any text kind, because the engines may report it under
        // different ones. Every other kind must match exactly.
        EXPECT_TRUE(kind == c.kind || (c.kind == ColumnKind::LongText && IsTextKind(kind)))
            << static_cast<int>(kind);
        if (c.size) {
            EXPECT_EQ(col->type.size, c.size);
        }
    }
    EXPECT_EQ(DB().TableInfoOf(QStringLiteral("DDEL1"))->KeyColumns(), QStringList{QStringLiteral("DOCID")});
    // The lists are compared in order, so DOCID has to come first in the key, then POSID.
    EXPECT_EQ(DB().TableInfoOf(QStringLiteral("DDEL2"))->KeyColumns(),
              (QStringList{QStringLiteral("DOCID"), QStringLiteral("POSID")}));
    EXPECT_EQ(DB().TableInfoOf(QStringLiteral("DDEL3"))->KeyColumns(), QStringList{QStringLiteral("DOCID")});
    EXPECT_EQ(DB().TableInfoOf(QStringLiteral("DDEL4"))->KeyColumns(), QStringList{QStringLiteral("RECID")});
    // The inserts into DDEL4 further down leave RECID out and rely on the database to number it.
    EXPECT_TRUE(DB().TableInfoOf(QStringLiteral("DDEL4"))->Column(QStringLiteral("RECID"))->autoIncrement);
}

// The yearly numbers are guarded by the database; a transport document is
// unnumbered until goods issue, so many NULL pairs live side by side; the same
// role address may be stored twice.
TEST_P(DeliverySchema, NumbersAreUniquePerYearAndUnnumberedRowsAndRepeatedRolesAreAllowed)
{
    // Number 1 is taken in 2025 and again in 2026, and two rows share an empty pair: all four go
    // in with one statement, so a clash among them would fail it.
    DB().Exec(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES ('CON', 'OP', 2025, 1), "
                             "('CON', 'OP', 2026, 1), ('COV', 'OP', NULL, NULL), ('COV', 'OP', NULL, NULL)"));
    // The type differs (CCV against CON) but the year and number are those of a stored row. The
    // refusal shows that all types share one series per year.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCYE, DOCNR) VALUES ('CCV', 2026, 1)"));
              }),
              DataError::DuplicateKey);
    DB().Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DOCYE, DOCNR) VALUES (1, 2025, 1), (2, NULL, NULL), "
                             "(3, NULL, NULL), (4, 2026, 1)"));
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO DDEL3 (DOCID, DOCYE, DOCNR) VALUES (5, 2025, 1)"));
              }),
              DataError::DuplicateKey);
    for (int i = 0; i < 2; ++i)
        DB().Exec(QStringLiteral("INSERT INTO DDEL4 (DOCID, PARID, PARCD) VALUES (1, 11, 'DM')"));
    EXPECT_EQ(Count(QStringLiteral("DDEL4"), QStringLiteral("DOCID = 1 AND PARID = 11")), 2);
    // One character over the 250 of the column: the database must refuse it rather than cut it,
    // and the error must arrive under the same number on both backends.
    EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QStringLiteral("UPDATE DDEL1 SET HTEXT = ?"), {QString(251, u'x')}); }),
              DataError::ValueTooLong);
}

TEST_P(DeliverySchema, ViewsShowSourcesAndOpenLines)
{
    // Note 1 is open and cites order 7 in its header; note 2 is delivered and has an empty
    // reference, '' with 0, which must not count as a source.
    DB().Exec(QStringLiteral("INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, CONDT, RFTYP, RFDOC) VALUES "
                             "(1, 'CON', 'OP', 2026, 1, ?, 'O', 7), (2, 'CON', 'CN', 2026, 2, ?, '', 0)"),
              {QDate(2026, 5, 12), QDate(2026, 5, 13)});
    // Position 1 repeats the header's order 7 and has no state, position 2 cites order 8, and
    // position 3 is delivered and cites nothing. Note 2 has an open position under a delivered
    // header.
    DB().Exec(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, RFTYP, RFDOC) VALUES "
                             "(1, 1, NULL, 'A', 2, 'PZ', 'O', 7), (1, 2, 'OP', 'B', 3, 'PZ', 'O', 8), "
                             "(1, 3, 'CN', 'C', 4, 'PZ', NULL, NULL), (2, 1, 'OP', 'A', 5, 'PZ', 'O', 9)"));
    // One row per distinct source of a note (header and position citing
    // order 7 give one), none for an empty reference.
    EXPECT_EQ(Count(QStringLiteral("LFLOWDEL")), 3);
    // Note 1 gives orders 7 and 8; the third row of the view is order 9, cited by the position of
    // note 2.
    EXPECT_EQ(Count(QStringLiteral("LFLOWDEL"), QStringLiteral("DOCID = 1")), 2);
    // Open notes' lines not yet delivered.
    EXPECT_EQ(Count(QStringLiteral("L_MRP_DEL_1")), 2);
    // The total alone could be met by the wrong lines. Position 1 counts as open although its
    // state is NULL; C drops out by its own state, and the A of note 2 by its header's.
    EXPECT_EQ(Count(QStringLiteral("L_MRP_DEL_1"), QStringLiteral("DOCID = 1 AND MATID IN ('A', 'B')")), 2);
}

// The step runs again over a database that has it, rows kept.
TEST_P(DeliverySchema, TheStepRunsAgain)
{
    DB().Exec(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCYE, DOCNR) VALUES ('CON', 2026, 1)"));
    const int version = Value(QStringLiteral("SELECT DBVER FROM BDBIV")).toInt();
    // The step's number is looked up in the shipped schema by the table its scripts name, so steps
    // added before or after it do not break the test. If several match, the last one wins.
    const modDDIC::SchemaFile shipped = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    int step = 0;
    for (const modDDIC::Schema& s : shipped.schemas)
        for (const modDDIC::SchemaScript& script : s.scripts)
            if (script.source == QLatin1String("DDEL1"))
                step = s.ver.major;
    // A step of 0 means nothing matched; setting the version back to step - 1 below needs a real
    // earlier version.
    ASSERT_GT(step, 1);
    // Only the recorded version goes back, while tables and views stay as they are. The update
    // therefore runs this step and those after it over objects that already exist.
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = ?, DBPTH = 0"), {step - 1});
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    EXPECT_EQ(Value(QStringLiteral("SELECT DBVER FROM BDBIV")).toInt(), version);
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 1);
    EXPECT_TRUE(DB().Views().contains(QStringLiteral("LFLOWDEL"), Qt::CaseInsensitive));
    EXPECT_TRUE(DB().Views().contains(QStringLiteral("L_MRP_DEL_1"), Qt::CaseInsensitive));
}

TORVIK_ON_BOTH_BACKENDS(DeliverySchema);

// A company database of the step before the notes' change counters, with a
// note stored then, brought up to date: the rows stored before count 0, the
// triggers raise the counter for any other writer's statement, and the
// note's saves go over them.
class DeliveryStampStep : public testdb::BothBackends
{
protected:
    // One line for the single note of the test: the header's counter, the terms' and then each
    // position's in order. "2 2 1 1" is header 2, terms 2, positions 1 and 1. The statements have
    // no DOCID filter, so a second note would mix in.
    QString Stamps()
    {
        QStringList all;
        for (const char* sql :
             {"SELECT CHGNR FROM DDEL1", "SELECT CHGNR FROM DDEL3", "SELECT CHGNR FROM DDEL2 ORDER BY POSID"})
            DB().ReadRows(QLatin1String(sql), {}, [&all](const QVariantList& r) { all << r.value(0).toString(); });
        return all.join(u' ');
    }
};

TEST_P(DeliveryStampStep, ANoteStoredBeforeTheCountersSavesOverThem)
{
    const modDDIC::SchemaFile shipped = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    int step = 0;
    for (const modDDIC::Schema& s : shipped.schemas)
        for (const modDDIC::SchemaScript& script : s.scripts)
            if (script.source == QLatin1String("DDEL2") && script.type == QLatin1String("Column")
                && script.script.contains(QLatin1String("CHGNR")))
                step = s.ver.major;
    ASSERT_GT(step, 1);
    modDDIC::SchemaFile before = shipped;
    // Later steps go as well, since they may build on the columns this one adds. What remains is
    // the database as it stood at step - 1.
    std::erase_if(before.schemas, [step](const modDDIC::Schema& s) { return s.ver.major >= step; });
    ASSERT_TRUE(modDDIC::UpdateDB(DB(), before).ok);
    // Makes sure the start really lacks the counter; otherwise the update below would prove
    // nothing.
    ASSERT_FALSE(DB().TableInfoOf(QStringLiteral("DDEL2"))->Column(QStringLiteral("CHGNR")));
    for (const char* sql : {
             "INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, HTEXT) VALUES "
             "(1, 'CON', 'OP', 2026, 1, 1, '2026-05-12', 'di prima')",
             "INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY) VALUES "
             "(1, 1, 'OP', 'A1', 'Vite', 2, 'PZ'), (1, 2, 'OP', 'A1', 'Dado', 4, 'PZ')",
             "INSERT INTO DDEL3 (DOCID, PAKNR) VALUES (1, 2)",
         })
        DB().Exec(QString::fromUtf8(sql));

    ASSERT_TRUE(modDDIC::UpdateDB(DB(), shipped).ok);
    for (const char* table : {"DDEL1", "DDEL2", "DDEL3"})
        EXPECT_TRUE(DB().TableInfoOf(QLatin1String(table))->Column(QStringLiteral("CHGNR"))) << table;
    EXPECT_EQ(Stamps(), QStringLiteral("0 0 0 0"));
    cDeliveryNote note;
    cDeliveryStore(DB()).Load(1, note);
    // The position is copied, edited and handed back through ChangePosition, which flags it for
    // writing. An edit made straight in the list would not be flagged.
    DeliveryPosition p = note.positions[0];
    p.qty = Quantity::FromInt(3);
    note.ChangePosition(0, p);
    note.Accept(cDeliveryStore(DB()).Save(note));
    // The save raises the header, the terms and the position it wrote by one each. Position 2 was
    // not touched and still counts 0.
    EXPECT_EQ(Stamps(), QStringLiteral("1 1 1 0"));
    // Another writer's statements, the counters raised by the triggers.
    DB().Exec(QStringLiteral("UPDATE DDEL2 SET MATXT = 'altrove' WHERE DOCID = 1 AND POSID = 2"));
    DB().Exec(QStringLiteral("UPDATE DDEL3 SET PAKNR = 5 WHERE DOCID = 1"));
    // Setting the text to itself changes no value, yet the counter has to rise: it counts
    // statements that write the row, not differences.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET HTEXT = HTEXT WHERE DOCID = 1"));
    EXPECT_EQ(Stamps(), QStringLiteral("2 2 1 1"));
    p = note.positions[1];
    p.qty = Quantity::FromInt(5);
    note.ChangePosition(1, p);
    // The window still holds the terms and position 2 as they were before the two statements
    // above, so its save must not write over them.
    EXPECT_EQ(testdb::ErrorNumber([&] { cDeliveryStore(DB()).Save(note); }), DataError::ChangedElsewhere);
    // Read again, the note saves.
    cDeliveryStore(DB()).Load(1, note);
    note.ChangePosition(1, p);
    note.Accept(cDeliveryStore(DB()).Save(note));
    // Header and terms go from 2 to 3, position 2 from 1 to 2, and position 1 stays at 1. One step
    // each also shows that the refused save left no mark on the counters.
    EXPECT_EQ(Stamps(), QStringLiteral("3 3 1 2"));
}

TORVIK_ON_BOTH_BACKENDS(DeliveryStampStep);

} // namespace

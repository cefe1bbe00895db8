/*
 * Checks what the shipped schema leaves in a new database: the code tables, their seed rows and
 * the key of the VAT table. It also runs the schema steps a second time over existing data to show
 * that they neither duplicate rows nor overwrite edited ones. The tests run on both database
 * backends and start from the schema the base fixture has applied.
 */
#include "BaseFixture.h"
#include "DataError.h"
#include "modDDIC.h"

namespace {

class BaseSchema : public BaseTest
{
};

TORVIK_ON_BOTH_BACKENDS(BaseSchema);

// One expected cell: the row of table where keyColumn equals key must hold expected in column. The
// variants allow both numeric and text keys.
struct Seed
{
    const char* table;
    const char* keyColumn;
    QVariant key;
    const char* column;
    QVariant expected;
};

TEST_P(BaseSchema, ANewDatabaseHoldsTheCodeTablesAndTheirSeedsWithoutStars)
{
    for (const char* t : {"BUDM1", "TUMTP", "MSTOR", "BMOVM", "TSIGN", "TWMTP", "BTITL", "BLAND", "BREGI", "MOPER",
                          "MCLAV", "TTAPP", "MCIVA", "CPAYM", "CPACK", "CDLTP", "CTRAD", "MCATG", "MPROP"})
        EXPECT_TRUE(DB().TableExists(QString::fromLatin1(t))) << t;

    const Seed seeds[] = {
        {"MSTOR", "STOID", 1, "STEXT", QStringLiteral("Magazzino")},
        {"TWMTP", "TWMID", QStringLiteral("1"), "STEXT", QStringLiteral("Gestione a lotti")},
        {"TWMTP", "TWMID", QStringLiteral("3"), "STEXT", QStringLiteral("Non consegnabile")},
        {"BUDM1", "UDMID", QStringLiteral("PZ"), "UMTYP", QStringLiteral("N")},
        {"BUDM1", "UDMID", QStringLiteral("MIN"), "STEXT", QStringLiteral("Minuti")},
        {"TUMTP", "UMTYP", QStringLiteral("N"), "MTEXT", QStringLiteral("Numero")},
        {"TSIGN", "SIGN", -1, "MTEXT", QStringLiteral("Scarico (-)")},
        {"BMOVM", "MOVID", QStringLiteral("STUM"), "MTEXT", QStringLiteral("Storno merci automatico")},
        {"BMOVM", "MOVID", QStringLiteral("UM"), "MSIGN", -1},
        {"BMOVM", "MOVID", QStringLiteral("EM"), "MANMV", 1},
        {"BLAND", "LANID", QStringLiteral("IT"), "MTEXT", QStringLiteral("Italia")},
        {"MCLAV", "CDLID", QStringLiteral("FOR"), "STEXT", QStringLiteral("Esterno")},
        {"TTAPP", "TAPID", QStringLiteral("CT"), "STEXT", QStringLiteral("Conto terzi")},
        {"CDLTP", "TYDID", 2, "STEXT", QStringLiteral("Conto lavorazione")},
        {"MCATG", "CATGID", 1, "MTEXT", QStringLiteral("Categoria generica")},
    };
    for (const Seed& s : seeds) {
        // Table and column names cannot be bound as parameters, so they are joined into the
        // statement, while the key is bound with its own type.
        const QVariant v = DB().GetFieldVal(QString::fromLatin1(s.table), QString::fromLatin1(s.column),
                                            QString::fromLatin1(s.keyColumn) + QStringLiteral(" = ?"), {}, {s.key});
        // Both sides are compared as text, so a number matches whatever numeric type the driver
        // returns for it.
        EXPECT_EQ(v.toString(), s.expected.toString()) << s.table << " " << s.key.toString().toStdString();
    }
    EXPECT_EQ(Count("BMOVM"), 17);
    EXPECT_EQ(Count("TTAPP"), 5);
    EXPECT_EQ(Count("BMOVM", "MTEXT LIKE '%*%' OR STEXT LIKE '%*%'"), 0);

    // Ids added later continue above the seeded ones.
    DB().Exec(QStringLiteral("INSERT INTO MSTOR (STEXT) VALUES ('Secondo')"));
    DB().Exec(QStringLiteral("INSERT INTO CDLTP (STEXT) VALUES ('Reso')"));
    // One store is seeded with id 1, so the next gets 2; the seeded delivery types reach 2, so the
    // next gets 3. A lower id would collide with a seed.
    EXPECT_EQ(DB().GetFieldVal("MSTOR", "STOID", "STEXT = 'Secondo'").toInt(), 2);
    EXPECT_EQ(DB().GetFieldVal("CDLTP", "TYDID", "STEXT = 'Reso'").toInt(), 3);
}

TEST_P(BaseSchema, AVatCodeIsOneRowWhateverItsRate)
{
    DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL, LTEXT) VALUES ('22', 22, 'Ordinaria')"));
    // The second row differs in rate and text, yet it must be refused as a duplicate, which shows
    // that the key is IVAID alone.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO MCIVA (IVAID, IVAVL, LTEXT) VALUES ('22', 10, 'Ridotta')"));
              }),
              DataError::DuplicateKey);
    EXPECT_EQ(Count("MCIVA"), 1);
}

TEST_P(BaseSchema, TheStepsRunAgainWithoutErrorOrChange)
{
    DB().Exec(QStringLiteral("UPDATE MSTOR SET STEXT = 'Centrale' WHERE STOID = 1"));
    const int units = Count("BUDM1"), reasons = Count("BMOVM");

    // Winding the stored version back to 1 makes the update find work to do; otherwise the steps
    // might be skipped and the unchanged counts below would prove nothing.
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 1"));
    const modDDIC::UpdateResult r = Database().ApplyShippedSchema();
    ASSERT_TRUE(r.ok);
    // Confirms that at least one schema really ran again.
    EXPECT_GE(r.schemasRun, 1);

    EXPECT_EQ(Count("BUDM1"), units);
    EXPECT_EQ(Count("BMOVM"), reasons);
    EXPECT_EQ(Count("MSTOR"), 1);
    // A seed text the users changed stays theirs.
    EXPECT_EQ(DB().GetFieldVal("MSTOR", "STEXT", "STOID = 1").toString(), QStringLiteral("Centrale"));
}

} // namespace

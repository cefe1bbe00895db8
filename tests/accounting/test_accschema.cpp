/*
 * Applies the shipped accounting schema to a test database on both backends and checks what it
 * leaves there. One test applies it a second time over changed and added rows, the other tries the
 * unique keys of DFIN1 with documents that collide in one key at a time. Both start from the
 * schema applied in SetUp, so their counts include the seeded rows.
 */
#include "DataError.h"
#include "Fixed.h"
#include "TestDatabase.h"
#include "clsDB.h"
#include "modDDIC.h"

#include <gtest/gtest.h>

namespace {

class AccountingSchema : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    }
    int Count(const QString& table, const QString& where = QString())
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where).toInt();
    }
    // A header with the columns the keys read; the rest stays NULL.
    void InsertDocument(int year, int number, const QVariant& tydoc, const QVariant& rfdoc)
    {
        // FIDOC is the same for all rows, so two documents can differ only in year, number, type
        // and reference.
        DB().Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, TYDOC, RFDOC) VALUES ('C', ?, ?, ?, ?)"),
                  {year, number, tydoc, rfdoc});
    }
};

TORVIK_ON_BOTH_BACKENDS(AccountingSchema);

TEST_P(AccountingSchema, TheStepRunsAgainKeepingRowsAndSeeds)
{
    DB().Exec(QStringLiteral("UPDATE MFITP SET MTEXT = 'Fattura di vendita' WHERE FITYP = 'FC'"));
    DB().Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, EMONT) VALUES (1, 1, 30, 33.3333, 1)"));
    InsertDocument(2024, 1, QStringLiteral("F"), 7);

    // Setting the stored version back makes the update run again; schemasRun below proves that it
    // did, without which the unchanged counts would show nothing.
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 1"));
    const modDDIC::UpdateResult r = Database().ApplyShippedSchema();
    ASSERT_TRUE(r.ok);
    EXPECT_GE(r.schemasRun, 1);

    // Exact counts, so a seed inserted a second time would be noticed as well as one lost.
    EXPECT_EQ(Count("MCOGE"), 4);
    EXPECT_EQ(Count("MFITP"), 5);
    EXPECT_EQ(Count("CTPAY"), 1);
    EXPECT_EQ(DB().GetFieldVal("CTPAY", "ETEXT", "TPYID = 8").toString(), QStringLiteral("Compensaz."));
    EXPECT_EQ(DB().GetFieldVal("MCOGE", "MTEXT", "COGEID = 'IVAACQ'").toString(), QStringLiteral("IVA acquisti"));
    // The text changed by hand above survives: the second run does not write the seed's text over
    // it.
    EXPECT_EQ(DB().GetFieldVal("MFITP", "MTEXT", "FITYP = 'FC'").toString(), QStringLiteral("Fattura di vendita"));
    EXPECT_EQ(Count("MFITP", "STEXT LIKE '%*%' OR MTEXT LIKE '%*%'"), 0);
    // Compared as a Rate and not as text, so the backends may write the number differently; all
    // four decimals must be kept.
    EXPECT_EQ(DB().GetFieldVal("CPAYR", "PPART", "PAYID = 1").value<Rate>(), *Rate::Parse(u"33.3333"));
    EXPECT_EQ(Count("DFIN1"), 1);
    EXPECT_EQ(Count("LHFI"), 1);
    EXPECT_EQ(Count("LFISCAD"), 0);

    // Ids added later continue above the seeded compensation.
    DB().Exec(QStringLiteral("INSERT INTO CTPAY (ETEXT) VALUES ('Bonifico')"));
    EXPECT_EQ(DB().GetFieldVal("CTPAY", "TPYID", "ETEXT = 'Bonifico'").toInt(), 9);
}

TEST_P(AccountingSchema, OneInvoiceHasOneAccountingDocument)
{
    InsertDocument(2024, 1, QStringLiteral("F"), 15);
    // The number 2 is still free, so the refusal can come only from the repeated type F with
    // reference 15.
    EXPECT_EQ(testdb::ErrorNumber([&] { InsertDocument(2024, 2, QStringLiteral("F"), 15); }), DataError::DuplicateKey);
    // Another invoice, and general documents without reference, are free.
    InsertDocument(2024, 3, QStringLiteral("F"), 16);
    // Both backends treat NULLs in a unique key as distinct, which lets several documents without
    // type and reference stand side by side.
    InsertDocument(2024, 4, QVariant(), QVariant());
    InsertDocument(2024, 5, QVariant(), QVariant());
    // The number is once per year.
    EXPECT_EQ(testdb::ErrorNumber([&] { InsertDocument(2024, 4, QVariant(), QVariant()); }), DataError::DuplicateKey);
    InsertDocument(2025, 4, QVariant(), QVariant());
    // Numbers 1, 3, 4 and 5 of 2024 and number 4 of 2025; the two refused inserts left no row.
    EXPECT_EQ(Count("DFIN1"), 5);
}

} // namespace

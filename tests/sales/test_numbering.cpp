// The yearly numbers of the sales documents, delivery notes, transport
// documents and invoices.
#include "DataError.h"
#include "SalesFixture.h"
#include "TransactionScope.h"
#include "cDocNumbering.h"
#include "cSalesDelivery.h"


#include <atomic>
#include <optional>
#include <thread>

using namespace sales_test;

namespace {

// The tables of kinds 1 to 3 with their keys and guards, as the delivery-note
// and invoice steps will ship them; nothing once those steps have.
void NumberedTables(clsDB& db)
{
    // Each statement uses IF NOT EXISTS, so a table that is already there stays untouched. The
    // braces are filled in by ExpandSchema for the backend in use. UNIQUE (DOCYE, DOCNR) refuses
    // the same number twice in a year, while rows with a NULL number do not collide, as both
    // backends treat NULLs in a unique key as distinct.
    db.ExecScript(db.Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS DDEL1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, DOCST VARCHAR(2) {CI}, "
        "DOCYE INTEGER, DOCNR INTEGER, BPSID INTEGER, CONSTRAINT UQ_DDEL1_NR UNIQUE (DOCYE, DOCNR));"
        "CREATE TABLE IF NOT EXISTS DDEL3 (DOCID INTEGER NOT NULL PRIMARY KEY, DOCNR INTEGER, DOCYE INTEGER, "
        "CONSTRAINT UQ_DDEL3_NR UNIQUE (DOCYE, DOCNR))")));
    // Invoices not yet numbered all hold 0, so a plain unique key would refuse the second one of a
    // class and year. SQLite leaves them out with a partial index; MariaDB has none and needs the
    // computed column below.
    if (db.Kind() == DbKind::SQLite) {
        db.ExecScript(db.Dialect().ExpandSchema(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS DFAT1 (DOCID {IDENTITY}, DOCTP VARCHAR(3) {CI} NOT NULL, FTYPE VARCHAR(1) {CI} "
            "NOT NULL, DOCYE INTEGER, DOCNR INTEGER NOT NULL DEFAULT 0);"
            "CREATE UNIQUE INDEX IF NOT EXISTS UQ_DFAT1_NR ON DFAT1 (FTYPE, DOCYE, DOCNR) WHERE DOCNR <> 0")));
    } else {
        // DOCNRQ is DOCNR with 0 turned into NULL. Two rows ('C', 2026, 0) therefore both fit,
        // while a second ('C', 2026, 1) breaks the key. There are no braces in this text, so it
        // skips ExpandSchema.
        db.Exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS DFAT1 (DOCID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, DOCTP VARCHAR(3) NOT "
            "NULL, FTYPE VARCHAR(1) NOT NULL, DOCYE INT, DOCNR INT NOT NULL DEFAULT 0, "
            "DOCNRQ INT AS (NULLIF(DOCNR, 0)) PERSISTENT, CONSTRAINT UQ_DFAT1_NR UNIQUE (FTYPE, DOCYE, DOCNRQ))"));
    }
}

class Numbering : public SalesTest
{
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        NumberedTables(DB());
        // Borrowed from the application object; the fixture does not delete it.
        sd = app->SD();
        ASSERT_TRUE(sd);
    }
    // The number, taken inside a write transaction as the savers take it.
    qint32 Next(const QString& year, qint32 kind, const std::optional<QString>& cls = std::nullopt)
    {
        // The numbering call refuses to work outside a write transaction, as
        // AFailedNumberingThrowsAndNeverGivesZero checks. If it throws, Commit is skipped and the
        // exception reaches the caller.
        TransactionScope tx(DB(), TransactionScope::Immediate);
        // A class, even together with a kind that has none, selects the invoice call. The error
        // cases use this to send kind 3 there.
        const qint32 n = cls ? sd->GetNextDocIDInv(year, kind, *cls) : sd->GetNextDocID(year, kind);
        // No document row is written before the commit, so the series is as long afterwards as
        // before.
        tx.Commit();
        return n;
    }
    cSalesDelivery* sd = nullptr;
};

TEST_P(Numbering, EachSeriesCountsFromOneWithinItsYear)
{
    const struct
    {
        const char* what;
        // Statements run in the order given, not only inserts: the deleted-number case adds 1 and
        // 3, then deletes 3, which leaves 1 as the highest and makes 2 the next.
        std::vector<const char*> rows;
        // Kept as text because the callers pass text; one case has blanks around it.
        const char* year;
        qint32 kind;
        // Empty for the kinds without classes. For invoices it picks the series: with 'C' at 1 and
        // 2 and 'V' at 8, the next 'C' is 3.
        std::optional<QString> cls;
        qint32 expected;
    } cases[] = {
        {"the first of a year, in the year passed", {}, "2027", 0, {}, 1},
        {"an offer numbered 5 makes the next order 6",
         {"INSERT INTO DODV1 (DOCTP, DOCYE, DOCNR) VALUES ('OFF', 2026, 5)",
          "INSERT INTO DODV1 (DOCTP, DOCYE, DOCNR) VALUES ('ODV', 2025, 9)"},
         "2026", 0, {}, 6},
        {"the highest deleted number is given again, inner gaps stay",
         {"INSERT INTO DODV1 (DOCTP, DOCYE, DOCNR) VALUES ('ODV', 2026, 1)",
          "INSERT INTO DODV1 (DOCTP, DOCYE, DOCNR) VALUES ('OCL', 2026, 3)", "DELETE FROM DODV1 WHERE DOCNR = 3"},
         "2026", 0, {}, 2},
        {"a sales invoice is 1 beside a purchase invoice 1",
         {"INSERT INTO DFAT1 (DOCTP, FTYPE, DOCYE, DOCNR) VALUES ('FAT', 'V', 2026, 1)"}, "2026", 2, QStringLiteral("C"), 1},
        {"debit and credit notes take their class's series",
         {"INSERT INTO DFAT1 (DOCTP, FTYPE, DOCYE, DOCNR) VALUES ('FAT', 'C', 2026, 1)",
          "INSERT INTO DFAT1 (DOCTP, FTYPE, DOCYE, DOCNR) VALUES ('NAD', 'C', 2026, 2)",
          "INSERT INTO DFAT1 (DOCTP, FTYPE, DOCYE, DOCNR) VALUES ('NAC', 'V', 2026, 8)"},
         "2026", 2, QStringLiteral("C"), 3},
        {"invoices not yet numbered (0) are no number",
         {"INSERT INTO DFAT1 (DOCTP, FTYPE, DOCYE, DOCNR) VALUES ('FAT', 'C', 2026, 0)",
          "INSERT INTO DFAT1 (DOCTP, FTYPE, DOCYE, DOCNR) VALUES ('FAT', 'C', 2026, 0)"},
         "2026", 2, QStringLiteral("C"), 1},
        {"delivery notes count apart from transport documents",
         {"INSERT INTO DDEL1 (DOCTP, DOCYE, DOCNR) VALUES ('CON', 2026, 7)",
          "INSERT INTO DDEL3 (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 2)"},
         "2026", 1, {}, 8},
        {"transport documents count apart, NULL rows ignored",
         {"INSERT INTO DDEL1 (DOCTP, DOCYE, DOCNR) VALUES ('CON', 2026, 7)",
          "INSERT INTO DDEL3 (DOCID, DOCYE, DOCNR) VALUES (1, 2026, 2)",
          "INSERT INTO DDEL3 (DOCID, DOCYE, DOCNR) VALUES (2, NULL, NULL)",
          "INSERT INTO DDEL3 (DOCID, DOCYE, DOCNR) VALUES (3, 2026, NULL)"},
         "2026", 3, {}, 3},
        {"the year's text may carry blanks", {"INSERT INTO DDEL1 (DOCTP, DOCYE, DOCNR) VALUES ('CCV', 2026, 1)"},
         " 2026 ", 1, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so rows left by one would raise the numbers of the next.
        for (const char* table : {"DODV1", "DDEL1", "DDEL3", "DFAT1"})
            DB().Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (const char* sql : c.rows)
            DB().Exec(QLatin1String(sql));
        // The number shown before a posting, read without a lock, is the one the unit would take.
        EXPECT_EQ(cDocNumbering::Peek(DB(), cDocNumbering::YearOf(QLatin1String(c.year)), c.kind, c.cls), c.expected);
        // Peek must not leave a transaction open, or Next below would start inside it instead of
        // opening its own.
        EXPECT_EQ(DB().TransactionDepth(), 0);
        // Peek runs first on the same rows, so both have to arrive at the same number, for example
        // 8 after a delivery note 7.
        EXPECT_EQ(Next(QLatin1String(c.year), c.kind, c.cls), c.expected);
    }
}

TEST_P(Numbering, AFailedNumberingThrowsAndNeverGivesZero)
{
    const struct
    {
        const char* what;
        qint32 kind;
        std::optional<QString> cls;
        const char* year;
        // The error number expected from the call, wide enough for what ErrorNumber gives back.
        long error;
    } cases[] = {
        {"an unknown kind", 7, {}, "2026", DataError::InvalidArgument},
        {"the invoice numbering of transport documents", 3, QStringLiteral("C"), "2026", DataError::InvalidArgument},
        {"a year that is no number", 0, {}, "20x6", DataError::TypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The number returned is thrown away; a case passes only by the error raised, so a silent
        // 0 would fail it.
        EXPECT_EQ(testdb::ErrorNumber([&] { Next(QLatin1String(c.year), c.kind, c.cls); }), c.error);
    }
    // Outside a write transaction the number would not be held: refused.
    EXPECT_EQ(testdb::ErrorNumber([&] { sd->GetNextDocID(QStringLiteral("2026"), 0); }), DataError::Refused);
    // The errors travel as exceptions alone: the numbering itself shows no message box.
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// Two workstations on MariaDB, the second with a lock wait of one second:
// while the first holds the next number of a series inside its unit, the
// second saves changes to the older documents of that series and year (and,
// for invoices, writes a new one not yet numbered) without waiting; a second
// unit numbering the series waits for the first and takes the number after
// its number.
TEST_P(Numbering, AHeldNumberLeavesTheOlderDocumentsFreeAndTheNextUnitQueues)
{
    if (IsSQLite())
        GTEST_SKIP() << "one writer at a time on an embedded file";
    const struct
    {
        qint32 kind;
        std::optional<QString> cls;
        const char* insert; // DOCID and DOCNR bound
        const char* change; // DOCID bound
        const char* other;  // another write that must not wait, or nullptr
    } kinds[] = {
        {cDocNumbering::kSales, {}, "INSERT INTO DODV1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR) VALUES (?, 'ODV', 'OP', 2026, ?)",
         "UPDATE DODV1 SET HTEXT = 'cambiato' WHERE DOCID = ?", nullptr},
        {cDocNumbering::kDelivery, {}, "INSERT INTO DDEL1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR) VALUES (?, 'CON', 'OP', 2026, ?)",
         "UPDATE DDEL1 SET HTEXT = 'cambiato' WHERE DOCID = ?", nullptr},
        {cDocNumbering::kTransport, {}, "INSERT INTO DDEL3 (DOCID, DOCYE, DOCNR) VALUES (?, 2026, ?)",
         "UPDATE DDEL3 SET STSTA = 'cambiato' WHERE DOCID = ?", "INSERT INTO DDEL3 (DOCID) VALUES (99)"},
        {cDocNumbering::kInvoice, QStringLiteral("C"),
         "INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, DOCYE, DOCNR) VALUES (?, 'FAT', 'CL', 'C', 2026, ?)",
         "UPDATE DFAT1 SET HTEXT = 'cambiato' WHERE DOCID = ?",
         "INSERT INTO DFAT1 (DOCID, DOCTP, DOCST, FTYPE, DOCYE, DOCNR) VALUES (99, 'FAT', 'OP', 'C', 2026, 0)"},
    };
    // A separate connection is needed, since statements on DB() would belong to the holding
    // transaction and could not be blocked by it.
    const std::unique_ptr<clsDB> second = Database().OpenAnother();
    // A statement that meets a lock fails after one second and so ends the case with an error,
    // instead of hanging the test on this same thread.
    second->Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    for (const auto& k : kinds) {
        const QString table = cDocNumbering::TableOf(k.kind);
        SCOPED_TRACE(table.toStdString());
        DB().Exec(QStringLiteral("DELETE FROM ") + table);
        // Documents 11, 12 and 13 get the numbers 1, 2 and 3, which makes 4 the next.
        for (int nr = 1; nr <= 3; ++nr)
            DB().Exec(QLatin1String(k.insert), {10 + nr, nr});

        // Atomic because the main thread writes it while the queued one reads it. The plain queued
        // below is read only after the join.
        std::atomic<bool> committed{false};
        qint32 queued = 0;
        // Declared outside the try so that it can be joined after an exception; destroying a
        // thread that is still joinable ends the process.
        std::thread next;
        try {
            TransactionScope held(DB(), TransactionScope::Immediate);
            EXPECT_EQ(cDocNumbering::Next(DB(), 2026, k.kind, k.cls), 4);
            // The number is held until these return: had one to wait for it,
            // its wait would run out and it would be refused.
            for (int docid : {11, 12})
                EXPECT_EQ(second->Exec(QLatin1String(k.change), {docid}), 1) << docid;
            if (k.other)
                second->Exec(QLatin1String(k.other));

            next = std::thread([&] {
                try {
                    // The thread opens its own connection, and the one-second limit is not set
                    // there, as this unit is meant to wait.
                    const std::unique_ptr<clsDB> db = Database().OpenAnother();
                    TransactionScope tx(*db, TransactionScope::Immediate);
                    queued = cDocNumbering::Next(*db, 2026, k.kind, k.cls);
                    // A Next that did not wait would come back during the sleep and find the flag
                    // still false.
                    EXPECT_TRUE(committed.load());
                    db->Exec(QLatin1String(k.insert), {20, queued});
                    tx.Commit();
                } catch (const std::exception& e) {
                    // An exception that left the thread function would end the whole test program.
                    ADD_FAILURE() << e.what();
                }
            });
            // Gives the thread time to open its connection and reach Next while the number is
            // still held.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // The held number becomes a row before the commit; otherwise the waiting unit would
            // find 3 as the highest and also take 4.
            DB().Exec(QLatin1String(k.insert), {14, 4});
            // Set before Commit, because the waiting thread may run on as soon as the lock is
            // released, before this one reaches its next line.
            committed = true;
            held.Commit();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // Joined only after the held scope has ended, or the thread could wait for a lock this
        // thread still has. It was not started if an earlier step threw.
        if (next.joinable())
            next.join();
        EXPECT_EQ(queued, 5);
        if (k.other)
            DB().Exec(QStringLiteral("DELETE FROM %1 WHERE DOCNR IS NULL OR DOCNR = 0").arg(table));
    }
}

// Runs each test once per backend; the one with two workstations skips itself on SQLite.
TORVIK_ON_BOTH_BACKENDS(Numbering);

} // namespace

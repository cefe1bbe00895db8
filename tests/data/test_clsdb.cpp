/*
 * Runs clsDB, its recordsets and its SQL dialects against real databases. For the Db tests, SetUp
 * creates the tables of TestTables and pins the clock, so that audit stamps can be compared
 * exactly, and TearDown clears the clock again. The tests write through recordsets opened with
 * type 1 or with plain statements, then mostly read back with a separate query, so that the value
 * checked is the stored one. ErrorNumber and Refusal turn an exception into a value to compare.
 * The Dialect tests compare statement texts without a connection, and the DbOpen tests open their
 * own connections while scripted boxes catch the messages.
 */
#include "DataError.h"
#include "DbConnection.h"
#include "Fixed.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "Variant.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "cSetting.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using testdb::Backend;

namespace {

// ExpandSchema replaces the words in braces with the backend's own types and collations, so one
// text serves both. Tests lean on details here: TDOC has 15 columns, which a field count below
// expects; its unique index covers year and number together; TNOKEY has no key so that writes to
// it are refused; and the two views differ in whether they can be written through.
const char* TestTables = R"(
CREATE TABLE TDOC (
  DOCID {IDENTITY},
  DOCNR INTEGER,
  DOCYE INTEGER,
  CODE VARCHAR(10) {CI},
  NAME VARCHAR(40) {CI},
  DOCDT DATE,
  TIMID DATETIME,
  AMOUNT DECIMAL(19,4),
  QTY DECIMAL(19,6),
  FLAG SMALLINT NOT NULL DEFAULT 0,
  NOTE TEXT {CI},
  USRADD VARCHAR(50) {CI}, DTADD DATETIME, USRMOD VARCHAR(50) {CI}, DTMOD DATETIME
);
CREATE UNIQUE INDEX TDOC_NR ON TDOC (DOCYE, DOCNR);
CREATE TABLE TCODE (CODE VARCHAR(10) {CI} NOT NULL PRIMARY KEY, TEXT1 VARCHAR(40) {CI});
CREATE TABLE TNOKEY (A INTEGER, B VARCHAR(10) {CI});
CREATE TABLE BMSG1 (MSGID {IDENTITY}, SENDER VARCHAR(50) {CI}, RECEIV VARCHAR(50) {CI}, READED SMALLINT NOT NULL DEFAULT 0);
CREATE VIEW LMSG AS SELECT MSGID, SENDER, RECEIV, READED FROM BMSG1;
CREATE VIEW LCODE AS SELECT CODE, TEXT1 FROM TCODE;
)";

using testdb::ErrorNumber;

// What a call was refused with: its number and text; 0 when it was not.
std::pair<long, QString> Refusal(const std::function<void()>& f)
{
    // Only TorvikError is turned into a result. Another exception type passes through and fails
    // the test, so it can't be mistaken for a refusal.
    try {
        f();
    } catch (const TorvikError& e) {
        return {e.Number(), e.Description()};
    }
    // This equals a value-initialised pair, which is why a table of cases can write an accepted
    // value's outcome as a bare pair of braces.
    return {0, QString()};
}

cConditions Where(const QString& field, const QVariant& value, int op = opEqual)
{
    cConditions c;
    // relNone because no further condition follows this one to be joined with AND or OR.
    c.Add(field, value, op, relNone);
    return c;
}

class Db : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        // The base class goes first because the next line already uses DB().
        BothBackends::SetUp();
        DB().ExecScript(DB().Dialect().ExpandSchema(QString::fromLatin1(TestTables)));
        // The write-through test expects exactly this moment in DTADD, so changing it here means
        // changing it there.
        modEnvironment::SetNow(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    }
    void TearDown() override
    {
        // The pinned time belongs to the whole process, not to the fixture: left in place, it
        // would reach tests that run later, including those that don't use this class.
        modEnvironment::SetNow(QDateTime());
        BothBackends::TearDown();
    }

    // The expression stands where a column name is expected; GetFieldVal puts it into the
    // statement as it is.
    int Count(const QString& table) { return DB().GetFieldVal(table, QStringLiteral("COUNT(*)")).toInt(); }

    // A TDOC row through a write-through set; its identity.
    int AddDoc(int nr, const QString& code, const QVariant& date = QVariant())
    {
        // Identities start above 0, so this condition matches no row: the set opens empty but with
        // its columns known, which is all AddNew needs.
        cConditions none = Where(QStringLiteral("DOCID"), 0);
        RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &none, 1);
        rs->AddNew();
        rs->SetValue(QStringLiteral("DOCNR"), nr);
        // The year is fixed, so the number alone decides uniqueness: a second AddDoc with the same
        // nr breaks the index TDOC_NR, which the duplicate-key test uses.
        rs->SetValue(QStringLiteral("DOCYE"), 2024);
        rs->SetValue(QStringLiteral("CODE"), code);
        // Without a date the column is never set and stays NULL in the new row.
        if (!IsEmpty(date))
            rs->SetValue(QStringLiteral("DOCDT"), date);
        rs->Update();
        // Update has already brought the generated identity into the current row, so no second
        // query is needed.
        return rs->Value(QStringLiteral("DOCID")).toInt();
    }
};

TORVIK_ON_BOTH_BACKENDS(Db);

// Takes rows through insert, update and delete on one open set. An insert stamps USRADD and DTADD
// and leaves USRMOD null; an update stamps USRMOD and DTMOD and must leave USRADD as it was. The
// user and the clock are changed between the two steps so that each stamp shows which step wrote
// it.
TEST_P(Db, WriteThroughInsertsWithIdentityAndAuditThenUpdatesAndDeletes)
{
    DB().SetAuditUser(QStringLiteral("MROSSI"));
    cConditions none = Where(QStringLiteral("DOCID"), 0);
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &none, 1);
    EXPECT_TRUE(rs->Eof());
    rs->AddNew();
    // The lower-case name is deliberate: fields are found whatever the case of the name.
    rs->SetValue(QStringLiteral("docnr"), 7);
    rs->SetValue(QStringLiteral("CODE"), QStringLiteral("A1   ")); // codes lose trailing blanks
    rs->Update();
    const int first = rs->Value(QStringLiteral("DOCID")).toInt();
    EXPECT_GT(first, 0);
    EXPECT_EQ(rs->Value(QStringLiteral("USRADD")).toString(), QStringLiteral("MROSSI"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("DOCNR"), 8);
    rs->Update();
    // Holds because nothing else inserts into this new table between the two rows.
    EXPECT_EQ(rs->Value(QStringLiteral("DOCID")).toInt(), first + 1);
    // Neither row satisfies the set's own condition DOCID = 0, yet both count: rows added through
    // a set stay in it whatever it was opened with.
    EXPECT_EQ(rs->RecordCount(), 2);

    RecordsetPtr back = DB().GetRS(QStringLiteral("SELECT * FROM TDOC WHERE DOCID = ?"), {first});
    EXPECT_EQ(back->Value(QStringLiteral("CODE")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(back->Value(QStringLiteral("USRADD")).toString(), QStringLiteral("MROSSI"));
    EXPECT_EQ(back->Value(QStringLiteral("DTADD")).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_TRUE(IsNull(back->Value(QStringLiteral("USRMOD"))));
    EXPECT_EQ(back->Value(QStringLiteral("FLAG")).toInt(), 0); // the column default

    DB().SetAuditUser(QStringLiteral("LBIANCHI"));
    modEnvironment::SetNow(QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
    // After the second insert the cursor stands on that row, so the update has to go back to the
    // first one.
    rs->MoveFirst();
    rs->SetValue(QStringLiteral("NAME"), QStringLiteral("Cliente"));
    rs->Update();
    back = DB().GetRS(QStringLiteral("SELECT NAME, USRADD, USRMOD, DTMOD FROM TDOC WHERE DOCID = ?"), {first});
    EXPECT_EQ(back->Value(QStringLiteral("NAME")).toString(), QStringLiteral("Cliente"));
    EXPECT_EQ(back->Value(QStringLiteral("USRADD")).toString(), QStringLiteral("MROSSI"));
    EXPECT_EQ(back->Value(QStringLiteral("USRMOD")).toString(), QStringLiteral("LBIANCHI"));
    EXPECT_EQ(back->Value(QStringLiteral("DTMOD")).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(8, 0)));

    rs->Delete();
    // The cursor has to leave the deleted row before the set is used further. Set and table then
    // both hold one row, the second insert.
    rs->MoveNext();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(Count(QStringLiteral("TDOC")), 1);
    // Another session deleted the row meanwhile: the write says so.
    DB().Exec(QStringLiteral("DELETE FROM TDOC"));
    // The set still holds its remaining row while the table is empty, so the UPDATE matches
    // nothing. That must surface as RowNotFound, or a lost change would look like a saved one.
    rs->MoveFirst();
    rs->SetValue(QStringLiteral("NAME"), QStringLiteral("x"));
    EXPECT_EQ(ErrorNumber([&] { rs->Update(); }), DataError::RowNotFound);
}

// Rows of different column sets written one after the other each reuse the
// statement of their own set; the identity comes back wherever it stands, a
// table without one writes by its key, and a table another session altered
// meanwhile takes the next row.
TEST_P(Db, WriteThroughStatementsPerColumnSet)
{
    // The identity stands third here, so code that took the first column for it would fail. There
    // is no USRMOD or DTMOD either, so the updates further down run on a table without
    // modification stamps.
    DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE TLATE (CODE VARCHAR(10) {CI}, NAME VARCHAR(40) {CI}, ID {IDENTITY}, QTY DECIMAL(19,6), "
        "BITS {BLOB}, USRADD VARCHAR(50) {CI}, DTADD DATETIME);")));
    DB().SetAuditUser(QStringLiteral("MROSSI"));
    cConditions none = Where(QStringLiteral("ID"), 0);
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TLATE"), nullptr, &none, 1);
    // The length is given because the first byte is zero and would end a plain C string at once.
    const QByteArray bits("\x00\x01\xff", 3);
    struct Row { QString code; QVariant name; QVariant qty; QVariant blob; };
    // The sets of columns written are CODE and NAME, CODE and QTY, CODE with NAME and BITS, then
    // CODE and QTY again. D thus returns to B's statement after another one has been used. Raw
    // quantities count millionths: 1500000 is 1.5.
    const Row rows[] = {
        {QStringLiteral("A"), QStringLiteral("Società à €"), QVariant(), QVariant()},
        {QStringLiteral("B"), QVariant(), QVariant::fromValue(Quantity::FromRaw(1500000)), QVariant()},
        {QStringLiteral("C"), QStringLiteral("terzo"), QVariant(), bits},
        {QStringLiteral("D"), QVariant(), QVariant::fromValue(Quantity::FromRaw(2000000)), QVariant()},
    };
    std::vector<int> ids;
    for (const Row& r : rows) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("CODE"), r.code);
        // A column without a value is left unset, not set to null, since the columns that were set
        // are what decides which statement the row uses.
        if (HasValue(r.name))
            rs->SetValue(QStringLiteral("NAME"), r.name);
        if (HasValue(r.qty))
            rs->SetValue(QStringLiteral("QTY"), r.qty);
        if (HasValue(r.blob))
            rs->SetValue(QStringLiteral("BITS"), r.blob);
        rs->Update();
        ids.push_back(rs->Value(QStringLiteral("ID")).toInt());
        EXPECT_EQ(rs->Value(QStringLiteral("USRADD")).toString(), QStringLiteral("MROSSI"));
    }
    EXPECT_GT(ids[0], 0);
    // A and C were written without a quantity. This would fail if a value left from another row's
    // binding had gone in with them.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TLATE"), QStringLiteral("COUNT(*)"), QStringLiteral("QTY IS NULL")).toInt(), 2);
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1);
    // The identities rise with each insert, so ordering by ID gives the rows back in the order of
    // the array and the two can be walked together.
    RecordsetPtr back = DB().GetRS(QStringLiteral("SELECT ID, CODE, NAME, QTY, BITS, USRADD FROM TLATE ORDER BY ID"));
    for (const Row& r : rows) {
        ASSERT_FALSE(back->Eof());
        EXPECT_EQ(back->Value(QStringLiteral("CODE")).toString(), r.code);
        EXPECT_EQ(back->Value(QStringLiteral("NAME")).toString(), r.name.toString()) << r.code.toStdString();
        if (HasValue(r.qty))
            EXPECT_EQ(back->Value(QStringLiteral("QTY")).toString(), r.qty.toString());
        else
            EXPECT_TRUE(IsNull(back->Value(QStringLiteral("QTY")))) << r.code.toStdString();
        // For rows without a blob both sides give an empty array, so the one comparison serves
        // NULL and bytes alike.
        EXPECT_EQ(back->Value(QStringLiteral("BITS")).toByteArray(), r.blob.toByteArray()) << r.code.toStdString();
        EXPECT_EQ(back->Value(QStringLiteral("USRADD")).toString(), QStringLiteral("MROSSI"));
        back->MoveNext();
    }

    // An update to Null (as an empty variant and as a null text, which Qt's
    // own binding writes as NULL) and to a text with accents, found by the key.
    rs->MoveFirst();
    // Clears the name of row A with an empty variant; the null QString further down goes to row D,
    // the last one.
    rs->SetValue(QStringLiteral("NAME"), QVariant());
    rs->Update();
    rs->MoveLast();
    rs->SetValue(QStringLiteral("NAME"), QString());
    rs->Update();
    EXPECT_TRUE(IsNull(DB().GetFieldVal(QStringLiteral("TLATE"), QStringLiteral("NAME"), QStringLiteral("CODE = 'D'"))));
    rs->MoveFirst();
    rs->MoveNext();
    // One step after the first row is B, which had no name so far.
    rs->SetValue(QStringLiteral("NAME"), QStringLiteral("perché"));
    rs->Update();
    EXPECT_TRUE(IsNull(DB().GetFieldVal(QStringLiteral("TLATE"), QStringLiteral("NAME"), QStringLiteral("CODE = 'A'"))));
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TLATE"), QStringLiteral("NAME"), QStringLiteral("CODE = 'B'")).toString(),
              QStringLiteral("perché"));

    // No identity: the key is the caller's, and it writes, updates and deletes by it.
    RecordsetPtr codes = DB().GetDataRS(QStringLiteral("TCODE"), nullptr, nullptr, 1);
    for (const char* code : {"K1", "K2"}) {
        codes->AddNew();
        codes->SetValue(QStringLiteral("CODE"), QString::fromLatin1(code));
        codes->SetValue(QStringLiteral("TEXT1"), QStringLiteral("uno"));
        codes->Update();
    }
    codes->MoveFirst();
    codes->SetValue(QStringLiteral("TEXT1"), QStringLiteral("primo"));
    codes->Update();
    codes->MoveLast();
    // The cursor is on K2, so K1 with its new text is the row that must be left.
    codes->Delete();
    EXPECT_EQ(Count(QStringLiteral("TCODE")), 1);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TCODE"), QStringLiteral("TEXT1"), QStringLiteral("CODE = 'K1'")).toString(),
              QStringLiteral("primo"));

    // Another session adds a column between two rows of the same column set.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    // The next row sets CODE and NAME, the same columns as row A, so its statement was first used
    // before the table had the column EXTRA. The write must still succeed and still return the
    // identity.
    other->Exec(QStringLiteral("ALTER TABLE TLATE ADD COLUMN EXTRA INTEGER"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("CODE"), QStringLiteral("E"));
    rs->SetValue(QStringLiteral("NAME"), QStringLiteral("dopo"));
    rs->Update();
    // Directly after the last identity, so the change of the table cost neither a failed insert
    // nor a skipped number.
    EXPECT_EQ(rs->Value(QStringLiteral("ID")).toInt(), ids.back() + 1);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TLATE"), QStringLiteral("NAME"), QStringLiteral("CODE = 'E'")).toString(),
              QStringLiteral("dopo"));
    // A refused row leaves the statement usable for the next one.
    DB().Exec(QStringLiteral("CREATE UNIQUE INDEX TLATE_CODE ON TLATE (CODE)"));
    // Code E is already there, so the new unique index refuses this row. Creating the index worked
    // because A to E were all different.
    rs->AddNew();
    rs->SetValue(QStringLiteral("CODE"), QStringLiteral("E"));
    EXPECT_EQ(ErrorNumber([&] { rs->Update(); }), DataError::DuplicateKey);
    // Drops the refused row, which is still pending in the set, before the next AddNew.
    rs->CancelUpdate();
    rs->AddNew();
    rs->SetValue(QStringLiteral("CODE"), QStringLiteral("F"));
    rs->Update();
    // A, B, C, D, E and F: the refused second E left nothing behind.
    EXPECT_EQ(Count(QStringLiteral("TLATE")), 6);
}

// Each column gets one Qt value and one Italian text, day first, and both must come back as the
// same kind of value. Filters, conditions and maxima are then tried on the two rows.
TEST_P(Db, DatesRoundTripAsDates)
{
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, nullptr, 1);
    rs->AddNew();
    rs->SetValue(QStringLiteral("DOCNR"), 1);
    rs->SetValue(QStringLiteral("DOCDT"), QStringLiteral("31/01/2024"));
    // The 789 milliseconds are there to be dropped: the value read back ends at 14:30:05.
    rs->SetValue(QStringLiteral("TIMID"), QDateTime(QDate(2024, 1, 31), QTime(14, 30, 5, 789)));
    rs->Update();
    rs->AddNew();
    rs->SetValue(QStringLiteral("DOCNR"), 2);
    rs->SetValue(QStringLiteral("DOCDT"), QDate(2024, 2, 1));
    rs->SetValue(QStringLiteral("TIMID"), QStringLiteral("01/02/2024 08:00"));
    rs->Update();

    RecordsetPtr back = DB().GetRS(QStringLiteral("SELECT DOCDT, TIMID FROM TDOC ORDER BY DOCNR"));
    // The comparison is between variants, so a DATE column has to give a QDate and a DATETIME
    // column a QDateTime, not a text that merely looks right.
    EXPECT_EQ(back->Value(0), QVariant(QDate(2024, 1, 31)));
    EXPECT_EQ(back->Value(1), QVariant(QDateTime(QDate(2024, 1, 31), QTime(14, 30, 5))));
    back->MoveNext();
    EXPECT_EQ(back->Value(0), QVariant(QDate(2024, 2, 1)));
    EXPECT_EQ(back->Value(1), QVariant(QDateTime(QDate(2024, 2, 1), QTime(8, 0))));
    if (IsSQLite()) { // stored without "T" or milliseconds, so it compares as text correctly
        // REPLACE makes the result an expression's text instead of a date column, so the stored
        // characters themselves are compared. The underscore makes the separating space visible.
        EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TDOC"), QStringLiteral("REPLACE(TIMID, ' ', '_')"),
                                   QStringLiteral("DOCNR = 1")).toString(),
                  QStringLiteral("2024-01-31_14:30:05"));
    }

    // Filters and sorts of a loaded set see the date-times as dates.
    RecordsetPtr all = DB().GetRS(QStringLiteral("SELECT DOCNR, TIMID FROM TDOC"));
    all->SetSort(QStringLiteral("TIMID DESC"));
    EXPECT_EQ(all->Value(0).toInt(), 2);
    // A date between hash signs is read day first. As 1 February it lets through the row of 31
    // January; as 2 January it would let through none.
    all->SetFilter(QStringLiteral("TIMID < #01/02/2024#"));
    ASSERT_EQ(all->RecordCount(), 1);
    EXPECT_EQ(all->Value(QStringLiteral("TIMID")), QVariant(QDateTime(QDate(2024, 1, 31), QTime(14, 30, 5))));
    // Setting a filter replaces the one before it, otherwise the two together would leave no row.
    // The bound equals the second row's time, so the row also shows that ">=" includes it.
    all->SetFilter(QStringLiteral("TIMID >= '2024-02-01 08:00:00'"));
    ASSERT_EQ(all->RecordCount(), 1);
    EXPECT_EQ(all->Value(0).toInt(), 2);

    // The dates stored are 31 January and 1 February. "01/02/2024" with ">=" must find one row;
    // read month first, as 2 January, it would find both.
    struct Case { QVariant value; int op; int count; } cases[] = {
        {QDate(2024, 1, 31), opEqual, 1},
        {QStringLiteral("31/01/2024"), opEqual, 1},
        {QStringLiteral("01/02/2024"), opGreaterEqual, 1},
        {QDate(2024, 1, 1), opGreater, 2},
    };
    for (const auto& c : cases) {
        cConditions w = Where(QStringLiteral("DOCDT"), c.value, c.op);
        EXPECT_EQ(DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &w)->RecordCount(), c.count) << c.value.toString().toStdString();
        // The same condition pasted as text into a whole statement.
        EXPECT_EQ(DB().GetRS(QStringLiteral("SELECT * FROM TDOC WHERE ") + w.ConditionText())->RecordCount(), c.count);
    }
    cConditions range;
    // Both ends count: 31/01/2024 starts at midnight, before the first row's 14:30:05, and the
    // upper bound is exactly the second row's 08:00.
    range.Add(QStringLiteral("TIMID"), QStringLiteral("31/01/2024"), opBetween, relNone, QString(), QStringLiteral("01/02/2024 08:00"));
    EXPECT_EQ(DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &range)->RecordCount(), 2);
    EXPECT_EQ(DB().GetMaxValue(QStringLiteral("TDOC"), QStringLiteral("DOCDT")), QVariant(QDate(2024, 2, 1)));
    // GetNextID returns a number even for a date column: 1 February 2024 is day 45323 counted from
    // 30 December 1899.
    EXPECT_EQ(DB().GetNextID(QStringLiteral("TDOC"), QStringLiteral("DOCDT"), 2), 45323L);
}

TEST_P(Db, CellsReadAsForwardReadsGiveTheLayersValues)
{
    // Repeated texts (shared from the row before), a text of the same length
    // that differs, accents, NULLs, signs and the widest decimals.
    struct Row { int nr; QVariant code, name, date; std::optional<Currency> amount; std::optional<Quantity> qty; };
    // Raw amounts count ten-thousandths and raw quantities millionths: -12345 is -1.2345 and -3 is
    // -0.000003. Row 5 pairs a NULL code with an empty name, so a reader that mixes up the two is
    // caught.
    const Row rows[] = {
        {1, "AB", "Vite M8", QDate(2024, 1, 31), Currency::FromRaw(-12345), Quantity::FromRaw(1500000)},
        {2, "AB", "Vite M8", QDate(2024, 2, 1), Currency::FromRaw(0), Quantity::FromRaw(-3)},
        {3, "AC", QString::fromUtf8("Vité M8"), QVariant(), std::nullopt, std::nullopt},
        {4, "AB", "Vite M9", QDate(1999, 12, 31), Currency::FromRaw(999999999999999LL), Quantity::FromRaw(-123456789012345LL)},
        {5, QVariant(), "", QDate(2024, 3, 1), Currency::FromRaw(1), Quantity::FromRaw(0)},
    };
    // An absent optional becomes an empty variant, which is bound as NULL.
    for (const Row& r : rows)
        DB().Exec(QStringLiteral("INSERT INTO TDOC (DOCNR, DOCYE, CODE, NAME, DOCDT, AMOUNT, QTY) VALUES (?, 2024, ?, ?, ?, ?, ?)"),
                  {r.nr, r.code, r.name, r.date, r.amount ? QVariant::fromValue(*r.amount) : QVariant(),
                   r.qty ? QVariant::fromValue(*r.qty) : QVariant()});
    const QString sql = QStringLiteral("SELECT DOCNR, CODE, NAME, DOCDT, AMOUNT, QTY FROM TDOC WHERE DOCYE = ? ORDER BY DOCNR");
    int n = 0;
    DB().ReadCells(sql, {2024}, [&](const RowCells& c) {
        // Protects the array index if more rows than expected arrive. ASSERT leaves only this
        // callback, so reading goes on, and the count after the loop is checked separately.
        ASSERT_LT(n, 5);
        const Row& r = rows[n++];
        SCOPED_TRACE(r.nr);
        EXPECT_EQ(c.Integer(0), r.nr);
        EXPECT_FALSE(c.Null(0));
        EXPECT_EQ(c.Null(1), r.code.isNull());
        EXPECT_EQ(c.Text(1), r.code.isNull() ? QString() : r.code.toString());
        // QString treats null and empty as equal, so the comparison above can't tell NULL from an
        // empty text; this one can.
        EXPECT_EQ(c.Text(1).isNull(), r.code.isNull());
        EXPECT_EQ(c.Text(2), r.name.toString());
        EXPECT_EQ(c.Date(3), r.date.toDate());
        EXPECT_EQ(c.Null(3), r.date.isNull());
        // The template argument is the number of decimals wanted, and NULL arrives as an empty
        // optional, not as zero.
        EXPECT_EQ(c.Decimal<4>(4), r.amount);
        EXPECT_EQ(c.Decimal<6>(5), r.qty);
        // Read at another scale than its column's: rescaled.
        EXPECT_EQ(c.Decimal<9>(5), r.qty ? std::optional(Factor::From(*r.qty)) : std::nullopt);
    });
    // The checks in the callback prove nothing if it never runs; this count shows that it ran once
    // for each row.
    EXPECT_EQ(n, 5);
    // A statement without rows, and an error thrown to the caller.
    DB().ReadCells(sql, {1900}, [&](const RowCells&) { ADD_FAILURE(); });
    EXPECT_THROW(DB().ReadCells(QStringLiteral("SELECT NOPE FROM TDOC"), {}, [](const RowCells&) {}), TorvikError);
}

TEST_P(Db, TextComparesIgnoreCaseAndTrailingBlanks)
{
    DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE, TEXT1) VALUES ('SERV', 'Servizio'), ('admin', 'Amministratore'), ('b', 'x')"));
    // Case and trailing blanks are ignored, but the whole value has to match: "SER" finds nothing
    // although SERV begins with it.
    struct Case { const char* value; int count; } cases[] = {{"SERV  ", 1}, {"serv", 1}, {"ADMIN", 1}, {"Admin ", 1}, {"SER", 0}};
    for (const auto& c : cases) {
        cConditions w = Where(QStringLiteral("CODE"), QString::fromLatin1(c.value));
        EXPECT_EQ(DB().GetDataRS(QStringLiteral("TCODE"), nullptr, &w)->RecordCount(), c.count) << c.value;
        // The same comparison written by the caller, with the value as a parameter, must agree
        // with the condition object.
        EXPECT_EQ(DB().RecordExist(QStringLiteral("TCODE"), QStringLiteral("CODE = ?"), {QString::fromLatin1(c.value)}),
                  c.count > 0);
    }
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TCODE"), QStringLiteral("TEXT1"), QStringLiteral("CODE = 'Serv '")).toString(),
              QStringLiteral("Servizio"));
    // The key sees "SERV " and "serv" as the code it already has.
    EXPECT_EQ(ErrorNumber([&] { DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE) VALUES ('serv ')")); }), DataError::DuplicateKey);
    // The order ignores case as well: admin, b, SERV. Ordered by character codes, the capitals of
    // SERV would come first.
    RecordsetPtr ordered = DB().GetRS(QStringLiteral("SELECT CODE FROM TCODE ORDER BY CODE"));
    EXPECT_EQ(ordered->Value(0).toString(), QStringLiteral("admin"));
    ordered->MoveNext();
    EXPECT_EQ(ordered->Value(0).toString(), QStringLiteral("b"));
    // ConvWildcard turns the user's "*" into the database's "%", and the match ignores case, so
    // "se*" finds SERV.
    cConditions like = Where(QStringLiteral("CODE"), DB().ConvWildcard(QStringLiteral("se*")), opLike);
    EXPECT_EQ(DB().GetDataRS(QStringLiteral("TCODE"), nullptr, &like)->RecordCount(), 1);
}

// The second document has the same year and number as the first, once through a recordset and once
// through a plain statement. The drivers report this differently; callers that retry on a
// duplicate need a single number.
TEST_P(Db, DuplicateKeysGiveOneNumberOnEveryBackend)
{
    AddDoc(1, QStringLiteral("A"));
    EXPECT_EQ(ErrorNumber([&] { AddDoc(1, QStringLiteral("B")); }), DataError::DuplicateKey);
    EXPECT_EQ(ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO TDOC (DOCNR, DOCYE) VALUES (?, ?)"), {1, 2024});
              }),
              DataError::DuplicateKey);
    // Only the first document is there: neither refused insert left a row.
    EXPECT_EQ(Count(QStringLiteral("TDOC")), 1);
}

// One LIKE rule on both backends: "%" and "_" are the wildcards, every other
// character (a backslash, the layer's escape character, a quote) stands for
// itself, whether the value is bound or written into the text; the in-memory
// filter reads a pattern the same way ("*" is its other wildcard).
TEST_P(Db, LikeMatchesTheSameRowsOnEveryBackend)
{
    // Each special character sits in a code of its own, so a pattern that wrongly treats one as a
    // wildcard or an escape brings in extra rows or loses its own.
    const QStringList codes = {QStringLiteral("A\\B"), QStringLiteral("AXB"), QStringLiteral("A!B"), QStringLiteral("A%B"),
                               QStringLiteral("A_B"),  QStringLiteral("O'K"), QStringLiteral("AB"),  QStringLiteral("ab\\"),
                               QStringLiteral("A*B")};
    for (const QString& c : codes)
        DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE) VALUES (?)"), {c});
    // "A_B" finds the six three-character codes from A to B but not AB, as "_" needs exactly one
    // character. "A\\%" is a literal backslash followed by anything, so it finds one row, and "!%"
    // finds none because no code starts with "!".
    struct Case { QString pattern; QStringList rows; } cases[] = {
        {QStringLiteral("AB"), {QStringLiteral("AB")}},
        {QStringLiteral("ab"), {QStringLiteral("AB")}},
        {QStringLiteral("A*B"), {QStringLiteral("A*B")}},
        {clsDB::ConvWildcard(QStringLiteral("A*B")), {QStringLiteral("A\\B"), QStringLiteral("AXB"), QStringLiteral("A!B"),
                                                     QStringLiteral("A%B"), QStringLiteral("A_B"), QStringLiteral("AB"),
                                                     QStringLiteral("A*B")}},
        {QStringLiteral("A_B"), {QStringLiteral("A\\B"), QStringLiteral("AXB"), QStringLiteral("A!B"), QStringLiteral("A%B"),
                                 QStringLiteral("A_B"), QStringLiteral("A*B")}},
        {QStringLiteral("A\\B"), {QStringLiteral("A\\B")}},
        {QStringLiteral("A\\%"), {QStringLiteral("A\\B")}},
        {QStringLiteral("%\\"), {QStringLiteral("ab\\")}},
        {QStringLiteral("A!B"), {QStringLiteral("A!B")}},
        {QStringLiteral("A!%"), {QStringLiteral("A!B")}},
        {QStringLiteral("%!_"), {QStringLiteral("A!B")}},
        {QStringLiteral("!%"), {}},
        {QStringLiteral("O'K"), {QStringLiteral("O'K")}},
        {QStringLiteral("%'%"), {QStringLiteral("O'K")}},
    };
    // Reads from the current row to the end without rewinding, so the set has to stand on its
    // first row, as it does after opening or after SetFilter. The result is sorted because the
    // queries give no order.
    auto codesOf = [](RecordsetPtr rs) {
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Value(QStringLiteral("CODE")).toString();
        out.sort();
        return out;
    };
    RecordsetPtr all = DB().GetRS(QStringLiteral("SELECT CODE FROM TCODE"));
    for (Case& c : cases) {
        // Sorted the same way as the result of codesOf, so the lists compare whatever order the
        // database used.
        c.rows.sort();
        const std::string label = c.pattern.toStdString();
        cConditions like = Where(QStringLiteral("CODE"), c.pattern, opLike);
        // First with the pattern handed over by the condition object, then with the same condition
        // written into the statement as text, where quoting and escaping could change its meaning.
        EXPECT_EQ(codesOf(DB().GetDataRS(QStringLiteral("TCODE"), nullptr, &like)), c.rows) << label;
        EXPECT_EQ(codesOf(DB().GetRS(QStringLiteral("SELECT CODE FROM TCODE WHERE ") + like.ConditionText())), c.rows) << label;
        cConditions notLike = Where(QStringLiteral("CODE"), c.pattern, opNotLike);
        // The two lists add up to all codes because CODE can't be NULL; a NULL would match neither
        // form. For "AB" that makes 9 - 1 = 8 rows.
        EXPECT_EQ(DB().GetDataRS(QStringLiteral("TCODE"), nullptr, &notLike)->RecordCount(), codes.size() - c.rows.size()) << label;
        // In the in-memory filter "*" is a wildcard, so the literal pattern "A*B" would find more
        // there than in the database. The form made by ConvWildcard holds "%" instead and is
        // tried.
        if (!c.pattern.contains(u'*')) {
            // replace() changes the string it is called on, so a copy is quoted. In the filter O'K
            // becomes 'O''K', where the doubled quote stands for one.
            QString quoted = c.pattern;
            all->SetFilter(QStringLiteral("CODE LIKE '%1'").arg(quoted.replace(u'\'', QStringLiteral("''"))));
            EXPECT_EQ(codesOf(all), c.rows) << "filter " << label;
        }
    }
}

// Qt takes a plain function as its message handler, which can't capture a local list, so
// CollectLog and the test share this one. It keeps its lines until somebody clears it.
QStringList& Logged()
{
    static QStringList lines;
    return lines;
}

void CollectLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // The category pointer may be null and is checked before it is compared. Messages of other
    // categories are dropped here while the handler is installed, as they aren't passed on to the
    // previous one.
    if (context.category && QLatin1String(context.category) == QLatin1String("torvik.files"))
        Logged() << text;
}

// The user reads Italian only: a refusal keeps the database's number and says
// in Italian what was refused, naming the table, column or key; the database's
// own words reach the detail log as the box is shown, never the box.
TEST_P(Db, ARefusalIsToldInItalianAndTheDatabasesWordsGoToTheLog)
{
    // Gives the first case below a key to collide with.
    DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE, TEXT1) VALUES ('A', 'uno')"));
    // Both databases are checked against one list. The MariaDB text is filled in only where that
    // server names things differently, such as the key PRIMARY instead of TCODE.CODE.
    const struct
    {
        const char* sql;
        const char* sqlite;
        const char* mariadb; // null: as on SQLite
    } cases[] = {
        {"INSERT INTO TCODE (CODE) VALUES ('A')", "Il valore è già presente e la chiave TCODE.CODE non ammette duplicati",
         "Il valore è già presente e la chiave PRIMARY non ammette duplicati"},
        {"SELECT * FROM NOPE", "La tabella NOPE non esiste", nullptr},
        {"SELECT NOPE FROM TCODE", "La colonna NOPE non esiste", nullptr},
        {"SELEC CODE FROM TCODE", "L'istruzione SQL non è scritta correttamente", nullptr},
        {"INSERT INTO TCODE (CODE) VALUES (NULL)", "Il campo TCODE.CODE non può essere vuoto", "Il campo CODE non può essere vuoto"},
        {"CREATE TABLE TCODE (X INTEGER)", "La tabella TCODE esiste già", nullptr},
    };
    // The handler counts for the whole process, so the previous one is kept and put back after the
    // loop.
    const QtMessageHandler previous = qInstallMessageHandler(CollectLog);
    for (const auto& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        try {
            // Queries go through GetRS and the rest through Exec. The misspelt "SELEC" doesn't
            // begin with "SELECT", so it takes the second way.
            if (sql.startsWith(QLatin1String("SELECT")))
                DB().GetRS(sql);
            else
                DB().Exec(sql);
            ADD_FAILURE() << c.sql << ": not refused";
            continue;
        } catch (const TorvikError& e) {
            // The accented letters in the literals are UTF-8, so they are decoded as such; Latin-1
            // would turn each into two wrong characters.
            const QString italian = QString::fromUtf8(IsSQLite() || !c.mariadb ? c.sqlite : c.mariadb);
            EXPECT_EQ(e.Description(), italian) << c.sql << " / " << e.Detail().toStdString();
            EXPECT_FALSE(e.Detail().isEmpty()) << c.sql;
            // Emptied just before the box, so that the single line expected below is the one
            // written by showing it and not one from the failing statement.
            Logged().clear();
            // Created anew for each case, so each list of messages starts empty and must end with
            // exactly one box.
            modMessage::ScriptedResponder boxes;
            modMessage::ReportError(QStringLiteral("Prova"), e);
            ASSERT_EQ(boxes.Messages().size(), 1);
            EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Errore %1 (%2) nella procedura Prova").arg(e.Number()).arg(italian));
            ASSERT_EQ(Logged().size(), 1) << c.sql;
            EXPECT_TRUE(Logged()[0].endsWith(e.Detail())) << Logged()[0].toStdString();
        }
    }
    qInstallMessageHandler(previous);

    // A trigger's own message is written in Italian already: it stays as it is.
    DB().Exec(IsSQLite() ? QStringLiteral("CREATE TRIGGER TR_TCODE BEFORE INSERT ON TCODE WHEN NEW.CODE = 'X' "
                                          "BEGIN SELECT RAISE(ABORT, 'Codice riservato'); END")
                         : QStringLiteral("CREATE TRIGGER TR_TCODE BEFORE INSERT ON TCODE FOR EACH ROW BEGIN "
                                          "IF NEW.CODE = 'X' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                          "'Codice riservato'; END IF; END"));
    // SQLite raises the text with RAISE(ABORT), MariaDB with SQLSTATE 45000. Either way the
    // description must be the trigger's text alone, without a translated sentence around it.
    try {
        DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE) VALUES ('X')"));
        ADD_FAILURE() << "the trigger did not refuse";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("Codice riservato"));
    }
}

// One width rule on both backends, whatever writes: more characters than the
// column's width (trailing blanks not counted, as MariaDB drops them) is
// refused with one number and a text naming the column and its width.
TEST_P(Db, TextOverItsWidthIsRefusedByEveryWritePathWithOneNumber)
{
    // The number in each text is the width the schema gives the column, 10 for CODE and 40 for
    // TEXT1, so a changed width in TestTables has to be changed here too.
    const std::pair<long, QString> code{DataError::ValueTooLong,
                                        QStringLiteral("Il valore del campo CODE supera la lunghezza massima di 10 caratteri")};
    const std::pair<long, QString> text1{DataError::ValueTooLong,
                                         QStringLiteral("Il valore del campo TEXT1 supera la lunghezza massima di 40 caratteri")};
    // One character more than CODE can take.
    const QString eleven = QStringLiteral("ABCDEFGHIJK");
    EXPECT_EQ(Refusal([&] { DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE, TEXT1) VALUES (?, ?)"), {eleven, QStringLiteral("x")}); }),
              code);
    // The first statement of the script stays in force although the second is refused. Its row
    // 'ok' gives the UPDATE statements below something to change, and it is the one row counted at
    // the end of this part.
    EXPECT_EQ(Refusal([&] { DB().ExecScript(QStringLiteral("INSERT INTO TCODE (CODE) VALUES ('ok');\n"
                                                           "INSERT INTO TCODE (CODE) VALUES ('ABCDEFGHIJK')")); }),
              code);
    EXPECT_EQ(Refusal([&] { DB().Exec(QStringLiteral("UPDATE TCODE SET TEXT1 = ?"), {QString(41, u'x')}); }), text1);
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TCODE"), nullptr, nullptr, 1);
    rs->AddNew();
    // A recordset refuses the value as it is set, before any Update, so nothing has been sent to
    // the database.
    EXPECT_EQ(Refusal([&] { rs->SetValue(QStringLiteral("CODE"), eleven); }), code);
    rs->CancelUpdate();
    // Inside a transaction the refusal leaves the rest of it to the caller.
    DB().BeginTrans();
    // The refusal must not end or spoil the transaction: the commit that follows has to work as
    // usual.
    EXPECT_EQ(Refusal([&] { DB().Exec(QStringLiteral("UPDATE TCODE SET CODE = ?"), {eleven}); }), code);
    DB().CommitTrans();
    EXPECT_EQ(Count(QStringLiteral("TCODE")), 1);

    // At the width: accepted by every path, in characters (accents, a character
    // outside the basic plane), trailing blanks beyond it not counted.
    struct Fit { QString value; QString stored; } fits[] = {
        {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJ")},
        {QStringLiteral("àèìòùÀÈÌÒÙ"), QStringLiteral("àèìòùÀÈÌÒÙ")},
        {QStringLiteral("€€€€€€€€€\U0001F600"), QStringLiteral("€€€€€€€€€\U0001F600")},
        {QStringLiteral("KLMNOPQRST   "), QStringLiteral("KLMNOPQRST")},
    };
    // Each value goes through a plain INSERT, a plain UPDATE and a recordset. Width counts
    // characters, not bytes or UTF-16 units: nine euro signs and one emoji are 10 characters
    // although a QString holds them in 11 units.
    for (const Fit& f : fits) {
        DB().Exec(QStringLiteral("DELETE FROM TCODE"));
        DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE) VALUES (?)"), {f.value});
        // Trimmed because a plain statement may keep the trailing blanks. The write-through path
        // further down removes them itself, so there the value is compared as it is.
        EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TCODE"), QStringLiteral("CODE")).toString().trimmed(), f.stored);
        DB().Exec(QStringLiteral("UPDATE TCODE SET CODE = ?"), {f.value});
        // CODE is the primary key, so the row has to go before the recordset adds the same value
        // again.
        DB().Exec(QStringLiteral("DELETE FROM TCODE"));
        RecordsetPtr add = DB().GetDataRS(QStringLiteral("TCODE"), nullptr, nullptr, 1);
        add->AddNew();
        add->SetValue(QStringLiteral("CODE"), f.value);
        add->Update();
        EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TCODE"), QStringLiteral("CODE")).toString(), f.stored);
    }
    // Eleven accented letters are one too many, which shows that the ten accepted above were at
    // the limit.
    EXPECT_EQ(Refusal([&] { DB().Exec(QStringLiteral("UPDATE TCODE SET CODE = ?"), {QStringLiteral("àèìòùÀÈÌÒÙà")}); }), code);
    // Only trailing blanks are forgiven: the leading one counts and makes this value 11 characters
    // long.
    EXPECT_EQ(Refusal([&] { DB().Exec(QStringLiteral("UPDATE TCODE SET CODE = ?"), {QStringLiteral(" ABCDEFGHIJ")}); }), code);

    // A column a later schema step adds has the rule by itself.
    DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral("ALTER TABLE TCODE ADD COLUMN {IF_NOT_EXISTS} EXTRA CHAR(3) {CI}")));
    // Exactly three characters pass, so the refusal of four below comes from the width declared in
    // the ALTER TABLE.
    DB().Exec(QStringLiteral("UPDATE TCODE SET EXTRA = ?"), {QStringLiteral("abc")});
    EXPECT_EQ(Refusal([&] { DB().Exec(QStringLiteral("UPDATE TCODE SET EXTRA = ?"), {QStringLiteral("abcd")}); }),
              (std::pair<long, QString>{DataError::ValueTooLong,
                                        QStringLiteral("Il valore del campo EXTRA supera la lunghezza massima di 3 caratteri")}));
}

// A number its column cannot hold said "Errore 6 (Overflow)" or was stored by
// SQLite alone: a write-through set refuses it on both backends, naming the
// column and its whole digits, as a refusal (the box says its text alone);
// MariaDB's own refusal of a plain statement is said the same way.
TEST_P(Db, ANumberBeyondItsColumnsDigitsIsRefusedInItalian)
{
    DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral("CREATE TABLE TRATE (CODE VARCHAR(10) {CI} NOT NULL PRIMARY KEY, "
                                                               "RATE DECIMAL(9,4), AMOUNT DECIMAL(19,4))")));
    // The single row that the cases below change; each one sets a column on it.
    DB().Exec(QStringLiteral("INSERT INTO TRATE (CODE, RATE, AMOUNT) VALUES ('A', 1, 1)"));
    // Builds the expected refusal. RATE DECIMAL(9,4) leaves 9 - 4 = 5 whole digits. AMOUNT is
    // limited to 14, the most whole digits that always fit a 64-bit number carrying four decimals.
    const auto digits = [](const char* column, int n) {
        return std::pair<long, QString>{TorvikError::OutOfBounds,
                                        QStringLiteral("Il valore del campo %1 supera il numero massimo di %2 cifre intere")
                                            .arg(QLatin1String(column))
                                            .arg(n)};
    };
    // Texts are read the Italian way: "-123.456,5" is -123456.5, six whole digits and so refused
    // for RATE, while "99999,9999" is the largest value the column takes. The sign doesn't count
    // as a digit.
    const struct
    {
        const char* column;
        QVariant value;
        std::pair<long, QString> outcome; // number 0: taken
    } cases[] = {
        {"RATE", QVariant::fromValue(Rate(100000)), digits("RATE", 5)},
        {"RATE", 100000.0, digits("RATE", 5)},
        {"RATE", QStringLiteral("-123.456,5"), digits("RATE", 5)},
        {"RATE", QStringLiteral("99999,9999"), {}},
        {"RATE", QVariant::fromValue(Rate(-99999)), {}},
        {"AMOUNT", 1e20, digits("AMOUNT", 14)},
        {"AMOUNT", QStringLiteral("99999999999999999999"), digits("AMOUNT", 14)},
        {"AMOUNT", QStringLiteral("99.999.999.999.999,99"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
        // A new set for each case, so a value refused earlier isn't still pending on the row.
        RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TRATE"), nullptr, nullptr, 1);
        // Setting and saving stand in one call, so the outcome is the same whether the value is
        // refused when it is set or when it is written.
        EXPECT_EQ(Refusal([&] {
                      rs->SetValue(QLatin1String(c.column), c.value);
                      rs->Update();
                  }),
                  c.outcome);
    }
    // The last rate that was accepted. The AMOUNT cases after it leave this column alone, and the
    // refused rates never reached the table.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TRATE"), QStringLiteral("RATE")).value<Rate>(), Rate(-99999));
    // For a plain statement it is the server that refuses. The number is the same, but the text
    // names only the column and gives no count of digits.
    if (!IsSQLite()) {
        EXPECT_EQ(Refusal([&] { DB().Exec(QStringLiteral("UPDATE TRATE SET RATE = ?"), {QVariant::fromValue(Rate(100000))}); }),
                  (std::pair<long, QString>{TorvikError::OutOfBounds,
                                            QStringLiteral("Il valore del campo RATE supera il numero massimo di cifre della colonna")}));
    }
}

// A numbering step takes max + 1 under the unique key inside its transaction
// and retries on the duplicate-key number. On MariaDB another workstation
// takes the number between the read and the insert; the embedded file has no
// other writer, so there the first read is made stale by hand.
TEST_P(Db, NumberingRetriesOnTheDuplicateKeyNumber)
{
    AddDoc(1, QStringLiteral("A"));
    // Stays null on SQLite, and the branch inside the loop uses that to choose how the collision
    // is made.
    std::unique_ptr<clsDB> other = IsSQLite() ? nullptr : Database().OpenAnother();
    int taken = 0;
    int attempts = 0;
    // At most three attempts, so a collision that never clears ends in a failed check and not in
    // an endless loop.
    while (taken == 0 && attempts < 3) {
        ++attempts;
        try {
            // Declared inside the try block: an exception destroys the scope and rolls back before
            // the handler runs, so the next attempt reads the maximum in a new transaction.
            TransactionScope t(DB());
            int next = int(DB().GetNextID(QStringLiteral("TDOC"), QStringLiteral("DOCNR"), 2)) + 1;
            // Only the first attempt is made to collide. On MariaDB the other session takes 2, so
            // the insert of 2 fails and the second attempt gets 3. On SQLite the number is lowered
            // to 1, which exists, and the second attempt gets 2.
            if (attempts == 1) {
                if (other)
                    other->Exec(QStringLiteral("INSERT INTO TDOC (DOCNR, DOCYE) VALUES (?, 2024)"), {next});
                else
                    --next;
            }
            DB().Exec(QStringLiteral("INSERT INTO TDOC (DOCNR, DOCYE) VALUES (?, 2024)"), {next});
            t.Commit();
            // Set only after the commit, so a number whose transaction failed is never reported as
            // taken.
            taken = next;
        } catch (const TorvikError& e) {
            // A duplicate is the one error worth another try; anything else would fail again and
            // goes to the caller.
            if (e.Number() != DataError::DuplicateKey)
                throw;
        }
    }
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(taken, IsSQLite() ? 2 : 3);
}

TEST_P(Db, TransactionScopeRollsBackWhenLeftByAnException)
{
    try {
        TransactionScope outer(DB());
        AddDoc(1, QStringLiteral("A"));
        {
            TransactionScope inner(DB()); // joins the outer one
            AddDoc(2, QStringLiteral("B"));
            inner.Commit();
        }
        // The inner commit only closes its own level. The outer transaction is still open, and
        // both rows can still be undone.
        EXPECT_EQ(DB().TransactionDepth(), 1);
        // Leaves the outer scope without a Commit, so its destructor has to roll back both rows,
        // including the one the inner scope had committed.
        throw std::runtime_error("interrotto");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(DB().TransactionDepth(), 0);
    EXPECT_EQ(Count(QStringLiteral("TDOC")), 0);

    // An inner scope that fails dooms the outer commit.
    {
        TransactionScope outer(DB());
        AddDoc(3, QStringLiteral("C"));
        {
            // Destroyed without a Commit, which marks the whole transaction as failed.
            TransactionScope inner(DB());
        }
        // Refusing here keeps the outer caller from saving half of the work: document 3 is lost
        // with the failed inner step, and the caller is told.
        EXPECT_EQ(ErrorNumber([&] { outer.Commit(); }), DataError::Refused);
    }
    EXPECT_EQ(Count(QStringLiteral("TDOC")), 0);

    {
        // The failed transaction before this must leave nothing behind that blocks a normal one.
        TransactionScope t(DB());
        AddDoc(4, QStringLiteral("D"));
        t.Commit();
    }
    EXPECT_EQ(Count(QStringLiteral("TDOC")), 1);
}

TEST_P(Db, BadInputIsRefusedAndNothingIsWritten)
{
    // One row that the refused deletes below must leave in place.
    AddDoc(1, QStringLiteral("A"));
    // A wrong column in a condition.
    cConditions wrong = Where(QStringLiteral("NOPE"), 1);
    EXPECT_THROW(DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &wrong), TorvikError);
    EXPECT_THROW(DB().DeleteData(QStringLiteral("TDOC"), wrong), TorvikError);
    // An empty condition list would delete every row.
    EXPECT_EQ(ErrorNumber([&] { DB().DeleteData(QStringLiteral("TDOC"), cConditions()); }), DataError::Refused);
    EXPECT_EQ(Count(QStringLiteral("TDOC")), 1);
    // A table without a key cannot be written through, loudly, before anything is sent.
    DB().Exec(QStringLiteral("INSERT INTO TNOKEY (A, B) VALUES (1, 'x')"));
    // Opening and reading a table without a key is allowed; the refusal comes with the first
    // attempt to change it, as no statement could single out the row.
    RecordsetPtr nokey = DB().GetDataRS(QStringLiteral("TNOKEY"), nullptr, nullptr, 1);
    EXPECT_EQ(ErrorNumber([&] { nokey->SetValue(QStringLiteral("B"), QStringLiteral("y")); }), DataError::NotUpdatable);
    EXPECT_EQ(ErrorNumber([&] { nokey->AddNew(); }), DataError::NotUpdatable);
    EXPECT_EQ(ErrorNumber([&] { nokey->Delete(); }), DataError::NotUpdatable);
    // The source has the same column names as the target, so CopyRec finds something to copy and
    // the refusal can only come from the target.
    RecordsetPtr source = DB().GetRS(QStringLiteral("SELECT 5 AS A, 'z' AS B"));
    EXPECT_EQ(ErrorNumber([&] { clsDB::CopyRec(*source, *nokey); }), DataError::NotUpdatable);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TNOKEY"), QStringLiteral("B")).toString(), QStringLiteral("x"));
    // Read-only kinds and joins do not write either.
    RecordsetPtr ro = DB().GetDataRS(QStringLiteral("TDOC"));
    EXPECT_EQ(ErrorNumber([&] { ro->SetValue(QStringLiteral("CODE"), QStringLiteral("B")); }), DataError::NotUpdatable);
    // Even with DOCID in the result, a row made of two tables has no single table to write to.
    RecordsetPtr join = DB().GetRS(QStringLiteral("SELECT a.DOCID, b.TEXT1 FROM TDOC a LEFT JOIN TCODE b ON a.CODE = b.CODE"),
                                   {}, 3);
    EXPECT_EQ(ErrorNumber([&] { join->SetValue(QStringLiteral("DOCID"), 9); }), DataError::NotUpdatable);
    // A value longer than its column is refused, not cut, on both backends.
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, nullptr, 1);
    // Eleven characters for a width of ten. The set throws at SetValue, so there is no pending
    // change to cancel afterwards.
    EXPECT_EQ(ErrorNumber([&] { rs->SetValue(QStringLiteral("CODE"), QStringLiteral("ABCDEFGHIJK")); }), DataError::ValueTooLong);
    EXPECT_EQ(ErrorNumber([&] { rs->SetValue(QStringLiteral("DOCNR"), QStringLiteral("uno")); }), DataError::TypeMismatch);
    EXPECT_EQ(ErrorNumber([&] { rs->SetValue(QStringLiteral("DOCID"), 99); }), DataError::NotUpdatable); // the identity
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TDOC"), QStringLiteral("CODE")).toString(), QStringLiteral("A"));
    // Last and First do not exist on any backend.
    EXPECT_EQ(ErrorNumber([&] { DB().GetNextID(QStringLiteral("TDOC"), QStringLiteral("DOCNR"), 0); }), DataError::InvalidArgument);
    EXPECT_EQ(ErrorNumber([&] { DB().GetNextID(QStringLiteral("TDOC"), QStringLiteral("DOCNR"), 1); }), DataError::InvalidArgument);
}

// SQLite's in-memory grouping: codes meet as the key compares them, NULLs
// add nothing, fractions sum exactly, and the function goes with the call.
TEST_P(Db, KeyedSumsGroupCodesAsTheKeyComparesThem)
{
    // GTEST_SKIP returns from the test, so nothing below runs on the other backend.
    if (!IsSQLite())
        GTEST_SKIP() << "the other engines group on the server";
    DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE TSUM (CODE VARCHAR(10) {CI}, N INTEGER, C INTEGER, QTY DECIMAL(19,6), C2 INTEGER, QTY2 DECIMAL(19,6));"
        "CREATE TABLE TOUT (CODE VARCHAR(10) {CI}, N INTEGER, S0 DECIMAL(19,6), S1 DECIMAL(19,6))")));
    // C and C2 say which sum the amount after them goes to. For AB and 1 the first sum is 1.5 +
    // 2.25 = 3.75; the 7 has no sum number and adds nothing. For AB and 2 it is 4 - 1 = 3. Rows
    // with a NULL code or number are left out.
    DB().Exec(QStringLiteral("INSERT INTO TSUM (CODE, N, C, QTY, C2, QTY2) VALUES "
                             "('AB', 1, 0, 1.5, NULL, 7), ('ab  ', 1, 0, 2.25, 1, NULL), ('AB', 2, 0, 4, 0, -1), "
                             "('Àb', 1, 1, 0.1, NULL, NULL), ('àB ', 1, 1, 0.2, 1, 0), "
                             "(NULL, 1, 0, 100, 0, 100), ('AB', NULL, 0, 100, 0, 100), ('X', 1, NULL, 100, NULL, 100)"));
    // The first query gives code, number, then pairs of sum number and amount; the 2 is how many
    // sums there are. The second statement reads them with TORVIK_SUM, and the last list binds its
    // own parameter, here the 3.
    const int rows = DB().ExecWithKeyedSums(
        QStringLiteral("SELECT CODE, N, C, QTY, C2, QTY2 FROM TSUM"), {}, 2,
        QStringLiteral("INSERT INTO TOUT (CODE, N, S0, S1) SELECT CODE, N, TORVIK_SUM(CODE, N, 0), TORVIK_SUM(CODE, N, 1) "
                       "FROM (SELECT 'Ab' AS CODE, 1 AS N UNION ALL SELECT 'aB  ', 2 UNION ALL SELECT 'àb', 1 "
                       "UNION ALL SELECT 'X', 1 UNION ALL SELECT 'AB', ?)"),
        {3});
    // All five rows of the inner SELECT are inserted. A pair without any amounts still gives a
    // row, with NULL as its sum.
    EXPECT_EQ(rows, 5);
    QStringList got;
    DB().ReadRows(QStringLiteral("SELECT CODE, N, S0, S1 FROM TOUT ORDER BY CODE, N"), {}, [&](const QVariantList& r) {
        got << QStringLiteral("%1/%2:%3|%4").arg(r[0].toString(), r[1].toString(), r[2].isNull() ? "-" : r[2].toString(),
                                                 r[3].isNull() ? "-" : r[3].toString());
    });
    // A dash stands for NULL. The spellings are those of the second statement: 'Ab' finds what was
    // stored as 'AB' and 'ab  '. The 0.3 is exact, where adding 0.1 and 0.2 as doubles would not
    // be.
    EXPECT_EQ(got, (QStringList{"Ab/1:3.75|-", "aB  /2:3|-", "AB/3:-|-", "X/1:-|-", "àb/1:-|0.3"}));
    // The sums are gone with the call.
    EXPECT_THROW(DB().Exec(QStringLiteral("INSERT INTO TOUT (S0) SELECT TORVIK_SUM('AB', 1, 0)")), TorvikError);
    // A column number outside the sums is refused, and nothing is written.
    EXPECT_THROW(DB().ExecWithKeyedSums(QStringLiteral("SELECT 'A', 1, 2, 1"), {}, 2,
                                        QStringLiteral("INSERT INTO TOUT (S0) VALUES (1)")),
                 TorvikError);
    // Still the five rows of the first call, as the refused one stopped before its INSERT.
    EXPECT_EQ(Count(QStringLiteral("TOUT")), 5);
}

// The same sums as a table: every pair once, its code as the first row wrote
// it, in the order of the folded codes, then numbers; only during the call.
TEST_P(Db, KeyedSumsListEveryPairInTheOrderOfTheFolds)
{
    if (!IsSQLite())
        GTEST_SKIP() << "the other engines group on the server";
    DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE TSUM (CODE VARCHAR(10) {CI}, N INTEGER, C INTEGER, QTY DECIMAL(19,6));"
        "CREATE TABLE TOUT (CODE VARCHAR(10) {CI}, N INTEGER, S0 DECIMAL(19,6), S1 DECIMAL(19,6), S2 DECIMAL(19,6))")));
    // For b and 1 the first sum is 1 + 2.5 = 3.5, and for AB and 2 the second sum is 0.1 + 0.2 =
    // 0.3. The row 'Ab' and 1 has no sum number, so it adds no amount, but its pair must still be
    // listed.
    DB().Exec(QStringLiteral("INSERT INTO TSUM (CODE, N, C, QTY) VALUES "
                             "('b', 1, 0, 1), ('AB ', 2, 1, 0.1), ('ab', 2, 1, 0.2), ('a', 7, 0, -3), ('Ab', 1, NULL, 5), "
                             "('B', 1, 0, 2.5)"));
    // The ORDER BY fixes which spelling comes first: 'AB ' is read before 'ab', so the pair
    // appears as 'AB ', blank included.
    const int rows = DB().ExecWithKeyedSums(
        QStringLiteral("SELECT CODE, N, C, QTY FROM TSUM ORDER BY rowid"), {}, 2,
        QStringLiteral("INSERT INTO TOUT (CODE, N, S0, S1, S2) SELECT CODE, NUMBER, S0, S1, S2 FROM TORVIK_SUMS"), {});
    EXPECT_EQ(rows, 4);
    QStringList got;
    // Ordered by rowid, the rows come back as they were inserted, which shows the order in which
    // TORVIK_SUMS delivered them.
    DB().ReadRows(QStringLiteral("SELECT CODE, N, S0, S1, S2 FROM TOUT ORDER BY rowid"), {}, [&](const QVariantList& r) {
        QStringList q{r[0].toString() + u'/' + r[1].toString()};
        for (int i = 2; i < 5; ++i)
            q << (r[i].isNull() ? QStringLiteral("-") : r[i].toString());
        got << q.join(u'|');
    });
    // Only two sums were asked for, so S2 is NULL in each line. The order follows the folded codes
    // a, ab, ab, b and then the numbers, not the order of the source rows.
    EXPECT_EQ(got, (QStringList{"a/7|-3|-|-", "Ab/1|-|-|-", "AB /2|-|0.3|-", "b/1|3.5|-|-"}));
    EXPECT_THROW(DB().Exec(QStringLiteral("INSERT INTO TOUT (CODE) SELECT CODE FROM TORVIK_SUMS")), TorvikError);
    EXPECT_EQ(Count(QStringLiteral("TOUT")), 4);
}

TEST_P(Db, ASessionTheServerDroppedIsOpenedAgainForTheNextStatement)
{
    if (IsSQLite())
        GTEST_SKIP() << "an embedded file has no server connection to lose";
    // The KILL has to come from a second session that stays alive while the tested one is dropped.
    std::unique_ptr<clsDB> admin = Database().OpenAnother();
    const int id = DB().GetRS(QStringLiteral("SELECT CONNECTION_ID()"))->Value(0).toInt();
    AddDoc(1, QStringLiteral("A")); // the insert statement is now prepared on the session
    // Opened before the session is dropped, so the set is older than the connection it will write
    // through.
    cConditions none = Where(QStringLiteral("DOCID"), 0);
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &none, 1);
    admin->Exec(QStringLiteral("KILL %1").arg(id));
    // The open recordset writes through the session opened again.
    rs->AddNew();
    rs->SetValue(QStringLiteral("DOCNR"), 2);
    rs->SetValue(QStringLiteral("DOCYE"), 2024);
    rs->SetValue(QStringLiteral("CODE"), QStringLiteral("A"));
    EXPECT_NO_THROW(rs->Update());
    // A different connection number shows that the session really was dropped and that a new one
    // took its place.
    EXPECT_NE(DB().GetRS(QStringLiteral("SELECT CONNECTION_ID()"))->Value(0).toInt(), id);
    EXPECT_EQ(DB().GetDataRS(QStringLiteral("TDOC"))->RecordCount(), 2);
    // Identity 1 is the document added before the drop. Exec returns the number of rows it
    // changed.
    EXPECT_EQ(DB().Exec(QStringLiteral("DELETE FROM TDOC WHERE DOCID = 1")), 1);
    // A session closed on request stays closed: the next query is refused with NotOpen, while a
    // dropped one was opened again.
    EXPECT_TRUE(DB().CloseDB());
    EXPECT_FALSE(DB().IsConnected());
    EXPECT_EQ(ErrorNumber([&] { DB().GetDataRS(QStringLiteral("TDOC")); }), DataError::NotOpen);
}

TEST_P(Db, QueriesBuildTheirStatementsAsTheCallersExpect)
{
    DB().SetAuditUser(QStringLiteral("ADMIN"));
    // Added out of order, with two documents under code A, so that sorting and filtering show in
    // the results.
    AddDoc(3, QStringLiteral("B"), QDate(2024, 5, 1));
    AddDoc(1, QStringLiteral("A"));
    AddDoc(2, QStringLiteral("A"));

    cRsFields fields;
    fields.Add(QStringLiteral("DOCNR"));
    fields.Add(QStringLiteral("CODE"), QStringLiteral("CODICE"));
    fields.AddOrder(QStringLiteral("CODE"));
    // The third argument asks for descending order. Within code A the numbers come as 2, 1, and
    // code B follows with 3.
    fields.AddOrder(QStringLiteral("DOCNR"), QString(), true);
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TDOC"), &fields);
    ASSERT_EQ(rs->FieldCount(), 2);
    // The second name given to Add is the one the result shows, not the name of the column.
    EXPECT_EQ(rs->Info(1).name, QStringLiteral("CODICE"));
    std::vector<int> order;
    for (; !rs->Eof(); rs->MoveNext())
        order.push_back(rs->Value(0).toInt());
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));

    cRsFields onlyOrder;
    onlyOrder.AddOrder(QStringLiteral("DOCNR"));
    // A list with only an order and no fields selects them all; 15 is the number of columns of
    // TDOC.
    EXPECT_EQ(DB().GetDataRS(QStringLiteral("TDOC"), &onlyOrder)->FieldCount(), 15); // "*"

    cConditions a = Where(QStringLiteral("CODE"), QStringLiteral("A"));
    // A whole SELECT may stand where the table name goes. The condition is added to it, so the
    // count covers the two documents of code A and not that of B.
    RecordsetPtr grouped = DB().GetDataRS(QStringLiteral("SELECT CODE, COUNT(*) AS N FROM TDOC"), nullptr, &a, 0, 3, true);
    EXPECT_EQ(grouped->Value(QStringLiteral("N")).toInt(), 2);

    // Kind 2 gives the highest value and kind 3 the lowest. The result is the value itself, so a
    // caller who wants the next number adds 1.
    EXPECT_EQ(DB().GetNextID(QStringLiteral("TDOC"), QStringLiteral("DOCNR"), 2), 3L);
    EXPECT_EQ(DB().GetNextID(QStringLiteral("TDOC"), QStringLiteral("DOCNR"), 3, &a), 1L);
    cConditions none = Where(QStringLiteral("CODE"), QStringLiteral("Z"));
    // Without matching rows GetNextID gives 0, so the first number taken becomes 1, while
    // GetMaxValue gives Null.
    EXPECT_EQ(DB().GetNextID(QStringLiteral("TDOC"), QStringLiteral("DOCNR"), 2, &none), 0L);
    EXPECT_TRUE(IsNull(DB().GetMaxValue(QStringLiteral("TDOC"), QStringLiteral("DOCDT"), &none)));

    // No row found gives Empty, which callers can tell apart from the Null of a row whose column
    // has no value.
    EXPECT_TRUE(IsEmpty(DB().GetFieldVal(QStringLiteral("TDOC"), QStringLiteral("CODE"), QStringLiteral("DOCNR = 99"))));
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TDOC"), QStringLiteral("CODE"), QStringLiteral("DOCNR = ?"), QString(), {3}),
              QVariant(QStringLiteral("B")));
    cConditions nr3 = Where(QStringLiteral("DOCNR"), 3);
    EXPECT_EQ(DB().GetFieldValEx(QStringLiteral("TDOC"), QStringLiteral("CODE"), &nr3), QVariant(QStringLiteral("B")));
    EXPECT_TRUE(IsEmpty(DB().GetFieldValEx(QStringLiteral("TDOC"), QStringLiteral("CODE"), &none)));
    EXPECT_TRUE(DB().SetFieldValEx(QStringLiteral("TDOC"), QStringLiteral("NAME"), QStringLiteral("Terzo"), &nr3));
    // An empty value is not written: the answer is false, and the check further down still finds
    // the earlier text. False also answers a condition that matches no row.
    EXPECT_FALSE(DB().SetFieldValEx(QStringLiteral("TDOC"), QStringLiteral("NAME"), QVariant(), &nr3));
    EXPECT_FALSE(DB().SetFieldValEx(QStringLiteral("TDOC"), QStringLiteral("NAME"), QStringLiteral("x"), &none));
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TDOC"), QStringLiteral("NAME"), QStringLiteral("DOCNR = 3")).toString(),
              QStringLiteral("Terzo"));
    EXPECT_TRUE(DB().RecordExist(QStringLiteral("TDOC"), nr3));
    EXPECT_FALSE(DB().RecordExist(QStringLiteral("TDOC"), none));

    // The design's own statement shapes run as written.
    EXPECT_EQ(DB().Exec(QStringLiteral("delete TDOC where DOCNR = 3")), 1);
    // Neither SQLite nor MariaDB knows TOP 100 PERCENT, so the statement has to be adapted on its
    // way to the database.
    EXPECT_EQ(DB().GetRS(QStringLiteral("SELECT TOP 100 PERCENT * FROM TDOC"))->RecordCount(), 2);
    // Returns the number of rows deleted, the two of code A.
    EXPECT_EQ(DB().DeleteData(QStringLiteral("TDOC"), a), 2);
    EXPECT_EQ(Count(QStringLiteral("TDOC")), 0);
}

TEST_P(Db, ErrorBoxesOfTheMembersThatReportThemselves)
{
    // The members tried here don't throw: they show the error in a box and return Empty or false.
    // The responder catches the boxes, so it has to exist before the first call.
    modMessage::ScriptedResponder boxes;
    cConditions wrong = Where(QStringLiteral("NOPE"), 1);
    EXPECT_TRUE(IsEmpty(DB().GetFieldValEx(QStringLiteral("TDOC"), QStringLiteral("CODE"), &wrong)));
    EXPECT_FALSE(DB().RecordExist(QStringLiteral("TDOC"), QStringLiteral("NOPE = 1")));
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Errore ")));
    // The end of the text names the member that failed, so renaming either one changes what the
    // user reads.
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral(" nella procedura Modulo di classe clsDB->GetFieldValEx")));
    EXPECT_TRUE(boxes.Prompts()[1].endsWith(QStringLiteral(" nella procedura Modulo di classe clsDB->RecordExist")));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
}

TEST_P(Db, DecimalsYearsAndBooleansCompareAlike)
{
    RecordsetPtr rs = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, nullptr, 1);
    rs->AddNew();
    rs->SetValue(QStringLiteral("DOCNR"), 1);
    rs->SetValue(QStringLiteral("DOCYE"), QStringLiteral("2024")); // a numeric text into an INTEGER
    // As doubles these add up to slightly more than 0.3; stored with four decimals the amount must
    // come back as exactly 0.3000.
    rs->SetValue(QStringLiteral("AMOUNT"), 0.1 + 0.2);
    rs->SetValue(QStringLiteral("QTY"), QStringLiteral("1,5"));
    rs->SetValue(QStringLiteral("FLAG"), true);
    rs->Update();
    RecordsetPtr back = DB().GetRS(QStringLiteral("SELECT DOCYE, AMOUNT, QTY, FLAG, AMOUNT * 3 AS TRIPLE FROM TDOC"));
    EXPECT_EQ(back->Value(QStringLiteral("DOCYE")), QVariant(2024));
    EXPECT_EQ(back->Value(QStringLiteral("AMOUNT")).value<Currency>().ToString(), QStringLiteral("0.3000"));
    EXPECT_EQ(FixedScale(back->Value(QStringLiteral("AMOUNT"))), 4);
    EXPECT_EQ(back->Value(QStringLiteral("QTY")).value<Quantity>().ToString(), QStringLiteral("1.500000"));
    // True is stored in the SMALLINT as 1 and comes back as a number, not as a boolean.
    EXPECT_EQ(back->Value(QStringLiteral("FLAG")), QVariant(1));
    // A calculated column has no declared number of decimals, so the result is compared as a
    // double within a tolerance.
    EXPECT_NEAR(back->Value(QStringLiteral("TRIPLE")).toDouble(), 0.9, 1e-9);
    RecordsetPtr filtered = DB().GetRS(QStringLiteral("SELECT * FROM TDOC"));
    // The filter works in memory and has to compare by value as well: the quoted '1,5' is read
    // with a decimal comma against a number.
    filtered->SetFilter(QStringLiteral("AMOUNT = 0.3 AND QTY >= '1,5' AND DOCYE = 2024"));
    EXPECT_EQ(filtered->RecordCount(), 1);
    // The year as a number and as text must find the same row, both through the condition object
    // and written into a statement.
    for (const QVariant& year : {QVariant(2024), QVariant(QStringLiteral("2024"))}) {
        cConditions w = Where(QStringLiteral("DOCYE"), year);
        EXPECT_EQ(DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &w)->RecordCount(), 1);
        EXPECT_EQ(DB().GetRS(QStringLiteral("SELECT * FROM TDOC WHERE ") + w.ConditionText())->RecordCount(), 1);
    }
    EXPECT_EQ(DB().GetRS(QStringLiteral("SELECT * FROM TDOC WHERE FLAG = '1'"))->RecordCount(), 1);
    cConditions flag = Where(QStringLiteral("FLAG"), true);
    EXPECT_EQ(DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &flag)->RecordCount(), 1);
}

TEST_P(Db, FieldMetadataComesFromTheCatalogue)
{
    RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT * FROM TDOC"));
    // Only the VARCHAR column reports a width here; numbers, dates and the long text give 0.
    struct Case { const char* field; int type; int size; bool autoInc; } cases[] = {
        {"DOCID", adInteger, 0, true}, {"CODE", adVarChar, 10, false}, {"DOCDT", adDBDate, 0, false},
        {"TIMID", adDBTimeStamp, 0, false}, {"AMOUNT", adNumeric, 0, false}, {"FLAG", adSmallInt, 0, false},
        {"NOTE", adLongVarChar, 0, false},
    };
    for (const auto& c : cases) {
        const Field f = rs->Item(QString::fromLatin1(c.field));
        EXPECT_EQ(f.Type(), c.type) << c.field;
        EXPECT_EQ(f.DefinedSize(), c.size) << c.field;
        EXPECT_EQ(f.Property(QStringLiteral("ISAUTOINCREMENT")).toBool(), c.autoInc) << c.field;
    }
    EXPECT_EQ(rs->Item(QStringLiteral("amount")).NumericScale(), 4);
    EXPECT_TRUE(rs->Item(QStringLiteral("DOCID")).IsKeyColumn());
    EXPECT_EQ(rs->Item(QStringLiteral("CODE")).Property(QStringLiteral("BASETABLENAME")).toString(), QStringLiteral("TDOC"));

    const auto info = DB().TableInfoOf(QStringLiteral("TCODE"));
    // Stops the test before the lines below dereference a missing result; an unknown name, as
    // tried further down, gives none.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->KeyColumns(), QStringList{QStringLiteral("CODE")});
    EXPECT_FALSE(info->isView);
    EXPECT_TRUE(DB().TableInfoOf(QStringLiteral("LMSG"))->isView);
    EXPECT_FALSE(DB().TableInfoOf(QStringLiteral("NOPE")));
    EXPECT_TRUE(DB().Tables().contains(QStringLiteral("TDOC")));
    // Views are kept apart from tables: LMSG is missing here and appears in Views() instead.
    EXPECT_FALSE(DB().Tables().contains(QStringLiteral("LMSG")));
    // The list is exact, so a view added to TestTables has to be added here as well.
    EXPECT_EQ(DB().Views(), (QStringList{QStringLiteral("LCODE"), QStringLiteral("LMSG")}));
    EXPECT_TRUE(DB().ViewText(QStringLiteral("LMSG")).contains(QStringLiteral("BMSG1"), Qt::CaseInsensitive));
}

TEST_P(Db, ViewsWriteThroughTheirBaseTableWhereOneIsKnown)
{
    DB().Exec(QStringLiteral("INSERT INTO BMSG1 (SENDER, RECEIV) VALUES ('ADMIN', 'MROSSI')"));
    // The lower-case name finds the row stored in capitals, by the same comparison rule as for
    // codes.
    cConditions to = Where(QStringLiteral("RECEIV"), QStringLiteral("mrossi"));
    RecordsetPtr msgs = DB().GetDataRS(QStringLiteral("LMSG"), nullptr, &to, 1);
    ASSERT_EQ(msgs->RecordCount(), 1);
    // The set was opened on the view but knows the table behind it, and the Update below writes
    // there.
    EXPECT_EQ(msgs->BaseTable(), QStringLiteral("BMSG1"));
    msgs->SetValue(QStringLiteral("READED"), 1);
    msgs->Update();
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("BMSG1"), QStringLiteral("READED")).toInt(), 1);

    // Gives the set a current row, so the refusal below comes from the view and not from an empty
    // set. LCODE reads a single table just as LMSG does, so a simple view isn't writable for that
    // reason alone.
    DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE) VALUES ('X')"));
    RecordsetPtr codes = DB().GetDataRS(QStringLiteral("LCODE"), nullptr, nullptr, 1);
    EXPECT_EQ(ErrorNumber([&] { codes->SetValue(QStringLiteral("TEXT1"), QStringLiteral("y")); }), DataError::NotUpdatable);
}

TEST_P(Db, CopyRecMatchesNamesInAnyCaseAndSkipsTheIdentity)
{
    const int id = AddDoc(5, QStringLiteral("SRC"), QDate(2024, 6, 1));
    cConditions w = Where(QStringLiteral("DOCID"), id);
    RecordsetPtr from = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, &w);
    // A set with no database behind it. Two of its fields match TDOC in a different case, and
    // OTHER matches nothing, so it must stay Empty.
    auto memory = Recordset::Create();
    memory->Fields().Append(QStringLiteral("docnr"), adInteger);
    memory->Fields().Append(QStringLiteral("Code"), adVarChar, 10);
    memory->Fields().Append(QStringLiteral("OTHER"), adVarChar, 10);
    memory->Open();
    // CopyRec fills the current row and saves nothing: the caller adds the row before the call and
    // calls Update after it.
    memory->AddNew();
    clsDB::CopyRec(*from, *memory);
    memory->Update();
    EXPECT_EQ(memory->Value(0).toInt(), 5);
    EXPECT_EQ(memory->Value(1).toString(), QStringLiteral("SRC"));
    EXPECT_TRUE(IsEmpty(memory->Value(2)));

    RecordsetPtr to = DB().GetDataRS(QStringLiteral("TDOC"), nullptr, nullptr, 1);
    to->AddNew();
    clsDB::CopyRec(*from, *to);
    // The copy carries year 2024 and number 5 like its source, which the unique index would
    // refuse, so the number is changed before saving.
    to->SetValue(QStringLiteral("DOCNR"), 6);
    to->Update();
    // The new row got an identity of its own. Copying that of the source would have been refused,
    // as an identity can't be set.
    EXPECT_NE(to->Value(QStringLiteral("DOCID")).toInt(), id);
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TDOC"), QStringLiteral("DOCDT"), QStringLiteral("DOCNR = 6")),
              QVariant(QDate(2024, 6, 1)));
}

TEST_P(Db, ConcatenationAndLiteralsShareOneText)
{
    // The text holds a quote and a backslash because the backends differ there: by default MariaDB
    // reads a backslash in a literal as an escape, SQLite as itself.
    DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE, TEXT1) VALUES (?, ?)"), {QStringLiteral("K"), QStringLiteral("O'Neil \\ x")});
    // The parts are SQL expressions, not values, which is why the separator brings its own quotes.
    const QString expr = DB().SqlConcat({QStringLiteral("CODE"), QStringLiteral("' - '"), QStringLiteral("TEXT1")});
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TCODE"), expr).toString(), QStringLiteral("K - O'Neil \\ x"));
    const QString literal = DB().SqlLiteral(QStringLiteral("O'Neil \\ x"));
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("TCODE"), QStringLiteral("CODE"), QStringLiteral("TEXT1 = ") + literal).toString(),
              QStringLiteral("K"));
    EXPECT_TRUE(DB().ServerVersion().contains(IsSQLite() ? QStringLiteral("SQLite") : QStringLiteral("MariaDB")));
    EXPECT_FALSE(DB().ConnectionString().contains(QStringLiteral("assword"), Qt::CaseInsensitive));
}

// ---- Openings (not parameterised: each backend fails in its own way)

TEST_P(Db, ACappedReadSortsThenCapsInTheStatement)
{
    for (const char* code : {"C", "A", "E", "B", "D"})
        DB().Exec(QStringLiteral("INSERT INTO TCODE (CODE, TEXT1) VALUES (?, 'x')"), {QLatin1String(code)});
    // Goes back to the first row before reading, so it gives the same list wherever the cursor
    // was.
    auto codes = [](const RecordsetPtr& rs) {
        QStringList c;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            c << rs->Value(0).toString();
        return c;
    };
    const cConditions notB = Where(QStringLiteral("CODE"), QStringLiteral("B"), opNotEqual);
    // A cap of 0 means no limit, and one larger than the result does no harm. With a cap of 2 in
    // descending order the answer is E and D: capping before sorting could return any two of the
    // four.
    struct Case { bool desc; int cap; QStringList want; } cases[] = {
        {false, 0, {"A", "C", "D", "E"}}, {false, 2, {"A", "C"}}, {true, 2, {"E", "D"}}, {true, 9, {"E", "D", "C", "A"}},
    };
    for (const Case& c : cases) {
        const RecordsetPtr rs = DB().GetDataRSTop(QStringLiteral("TCODE"), nullptr, &notB, QStringLiteral("CODE"), c.desc, c.cap);
        EXPECT_EQ(codes(rs), c.want) << c.desc << " " << c.cap;
        EXPECT_FALSE(rs->IsUpdatable());
    }
}

// A backend's own lines of a schema script: each marker keeps its line where it says.
TEST(Dialect, BackendMarkersKeepTheirLinesWhereTheySay)
{
    // A marked line stays, without its marker and the blanks before it, on the backend named; "!"
    // keeps it on all the others. SQL Server therefore loses B and C but keeps D.
    const QString script = QStringLiteral("A\n{SQLITE}B\n  {MARIADB}C\n{!MARIADB}D\nE");
    const struct
    {
        DbKind kind;
        const char* want;
    } cases[] = {{DbKind::SQLite, "A\nB\nD\nE"}, {DbKind::MariaDB, "A\nC\nE"}, {DbKind::SQLServer, "A\nD\nE"}};
    for (const auto& c : cases)
        EXPECT_EQ(SqlDialect(c.kind).ExpandSchema(script), QString::fromLatin1(c.want)) << int(c.kind);
}

TEST(Dialect, TheRowCapIsTheBackendsOwnForm)
{
    // LIMIT goes after the ORDER BY, while TOP has to follow the SELECT at the start. A cap of 0
    // leaves the text untouched.
    const QString sql = QStringLiteral("Select * From T ORDER BY [A]");
    EXPECT_EQ(SqlDialect(DbKind::SQLite).LimitRows(sql, 5), sql + QStringLiteral(" LIMIT 5"));
    EXPECT_EQ(SqlDialect(DbKind::MariaDB).LimitRows(sql, 5), sql + QStringLiteral(" LIMIT 5"));
    EXPECT_EQ(SqlDialect(DbKind::SQLServer).LimitRows(sql, 5), QStringLiteral("Select TOP 5 * From T ORDER BY [A]"));
    EXPECT_EQ(SqlDialect(DbKind::SQLite).LimitRows(sql, 0), sql);
}

// One upsert text per backend; the SQL Server form cannot run here, so its
// text is pinned.
TEST(Dialect, AnUpsertIsTheBackendsOwnStatement)
{
    // V is the only column outside the key, so it is the only one an existing row gets updated.
    const QStringList cols{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("V")};
    const QStringList keys{QStringLiteral("K1"), QStringLiteral("K2")};
    EXPECT_EQ(SqlDialect(DbKind::SQLite).Upsert(QStringLiteral("T"), cols, keys),
              QStringLiteral("INSERT INTO T (K1, K2, V) VALUES (?, ?, ?) ON CONFLICT (K1, K2) DO UPDATE SET V = excluded.V"));
    EXPECT_EQ(SqlDialect(DbKind::MariaDB).Upsert(QStringLiteral("T"), cols, keys),
              QStringLiteral("INSERT INTO T (K1, K2, V) VALUES (?, ?, ?) ON DUPLICATE KEY UPDATE V = VALUES(V)"));
    // Each form has one placeholder per column in the same order, so a caller can bind the same
    // list of values whatever the backend. Here they stand once in the USING part and are reused
    // by name.
    EXPECT_EQ(SqlDialect(DbKind::SQLServer).Upsert(QStringLiteral("T"), cols, keys),
              QStringLiteral("MERGE INTO T WITH (HOLDLOCK) AS d USING (SELECT ? AS K1, ? AS K2, ? AS V) AS s "
                             "ON d.K1 = s.K1 AND d.K2 = s.K2 WHEN MATCHED THEN UPDATE SET V = s.V "
                             "WHEN NOT MATCHED THEN INSERT (K1, K2, V) VALUES (s.K1, s.K2, s.V);"));
    // A row of key columns only keeps an existing row as it is.
    EXPECT_EQ(SqlDialect(DbKind::SQLite).Upsert(QStringLiteral("T"), keys, keys),
              QStringLiteral("INSERT INTO T (K1, K2) VALUES (?, ?) ON CONFLICT (K1, K2) DO NOTHING"));
    // MariaDB has no DO NOTHING. Assigning a key column to itself changes nothing, and unlike
    // INSERT IGNORE it doesn't hide other errors.
    EXPECT_EQ(SqlDialect(DbKind::MariaDB).Upsert(QStringLiteral("T"), keys, keys),
              QStringLiteral("INSERT INTO T (K1, K2) VALUES (?, ?) ON DUPLICATE KEY UPDATE K1 = K1"));
}

TEST(DbOpen, RefusedMariaDBLoginShowsTheWarning)
{
    // Created before the attempt to open, so that the warning goes to its list and waits for
    // nobody.
    modMessage::ScriptedResponder boxes;
    clsDB db;
    EXPECT_EQ(db.OpenMariaDB(testdb::MariaDBSocket(), 0, QStringLiteral("root"), QStringLiteral("sbagliata"),
                             QStringLiteral("mysql")),
              OpenResult::BadLogin);
    EXPECT_FALSE(db.IsConnected());
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Nome utente o password errati"));
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
    // 1045 is the server's own number for a refused login. It stays available although the box
    // shows only a plain sentence.
    EXPECT_EQ(db.LastOpenErrorNumber(), 1045);
}

TEST(DbOpen, OtherFailuresShowTheConnectionError)
{
    modMessage::ScriptedResponder boxes;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("not-a-database.sqlite"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and can be read but has no SQLite header, so the failure comes from its
    // content and not from a missing path.
    f.write(QByteArray(4096, 'x'));
    // Closing writes the bytes out before the database code opens the same file.
    f.close();
    clsDB db;
    EXPECT_EQ(db.OpenSQLite(path), OpenResult::Failed);
    EXPECT_FALSE(db.IsConnected());
    // The login is accepted and only the database is unknown, so the result is Failed and not
    // BadLogin, and the box shows error 1049. The file above gives error 26.
    EXPECT_EQ(db.OpenMariaDB(testdb::MariaDBSocket(), 0, QStringLiteral("root"), QString(), QStringLiteral("no_such_db")),
              OpenResult::Failed);
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Impossibile instaurare una connessione al database per il "
                                                             "seguente errore:\n26 (")));
    EXPECT_TRUE(boxes.Prompts()[1].startsWith(QStringLiteral("Impossibile instaurare una connessione al database per il "
                                                             "seguente errore:\n1049 (")));
}

TEST(DbOpen, TheSettingsNameTheConnection)
{
    QTemporaryDir dir;
    // Points the folder used for SQLite files at a temporary one, so the files made here disappear
    // with it.
    modEnvironment::SetUserDataFolder(dir.path());
    cSetting settings;
    settings.LoadFrom(dir.filePath(QStringLiteral("PrjKelvra.xml")));
    clsDB none;
    EXPECT_EQ(none.OpenFromSettings(settings, QString()), OpenResult::Failed); // no DBType: not configured, no box
    // Type 3 stands for SQLite and type 2, further down, for MariaDB; DBType() returns the same
    // numbers.
    settings.SetElement(QStringLiteral("DBType"), QStringLiteral("Connection"), 3);
    settings.SetElement(QStringLiteral("DBName"), QStringLiteral("Connection"), QStringLiteral("TORVIK"));
    clsDB db;
    // The name passed in the call wins over DBName from the settings: the file is PROVA.sqlite,
    // not TORVIK.sqlite.
    EXPECT_EQ(db.OpenFromSettings(settings, QString(), QStringLiteral("PROVA")), OpenResult::Ok);
    EXPECT_EQ(db.Connection().database, dir.filePath(QStringLiteral("PROVA.sqlite")));
    // Closed so that the second attempt really connects with the changed settings; the type
    // checked at the end shows that it did.
    db.CloseDB();
    settings.SetElement(QStringLiteral("DBType"), QStringLiteral("Connection"), 2);
    settings.SetElement(QStringLiteral("DBHost"), QStringLiteral("Connection"), testdb::MariaDBSocket());
    settings.SetElement(QStringLiteral("DBUser"), QStringLiteral("Connection"), QStringLiteral("root"));
    settings.SetElement(QStringLiteral("DBName"), QStringLiteral("Connection"), QStringLiteral("mysql"));
    EXPECT_EQ(db.OpenFromSettings(settings, QString()), OpenResult::Ok);
    EXPECT_EQ(db.DBType(), 2);
    // The folder is a setting of the whole process and would otherwise still name a directory that
    // is about to be deleted.
    modEnvironment::SetUserDataFolder(QString());
}

TEST(DbOpen, TheSQLiteCompanyFileLivesInTheUserDataFolder)
{
    QTemporaryDir dir;
    modEnvironment::SetUserDataFolder(dir.path());
    EXPECT_EQ(clsDB::SQLiteFile(QStringLiteral("ACME")), dir.filePath(QStringLiteral("ACME.sqlite")));
    clsDB db;
    // The file doesn't exist yet, so opening it also creates the database.
    EXPECT_EQ(db.OpenSQLite(clsDB::SQLiteFile(QStringLiteral("ACME"))), OpenResult::Ok);
    EXPECT_EQ(db.DBType(), 3);
    // On an open connection the call returns Ok without looking at the path, so Ok doesn't prove
    // that the file named is the one in use.
    EXPECT_EQ(db.OpenSQLite(QStringLiteral("/elsewhere")), OpenResult::Ok); // already open
    EXPECT_TRUE(db.CloseDB());
    modEnvironment::SetUserDataFolder(QString());
}

} // namespace

/*
 * Checks how a quantity reaches the right column of the right stock row, from the mapping of kind
 * texts up to bookings through the item manager mat and directly through cStockRows. A kind and an
 * operation select the column; item, store, batch and partner select the STOCK row, while partner
 * totals live in STOP without a store. The members of mat return false and show a box on failure,
 * whereas cStockRows throws, so a caller's transaction can roll back as a whole. The last suites
 * check the schema's keys and defaults and the state before the stock area is attached.
 */
#include "StockFixture.h"

#include "DataError.h"
#include "SqlText.h"
#include "StockKind.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cStockRows.h"

#include <optional>

using namespace stock_test;

namespace {

// The kind texts every table is pinned over: the four, a wrong case, the
// empty text and an unknown code.
const char* const kKinds[] = {"Stock", "InWk", "OutWk", "Lock", "stock", "", "Other"};

// Gives the column as text so that a failed comparison prints a name instead of a number. An empty
// optional, meaning the operation refuses the kind, becomes "-".
const char* ColumnText(const std::optional<StockColumn>& c)
{
    if (!c)
        return "-";
    switch (*c) {
    case StockColumn::FREQY: return "FREQY";
    case StockColumn::LOCQY: return "LOCQY";
    case StockColumn::NAVQY: return "NAVQY";
    case StockColumn::CLIQY: return "CLIQY";
    case StockColumn::CLEQY: return "CLEQY";
    }
    // Reached only for a value the switch does not list; the "?" then matches no entry of the
    // table below and the test fails.
    return "?";
}

} // namespace

// The operations agree on "Stock" and "InWk" but differ on the rest. An unknown text goes to FREQY
// for AddMovQty, to LOCQY for AddFreeQty and to CLIQY for SetFreeQty, while SetBPQty and
// GetGiacMat give no column. Merging these rules into one would change bookings.
TEST(StockKinds, EveryOperationMapsEveryKindTextAsItsTableSays)
{
    // Columns per kind text, in the order of kKinds.
    const struct
    {
        StockOp op;
        // The entries stand in the order of kKinds. A new kind text needs a new entry in every row
        // and a change of both this size and the loop bound.
        const char* columns[7];
    } table[] = {
        {StockOp::AddMovQty, {"FREQY", "CLIQY", "CLEQY", "LOCQY", "FREQY", "FREQY", "FREQY"}},
        {StockOp::AddFreeQty, {"FREQY", "CLIQY", "CLEQY", "LOCQY", "LOCQY", "LOCQY", "LOCQY"}},
        {StockOp::SetFreeQty, {"FREQY", "CLIQY", "CLIQY", "CLIQY", "CLIQY", "CLIQY", "CLIQY"}},
        {StockOp::SetBPQty, {"FREQY", "CLIQY", "CLEQY", "LOCQY", "-", "-", "-"}},
        {StockOp::GetGiacMat, {"FREQY", "CLIQY", "CLEQY", "LOCQY", "-", "-", "-"}},
        {StockOp::GetGiacLotMat, {"FREQY", "CLIQY", "CLEQY", "LOCQY", "FREQY", "FREQY", "FREQY"}},
    };
    for (const auto& row : table)
        for (int k = 0; k < 7; ++k)
            EXPECT_STREQ(ColumnText(StockKinds::ColumnFor(row.op, QString::fromLatin1(kKinds[k]))), row.columns[k])
                << "op " << int(row.op) << " kind '" << kKinds[k] << "'";

    // A stored NULL reads as "Stock"; texts are exact.
    EXPECT_EQ(StockKinds::FromStored(QVariant::fromValue(nullptr)), StockKind::Stock);
    // An invalid QVariant counts as NULL too, so a value that was never set is read as "Stock".
    EXPECT_EQ(StockKinds::FromStored(QVariant()), StockKind::Stock);
    EXPECT_EQ(StockKinds::FromStored(QStringLiteral("OutWk")), StockKind::OutWk);
    // Neither case nor blanks are forgiven: "LOCK" and "InWk " both end as Other, and what happens
    // then depends on the operation.
    EXPECT_EQ(StockKinds::Parse(u"LOCK"), StockKind::Other);
    EXPECT_EQ(StockKinds::Parse(u"InWk "), StockKind::Other);
}

class StockRows : public StockTest
{
};

// Runs the members over the kinds and checks both the column changed and the row chosen. For
// AddMovQty and AddFreeQty, free and locked stock land on partner 0 although partner 7 is passed;
// "InWk" and "OutWk" keep partner 7.
TEST_P(StockRows, EachMemberChangesTheColumnOfItsKindOnTheRightRow)
{
    // Each case books 5 for partner 7 on a fresh item; the row that changed
    // and its columns FREQY|LOCQY|NAVQY|CLIQY|CLEQY.
    const struct
    {
        const char* member;
        const char* kind;
        // SetFreeQty and AddLockedQty take no partner and so book on 0. SetBPQty keeps partner 7
        // even for "Stock".
        qint32 partner; // of the row booked
        const char* row;
    } cases[] = {
        {"AddMovQty", "Stock", 0, "5|0|0|0|0"},   {"AddMovQty", "InWk", 7, "0|0|0|5|0"},
        {"AddMovQty", "OutWk", 7, "0|0|0|0|5"},   {"AddMovQty", "Lock", 0, "0|5|0|0|0"},
        {"AddMovQty", "stock", 0, "5|0|0|0|0"},   {"AddMovQty", "", 0, "5|0|0|0|0"},
        {"AddFreeQty", "Stock", 0, "5|0|0|0|0"},  {"AddFreeQty", "InWk", 7, "0|0|0|5|0"},
        {"AddFreeQty", "OutWk", 7, "0|0|0|0|5"},  {"AddFreeQty", "Lock", 0, "0|5|0|0|0"},
        {"AddFreeQty", "Other", 0, "0|5|0|0|0"},  {"AddFreeQty", "", 0, "0|5|0|0|0"},
        {"SetFreeQty", "Stock", 0, "5|0|0|0|0"},  {"SetFreeQty", "InWk", 0, "0|0|0|5|0"},
        {"SetFreeQty", "OutWk", 0, "0|0|0|5|0"},  {"SetFreeQty", "Lock", 0, "0|0|0|5|0"},
        {"SetFreeQty", "Other", 0, "0|0|0|5|0"},  {"AddLockedQty", "", 0, "0|5|0|0|0"},
        {"SetBPQty", "Stock", 7, "5|0|0|0|0"},    {"SetBPQty", "InWk", 7, "0|0|0|5|0"},
        {"SetBPQty", "OutWk", 7, "0|0|0|0|5"},    {"SetBPQty", "Lock", 7, "0|5|0|0|0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new item code per case (K1, K2 and so on) keeps the cases apart, so one row per item
        // can be demanded below.
        const QString item = QStringLiteral("K%1").arg(++n);
        const QString member = QString::fromLatin1(c.member);
        const QString kind = QString::fromLatin1(c.kind);
        bool ok = false;
        // The text arguments stand in a different order in the two calls: AddMovQty takes sign,
        // kind, batch, and AddFreeQty takes batch, kind. The compiler would not notice a swap.
        if (member == u"AddMovQty")
            ok = mat->AddMovQty(item, 1, Q("5"), QStringLiteral("+"), kind, QString(), 7);
        else if (member == u"AddFreeQty")
            ok = mat->AddFreeQty(item, 1, Q("5"), QString(), kind, 7);
        else if (member == u"SetFreeQty")
            ok = mat->SetFreeQty(item, 1, Q("5"), QString(), kind);
        else if (member == u"AddLockedQty")
            ok = mat->AddLockedQty(item, 1, Q("5"), QString());
        else
            ok = mat->SetBPQty(item, 7, Q("5"), true, kind);
        const std::string what = member.toStdString() + " '" + c.kind + "'";
        EXPECT_TRUE(ok) << what;
        // SetBPQty writes to STOP, so its result is read with PartnerRow and STOCK must hold no
        // row for the item.
        if (member == u"SetBPQty") {
            EXPECT_EQ(PartnerRow(item, c.partner), QString::fromLatin1(c.row)) << what;
            EXPECT_EQ(Count(QStringLiteral("STOCK"), QStringLiteral("MATID = ?"), {item}), 0) << what;
        } else {
            EXPECT_EQ(Row(item, 1, QString(""), c.partner), QString::fromLatin1(c.row)) << what;
            // Exactly one row proves that a free quantity for partner 7 did not also leave a row
            // for that partner.
            EXPECT_EQ(Count(QStringLiteral("STOCK"), QStringLiteral("MATID = ?"), {item}), 1) << what;
        }
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(StockRows, TheEdgeCasesOfTheRowUpdate)
{
    // An issue on a missing row creates it negative, the other columns 0.
    EXPECT_TRUE(mat->AddMovQty(QStringLiteral("A"), 1, Q("5"), QStringLiteral("-"), QStringLiteral("Stock"), QString(), 0));
    EXPECT_EQ(Row("A", 1, "", 0), "-5|0|0|0|0");
    // Free stock of partner 12 is booked on the partner-0 row, and a later
    // movement of partner 0 changes that same row.
    EXPECT_TRUE(mat->AddMovQty(QStringLiteral("B"), 1, Q("3"), QStringLiteral("+"), QStringLiteral("Stock"), QString(), 12));
    EXPECT_TRUE(mat->AddMovQty(QStringLiteral("B"), 1, Q("2.5"), QStringLiteral("+"), QStringLiteral("Stock"), QString(), 0));
    // 3 and 2.5 add up on one row because free stock ignores the partner; a row of its own for
    // partner 12 would leave 2.5 here.
    EXPECT_EQ(Row("B", 1, "", 0), "5.5|0|0|0|0");
    EXPECT_EQ(Count(QStringLiteral("STOCK"), QStringLiteral("MATID = 'B'")), 1);
    // Partners 3 and 4 of one item, store and batch: "InWk" for 4 changes only 4.
    Put("C", 1, "L1", 3, "0", "0", "10");
    Put("C", 1, "L1", 4, "0", "0", "20");
    // The partner is part of the row's key for "InWk": partner 4 goes from 20 to 14 and partner 3
    // keeps 10.
    EXPECT_TRUE(mat->AddMovQty(QStringLiteral("C"), 1, Q("6"), QStringLiteral("-"), QStringLiteral("InWk"), QStringLiteral("L1"), 4));
    EXPECT_EQ(Row("C", 1, "L1", 3), "0|0|0|10|0");
    EXPECT_EQ(Row("C", 1, "L1", 4), "0|0|0|14|0");
    // The empty batch finds the '' row; batch "L1" is another row.
    EXPECT_TRUE(mat->AddFreeQty(QStringLiteral("A"), 1, Q("1"), QString(), QStringLiteral("Stock"), 0));
    EXPECT_TRUE(mat->AddFreeQty(QStringLiteral("A"), 1, Q("1"), QStringLiteral("L1"), QStringLiteral("Stock"), 0));
    // The empty batch reaches the row left at -5 above, giving -4, while batch "L1" starts a row
    // of its own at 1.
    EXPECT_EQ(Row("A", 1, "", 0), "-4|0|0|0|0");
    EXPECT_EQ(Row("A", 1, "L1", 0), "1|0|0|0|0");
    // Any sign text other than "+" subtracts.
    for (const char* sign : {"+ ", " +", "", "x"})
        EXPECT_TRUE(mat->AddMovQty(QStringLiteral("D"), 2, Q("1"), QString::fromLatin1(sign), QStringLiteral("Stock"), QString(), 0));
    // Four calls with four sign texts take 1 each, which gives -4. A sign with a blank beside the
    // plus is therefore an issue, not a receipt.
    EXPECT_EQ(Row("D", 2, "", 0), "-4|0|0|0|0");
    // The item code is searched and stored without its blanks.
    EXPECT_TRUE(mat->AddMovQty(QStringLiteral("  E  "), 1, Q("2"), QStringLiteral("+"), QStringLiteral("Stock"), QString(), 0));
    EXPECT_TRUE(mat->AddMovQty(QStringLiteral("E "), 1, Q("2"), QStringLiteral("+"), QStringLiteral("Stock"), QString(), 0));
    // The two bookings of 2 meet on one row, which is found by its quantity of 4. The "#" makes a
    // stored trailing blank visible, which a plain comparison could hide.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("STOCK"), QStringLiteral("MATID || '#'"), QStringLiteral("FREQY = 4")).toString(), "E#");
    // Replacing: "Lock" replaces CLIQY of partner 0; adding 0 still matches the row.
    EXPECT_TRUE(mat->SetFreeQty(QStringLiteral("E"), 1, Q("9"), QString(), QStringLiteral("Lock")));
    EXPECT_TRUE(mat->SetFreeQty(QStringLiteral("E"), 1, Q("7"), QString(), QStringLiteral("Lock")));
    // MySQL can report zero changed rows for an update that alters nothing. Taking that as "no
    // such row" would lead to an insert, so the count below must stay 1.
    EXPECT_TRUE(mat->AddFreeQty(QStringLiteral("E"), 1, Q("0"), QString(), QStringLiteral("Stock"), 0));
    // The second replacement leaves 7, not 9 + 7, and the free quantity of 4 is untouched by it.
    EXPECT_EQ(Row("E", 1, "", 0), "4|0|0|7|0");
    EXPECT_EQ(Count(QStringLiteral("STOCK"), QStringLiteral("MATID = 'E'")), 1);
    // Exact decimals, and no operation moves NAVQY.
    EXPECT_TRUE(mat->AddLockedQty(QStringLiteral("F"), 1, Q("0.000001"), QString()));
    EXPECT_TRUE(mat->AddLockedQty(QStringLiteral("F"), 1, Q("1234567.123456"), QString()));
    // 0.000001 + 1234567.123456 must come out to the last of the six decimals.
    EXPECT_EQ(Row("F", 1, "", 0), "0|1234567.123457|0|0|0");
    EXPECT_EQ(Count(QStringLiteral("STOCK"), QStringLiteral("NAVQY <> 0")), 0);
    // STOP: add, then replace.
    EXPECT_TRUE(mat->SetBPQty(QStringLiteral(" G"), 5, Q("2"), true, QStringLiteral("OutWk")));
    EXPECT_TRUE(mat->SetBPQty(QStringLiteral("G"), 5, Q("3"), true, QStringLiteral("OutWk")));
    EXPECT_EQ(PartnerRow("G", 5), "0|0|0|0|5");
    // The Boolean chooses between adding (true) and replacing (false): 2 + 3 gives 5, then the
    // replacement leaves 1.
    EXPECT_TRUE(mat->SetBPQty(QStringLiteral("G"), 5, Q("1"), false, QStringLiteral("OutWk")));
    EXPECT_EQ(PartnerRow("G", 5), "0|0|0|0|1");
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Many additions at once end as the row update one by one would leave them.
TEST_P(StockRows, AdditionsAtOnceAddToRowsThatExistAndInsertTheMissingOnes)
{
    Put("A", 1, "", 0, "20");
    Put("C", 1, "L1", 3, "0", "0", "10");
    // Six additions for five rows. Quantities are signed and the column is already chosen, so no
    // sign or kind text is involved. " a " has to be matched with "A" despite its case and blanks,
    // or the item would be split.
    const std::vector<cStockRows::Addition> rows = {
        {QStringLiteral("A"), 1, QString(), 0, StockColumn::FREQY, Q("-6")},
        {QStringLiteral(" a "), 1, QString(), 0, StockColumn::LOCQY, Q("2")},         // the same row, another column
        {QStringLiteral("B"), 1, QString(), 12, StockColumn::FREQY, Q("0.000001")},   // free stock: partner 0's row
        {QStringLiteral("C"), 1, QStringLiteral("L1"), 3, StockColumn::CLIQY, Q("-4")},
        {QStringLiteral("C"), 1, QStringLiteral("L1"), 4, StockColumn::CLIQY, Q("5")}, // a new partner row
        {QStringLiteral("D"), 2, QString(), 0, StockColumn::FREQY, Q("-3")},
    };
    TransactionScope t(DB());
    // The return value counts statements, not rows. Existing rows have to be raised and new ones
    // inserted by that one statement.
    EXPECT_EQ(cStockRows(DB()).AddRows(rows), 1); // every row and column in one statement
    t.Commit();
    // 20 - 6 = 14 in FREQY and 2 in LOCQY show that two additions to one row are merged without
    // one overwriting the other.
    EXPECT_EQ(Row("A", 1, "", 0), "14|2|0|0|0");
    EXPECT_EQ(Row("B", 1, "", 0), "0.000001|0|0|0|0");
    EXPECT_EQ(Row("C", 1, "L1", 3), "0|0|0|6|0");
    EXPECT_EQ(Row("C", 1, "L1", 4), "0|0|0|5|0");
    EXPECT_EQ(Row("D", 2, "", 0), "-3|0|0|0|0");
    // The rows are A, B, C for partner 3, C for partner 4, and D.
    EXPECT_EQ(Count(QStringLiteral("STOCK")), 5);
    // An empty list runs no statement, and here it is called without a transaction around it.
    EXPECT_EQ(cStockRows(DB()).AddRows({}), 0);
}

TEST_P(StockRows, SetBPQtyWithAnUnknownKindShowsItsBoxAndWritesNothing)
{
    // Lower-case "stock" counts as free stock for AddMovQty but is refused here, so a misspelt
    // kind never reaches STOP.
    EXPECT_FALSE(mat->SetBPQty(QStringLiteral("A"), 5, Q("2"), true, QStringLiteral("stock")));
    EXPECT_EQ(boxes.Prompts(),
              QStringList{QStringLiteral("Errore 3001 (Tipo di giacenza non valido: 'stock') nella procedura "
                                         "Modulo di classe cMaterials->SetBPQty")});
    EXPECT_EQ(Count(QStringLiteral("STOP")), 0);
}

TEST_P(StockRows, AFailureInsideTheCallersTransactionLeavesNoneOfItsChanges)
{
    // One character more than the 50 that an item code may have, which makes the database step
    // itself fail.
    const QString tooLong(51, u'X');
    ASSERT_TRUE(mat->AddFreeQty(QStringLiteral("A"), 1, Q("10"), QString(), QStringLiteral("Stock"), 0));
    cStockRows rows(DB());
    // The throwing form: the scope's earlier changes go with the failure.
    const long number = testdb::ErrorNumber([&] {
        // The scope lives inside the lambda, so the exception leaves it before Commit and its
        // destructor undoes the work before the checks below read the tables.
        TransactionScope scope(DB());
        rows.AddFreeQty(QStringLiteral("A"), 1, Q("-4"), QString(), QStringLiteral("Stock"), 0);
        rows.SetBPQty(QStringLiteral("A"), 3, Q("4"), true, QStringLiteral("Stock"));
        rows.AddFreeQty(tooLong, 1, Q("4"), QString(), QStringLiteral("Stock"), 0);
        scope.Commit();
    });
    EXPECT_EQ(number, DataError::ValueTooLong);
    // 10 rather than 6 shows that the first change was undone, and the empty STOP shows the same
    // for the partner row. The row booked before the scope began stays.
    EXPECT_EQ(Row("A", 1, "", 0), "10|0|0|0|0");
    EXPECT_EQ(Count(QStringLiteral("STOP")), 0);
    EXPECT_EQ(Count(QStringLiteral("STOCK")), 1);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    // The Boolean member shows the box once and gives false.
    EXPECT_FALSE(mat->AddMovQty(tooLong, 1, Q("1"), QStringLiteral("+"), QStringLiteral("Stock"), QString(), 0));
    // The size is asserted first because the next lines read element 0.
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Errore 3367 (")));
    // The box names pSetWMQty although AddMovQty was called, so the procedure in the text is not
    // the member the caller used.
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral(") nella procedura Modulo di classe cMaterials->pSetWMQty")))
        << boxes.Prompts()[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("STOCK")), 1);
}

TEST_P(StockRows, TheSchemaStepRunsAgainAndItsKeysHold)
{
    const modDDIC::SchemaFile schema = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    // The step is found by the script for STOCK rather than by its position, so steps added before
    // it do not disturb the test.
    const auto step = std::find_if(schema.schemas.begin(), schema.schemas.end(), [](const modDDIC::Schema& s) {
        return std::any_of(s.scripts.begin(), s.scripts.end(),
                           [](const modDDIC::SchemaScript& script) { return script.source == u"STOCK"; });
    });
    ASSERT_NE(step, schema.schemas.end());
    // Defaults: '' batch, partner 0, quantities 0.
    DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID) VALUES ('A', 1)"));
    // The step runs a second time on a schema that already has its tables. No statement may throw,
    // and the row inserted above must survive.
    for (const modDDIC::SchemaScript& script : step->scripts)
        for (const QString& statement : SqlText::SplitStatements(DB().Dialect().ExpandSchema(script.script)))
            EXPECT_NO_THROW(DB().Exec(statement)) << statement.toStdString();
    EXPECT_EQ(Row("A", 1, "", 0), "0|0|0|0|0");
    // 'a ' must collide with 'A', so the key ignores case and trailing blanks; otherwise the
    // lookup by item code and the key could disagree about what one item is. The other two inserts
    // carry the duplicate within a single statement.
    const struct
    {
        const char* sql;
    } duplicates[] = {
        {"INSERT INTO STOCK (MATID, STOID, LOTID, BPSID) VALUES ('a ', 1, '', 0)"},
        {"INSERT INTO STOP (MATID, BPSID) VALUES ('B', 1), ('B', 1)"},
        {"INSERT INTO DMOV2 (DOCID, POSID, MATID) VALUES (1, 1, 'A'), (1, 1, 'B')"},
    };
    for (const auto& d : duplicates)
        EXPECT_EQ(testdb::ErrorNumber([&] { DB().Exec(QString::fromLatin1(d.sql)); }), DataError::DuplicateKey) << d.sql;
    // Another partner or batch is another row.
    EXPECT_NO_THROW(DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID) VALUES ('A', 1, 'L', 0), ('A', 1, '', 4)")));
    // The movement header takes its id from the database and its defaults.
    DB().Exec(QStringLiteral("INSERT INTO DMOV1 (MOVID) VALUES ('EM')"));
    // Read without a filter, which works because this is the one header in the table. Both the
    // document type and the state 0 come from column defaults.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("DMOV1"), QStringLiteral("DOCTP || '/' || MOVST")).toString(), "MVM/0");
    EXPECT_GT(DB().GetFieldVal(QStringLiteral("DMOV1"), QStringLiteral("DOCID")).toInt(), 0);
    // The catalogues differ by backend. STATISTICS has a row for each column of an index, so
    // DISTINCT is needed to count an index with several columns once.
    const QString indexes =
        IsSQLite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                    "('IX_DMOV1_REF', 'IX_DMOV1_DT', 'IX_DMOV2_MAT')")
                   : QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE "
                                    "TABLE_SCHEMA = DATABASE() AND INDEX_NAME IN ('IX_DMOV1_REF', 'IX_DMOV1_DT', "
                                    "'IX_DMOV2_MAT')");
    EXPECT_EQ(DB().GetRS(indexes)->Value(0).toInt(), 3);
    EXPECT_TRUE(DB().Views().contains(QStringLiteral("LDISPO"), Qt::CaseInsensitive));
}

TORVIK_ON_BOTH_BACKENDS(StockRows);

// Before the stock area attaches, the item manager's stock members say so.
class StockNotAttached : public StockTest
{
protected:
    // Turns off the attachment of the stock area for this suite, so app->PeS() is null and the
    // tests may use mat but not pes.
    bool AttachStock() const override { return false; }
};

// A Boolean result could be overlooked by a caller, and the quantity would be lost without notice.
// The five members must throw instead.
TEST_P(StockNotAttached, TheForwardersThrowInsteadOfReportingSuccess)
{
    // Compares the error number, so an exception of another kind does not pass as the expected
    // refusal.
    const auto refused = [](const std::function<void()>& f) { return testdb::ErrorNumber(f) == DataError::Refused; };
    EXPECT_TRUE(refused([&] { mat->AddMovQty("A", 1, Q("1"), "+", "Stock", "", 0); }));
    EXPECT_TRUE(refused([&] { mat->SetFreeQty("A", 1, Q("1"), "", "Stock"); }));
    EXPECT_TRUE(refused([&] { mat->AddFreeQty("A", 1, Q("1"), "", "Stock", 0); }));
    EXPECT_TRUE(refused([&] { mat->AddLockedQty("A", 1, Q("1"), ""); }));
    EXPECT_TRUE(refused([&] { mat->SetBPQty("A", 1, Q("1"), true, "Stock"); }));
    EXPECT_EQ(Count(QStringLiteral("STOCK")), 0);
    EXPECT_EQ(app->PeS(), nullptr);
}

TORVIK_ON_BOTH_BACKENDS(StockNotAttached);

/*
 * Checks the in-memory recordset through sets built without a database: filtering, sorting,
 * finding, cloning, cursor movement, editing, type conversion, child sets and bulk filling. Most
 * tests start from the same five rows, built afresh by a helper, so an edit or deletion in one
 * test cannot reach another. A second helper walks the current view and returns its POSID values,
 * which lets an expected filter or sort result be written as a short list of row numbers. Refusals
 * are checked by the error number thrown, and often by the state left behind afterwards.
 */
#include "DataError.h"
#include "TestDatabase.h"
#include "Fixed.h"
#include "Recordset.h"
#include "RecordsetRows.h"
#include "TorvikError.h"
#include "Variant.h"

#include <QDate>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Five rows, the shapes the document windows filter on.
RecordsetPtr Fixture()
{
    // Fields have to be appended before Open, as a later Append is refused. Rows are then added
    // one at a time, each closed by Update.
    auto rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("POSID"), adInteger);
    rs->Fields().Append(QStringLiteral("SUBID"), adInteger);
    rs->Fields().Append(QStringLiteral("STATE"), adVarChar, 2);
    rs->Fields().Append(QStringLiteral("MOVID"), adVarChar, 4);
    // The last argument is the numeric scale. With six decimals, row 4's 0.000001 is the smallest
    // step the field can hold.
    rs->Fields().Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, 6);
    rs->Fields().Append(QStringLiteral("DT"), adDBDate);
    rs->Fields().Append(QStringLiteral("NOTE"), adLongVarChar);
    rs->Open();
    // The values are picked to tell rules apart: row 4 repeats row 1's STATE and MOVID in lower
    // case, rows 1 and 3 share SUBID 4, and NOTE is Null in row 2 but Empty in row 4. Changing a
    // row alters the expected lists in nearly every test below.
    struct Row { int pos, sub; const char* state; const char* mov; const char* qty; QDate dt; QVariant note; } rows[] = {
        {1, 4, "U", "EMAQ", "1.5", QDate(2024, 1, 10), QStringLiteral("prima")},
        {2, 1, "I", "SCAR", "2.5", QDate(2024, 2, 1), Null()},
        {3, 4, "D", "EMAQ", "10", QDate(2024, 2, 15), QStringLiteral("terza")},
        {4, 2, "u", "emaq", "0.000001", QDate(2024, 3, 1), QVariant()},
        {5, 3, "I", "CARI", "-1", QDate(2023, 12, 31), QStringLiteral("ultima")},
    };
    for (const Row& r : rows) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("POSID"), r.pos);
        // Field names are found whatever their case, hence the mixed spellings here.
        rs->SetValue(QStringLiteral("subid"), r.sub);
        rs->SetValue(QStringLiteral("State"), QString::fromLatin1(r.state));
        rs->SetValue(QStringLiteral("MOVID"), QString::fromLatin1(r.mov));
        rs->SetValue(QStringLiteral("QTY"), QString::fromLatin1(r.qty));
        rs->SetValue(QStringLiteral("DT"), r.dt);
        rs->SetValue(QStringLiteral("NOTE"), r.note);
        rs->Update();
    }
    // The cursor would otherwise stay on the last row added; tests rely on starting at position 1.
    rs->MoveFirst();
    return rs;
}

// Follows the active filter and sort, and leaves the cursor at Eof, so a caller that reads values
// afterwards has to move first.
std::vector<int> Positions(Recordset& rs)
{
    std::vector<int> out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        out.push_back(rs.Value(QStringLiteral("POSID")).toInt());
    return out;
}

using testdb::ErrorNumber;

} // namespace

TEST(RecordsetFilter, CriteriaAgainstTheFixture)
{
    // Text compares without regard to case, so 'U' also finds row 4's "u". Slashed dates are read
    // day first, quoted or between # signs: from 1 February up to but excluding 1 March gives rows
    // 2 and 3. Both % and * work as wildcards, and <> NULL means "is not null", unlike in SQL.
    struct Case { const char* filter; std::vector<int> rows; } cases[] = {
        {"STATE = 'U' or STATE = 'I'", {1, 2, 4, 5}},
        {"POSID = 3 AND SUBID = 4", {3}},
        {"MOVID = 'EMAQ'", {1, 3, 4}},
        {"MOVID = 'EMAQ  '", {1, 3, 4}}, // trailing blanks do not count
        {"STATE <> 'D'", {1, 2, 4, 5}},
        {"(STATE = 'U' OR STATE = 'I') AND POSID > 1", {2, 4, 5}},
        {"posid >= 2 and posid <= 3", {2, 3}},
        {"[POSID] < 2 OR SUBID = 3", {1, 5}},
        {"POSID = '3'", {3}},
        {"QTY > 2.5", {3}},
        {"QTY <= 0", {5}},
        {"QTY = 0.000001", {4}},
        {"DT >= '01/02/2024' AND DT < #01/03/2024#", {2, 3}},
        {"DT = '2024-02-15'", {3}},
        {"MOVID LIKE 'EM%'", {1, 3, 4}},
        {"MOVID Like '%A%'", {1, 2, 3, 4, 5}},
        {"MOVID NOT LIKE 'EM*'", {2, 5}},
        {"NOTE IS NULL", {2, 4}},
        {"NOTE <> NULL", {1, 3, 5}},
        {"NOTE = 'TERZA'", {3}},
    };
    // A new fixture per case keeps one filter from influencing the next.
    for (const auto& c : cases) {
        RecordsetPtr rs = Fixture();
        rs->SetFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(Positions(*rs), c.rows) << c.filter;
        // RecordCount counts the rows the filter lets through, not the five stored.
        EXPECT_EQ(rs->RecordCount(), int(c.rows.size())) << c.filter;
    }
}

TEST(RecordsetFilter, BadCriteriaAreRefusedAndLeaveTheView)
{
    RecordsetPtr rs = Fixture();
    rs->SetFilter(QStringLiteral("STATE = 'I'"));
    // An unknown field gives ItemNotFound, while criteria that cannot be parsed give
    // InvalidArgument. IN lists are outside the accepted syntax.
    struct Case { const char* filter; long error; } cases[] = {
        {"NOPE = 1", DataError::ItemNotFound},
        {"STATE = 'I", DataError::InvalidArgument},
        {"STATE 'I'", DataError::InvalidArgument},
        {"(STATE = 'I'", DataError::InvalidArgument},
        {"STATE = 'I' AND", DataError::InvalidArgument},
        {"POSID IN (1, 2)", DataError::InvalidArgument},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorNumber([&] { rs->SetFilter(QString::fromLatin1(c.filter)); }), c.error) << c.filter;
    // A refused filter changes neither the stored text nor the rows shown; the earlier 'I' filter
    // still yields 2 and 5.
    EXPECT_EQ(rs->Filter(), QStringLiteral("STATE = 'I'"));
    EXPECT_EQ(Positions(*rs), (std::vector<int>{2, 5}));
}

TEST(RecordsetFilter, SettingOrClearingMovesToTheFirstRow)
{
    RecordsetPtr rs = Fixture();
    // Starting from the last row shows that it is SetFilter that moves the cursor.
    rs->MoveLast();
    rs->SetFilter(QStringLiteral("STATE = 'I'"));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Value(QStringLiteral("POSID")).toInt(), 2);
    // Steps on to POSID 5, so that clearing the filter has to bring the cursor back to POSID 1.
    rs->MoveNext();
    rs->SetFilter(QString());
    EXPECT_EQ(rs->Value(QStringLiteral("POSID")).toInt(), 1);
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->SetFilter(QStringLiteral("POSID > 99"));
    // With no matching row the view is at both ends at once, just like an empty set.
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST(Recordset, StableSortFindAndClone)
{
    RecordsetPtr rs = Fixture();
    rs->SetSort(QStringLiteral("SUBID"));
    EXPECT_EQ(Positions(*rs), (std::vector<int>{2, 4, 5, 1, 3})); // 1 and 3 keep their order
    rs->SetSort(QStringLiteral("MOVID, POSID DESC"));
    // CARI (5) comes first, then the EMAQ rows by descending POSID (4, 3, 1), then SCAR (2). Row
    // 4's "emaq" sorts as equal to "EMAQ", otherwise POSID could not order the three together.
    EXPECT_EQ(Positions(*rs), (std::vector<int>{5, 4, 3, 1, 2}));
    rs->SetSort(QStringLiteral("DT DESC"));
    EXPECT_EQ(Positions(*rs), (std::vector<int>{4, 3, 2, 1, 5}));
    EXPECT_EQ(ErrorNumber([&] { rs->SetSort(QStringLiteral("NOPE")); }), DataError::ItemNotFound);

    rs->SetSort(QString());
    rs->SetFilter(QStringLiteral("MOVID = 'EMAQ'"));
    RecordsetPtr copy = rs->Clone();
    // The clone takes over the filter, so it shows rows 1, 3 and 4.
    EXPECT_EQ(copy->RecordCount(), 3);
    EXPECT_TRUE(copy->Find(QStringLiteral("POSID = 3")));
    // Positions count within the view: POSID 3 is the second of 1, 3, 4.
    EXPECT_EQ(copy->AbsolutePosition(), 2);
    EXPECT_EQ(rs->AbsolutePosition(), 1); // its own cursor
    // Row 2 is SCAR and hidden by the filter. A failed Find returns false and leaves the cursor at
    // Eof.
    EXPECT_FALSE(copy->Find(QStringLiteral("POSID = 2")));
    EXPECT_TRUE(copy->Eof());
    // Same rows: a change through one is seen by the other.
    rs->SetValue(QStringLiteral("NOTE"), QStringLiteral("cambiata"));
    rs->Update();
    copy->MoveFirst();
    EXPECT_EQ(copy->Value(QStringLiteral("NOTE")).toString(), QStringLiteral("cambiata"));
}

TEST(Recordset, NavigationAndPositions)
{
    auto empty = Recordset::Create();
    empty->Fields().Append(QStringLiteral("A"), adInteger);
    empty->Open();
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    // An empty set is at both ends, but its position is reported as BOF.
    EXPECT_EQ(empty->AbsolutePosition(), Recordset::adPosBOF);
    EXPECT_EQ(ErrorNumber([&] { empty->Value(0); }), DataError::NoCurrentRecord);
    EXPECT_EQ(ErrorNumber([&] { empty->MoveNext(); }), DataError::NoCurrentRecord);

    RecordsetPtr rs = Fixture();
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->Move(3);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    // Move stops at the end instead of throwing when the offset is too large; only a MoveNext made
    // when already at Eof is an error.
    rs->Move(10);
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), Recordset::adPosEOF);
    EXPECT_EQ(ErrorNumber([&] { rs->MoveNext(); }), DataError::NoCurrentRecord);
    // One step back from Eof lands on the last row.
    rs->MovePrevious();
    EXPECT_EQ(rs->Value(QStringLiteral("POSID")).toInt(), 5);
    rs->SetAbsolutePosition(2);
    EXPECT_EQ(rs->Value(QStringLiteral("posid")).toInt(), 2);
    rs->Move(-5);
    EXPECT_TRUE(rs->Bof());
    // Unlike Move, an absolute position outside the five rows is refused.
    EXPECT_EQ(ErrorNumber([&] { rs->SetAbsolutePosition(6); }), DataError::InvalidArgument);
    EXPECT_EQ(ErrorNumber([&] { rs->Value(QStringLiteral("NOPE")); }), DataError::ItemNotFound);
}

// A loop that deletes and moves on must visit every row once.
TEST(Recordset, DeleteLeavesTheCursorBetweenRows)
{
    RecordsetPtr rs = Fixture();
    RecordsetPtr clone = rs->Clone();
    clone->MoveLast();
    std::vector<int> visited;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        visited.push_back(rs->Value(QStringLiteral("POSID")).toInt());
        // Ignoring case also deletes row 4, so rows 3 and 4 go one after the other. If Delete
        // itself moved on to row 4, the loop's MoveNext would skip it.
        if (rs->Value(QStringLiteral("MOVID")).toString().compare(QStringLiteral("EMAQ"), Qt::CaseInsensitive) == 0) {
            rs->Delete();
            // After Delete there is no current row until the cursor moves.
            EXPECT_EQ(ErrorNumber([&] { rs->Value(0); }), DataError::NoCurrentRecord);
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Positions(*rs), (std::vector<int>{2, 5}));
    EXPECT_EQ(clone->RecordCount(), 2);
    // The clone's cursor stays with its row, although that row went from fifth to second.
    EXPECT_EQ(clone->Value(QStringLiteral("POSID")).toInt(), 5);
}

TEST(Recordset, EditsCancelAndSaveOnMove)
{
    RecordsetPtr rs = Fixture();
    QSignalSpy changed(rs.get(), &Recordset::fieldChanged);
    rs->SetValue(QStringLiteral("STATE"), QStringLiteral("X"));
    EXPECT_EQ(rs->EditMode(), Recordset::adEditInProgress);
    // The value from before the edit stays readable while the edit is pending, and CancelUpdate
    // restores it.
    EXPECT_EQ(rs->OriginalValue(rs->FieldIndex(QStringLiteral("STATE"))).toString(), QStringLiteral("U"));
    rs->CancelUpdate();
    EXPECT_EQ(rs->Value(QStringLiteral("STATE")).toString(), QStringLiteral("U"));
    // The edit and its cancellation together raise the signal once.
    EXPECT_EQ(changed.count(), 1);

    rs->SetValue(QStringLiteral("STATE"), QStringLiteral("Z"));
    rs->MoveNext(); // moving off saves the pending edit
    EXPECT_EQ(rs->EditMode(), Recordset::adEditNone);
    rs->MovePrevious();
    EXPECT_EQ(rs->Value(QStringLiteral("STATE")).toString(), QStringLiteral("Z"));

    rs->MoveLast();
    rs->AddNew();
    rs->SetValue(QStringLiteral("POSID"), 9);
    rs->CancelUpdate();
    // Cancelling an AddNew discards the new row and returns to the row that was current before it.
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->Value(QStringLiteral("POSID")).toInt(), 5);
}

TEST(Recordset, FabricatedFieldsTakeTheirType)
{
    RegisterFixedTypes();
    auto rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("N"), adInteger);
    rs->Fields().Append(QStringLiteral("T"), adVarChar, 3);
    rs->Fields().Append(QStringLiteral("B"), adBoolean);
    rs->Fields().Append(QStringLiteral("A"), adCurrency);
    rs->Fields().Append(QStringLiteral("D"), adDate);
    rs->Fields().Append(QStringLiteral("S"), adSingle);
    rs->Open();
    // The field list is closed once the set is open.
    EXPECT_EQ(ErrorNumber([&] { rs->Fields().Append(QStringLiteral("LATE"), adInteger); }), DataError::Refused);
    rs->AddNew();
    rs->SetValue(QStringLiteral("N"), QStringLiteral("12"));
    EXPECT_EQ(rs->Value(QStringLiteral("N")), QVariant(12));
    // A QString with no text becomes Null in a numeric field, whereas text that is not a number is
    // a type mismatch.
    rs->SetValue(QStringLiteral("N"), QString());
    EXPECT_TRUE(IsNull(rs->Value(QStringLiteral("N"))));
    EXPECT_EQ(ErrorNumber([&] { rs->SetValue(QStringLiteral("N"), QStringLiteral("dodici")); }), DataError::TypeMismatch);
    // Text longer than the defined size is refused, not cut.
    EXPECT_EQ(ErrorNumber([&] { rs->SetValue(QStringLiteral("T"), QStringLiteral("ABCD")); }), DataError::ValueTooLong);
    rs->SetValue(QStringLiteral("B"), -1);
    EXPECT_EQ(rs->Value(QStringLiteral("B")), QVariant(true));
    // Text amounts use a dot for thousands and a comma for decimals; Currency prints four
    // decimals.
    rs->SetValue(QStringLiteral("A"), QStringLiteral("1.234,5"));
    EXPECT_EQ(rs->Value(QStringLiteral("A")).value<Currency>().ToString(), QStringLiteral("1234.5000"));
    // Day first again: 3 February, not 2 March.
    rs->SetValue(QStringLiteral("D"), QStringLiteral("03/02/2026 14:30"));
    EXPECT_EQ(rs->Value(QStringLiteral("D")).toDateTime(), QDateTime(QDate(2026, 2, 3), QTime(14, 30)));
    rs->SetValue(QStringLiteral("S"), 2);
    // A single-precision field holds its values as Double, even when given an integer.
    EXPECT_EQ(rs->Value(QStringLiteral("S")).typeId(), QMetaType::Double);
    rs->Update();
    EXPECT_EQ(rs->Fields().Item(QStringLiteral("t")).DefinedSize(), 3);
    EXPECT_EQ(rs->Fields()[0].Type(), adInteger);
}

TEST(Recordset, ChapterFieldsHoldAChildPerRow)
{
    RecordsetPtr parent = Fixture();
    // Unlike an ordinary Append, a chapter field can be added to a set that is already open and
    // filled.
    const int chapter = parent->AppendChapterField(QStringLiteral("PDB"));
    EXPECT_EQ(parent->Info(chapter).type, adChapter);
    for (parent->MoveFirst(); !parent->Eof(); parent->MoveNext()) {
        RecordsetPtr child = Fixture();
        // Each parent row gets its own child, filtered on that row's SUBID. POSID 1 has SUBID 4,
        // so its child shows rows 1 and 3.
        child->SetFilter(QStringLiteral("SUBID = ") + parent->Value(QStringLiteral("SUBID")).toString());
        parent->SetValue(chapter, QVariant::fromValue(child));
        parent->Update();
    }
    parent->MoveFirst();
    EXPECT_EQ(parent->Value(QStringLiteral("POSID")).toInt(), 1); // the old fields kept their values
    RecordsetPtr child = parent->Item(QStringLiteral("pdb")).Chapter();
    ASSERT_TRUE(child);
    EXPECT_EQ(Positions(*child), (std::vector<int>{1, 3}));
}

TEST(Recordset, RowsGivenAtOnceEqualRowsAddedOneByOne)
{
    // The fixture's rows again, in one pass: the same values, types and Empty fields.
    RecordsetPtr one = Fixture();
    // This set serves only as a template for the fields and is never opened here, so it can be
    // reused for each call below.
    auto rs = Recordset::Create();
    for (int c = 0; c < one->FieldCount(); ++c) {
        const FieldInfo& f = one->Info(c);
        rs->Fields().Append(f.name, f.type, f.definedSize, adFldUnspecified, f.numericScale);
    }
    // Cells run row by row, seven per row, so cell 4 is the QTY of the first row. Empty values are
    // kept apart from Null.
    std::vector<QVariant> cells;
    for (one->MoveFirst(); !one->Eof(); one->MoveNext())
        for (int c = 0; c < one->FieldCount(); ++c)
            cells.push_back(one->Value(c).isValid() ? one->Value(c) : QVariant());
    // Texts are taken as SetValue takes them.
    cells[4] = QStringLiteral("1.5");
    RecordsetPtr all = FabricatedWithRows(*rs, cells);
    EXPECT_EQ(all->RecordCount(), 5);
    EXPECT_EQ(all->AbsolutePosition(), 1);
    int row = 0;
    for (one->MoveFirst(); !one->Eof(); one->MoveNext(), all->MoveNext(), ++row)
        for (int c = 0; c < one->FieldCount(); ++c) {
            EXPECT_EQ(all->Value(c), one->Value(c)) << row << ' ' << c;
            // Types are compared too, because QVariant can treat numbers of different types as
            // equal.
            EXPECT_EQ(all->Value(c).typeId(), one->Value(c).typeId()) << row << ' ' << c;
            EXPECT_EQ(all->Info(c).definedSize, one->Info(c).definedSize);
        }
    EXPECT_EQ(Positions(*all), (std::vector<int>{1, 2, 3, 4, 5}));
    // Cells handed over make the same set.
    RecordsetPtr moved = FabricatedWithRows(*rs, std::vector<QVariant>(cells));
    ASSERT_EQ(moved->RecordCount(), 5);
    // The earlier walk left this set at Eof, so it is rewound; the new set already stands on its
    // first row.
    for (all->MoveFirst(); !all->Eof(); all->MoveNext(), moved->MoveNext())
        for (int c = 0; c < all->FieldCount(); ++c) {
            EXPECT_EQ(moved->Value(c), all->Value(c)) << c;
            EXPECT_EQ(moved->Value(c).typeId(), all->Value(c).typeId()) << c;
        }
    all->SetFilter(QStringLiteral("STATE = 'I'"));
    EXPECT_EQ(Positions(*all), (std::vector<int>{2, 5}));
    // It is an ordinary fabricated set: rows are added and edited as ever.
    all->SetFilter(QString());
    all->AddNew();
    all->SetValue(QStringLiteral("POSID"), 6);
    all->Update();
    EXPECT_EQ(Positions(*all), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(all->IsFabricated());
    // No cells at all is valid and gives an open set without rows.
    EXPECT_TRUE(FabricatedWithRows(*rs, {})->Eof());

    // A refused value or a short row makes no set.
    std::vector<QVariant> bad(cells.begin(), cells.begin() + 7);
    // Cell 3 is MOVID, defined with four characters; six are too many, whether the cells are
    // copied or handed over.
    bad[3] = QStringLiteral("TROPPO");
    EXPECT_EQ(ErrorNumber([&] { FabricatedWithRows(*rs, bad); }), DataError::ValueTooLong);
    EXPECT_EQ(ErrorNumber([&] { FabricatedWithRows(*rs, std::vector<QVariant>(bad)); }), DataError::ValueTooLong);
    // One cell cannot fill a row of seven fields.
    EXPECT_EQ(ErrorNumber([&] { FabricatedWithRows(*rs, {QVariant(1)}); }), DataError::Refused);
}

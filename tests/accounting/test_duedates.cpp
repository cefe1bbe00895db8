/*
 * Checks how a total is split into due-date rows, and how existing rows are refitted when their
 * total changes. A table of hand-worked conditions runs through modDueDates::FromInstalments,
 * comparing dates, texts and amounts and then the sum. A seeded generator feeds the same function
 * 2000 random sets of instalments and compares the rows with an integer reference. A last table
 * drives modDueDates::FollowTotal. The rule behind all three is that the amounts add up to the
 * total to the cent, the last row absorbing what rounding leaves.
 */
#include "cDueDates.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {

// The result of Parse is dereferenced unchecked, so a literal must be one it accepts; here that
// means a dot before the decimals.
Currency Money(const char* text) { return *Currency::Parse(QString::fromLatin1(text)); }
Rate Share(const char* text) { return *Rate::Parse(QString::fromLatin1(text)); }
// Text that does not match the pattern gives an invalid QDate, which never equals a real due date,
// so a mistyped expected date fails its case.
QDate Day(const char* text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")); }

struct Expected
{
    const char* date;
    const char* text;
    const char* amount;
};

struct Case
{
    const char* name;
    const char* total;
    const char* invoiceDate;
    std::vector<cInstalment> instalments;
    std::vector<Expected> rows;
};

// The share is a percentage, so "33.33" of 1000.00 is 333.30. With eom the date moves to the end
// of the month it falls in.
cInstalment Inst(int number, int days, const char* share, bool eom = false, const char* text = "")
{
    return {number, days, Share(share), eom, QString::fromUtf8(text)};
}

class DueDateTable : public ::testing::TestWithParam<Case>
{
};

TEST_P(DueDateTable, GivesTheRows)
{
    const Case& c = GetParam();
    const QVector<cInstalment> inst(c.instalments.begin(), c.instalments.end());
    const QVector<cDueDate> rows = modDueDates::FromInstalments(Money(c.total), Day(c.invoiceDate), inst);
    // Must stop the test on a mismatch, because the loop below indexes c.rows with the positions
    // of rows.
    ASSERT_EQ(rows.size(), qsizetype(c.rows.size()));
    Currency sum;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].date, Day(c.rows[i].date));
        EXPECT_EQ(rows[i].text, QString::fromUtf8(c.rows[i].text));
        EXPECT_EQ(rows[i].amount, Money(c.rows[i].amount)) << rows[i].amount.ToString().toStdString();
        sum += rows[i].amount;
    }
    // Holds even when the shares pass 100 before the last row: 600.00 + 600.00 - 200.00 is still
    // 1000.00.
    EXPECT_EQ(sum, Money(c.total));
}

// Days are added first and the month end taken afterwards: 31/01/2023 + 30 days is 02/03, hence
// 31/03 and not 28/02. The last row is the total less the rows before it: 100.01 - 33.33 - 33.33 =
// 33.35. The first string of a case becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DueDateTable,
    ::testing::Values(
        Case{"ThirtyAndSixtyEndOfMonth", "1000.00", "15/01/2023",
             {Inst(1, 30, "33.33", false, "30 gg"), Inst(2, 60, "66.67", true, "60 gg f.m.")},
             {{"14/02/2023", "30 gg", "333.30"}, {"31/03/2023", "60 gg f.m.", "666.70"}}},
        Case{"SharesPastHundredLastTakesRest", "1000.00", "15/01/2023",
             {Inst(1, 30, "60"), Inst(2, 60, "60")},
             {{"14/02/2023", "", "600.00"}, {"16/03/2023", "", "400.00"}}},
        Case{"SingleInstalmentTakesAll", "1000.00", "15/01/2023", {Inst(1, 0, "40", false, "Rimessa")},
             {{"15/01/2023", "Rimessa", "1000.00"}}},
        Case{"NoInstalments", "250.50", "15/01/2023", {}, {{"15/01/2023", "", "250.50"}}},
        Case{"EndOfMonthLeapYear", "10.00", "15/01/2024", {Inst(1, 30, "100", true)},
             {{"29/02/2024", "", "10.00"}}},
        Case{"EndOfMonthFromMonthEnd", "10.00", "31/01/2023", {Inst(1, 30, "100", true)},
             {{"31/03/2023", "", "10.00"}}},
        Case{"ThirdsOfHundred", "100.00", "01/06/2024",
             {Inst(1, 30, "33.33"), Inst(2, 60, "33.33"), Inst(3, 90, "33.34")},
             {{"01/07/2024", "", "33.33"}, {"31/07/2024", "", "33.33"}, {"30/08/2024", "", "33.34"}}},
        Case{"ThirdsOfHundredAndACent", "100.01", "01/06/2024",
             {Inst(1, 30, "33.33"), Inst(2, 60, "33.33"), Inst(3, 90, "33.33")},
             {{"01/07/2024", "", "33.33"}, {"31/07/2024", "", "33.33"}, {"30/08/2024", "", "33.35"}}},
        // A tie rounds away from zero, not to the even cent.
        Case{"HalvesRoundCommercially", "100.25", "01/06/2024", {Inst(1, 30, "50"), Inst(2, 60, "50")},
             {{"01/07/2024", "", "50.13"}, {"31/07/2024", "", "50.12"}}},
        Case{"TakenInInstalmentOrder", "100.00", "01/06/2024",
             {Inst(3, 90, "50", false, "c"), Inst(1, 30, "20", false, "a"), Inst(2, 60, "30", false, "b")},
             {{"01/07/2024", "a", "20.00"}, {"31/07/2024", "b", "30.00"}, {"30/08/2024", "c", "50.00"}}},
        // Refused by the posting before any window; the function itself only computes.
        Case{"SharesPastHundredBeforeLast", "1000.00", "15/01/2023",
             {Inst(1, 30, "60"), Inst(2, 60, "60"), Inst(3, 90, "10")},
             {{"14/02/2023", "", "600.00"}, {"16/03/2023", "", "600.00"}, {"15/04/2023", "", "-200.00"}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Over generated totals and conditions the rows add up exactly, and every row but
// the last is the total times its share rounded to the cent.
TEST(DueDates, GeneratedConditionsAddUpToTheTotal)
{
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced
    // from the number it prints.
    QRandomGenerator rng(4711);
    const QDate invoice(2024, 5, 3);
    for (int round = 0; round < 2000; ++round) {
        // A raw Currency counts ten-thousandths, so the factor 100 keeps the totals on whole
        // cents, from 0.01 to 999999.99.
        const Currency total = Currency::FromRaw(qint64(rng.bounded(1, 100000000)) * 100);
        // The upper bound is exclusive: 1 to 12 instalments. Their shares are drawn independently
        // and need not add up to 100.
        const int n = rng.bounded(1, 13);
        QVector<cInstalment> inst;
        for (int i = 0; i < n; ++i)
            inst.append({i + 1, 30 * (i + 1), Rate::FromRaw(rng.bounded(1, 1000001)), rng.bounded(2) == 1, {}});
        const QVector<cDueDate> rows = modDueDates::FromInstalments(total, invoice, inst);
        ASSERT_EQ(rows.size(), n);
        Currency sum;
        for (int i = 0; i < n; ++i) {
            sum += rows[i].amount;
            // The last row is the remainder and may even be negative, so only the sum below can
            // check it.
            if (i + 1 < n) {
                // Reference: total x share / 100 in exact decimal, rounded half up (both positive).
                const __int128 exact = __int128(total.Raw()) * inst[i].share.Raw(); // scale 10
                // Adding half the divisor before dividing rounds to the nearest cent. For 100.25
                // at 50%, exact is 1002500 x 500000 = 501250000000, which gives 5013 cents, or
                // 50.13.
                const __int128 cents = (exact + 50000000) / 100000000;
                ASSERT_EQ(rows[i].amount.Raw(), qint64(cents * 100)) << round << " " << i;
            }
        }
        ASSERT_EQ(sum, total) << round;
    }
}

// The due dates a save writes follow a total that moved under them (another
// program's rows): they add up to it, keeping their shares, never a row of 0.
TEST(DueDates, FollowATotalThatMoved)
{
    const QDate doc(2024, 5, 3), d1(2024, 6, 1), d2(2024, 7, 1), d3(2024, 8, 1);
    // Each old amount weighs as its part of the old sum: 40 of 100 turns 1379 into 551.60, and the
    // last row gets 827.40. With an old sum of 0 there are no proportions, so the last row takes
    // the whole difference: -10 + 5 = -5.
    const struct
    {
        const char* name;
        QVector<cDueDate> dues;
        const char* total;
        QVector<cDueDate> rows;
    } cases[] = {
        {"adding up already: kept", {{d1, "a", Money("40")}, {d2, "b", Money("60")}}, "100",
         {{d1, "a", Money("40")}, {d2, "b", Money("60")}}},
        {"one due date takes the whole", {{d1, "a", Money("430")}}, "1379", {{d1, "a", Money("1379")}}},
        {"shares kept, the last takes what is left", {{d1, "", Money("40")}, {d2, "", Money("60")}}, "1379",
         {{d1, "", Money("551.60")}, {d2, "", Money("827.40")}}},
        {"thirds to the cent", {{d1, "", Money("1")}, {d2, "", Money("1")}, {d3, "", Money("1")}}, "100",
         {{d1, "", Money("33.33")}, {d2, "", Money("33.33")}, {d3, "", Money("33.34")}}},
        {"a row that comes to 0 goes", {{d1, "", Money("1")}, {d2, "", Money("999")}}, "0.01",
         {{d2, "", Money("0.01")}}},
        {"to a total of 0 none stays", {{d1, "", Money("40")}, {d2, "", Money("60")}}, "0", {}},
        {"none: the whole on the document's date", {}, "250", {{doc, "", Money("250")}}},
        {"adding up to 0: the difference on the last", {{d1, "", Money("10")}, {d2, "", Money("-10")}}, "5",
         {{d1, "", Money("10")}, {d2, "", Money("-5")}}},
    };
    // Flattens a list to one line per row, so a single comparison covers the number of rows, their
    // order and all three fields, and a failure prints both lists readably.
    const auto text = [](const QVector<cDueDate>& rows) {
        QStringList out;
        for (const cDueDate& r : rows)
            out << r.date.toString(Qt::ISODate) + u'|' + r.text + u'|' + r.amount.ToString();
        return out.join(u'\n').toStdString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(modDueDates::FollowTotal(c.dues, Money(c.total), doc)), text(c.rows));
    }
}

} // namespace

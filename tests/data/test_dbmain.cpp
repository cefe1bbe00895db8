/*
 * Checks the converters that turn a QVariant or a recordset field into text, number, date or
 * boolean without failing on missing values. A null, an invalid or an empty value gives the
 * neutral result of its type: empty text, 0 or false. Texts are expected in Italian form, with a
 * decimal comma and day before month. The last test covers SameValue, which decides whether a
 * value has changed.
 */
#include "Fixed.h"
#include "Recordset.h"
#include "Variant.h"
#include "modDBMain.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace modDBMain;

TEST(modDBMain, NullSafeConverters)
{
    RegisterFixedTypes();
    const QVariant amount = QVariant::fromValue(Currency::Parse(u"1234.5").value());
    // Halves round away from zero, not to the even number: 2.5 gives 3 and -2.5 gives -3. Dates
    // count as days from 30 December 1899, so 31 January 2024 is 45322; at 14:30 another 14.5 / 24
    // = 0.604 is added, and the whole number becomes 45323.
    struct Case { QVariant v; const char* str; double dbl; long lng; bool boolean; } cases[] = {
        {QVariant(), "", 0, 0, false},
        {Null(), "", 0, 0, false},
        {QString(), "", 0, 0, false},
        {QStringLiteral("abc"), "abc", 0, 0, false},
        {QStringLiteral("12,5"), "12,5", 12.5, 13, true},
        {QStringLiteral("2.5"), "2.5", 2.5, 3, true},
        {-2.5, "-2,5", -2.5, -3, true},
        {amount, "1234,5", 1234.5, 1235, true},
        {0, "0", 0, 0, false},
        {QDate(2024, 1, 31), "31/01/2024", 45322, 45322, true},
        {QDateTime(QDate(2024, 1, 31), QTime(14, 30)), "31/01/2024 14:30:00", 45322.604166666667, 45323, true},
        {true, "Vero", 1, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NullToStr(c.v), QString::fromUtf8(c.str)) << c.str;
        EXPECT_NEAR(NullToDbl(c.v), c.dbl, 1e-9) << c.str;
        EXPECT_EQ(NullToLng(c.v), c.lng) << c.str;
        EXPECT_EQ(NullToBool(c.v), c.boolean) << c.str;
    }
    // A missing date becomes day zero of that count.
    EXPECT_EQ(NullToDate(Null()), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(NullToDate(QStringLiteral("31/01/2024")), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    // The null and the empty text add nothing, and the number is turned into text on the way.
    EXPECT_EQ(AddText(QStringLiteral("12"), ".", 2024, Null(), QString()), QStringLiteral("12.2024"));
}

TEST(modDBMain, NamedFormatsAndPatterns)
{
    RegisterFixedTypes();
    // In "dd/mm/yyyy hh:mm" the first mm is the month and the one after hh the minutes, giving
    // 05/01/2024 09:07. "#.##" drops the zero before the comma where "0.##" keeps it. Text that
    // reads as a number is formatted, other text comes back unchanged.
    struct Case { QVariant v; const char* format; const char* text; } cases[] = {
        {1234.567, "standard", "1.234,57"},
        {1234.565, "Standard", "1.234,57"},
        {-0.5, "Standard", "-0,50"},
        {QVariant::fromValue(Currency::Parse(u"1000000").value()), "Standard", "1.000.000,00"},
        {1234.5, "Fixed", "1234,50"},
        {0.125, "Percent", "12,50%"},
        {1234.5, "#,##0.00", "1.234,50"},
        {1234.5, "0.000", "1234,500"},
        {7, "000", "007"},
        {0.5, "#.##", ",5"},
        {0.5, "0.##", "0,5"},
        {QDate(2024, 1, 5), "dd/mm/yyyy", "05/01/2024"},
        {QDateTime(QDate(2024, 1, 5), QTime(9, 7, 3)), "dd/mm/yyyy hh:mm", "05/01/2024 09:07"},
        {QDateTime(QDate(2024, 1, 5), QTime(9, 7, 3)), "hh:nn:ss", "09:07:03"},
        {QDate(2024, 1, 5), "Short Date", "05/01/2024"},
        {QStringLiteral("testo"), "Standard", "testo"},
        {QStringLiteral("12,5"), "Standard", "12,50"},
        {1, "", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NullToFmt(c.v, QString::fromLatin1(c.format)), QString::fromUtf8(c.text)) << c.format << " " << c.text;
    EXPECT_EQ(NullToFmt(Null(), QStringLiteral("Standard")), QString());
}

// A field read past the last row is an empty value, never a failure.
TEST(modDBMain, FieldsPastTheEndReadAsEmpty)
{
    // The recordset is opened without adding a row, so it stands past its end from the start.
    auto rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("A"), adInteger);
    rs->Open();
    const Field f = rs->Item(QStringLiteral("A"));
    EXPECT_EQ(NullToStr(f), QString());
    EXPECT_EQ(NullToDbl(f), 0);
    EXPECT_EQ(NullToLng(f), 0);
    EXPECT_FALSE(NullToBool(f));
    EXPECT_EQ(NullToFmt(f, QStringLiteral("Standard")), QString());
    EXPECT_EQ(AddText(f, "x"), QStringLiteral("x"));
}

// A card's loaded value against the stored one: a change of case or of a
// trailing blank is a change (the databases' comparison would miss it), as
// is a value against none; the same value of another type is not.
TEST(modDBMain, SameValueSeesWhatTheDatabasesComparisonIgnores)
{
    RegisterFixedTypes();
    // Null() and an invalid QVariant both mean no value and are the same, but an empty text is a
    // value and differs from them. Amounts compare by value: 5 equals 5.0000 and differs from
    // 5.0001.
    struct Case { QVariant a, b; bool same; } cases[] = {
        {QStringLiteral("02 1111111"), QStringLiteral("02 1111111"), true},
        {QStringLiteral("Alfa Spa"), QStringLiteral("ALFA SPA"), false},
        {QStringLiteral("Alfa"), QStringLiteral("Alfa "), false},
        {Null(), QVariant(), true},
        {Null(), QString(), false},
        {QVariant::fromValue(Currency::Parse(u"5").value()), QVariant::fromValue(Currency::Parse(u"5.0000").value()), true},
        {QVariant::fromValue(Currency::Parse(u"5").value()), QVariant::fromValue(Currency::Parse(u"5.0001").value()), false},
        {QVariant(qint64(3)), QVariant(3), true},
        {QVariant(QDate(2026, 5, 12)), QVariant(QDate(2026, 5, 13)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameValue(c.a, c.b), c.same) << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
        // The order of the two values must not matter, so each pair is also compared the other way
        // round.
        EXPECT_EQ(SameValue(c.b, c.a), c.same);
    }
}

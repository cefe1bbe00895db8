/*
 * Pins down the fixed-point numbers: how they are read from doubles and text, rounded, shown,
 * combined and stored in variants. Most cases build a value from text, a number or a raw integer
 * and compare its raw integer or its printed form, which shows the scale as well. Currency carries
 * four decimals, Quantity six and Factor nine, and an operation that mixes them has to settle on
 * one scale.
 */
#include "Fixed.h"
#include "TorvikError.h"

#include <QVariant>
#include <gtest/gtest.h>

// Money must never pass through binary rounding: every case below is a value
// a float would get wrong, or a half that must round away from zero.
TEST(Fixed, RoundsHalvesAwayFromZero)
{
    // The raw value counts ten-thousandths. 1.00015 is 10001.5 of them and becomes 10002, -0.00005
    // is half of one and becomes -1, and 0.1 + 0.2, a little above 0.3 as a double, gives 3000.
    struct Case { double in; qint64 raw; } cases[] = {
        {0.00005, 1}, {-0.00005, -1}, {1.00015, 10002}, {2.675, 26750}, {0.1 + 0.2, 3000}, {-1234.56785, -12345679},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::FromDouble(c.in).Raw(), c.raw) << c.in;
    EXPECT_EQ(Currency::Parse(u"2.345").value().Rounded(2).ToString(), QStringLiteral("2.3500"));
    EXPECT_EQ(Currency::Parse(u"-2.345").value().Rounded(2).ToString(), QStringLiteral("-2.3500"));
    EXPECT_EQ(Currency::Parse(u"2.5").value().Rounded(0).ToString(), QStringLiteral("3.0000"));
    EXPECT_EQ(Currency::Parse(u"1.00005").value().ToString(), QStringLiteral("1.0001")); // extra decimals round too
}

TEST(Fixed, TextIsLocaleIndependentForSqlAndItalianForDisplay)
{
    const Currency c = Currency::Parse(u"-1234567.5").value();
    EXPECT_EQ(c.ToString(), QStringLiteral("-1234567.5000"));
    EXPECT_EQ(c.ToDisplay(), QStringLiteral("-1.234.567,50"));
    EXPECT_EQ(c.ToPlainDisplay(), QStringLiteral("-1234567,5"));
    EXPECT_EQ(Currency::ParseDisplay(u"1.234,56").value().ToString(), QStringLiteral("1234.5600"));
    EXPECT_EQ(Quantity::Parse(u"1e-5").value().ToString(), QStringLiteral("0.000010"));
    // The decimal comma belongs to ParseDisplay; Parse gives no value for it.
    for (const char16_t* bad : {u"", u"-", u"12a", u"1,5", u"abc"})
        EXPECT_FALSE(Currency::Parse(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

// The display texts at their edges: the sign of a value that rounds to zero,
// the groups at each third digit, trimmed decimals, and values whose digits
// no longer fit in 64 bits.
TEST(Fixed, DisplayTextsAtTheirEdges)
{
    const auto c = [](const char16_t* t) { return Currency::Parse(t).value(); };
    // A whole part of 19 digits shown with 18 decimals needs 37 digits, more than a 64-bit integer
    // holds.
    const struct
    {
        QString got;
        const char* expected;
    } cases[] = {
        {c(u"0").ToDisplay(), "0,00"},
        {c(u"-0.004").ToDisplay(), "0,00"},
        {c(u"-0.005").ToDisplay(), "-0,01"},
        {c(u"999.994").ToDisplay(), "999,99"},
        {c(u"999.995").ToDisplay(), "1.000,00"},
        {c(u"-123456.7").ToDisplay(0), "-123.457"},
        {c(u"1234567").ToDisplay(2, false), "1234567,00"},
        {c(u"12.5").ToDisplay(6), "12,500000"},
        {c(u"12.5").ToPlainDisplay(), "12,5"},
        {c(u"-12").ToPlainDisplay(), "-12"},
        {c(u"0.0001").ToPlainDisplay(), "0,0001"},
        {c(u"-0.4").ToDisplay(0), "0"},
        {Fixed<0>::FromRaw(INT64_MAX).ToDisplay(18), "9.223.372.036.854.775.807,000000000000000000"},
        {Fixed<0>::FromRaw(INT64_MIN + 1).ToDisplay(18), "-9.223.372.036.854.775.807,000000000000000000"},
        {Fixed<9>::FromRaw(INT64_MIN + 1).ToDisplay(3), "-9.223.372.036,855"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.got, QString::fromUtf8(t.expected));
}

TEST(Fixed, ArithmeticKeepsTheLeftScaleAndRefusesOverflow)
{
    const Currency price = Currency::Parse(u"1.2345").value();
    const Quantity qty = Quantity::Parse(u"3.000001").value();
    EXPECT_EQ((price * qty).ToString(), QStringLiteral("3.7035")); // 3.7035012345 rounded
    // The same product at six decimals, since the quantity now stands on the left.
    EXPECT_EQ((qty * price).ToString(), QStringLiteral("3.703501"));
    EXPECT_EQ((Currency(10) / Currency(3)).ToString(), QStringLiteral("3.3333"));
    EXPECT_EQ((Currency(-10) / 3).ToString(), QStringLiteral("-3.3333"));
    // The exact sum 1.00005 ends in the four decimals of the left side, with the half rounded up.
    EXPECT_EQ(Currency(1) + Quantity::Parse(u"0.00005").value(), Currency::Parse(u"1.0001").value());
    // At four decimals 1.999999 would round to 2 and the two would be equal, so the comparison
    // must work at the finer scale.
    EXPECT_TRUE(Currency(2) > Quantity::Parse(u"1.999999").value());
    EXPECT_TRUE(Currency(0) == 0);
    const Currency big = Currency::FromRaw(INT64_MAX - 5);
    // One unit is 10000 raw, far more than the 5 left below the limit.
    EXPECT_THROW(big + Currency(1), TorvikError);
    EXPECT_THROW(Currency(1) / Currency(0), TorvikError);
    try {
        // The whole number itself fits in 64 bits; multiplied by 10000 for the scale it does not.
        Currency::FromInt(INT64_MAX / 100);
        FAIL();
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
}

TEST(Fixed, MulDivRoundsOnceAcrossScales)
{
    const Quantity ten(10), three(3);
    EXPECT_EQ(MulDiv(ten, three, three), ten);                 // (10 / 3) x 3 would give 9,999999
    EXPECT_EQ(MulDiv(Quantity(2), Quantity(1), three).ToString(), QStringLiteral("0.666667"));
    EXPECT_EQ(MulDiv(Quantity(-2), Quantity(1), three).ToString(), QStringLiteral("-0.666667"));
    // a price share: currency x quantity / quantity keeps the currency's scale
    EXPECT_EQ(MulDiv(Currency::Parse(u"100").value(), Quantity(1), three).ToString(), QStringLiteral("33.3333"));
    // Three scales in one call: 1 x 1 / 0.5 is 2, in the scale of the first argument.
    EXPECT_EQ(MulDiv(Quantity(1), Currency(1), Factor::Parse(u"0.5").value()), Quantity(2));
    EXPECT_THROW(MulDiv(ten, three, Quantity(0)), TorvikError);
}

TEST(Fixed, LivesInVariants)
{
    // Has to run before the conversions below, as QVariant can convert a type of the program's own
    // only through registered converters.
    RegisterFixedTypes();
    const QVariant v = QVariant::fromValue(Currency::Parse(u"12.5").value());
    EXPECT_DOUBLE_EQ(v.toDouble(), 12.5);
    EXPECT_EQ(v.toInt(), 13);
    EXPECT_EQ(v.toString(), QStringLiteral("12.5000"));
    EXPECT_EQ(v.value<Quantity>().ToString(), QStringLiteral("12.500000"));
    EXPECT_EQ(QVariant(2.675).value<Currency>().ToString(), QStringLiteral("2.6750"));
    EXPECT_EQ(QVariant(7).value<Factor>().ToString(), QStringLiteral("7.000000000"));
    EXPECT_EQ(FixedScale(v), 4);
    // -1 marks a variant that holds no fixed-point number.
    EXPECT_EQ(FixedScale(QVariant(1.0)), -1);
}

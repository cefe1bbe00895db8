#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// A 64-bit fixed-point decimal with Scale decimals: money at scale 4 (the
// currency type of the design), quantities at 6, rates at 4, conversion factors
// at 9. Never a binary float for money: values are whole numbers of 10^-Scale.
//
// Rounding is commercial (half away from zero) everywhere. Arithmetic between
// two scales gives the left operand's scale, rounded; an overflow throws error
// 6 "Overflow". Text is locale-independent for SQL ("-1234.5600") and Italian
// for display ("1.234,56").
namespace fixed_detail {

constexpr std::int64_t Pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Divides rounding half away from zero.
constexpr __int128 DivRound(__int128 num, __int128 den)
{
    const bool neg = (num < 0) != (den < 0);
    const __int128 an = num < 0 ? -num : num;
    const __int128 ad = den < 0 ? -den : den;
    __int128 q = an / ad;
    if ((an % ad) * 2 >= ad)
        ++q;
    return neg ? -q : q;
}

[[noreturn]] void ThrowOverflow();
std::int64_t Narrow(__int128 v);
std::int64_t FromDouble(double v, int scale);
std::optional<std::int64_t> Parse(QStringView text, int scale, QChar decimal, QChar group);
QString Format(std::int64_t raw, int scale, int decimals, QChar decimal, QChar group, bool trimZeros);
std::int64_t Rescale(std::int64_t raw, int from, int to);

} // namespace fixed_detail

template <int S>
class Fixed
{
    static_assert(S >= 0 && S <= 9, "scale between 0 and 9");

public:
    static constexpr int Scale = S;
    static constexpr std::int64_t Unit = fixed_detail::Pow10(S);

    constexpr Fixed() = default;
    // Whole numbers convert implicitly, so "Currency total = 0" reads naturally.
    constexpr Fixed(int whole) : m_raw(std::int64_t(whole) * Unit) {}

    static constexpr Fixed FromRaw(std::int64_t raw) { Fixed f; f.m_raw = raw; return f; }
    static Fixed FromInt(std::int64_t whole) { return FromRaw(fixed_detail::Narrow(__int128(whole) * Unit)); }
    static Fixed FromDouble(double v) { return FromRaw(fixed_detail::FromDouble(v, S)); }
    // Locale-independent text: optional sign, digits, optional "." and decimals.
    static std::optional<Fixed> Parse(QStringView text)
    {
        const auto raw = fixed_detail::Parse(text, S, u'.', QChar());
        return raw ? std::optional<Fixed>(FromRaw(*raw)) : std::nullopt;
    }
    // Italian display text: "1.234,56" (the group separators are optional).
    static std::optional<Fixed> ParseDisplay(QStringView text)
    {
        const auto raw = fixed_detail::Parse(text, S, u',', u'.');
        return raw ? std::optional<Fixed>(FromRaw(*raw)) : std::nullopt;
    }
    template <int T>
    static Fixed From(Fixed<T> other) { return FromRaw(fixed_detail::Rescale(other.Raw(), T, S)); }

    constexpr std::int64_t Raw() const { return m_raw; }
    double ToDouble() const { return double(m_raw) / double(Unit); }
    // The whole part, rounded half away from zero.
    std::int64_t ToInt() const { return std::int64_t(fixed_detail::DivRound(m_raw, Unit)); }
    // SQL text with every decimal of the scale: "-1234.5600".
    QString ToString() const { return fixed_detail::Format(m_raw, S, S, u'.', QChar(), false); }
    // Italian text rounded to the given decimals: "1.234,56".
    QString ToDisplay(int decimals = 2, bool grouping = true) const
    {
        return fixed_detail::Format(m_raw, S, decimals, u',', grouping ? QChar(u'.') : QChar(), false);
    }
    // Italian text without trailing decimal zeros and groups: "1234,5".
    QString ToPlainDisplay() const { return fixed_detail::Format(m_raw, S, S, u',', QChar(), true); }

    // Rounded to fewer decimals, half away from zero; the scale stays.
    Fixed Rounded(int decimals) const
    {
        if (decimals >= S)
            return *this;
        const std::int64_t step = fixed_detail::Pow10(S - (decimals < 0 ? 0 : decimals));
        // In 64 bits (sums of many rows round each one): the remainder is
        // below the step, and only the result can leave the range.
        std::int64_t q = m_raw / step;
        const std::int64_t r = m_raw % step;
        if ((r < 0 ? -r : r) * 2 >= step)
            q += m_raw < 0 ? -1 : 1;
        std::int64_t out = 0;
        if (__builtin_mul_overflow(q, step, &out))
            fixed_detail::ThrowOverflow();
        return FromRaw(out);
    }

    constexpr bool IsZero() const { return m_raw == 0; }
    Fixed Abs() const { return m_raw < 0 ? -*this : *this; }

    Fixed operator-() const
    {
        if (m_raw == INT64_MIN)
            fixed_detail::ThrowOverflow();
        return FromRaw(-m_raw);
    }
    template <int T>
    Fixed& operator+=(Fixed<T> o) { m_raw = fixed_detail::Narrow(__int128(m_raw) + Align(o)); return *this; }
    template <int T>
    Fixed& operator-=(Fixed<T> o) { m_raw = fixed_detail::Narrow(__int128(m_raw) - Align(o)); return *this; }
    // The same scale needs no alignment: sums over many rows stay in 64 bits.
    Fixed& operator+=(Fixed o)
    {
        if (__builtin_add_overflow(m_raw, o.m_raw, &m_raw))
            fixed_detail::ThrowOverflow();
        return *this;
    }
    Fixed& operator-=(Fixed o)
    {
        if (__builtin_sub_overflow(m_raw, o.m_raw, &m_raw))
            fixed_detail::ThrowOverflow();
        return *this;
    }
    template <int T>
    Fixed& operator*=(Fixed<T> o)
    {
        m_raw = fixed_detail::Narrow(fixed_detail::DivRound(__int128(m_raw) * o.Raw(), Fixed<T>::Unit));
        return *this;
    }
    template <int T>
    Fixed& operator/=(Fixed<T> o)
    {
        if (o.Raw() == 0)
            fixed_detail::ThrowOverflow();
        m_raw = fixed_detail::Narrow(fixed_detail::DivRound(__int128(m_raw) * Fixed<T>::Unit, o.Raw()));
        return *this;
    }
    Fixed& operator+=(int v) { return *this += Fixed(v); }
    Fixed& operator-=(int v) { return *this -= Fixed(v); }
    Fixed& operator*=(int v) { m_raw = fixed_detail::Narrow(__int128(m_raw) * v); return *this; }
    Fixed& operator/=(int v)
    {
        if (v == 0)
            fixed_detail::ThrowOverflow();
        m_raw = fixed_detail::Narrow(fixed_detail::DivRound(m_raw, v));
        return *this;
    }

    template <int T> friend Fixed operator+(Fixed a, Fixed<T> b) { return a += b; }
    template <int T> friend Fixed operator-(Fixed a, Fixed<T> b) { return a -= b; }
    template <int T> friend Fixed operator*(Fixed a, Fixed<T> b) { return a *= b; }
    template <int T> friend Fixed operator/(Fixed a, Fixed<T> b) { return a /= b; }
    friend Fixed operator+(Fixed a, int b) { return a += b; }
    friend Fixed operator-(Fixed a, int b) { return a -= b; }
    friend Fixed operator*(Fixed a, int b) { return a *= b; }
    friend Fixed operator/(Fixed a, int b) { return a /= b; }

    template <int T>
    friend std::strong_ordering operator<=>(Fixed a, Fixed<T> b)
    {
        const __int128 x = __int128(a.Raw()) * Fixed<T>::Unit;
        const __int128 y = __int128(b.Raw()) * Unit;
        return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
    }
    template <int T>
    friend bool operator==(Fixed a, Fixed<T> b) { return (a <=> b) == 0; }
    // Same-scale forms, so a whole number compares directly: "amount == 0".
    friend std::strong_ordering operator<=>(Fixed a, Fixed b) { return a.m_raw <=> b.m_raw; }
    friend bool operator==(Fixed a, Fixed b) { return a.m_raw == b.m_raw; }

private:
    template <int T>
    static __int128 Align(Fixed<T> o) { return __int128(fixed_detail::Rescale(o.Raw(), T, S)); }

    std::int64_t m_raw = 0;
};

using Currency = Fixed<4>; // amounts, prices, costs: DECIMAL(19,4)
using Quantity = Fixed<6>; // quantities, stock, times, measures: DECIMAL(19,6)
using Rate = Fixed<4>;     // percentages, rates, cost factors: DECIMAL(9,4)
using Factor = Fixed<9>;   // unit conversion factors: DECIMAL(19,9)

// a x b / c with one rounding at the end (half away from zero), in a's scale:
// shares and scaled quantities keep every digit ("10 x 3 / 3" is 10, where
// (10 / 3) x 3 would lose one in the last place). c zero throws "Overflow".
template <int S, int T, int U>
Fixed<S> MulDiv(Fixed<S> a, Fixed<T> b, Fixed<U> c)
{
    if (c.Raw() == 0)
        fixed_detail::ThrowOverflow();
    __int128 num = __int128(a.Raw()) * b.Raw();
    __int128 den = c.Raw();
    if constexpr (U > T)
        num *= fixed_detail::Pow10(U - T);
    else if constexpr (T > U)
        den *= fixed_detail::Pow10(T - U);
    return Fixed<S>::FromRaw(fixed_detail::Narrow(fixed_detail::DivRound(num, den)));
}

Q_DECLARE_TYPEINFO(Fixed<4>, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(Fixed<6>, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(Fixed<9>, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Fixed<4>)
Q_DECLARE_METATYPE(Fixed<6>)
Q_DECLARE_METATYPE(Fixed<9>)

// Registers the QVariant conversions of the three scales (to and from double,
// int, qlonglong, QString and each other), so QVariant::toDouble() and
// value<Currency>() work on any numeric variant. Called by clsDB and Recordset;
// safe to call any number of times.
void RegisterFixedTypes();

// The scale of a fixed-point variant (4, 6 or 9), or -1 for any other value.
int FixedScale(const QVariant& v);
// A fixed-point variant's raw value expressed at scale 9, for comparisons.
__int128 FixedRaw9(const QVariant& v);

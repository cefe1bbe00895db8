/*
 * Does the shared work behind Fixed<S>, on 64-bit raw values with the scale passed as a number.
 * Products and parsed digits are built in 128 bits, rounded half away from zero and checked before
 * they shrink to 64. Arithmetic reports an overflow by throwing, while text that cannot be read
 * gives an empty optional. The rest teaches QVariant to convert the three scales, registered once
 * at load time, and lets callers read a variant's raw value without converting it.
 */
#include "Fixed.h"

#include "TorvikError.h"

#include <QVariant>

#include <charconv>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <mutex>

namespace fixed_detail {

void ThrowOverflow()
{
    throw TorvikError(6, QStringLiteral("Torvik"), QStringLiteral("Overflow"));
}

// The range test comes before the cast, which would silently keep only the low 64 bits.
std::int64_t Narrow(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        ThrowOverflow();
    return std::int64_t(v);
}

// Going up multiplies and may throw; going down rounds and cannot overflow. From 6 to 4, raw
// 1234550 is divided by 100 and gives 12346.
std::int64_t Rescale(std::int64_t raw, int from, int to)
{
    if (to == from)
        return raw;
    if (to > from)
        return Narrow(__int128(raw) * Pow10(to - from));
    return std::int64_t(DivRound(raw, Pow10(from - to)));
}

// Collects the digits as one integer and keeps the place of the decimal mark apart. "1.005" at
// scale 2 gives digits 1005 and afterPoint 3, so k is -1 and 1005 / 10 rounds to 101, that is
// 1.01.
std::optional<std::int64_t> Parse(QStringView text, int scale, QChar decimal, QChar group)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    __int128 digits = 0;
    int count = 0;      // significant digits taken
    int afterPoint = 0; // of those, the ones after the decimal mark
    int dropped = 0;    // integer digits beyond what we keep (never with sane input)
    bool seenPoint = false;
    bool any = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            any = true;
            const int d = c.digitValue();
            // 36 digits stay clear of the 128-bit limit. Further decimals are ignored; further
            // integer digits make the whole text fail below.
            if (count >= 36) {
                if (!seenPoint)
                    ++dropped;
                continue;
            }
            // Zeros after the mark must go on to afterPoint: "0.05" is digits 5 with two decimals.
            if (digits == 0 && d == 0 && !seenPoint)
                continue;
            digits = digits * 10 + d;
            if (digits != 0)
                ++count;
            if (seenPoint)
                ++afterPoint;
        } else if (c == decimal && !seenPoint) {
            seenPoint = true;
        } else if (!group.isNull() && c == group && !seenPoint) {
            continue;
        } else {
            break;
        }
    }
    if (!any)
        return std::nullopt;
    int exponent = 0;
    // Only the "." form takes an exponent; FromDouble relies on it for text such as "5e-05".
    if (i < text.size() && decimal == u'.' && (text[i] == u'e' || text[i] == u'E')) {
        bool ok = false;
        exponent = text.mid(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        i = text.size();
    }
    // Anything left unread refuses the whole text: "12abc" gives nothing, not 12.
    if (i != text.size() || dropped > 0)
        return std::nullopt;
    // value = digits * 10^(exponent - afterPoint); raw = value * 10^scale.
    const int k = exponent - afterPoint + scale;
    __int128 raw = 0;
    if (k >= 0) {
        if (k > 38)
            return digits == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
        raw = digits;
        // Testing after each step keeps raw inside 128 bits, however large k is.
        for (int n = 0; n < k; ++n) {
            raw *= 10;
            if (raw > INT64_MAX)
                return std::nullopt;
        }
    } else if (-k > 37) {
        // At most 36 digits over 10^38 or more round to zero.
        raw = 0;
    } else {
        __int128 den = 1;
        for (int n = 0; n < -k; ++n)
            den *= 10;
        raw = DivRound(digits, den);
    }
    if (raw > INT64_MAX)
        return std::nullopt;
    return negative ? -std::int64_t(raw) : std::int64_t(raw);
}

std::int64_t FromDouble(double v, int scale)
{
    const double x = v * double(Pow10(scale));
    // Also catches NaN and infinity. The limit sits just below INT64_MAX, about 9.223e18, so
    // llround stays in range.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        ThrowOverflow();
    // At scale 2, 1.005 becomes about 100.49999999999999, which llround would take to 100; its
    // text gives 101. From about 4.5e15 on, doubles have no fraction left, so large values skip
    // this.
    const double frac = std::fabs(x - std::trunc(x));
    if (std::fabs(x) < 4e15 && std::fabs(frac - 0.5) < 1e-6) {
        // Close to a half: round the decimal text the value stands for, so 1.005
        // rounds up as it reads, not down as its binary neighbour would.
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        const auto parsed = Parse(QString::fromLatin1(buf, int(res.ptr - buf)), scale, u'.', QChar());
        if (parsed)
            return *parsed;
    }
    return std::int64_t(std::llround(x));
}

namespace {

// Writes the digits of v right to left ending at end: the decimals (their
// trailing zeros dropped when asked), the separator, the grouped whole part
// and the sign. Returns the first character written.
template <class U>
char16_t* WriteDigits(char16_t* end, U v, U unit, int decimals, bool negative, char16_t decimal, char16_t group,
                      bool trimZeros)
{
    U whole = v / unit;
    U frac = v % unit;
    int fracDigits = decimals;
    // Dropping all the decimals also drops the mark: 5.0000 is written "5".
    if (trimZeros)
        for (; fracDigits > 0 && frac % 10 == 0; --fracDigits)
            frac /= 10;
    char16_t* p = end;
    for (int n = 0; n < fracDigits; ++n) {
        *--p = char16_t(u'0' + int(frac % 10));
        frac /= 10;
    }
    if (fracDigits > 0)
        *--p = decimal;
    const bool wholeZero = whole == 0;
    int n = 0;
    do {
        if (group && n > 0 && n % 3 == 0)
            *--p = group;
        *--p = char16_t(u'0' + int(whole % 10));
        whole /= 10;
        ++n;
    } while (whole > 0);
    if (negative && (!wholeZero || fracDigits > 0))
        *--p = u'-';
    return p;
}

} // namespace

QString Format(std::int64_t raw, int scale, int decimals, QChar decimal, QChar group, bool trimZeros)
{
    if (decimals < 0)
        decimals = 0;
    // 10^18 is the largest power of ten that Pow10 can return in 64 bits.
    if (decimals > 18)
        decimals = 18;
    __int128 v = decimals < scale ? DivRound(raw, Pow10(scale - decimals))
                                  : __int128(raw) * Pow10(decimals - scale);
    // The sign is read after rounding, so -0.004 at two decimals gives "0,00" without a minus.
    const bool negative = v < 0;
    if (negative)
        v = -v;
    // Up to 39 digits, 12 separators, the decimal separator, 18 decimals and the sign.
    char16_t buf[80];
    char16_t* const end = buf + std::size(buf);
    const char16_t point = decimal.unicode(), sep = group.isNull() ? u'\0' : group.unicode();
    const auto unit = std::uint64_t(Pow10(decimals));
    // Amounts and quantities fit in 64 bits: their digits come without 128-bit divisions.
    const char16_t* first = v <= __int128(UINT64_MAX)
                                ? WriteDigits<std::uint64_t>(end, std::uint64_t(v), unit, decimals, negative, point, sep, trimZeros)
                                : WriteDigits<unsigned __int128>(end, (unsigned __int128)v, unit, decimals, negative, point,
                                                                 sep, trimZeros);
    return QString(reinterpret_cast<const QChar*>(first), qsizetype(end - first));
}

} // namespace fixed_detail

namespace {

template <int S>
void RegisterScale()
{
    using F = Fixed<S>;
    QMetaType::registerConverter<F, double>([](const F& f) { return f.ToDouble(); });
    QMetaType::registerConverter<F, int>([](const F& f) { return int(f.ToInt()); });
    QMetaType::registerConverter<F, qlonglong>([](const F& f) { return qlonglong(f.ToInt()); });
    QMetaType::registerConverter<F, QString>([](const F& f) { return f.ToString(); });
    QMetaType::registerConverter<double, F>([](const double& d) { return F::FromDouble(d); });
    QMetaType::registerConverter<int, F>([](const int& d) { return F::FromInt(d); });
    QMetaType::registerConverter<qlonglong, F>([](const qlonglong& d) { return F::FromInt(d); });
}

template <int A, int B>
void RegisterCross()
{
    QMetaType::registerConverter<Fixed<A>, Fixed<B>>([](const Fixed<A>& f) { return Fixed<B>::From(f); });
    QMetaType::registerConverter<Fixed<B>, Fixed<A>>([](const Fixed<B>& f) { return Fixed<A>::From(f); });
}

} // namespace

void RegisterFixedTypes()
{
    static std::once_flag once;
    // Qt refuses a second converter for the same pair of types with a warning, and this function
    // may be called again after it has run at load.
    std::call_once(once, [] {
        RegisterScale<4>();
        RegisterScale<6>();
        RegisterScale<9>();
        RegisterCross<4, 6>();
        RegisterCross<4, 9>();
        RegisterCross<6, 9>();
    });
}

int FixedScale(const QVariant& v)
{
    const int id = v.typeId();
    if (id == qMetaTypeId<Fixed<4>>())
        return 4;
    if (id == qMetaTypeId<Fixed<6>>())
        return 6;
    if (id == qMetaTypeId<Fixed<9>>())
        return 9;
    return -1;
}

// The factors are 10^(9 - scale): 1.5 is raw 15000 at scale 4 and 1500000 at scale 6, and both
// give 1500000000. A variant of another type gives 0, so only FixedScale tells it from a real
// zero.
__int128 FixedRaw9(const QVariant& v)
{
    switch (FixedScale(v)) {
    case 4: return __int128(static_cast<const Fixed<4>*>(v.constData())->Raw()) * 100000;
    case 6: return __int128(static_cast<const Fixed<6>*>(v.constData())->Raw()) * 1000;
    case 9: return static_cast<const Fixed<9>*>(v.constData())->Raw();
    default: return 0;
    }
}

// Runs during static initialisation, when the binary loads.
Q_CONSTRUCTOR_FUNCTION(RegisterFixedTypes)

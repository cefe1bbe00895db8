/*
 * Compares values, turns an assigned value into its field's type, and brings a driver's value to
 * its column's type. ClassOf sorts a variant into number, date, text or other, and Compare and the
 * helpers of Coerce choose their path by that class. Coerce is strict: what it can't convert ends
 * in an exception. NormalizeLoaded is lenient and rewrites its argument in place, leaving
 * unreadable decimals and dates as they came. Both read date texts through ParseDateText. No call
 * depends on an earlier one; the Italian locale is the one object kept between calls.
 */
#include "ValueRules.h"

#include "DataError.h"
#include "Fixed.h"
#include "Variant.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ValueRules {

namespace {

enum class Class { Number, Date, Text, Other };

Class ClassOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    // A Boolean counts as a number here, so true compares equal to 1; IsNumber takes it out again.
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return Class::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return Class::Date;
    case QMetaType::QString:
        return Class::Text;
    default:
        // Fixed-point types have no built-in type id, so they are told by a scale above 0.
        return FixedScale(v) > 0 ? Class::Number : Class::Other;
    }
}

bool IsFloating(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

// Integers and fixed-point values at scale 9, exactly.
__int128 Exact9(const QVariant& v)
{
    // Scale 9 covers the finest decimal kind, so no digit is lost: 2.5 becomes 2500000000 and the
    // integer 2 becomes 2000000000. The product needs 128 bits, since a signed 64-bit integer
    // times 10^9 would overflow from about 9.2 billion up.
    if (FixedScale(v) > 0)
        return FixedRaw9(v);
    if (v.typeId() == QMetaType::ULongLong)
        return __int128(v.toULongLong()) * 1000000000;
    return __int128(v.toLongLong()) * 1000000000;
}

template <typename T>
int Sign(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareNumbers(const QVariant& a, const QVariant& b)
{
    if (IsFloating(a) || IsFloating(b))
        return Sign(a.toDouble(), b.toDouble());
    return Sign(Exact9(a), Exact9(b));
}

// Dates and date-times compare by their wall-clock time, as the database
// columns hold them, without making local QDateTimes (each costs a time-zone
// look-up).
struct Wall
{
    // The defaulted comparison goes by declaration order, so day must stay before ms.
    qint64 day;
    int ms;
    auto operator<=>(const Wall&) const = default;
};

Wall WallOf(const QVariant& v)
{
    // A plain date counts as midnight, so it equals a date-time of that day at 00:00:00 and sorts
    // before later times.
    if (v.typeId() == QMetaType::QDate)
        return {v.toDate().toJulianDay(), 0};
    const QDateTime dt = v.toDateTime();
    return {dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay()};
}

Wall WallOf(const DateText& d) { return {d.date.toJulianDay(), d.time.msecsSinceStartOfDay()}; }

int Order(Wall a, Wall b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Gives a reference into the variant without a copy. The variant must hold a QString, which the
// callers check first, and the reference ends when the variant is changed or destroyed.
const QString& TextOf(const QVariant& v) { return *static_cast<const QString*>(v.constData()); }

QString ItalianDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QDateTime dt = v.toDateTime();
    // A time of midnight is left out: 5 March 2024 at 00:00 gives "05/03/2024", at 14:30
    // "05/03/2024 14:30:00".
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                    : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Coerce relies on this call not returning where a case ends with it, as control would otherwise
// run into the next case.
[[noreturn]] void Mismatch(const QVariant& v, const QString& field)
{
    DataError::Throw(DataError::TypeMismatch, QStringLiteral("Recordset"),
                     QStringLiteral("Tipo non corrispondente: il valore '%1' non è adatto al campo %2")
                         .arg(v.toString(), field));
}

std::optional<qint64> WholeOf(const QVariant& v)
{
    switch (ClassOf(v)) {
    case Class::Number:
        if (FixedScale(v) > 0)
            return v.toLongLong();
        if (IsFloating(v)) {
            const double d = v.toDouble();
            // llround has no defined result outside the 64-bit range, so NaN, infinities and
            // magnitudes above 9.2e18, just under 2^63, give no value.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                return std::nullopt;
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
            return qint64(std::llround(d));
        }
        return v.toLongLong();
    case Class::Text:
        if (const auto d = TextToNumber(TextOf(v)))
            return qint64(std::llround(*d));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

template <int S>
std::optional<QVariant> DecimalOf(const QVariant& v)
{
    using F = Fixed<S>;
    if (FixedScale(v) > 0)
        return QVariant::fromValue(v.value<F>());
    switch (ClassOf(v)) {
    case Class::Number:
        if (IsFloating(v))
            return QVariant::fromValue(F::FromDouble(v.toDouble()));
        return QVariant::fromValue(F::FromInt(v.toLongLong()));
    case Class::Text: {
        const QString& t = TextOf(v);
        // Text is parsed straight into the fixed-point type, without a detour through double that
        // could change its decimals. A comma marks the user's notation, as in "1.234,5"; without
        // one the plain form is tried first, and ParseDisplay gets what Parse refuses.
        auto f = t.contains(u',') ? F::ParseDisplay(t) : F::Parse(t);
        if (!f)
            f = F::ParseDisplay(t);
        if (f)
            return QVariant::fromValue(*f);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool BlankText(const QVariant& v) { return v.typeId() == QMetaType::QString && TextOf(v).trimmed().isEmpty(); }

int Digit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9' ? c.unicode() - u'0' : -1; }

// The caller must have checked that from + len lies inside s, since nothing here tests it. -1
// cannot be mistaken for a result, as the few digits read here never give a negative number.
int Number(QStringView s, qsizetype from, qsizetype len)
{
    int v = 0;
    for (qsizetype i = from; i < from + len; ++i) {
        const int d = Digit(s[i]);
        if (d < 0)
            return -1;
        v = v * 10 + d;
    }
    return v;
}

} // namespace

bool IsNumber(const QVariant& v) { return v.typeId() != QMetaType::Bool && ClassOf(v) == Class::Number; }

int Compare(const QVariant& a, const QVariant& b)
{
    const bool an = !HasValue(a), bn = !HasValue(b);
    if (an || bn)
        return an && bn ? 0 : (an ? -1 : 1);
    const Class ca = ClassOf(a), cb = ClassOf(b);
    // Two texts compare as texts even when both hold numbers, so "10" comes before "9"; against
    // the number 9 the text "10" is read as 10 and comes after.
    if (ca == Class::Text && cb == Class::Text)
        return CompareText(TextOf(a), TextOf(b));
    if (ca == Class::Number && cb == Class::Number)
        return CompareNumbers(a, b);
    if (ca == Class::Date && cb == Class::Date)
        return Order(WallOf(a), WallOf(b));
    if (ca == Class::Text && cb == Class::Number) {
        if (const auto n = TextToNumber(TextOf(a)))
            return Sign(*n, b.toDouble());
    } else if (ca == Class::Number && cb == Class::Text) {
        if (const auto n = TextToNumber(TextOf(b)))
            return Sign(a.toDouble(), *n);
    } else if (ca == Class::Text && cb == Class::Date) {
        if (const auto d = ParseDateText(TextOf(a)))
            return Order(WallOf(*d), WallOf(b));
    } else if (ca == Class::Date && cb == Class::Text) {
        if (const auto d = ParseDateText(TextOf(b)))
            return Order(WallOf(a), WallOf(*d));
    }
    return CompareText(a.toString(), b.toString());
}

std::optional<double> TextToNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The plain form goes first and decides doubtful texts: "1.234" reads as 1.234, while
    // "1.234,5" fails here and reads as 1234.5 below.
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    static const QLocale italian(QLocale::Italian, QLocale::Italy);
    const double i = italian.toDouble(t, &ok);
    if (ok && std::isfinite(i))
        return i;
    return std::nullopt;
}

QVariant Coerce(const QVariant& v, ColumnKind kind, int size, bool trimText, const QString& fieldName)
{
    if (!HasValue(v))
        return v;
    switch (kind) {
    case ColumnKind::Unknown:
    case ColumnKind::Chapter:
        return v;
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
    case ColumnKind::BigInt: {
        // Blank text means no value here; without this test it would reach WholeOf and be refused
        // as a mismatch.
        if (BlankText(v))
            return Null();
        const auto w = WholeOf(v);
        if (!w)
            Mismatch(v, fieldName);
        if (kind == ColumnKind::BigInt)
            return QVariant(qlonglong(*w));
        // SmallInt shares this range, as both kinds are held as int. 3000000000 exceeds 2147483647
        // and throws Overflow, while a BigInt field has already taken it above.
        if (*w > INT32_MAX || *w < INT32_MIN)
            DataError::Throw(DataError::Overflow, QStringLiteral("Recordset"),
                             QStringLiteral("Overflow: il valore %1 non entra nel campo %2").arg(*w).arg(fieldName));
        return QVariant(int(*w));
    }
    case ColumnKind::Boolean: {
        if (v.typeId() == QMetaType::Bool)
            return v;
        if (v.typeId() == QMetaType::QString) {
            const QString t = TextOf(v).trimmed();
            if (t.isEmpty())
                return Null();
            if (t.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0
                || t.compare(QLatin1StringView("vero"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (t.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0
                || t.compare(QLatin1StringView("falso"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        // Other texts and numbers count by their whole value: "2" gives true, a double 0.4 rounds
        // to 0 and gives false, and "abc" is a mismatch.
        const auto w = WholeOf(v);
        if (!w)
            Mismatch(v, fieldName);
        return QVariant(*w != 0);
    }
    case ColumnKind::Double: {
        if (BlankText(v))
            return Null();
        if (ClassOf(v) == Class::Number)
            return QVariant(v.toDouble());
        if (v.typeId() == QMetaType::QString)
            if (const auto d = TextToNumber(TextOf(v)))
                return QVariant(*d);
        Mismatch(v, fieldName);
    }
    case ColumnKind::Decimal4:
    case ColumnKind::Decimal6:
    case ColumnKind::Decimal9: {
        if (BlankText(v))
            return Null();
        const auto d = kind == ColumnKind::Decimal4 ? DecimalOf<4>(v)
                     : kind == ColumnKind::Decimal6 ? DecimalOf<6>(v)
                                                    : DecimalOf<9>(v);
        if (!d)
            Mismatch(v, fieldName);
        return *d;
    }
    case ColumnKind::Text:
    case ColumnKind::LongText: {
        QString t;
        switch (ClassOf(v)) {
        case Class::Text: t = TextOf(v); break;
        case Class::Date: t = ItalianDate(v); break;
        case Class::Number: t = v.toString(); break;
        case Class::Other:
            if (!v.canConvert<QString>())
                Mismatch(v, fieldName);
            t = v.toString();
            break;
        }
        // Blanks go before the width is measured, so "AB   " fits a width of 2. LongText keeps its
        // trailing blanks.
        if (trimText && kind == ColumnKind::Text)
            while (t.endsWith(u' '))
                t.chop(1);
        // Counted in characters, as the databases count: a surrogate pair is one.
        if (size > 0 && t.size() > size
            && t.size() - std::count_if(t.cbegin(), t.cend(), [](QChar c) { return c.isHighSurrogate(); }) > size)
            DataError::Throw(DataError::ValueTooLong, QStringLiteral("Recordset"), DataError::ValueTooLongText(fieldName, size));
        return QVariant(t);
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate) {
            if (kind == ColumnKind::Date)
                return v;
            dt = QDateTime(v.toDate(), QTime(0, 0));
        } else if (v.typeId() == QMetaType::QDateTime) {
            dt = v.toDateTime();
        } else if (v.typeId() == QMetaType::QString) {
            if (BlankText(v))
                return Null();
            const auto parsed = ParseDateText(TextOf(v));
            if (!parsed)
                Mismatch(v, fieldName);
            // A Date field drops a time in the text: "05/03/2024 14:30" gives 5 March 2024.
            if (kind == ColumnKind::Date)
                return QVariant(parsed->date);
            dt = parsed->Value();
        } else {
            Mismatch(v, fieldName);
        }
        // DbDateTime cuts fractions of a second, so an assigned value holds whole seconds.
        return kind == ColumnKind::Date ? QVariant(dt.date()) : QVariant(DbDateTime(dt));
    }
    case ColumnKind::Binary:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        Mismatch(v, fieldName);
    }
    return v;
}

std::optional<QDate> IsoDate(QStringView s)
{
    // The length test goes first so that the fixed positions read here and below exist.
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    const int y = Number(s, 0, 4), m = Number(s, 5, 2), d = Number(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    // QDate knows the calendar: "2023-02-29" has the right shape but is refused.
    const QDate date(y, m, d);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QDateTime> IsoDateTime(QStringView s)
{
    // Direct path for the exact 19-character form "2024-03-05 14:30:00". A text of this shape with
    // a bad part ends here and gets no second try.
    if (s.size() == 19 && (s[10] == u' ' || s[10] == u'T') && s[13] == u':' && s[16] == u':') {
        const auto date = IsoDate(s.left(10));
        const int h = Number(s, 11, 2), mi = Number(s, 14, 2), se = Number(s, 17, 2);
        if (date && h >= 0 && mi >= 0 && se >= 0) {
            const QTime t(h, mi, se);
            if (t.isValid())
                return QDateTime(*date, t);
        }
        return std::nullopt;
    }
    // Takes the other forms, such as a date alone or ISO seconds followed by a fraction.
    const auto parsed = ParseDateText(s);
    return parsed ? std::optional<QDateTime>(parsed->Value()) : std::nullopt;
}

void NormalizeLoaded(QVariant& v, ColumnKind kind)
{
    const int id = v.typeId();
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
        // A value already of the column's type is left untouched, and so is a null, which
        // toLongLong would turn into 0.
        if (id != QMetaType::Int && !v.isNull())
            v = QVariant(int(v.toLongLong()));
        return;
    case ColumnKind::BigInt:
        if (id != QMetaType::LongLong && !v.isNull())
            v = QVariant(v.toLongLong());
        return;
    case ColumnKind::Double:
        if (id != QMetaType::Double && !v.isNull())
            v = QVariant(v.toDouble());
        return;
    case ColumnKind::Decimal4:
    case ColumnKind::Decimal6:
    case ColumnKind::Decimal9:
        if (v.isNull())
            return;
        if (id == QMetaType::QString) {
            // t points into v, so it must not be read after v is assigned. An unreadable text
            // leaves v as a text.
            const QString& t = TextOf(v);
            switch (kind) {
            case ColumnKind::Decimal4:
                if (const auto f = Currency::Parse(t)) v = QVariant::fromValue(*f);
                return;
            case ColumnKind::Decimal6:
                if (const auto f = Quantity::Parse(t)) v = QVariant::fromValue(*f);
                return;
            default:
                if (const auto f = Factor::Parse(t)) v = QVariant::fromValue(*f);
                return;
            }
        }
        // Types outside these three, fixed-point values among them, pass through unchanged.
        if (id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int) {
            try {
                const bool real = id == QMetaType::Double;
                switch (kind) {
                case ColumnKind::Decimal4:
                    v = QVariant::fromValue(real ? Currency::FromDouble(v.toDouble()) : Currency::FromInt(v.toLongLong()));
                    return;
                case ColumnKind::Decimal6:
                    v = QVariant::fromValue(real ? Quantity::FromDouble(v.toDouble()) : Quantity::FromInt(v.toLongLong()));
                    return;
                default:
                    v = QVariant::fromValue(real ? Factor::FromDouble(v.toDouble()) : Factor::FromInt(v.toLongLong()));
                    return;
                }
            } catch (...) {
                // A value too large for the column's scale stays as the driver gave it.
            }
        }
        return;
    case ColumnKind::Text:
    case ColumnKind::LongText:
        if (id != QMetaType::QString && !v.isNull() && id != QMetaType::QByteArray)
            v = QVariant(v.toString());
        return;
    case ColumnKind::Date:
        if (id == QMetaType::QString && !v.isNull()) {
            const QString& t = TextOf(v);
            // IsoDate accepts just the ten-character form; longer texts with a time go to
            // ParseDateText, and their time part is dropped.
            if (const auto d = IsoDate(t))
                v = QVariant(*d);
            else if (const auto p = ParseDateText(t))
                v = QVariant(p->date);
        } else if (id == QMetaType::QDateTime) {
            v = QVariant(v.toDateTime().date());
        }
        return;
    case ColumnKind::DateTime:
        if (id == QMetaType::QString && !v.isNull()) {
            if (const auto dt = IsoDateTime(TextOf(v)))
                v = QVariant(*dt);
        } else if (id == QMetaType::QDate) {
            v = QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        }
        return;
    default:
        return;
    }
}

} // namespace ValueRules

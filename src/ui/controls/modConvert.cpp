#include "controls/modConvert.h"

#include "Fixed.h"
#include "TorvikError.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace modConvert {

namespace {

const QString Source = QStringLiteral("Torvik");

bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        // The data layer's decimals (amounts, quantities, rates).
        return FixedScale(v) >= 0;
    }
}

} // namespace

void RaiseOverflow() { throw TorvikError(ErrOverflow, Source, QStringLiteral("Overflow")); }

void RaiseTypeMismatch() { throw TorvikError(ErrTypeMismatch, Source, QStringLiteral("Tipo non corrispondente")); }

void RaiseInvalidProperty()
{
    throw TorvikError(ErrInvalidProperty, Source, QStringLiteral("Valore della proprietà non valido"));
}

double ToDouble(const QVariant& v)
{
    if (!v.isValid())
        return 0;
    // True counts as -1, so ToInt32 of a true value is -1 as well.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (IsNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Reads a decimal point whatever the user's locale. Empty text is no number and ends in a
        // type mismatch, unlike an invalid variant, which is 0.
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (ok)
            return d;
    }
    RaiseTypeMismatch();
}

qint32 ToInt32(double value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The
    // range is checked after rounding, so 2147483647.4 still fits.
    const double r = std::nearbyint(value);
    // NaN needs its own test, since it compares false with both limits.
    if (std::isnan(r) || r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        RaiseOverflow();
    return qint32(r);
}

qint16 ToInt16(qint64 value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        RaiseOverflow();
    return qint16(value);
}

qint32 AddInt32(qint32 a, qint32 b)
{
    qint32 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        RaiseOverflow();
    return r;
}

qint32 MulInt32(qint32 a, qint32 b)
{
    qint32 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        RaiseOverflow();
    return r;
}

qint32 ToInt32(const QVariant& value)
{
    // Keeps the 32 bits as they are: 0xFFFFFFFF becomes -1 instead of an overflow.
    if (value.typeId() == QMetaType::UInt)
        return qint32(value.toUInt());
    return ToInt32(ToDouble(value));
}

// 40000 passes the 32-bit step and overflows in the 16-bit one.
qint16 ToInt16(const QVariant& value) { return ToInt16(qint64(ToInt32(value))); }

bool ToBool(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text must be a number: "0" is false, "2" true, "yes" a type mismatch.
    return ToDouble(value) != 0;
}

float ToFloat(const QVariant& value)
{
    const double d = ToDouble(value);
    // Infinity and NaN exist as floats and pass through; only finite values can overflow.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
        RaiseOverflow();
    return float(d);
}

QString ToText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // The words are those ToBool reads back.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (IsNumber(value))
        return value.toString();
    RaiseTypeMismatch();
}

} // namespace modConvert

/*
 * Holds the process-wide layout values and converts lengths between units and twips, texts to
 * numbers, colours to and from text, and 32-bit numbers to and from bytes. Attribute reading works
 * in layers: ParseTagAttribute cuts out one attribute, ParseAttributeValue turns a "#" colour into
 * decimal text, and IsNumeric and ToNumber settle whether the result becomes a number. Unreadable
 * numbers and colours give 0 rather than an exception, so a caller that must tell a real 0 from a
 * failure has to test the text itself.
 */
#include "model/modDeclare.h"

#include <QLocale>
#include <cmath>

namespace modDeclare {

zLayoutValues& Layout()
{
    // Created at the first call and kept for the life of the process; a write through the
    // reference is seen by every later reader.
    static zLayoutValues values;
    return values;
}

namespace {

// Twips per unit; 0 for a scale the library does not know.
float Factor(qint32 scale)
{
    // The metric factors are rounded: 2.54 cm gives 1440.18 twips, where one inch gives 1440.
    switch (scale) {
    case eTwip: return 1.0f;
    case eInch: return 1440.0f;
    case eMillimetre: return 56.7f;
    case eCentimetre: return 567.0f;
    default: return 0.0f;
    }
}

bool IsHexDigit(QChar c)
{
    return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
}

} // namespace

float UnitToTwips(qint32 scale, float value)
{
    return value * Factor(scale);
}

float TwipsToUnit(qint32 scale, float value)
{
    const float f = Factor(scale);
    // The zero factor of an unknown scale is caught before the division.
    return f == 0.0f ? 0.0f : value / f;
}

double RoundHalfEven(double value)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

qint32 RoundToLong(double value)
{
    const double r = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    // Out-of-range values must not reach the cast, whose result would be undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return 0;
    return static_cast<qint32>(r);
}

double Val(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i + 1 < n && text[i] == QLatin1Char('&') && text[i + 1].toUpper() == QLatin1Char('H')) {
        i += 2;
        qint64 v = 0;
        int digits = 0;
        // Eight digits fill 32 bits, and the result is read as signed: "&HFF" gives 255 and
        // "&HFFFFFFFF" gives -1.
        while (i < n && IsHexDigit(text[i]) && digits < 8) {
            v = v * 16 + QString(text[i]).toInt(nullptr, 16);
            ++i;
            ++digits;
        }
        return static_cast<double>(static_cast<qint32>(static_cast<quint32>(v)));
    }
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool any = false;
    while (i < n && text[i].isDigit()) {
        ++i;
        any = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit()) {
            ++i;
            any = true;
        }
    }
    // A lone sign or period is not a number.
    if (!any)
        return 0.0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        // The exponent counts only with a digit behind it: "12e" gives 12 and "1e3x" gives 1000.
        if (j < n && text[j].isDigit()) {
            while (j < n && text[j].isDigit())
                ++j;
            i = j;
        }
    }
    return text.mid(start, i - start).toDouble();
}

bool IsNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return false;
        // Keys and names are texts: most are told at their first character.
        const QChar c0 = t[0];
        if (!c0.isDigit() && c0 != QLatin1Char('-') && c0 != QLatin1Char('+') && c0 != QLatin1Char('.') &&
            c0 != QLatin1Char(',') && c0 != QLatin1Char('&'))
            return false;
        if (t.size() > 2 && t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            for (int i = 2; i < t.size(); ++i)
                if (!IsHexDigit(t[i]))
                    return false;
            return true;
        }
        // Period notation is tried first and the default locale only after it fails. ToNumber uses
        // the same order, so a decimal text accepted here converts there by the same reading.
        bool ok = false;
        t.toDouble(&ok);
        if (!ok)
            QLocale().toDouble(t, &ok);
        return ok;
    }
    default:
        return false;
    }
}

double ToNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString t = value.toString().trimmed();
        if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
            return Val(t);
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
        const double l = QLocale().toDouble(t, &ok);
        return ok ? l : 0.0;
    }
    // Other types go through the variant's own conversion, which gives 0 when there is none.
    return value.toDouble();
}

qint32 HtmlToColor(const QString& text)
{
    const QString t = text.toUpper();
    if (t.size() != 7 || t[0] != QLatin1Char('#'))
        return 0;
    for (int i = 1; i < 7; ++i)
        if (!IsHexDigit(t[i]))
            return 0;
    const int rr = t.mid(1, 2).toInt(nullptr, 16);
    const int gg = t.mid(3, 2).toInt(nullptr, 16);
    const int bb = t.mid(5, 2).toInt(nullptr, 16);
    // "#FF8000" gives 255 + 256 * 128 + 0 = 33023.
    return rr + 256 * gg + 65536 * bb;
}

QString ColorToHtml(qint32 color)
{
    // The low 24 bits alone are used, and unsigned, so a negative colour shifts cleanly; 33023
    // gives "#FF8000".
    const auto c = static_cast<quint32>(color);
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

qint32 ColorValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        if (t.size() <= 2)
            return 0;
        // Every character is tested first, because Val would stop at the first wrong one and
        // return what it had read so far.
        for (int i = 2; i < t.size(); ++i)
            if (!IsHexDigit(t[i]))
                return 0;
        return static_cast<qint32>(Val(t));
    }
    if (t.startsWith(QLatin1Char('#')))
        return HtmlToColor(t);
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? RoundToLong(d) : 0;
}

QVariant ParseAttributeValue(const QString& text)
{
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QVariant();
    QString value = text.mid(eq + 1);
    // As decimal text the colour passes IsNumeric, so ParseTagAttribute returns it as a number.
    if (value.startsWith(QLatin1Char('#')))
        value = QString::number(HtmlToColor(value));
    return value;
}

QVariant ParseTagAttribute(const QString& tagText, const QString& name)
{
    // The attribute runs from the first place where the name occurs, matched with its case, to the
    // next blank or the end. In "SIZE=12 COLOR=#FF0000", SIZE gives 12 and COLOR gives 255.
    const int pos = tagText.indexOf(name);
    QVariant value;
    if (pos >= 0) {
        int end = tagText.indexOf(QLatin1Char(' '), pos);
        if (end < 0)
            end = tagText.size();
        value = ParseAttributeValue(tagText.mid(pos, end - pos));
    }
    if (name == QLatin1String("ALIGN")) {
        const QString word = value.toString();
        if (word == QLatin1String("RIGHT"))
            return 2;
        if (word == QLatin1String("CENTRE") || word == QLatin1String("CENTER"))
            return 1;
        return 0;
    }
    if (!value.isValid() || value.toString().isEmpty())
        return 0.0f;
    if (IsNumeric(value))
        return static_cast<float>(ToNumber(value));
    return value;
}

QByteArray LongToBytes(qint32 value)
{
    const auto v = static_cast<quint32>(value);
    QByteArray b(4, '\0');
    // Highest byte first, whatever the machine's own order: 258 gives 0, 0, 1, 2.
    b[0] = static_cast<char>((v >> 24) & 0xFF);
    b[1] = static_cast<char>((v >> 16) & 0xFF);
    b[2] = static_cast<char>((v >> 8) & 0xFF);
    b[3] = static_cast<char>(v & 0xFF);
    return b;
}

qint32 BytesToLong(const QByteArray& bytes, int offset)
{
    // Four bytes have to be there from the offset on; otherwise the result is 0.
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    // Read as unsigned, since a signed byte from 128 up would spread its sign over the higher
    // bits.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + offset);
    return static_cast<qint32>((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
}

} // namespace modDeclare

#include "modDBMain.h"

#include "Fixed.h"
#include "ValueRules.h"
#include "Variant.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace modDBMain {

namespace {

const QLocale& Italian()
{
    static const QLocale loc = [] {
        QLocale l(QLocale::Italian, QLocale::Italy);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return loc;
}

const QLocale& ItalianGrouped()
{
    static const QLocale loc(QLocale::Italian, QLocale::Italy);
    return loc;
}

using ValueRules::IsNumber;

// The value as an exact decimal at scale 9 where it fits, for formatting
// without binary noise; nullopt for values that do not fit.
std::optional<Factor> Decimal(const QVariant& v)
{
    try {
        if (FixedScale(v) > 0)
            return v.value<Factor>();
        const double d = v.toDouble();
        if (std::fabs(d) >= 9e9)
            return std::nullopt;
        return Factor::FromDouble(d);
    } catch (...) {
        return std::nullopt;
    }
}

QString NumberText(const QVariant& v, int minDecimals, int maxDecimals, bool grouping, double factor = 1)
{
    QString text;
    const QVariant scaled = factor != 1 ? QVariant(v.toDouble() * factor) : v;
    if (const auto d = Decimal(scaled)) {
        text = d->ToDisplay(maxDecimals, grouping);
    } else {
        text = (grouping ? ItalianGrouped() : Italian()).toString(scaled.toDouble(), 'f', maxDecimals);
    }
    // Optional decimals ("#") go when they are zeros.
    if (maxDecimals > minDecimals) {
        const qsizetype comma = text.lastIndexOf(u',');
        if (comma >= 0) {
            qsizetype keep = text.size();
            while (keep > comma + 1 + minDecimals && text[keep - 1] == u'0')
                --keep;
            if (keep == comma + 1)
                keep = comma;
            text.truncate(keep);
        }
    }
    return text;
}

QString DateText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QDateTime dt = v.toDateTime();
    if (dt.time() == QTime(0, 0))
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QDateTime AsDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QString)
        if (const auto d = ParseDateText(v.toString()))
            return d->Value();
    return QDateTime();
}

// A number pattern such as "#,##0.00", "0.0%" or "€ #,##0.00".
QString NumberPattern(const QVariant& value, const QString& pattern)
{
    const QString section = pattern.section(u';', 0, 0);
    const qsizetype first = section.indexOf(QRegularExpression(QStringLiteral("[0#.,]")));
    const qsizetype last = section.lastIndexOf(QRegularExpression(QStringLiteral("[0#.,]")));
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString core = section.mid(first, last - first + 1);
    const qsizetype point = core.indexOf(u'.');
    const QString intPart = point < 0 ? core : core.left(point);
    const QString fracPart = point < 0 ? QString() : core.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int maxDec = int(fracPart.count(u'0') + fracPart.count(u'#'));
    const int minDec = int(fracPart.count(u'0'));
    const bool percent = prefix.contains(u'%') || suffix.contains(u'%');
    QString number = NumberText(value, minDec, maxDec, grouping, percent ? 100 : 1);
    // Leading zeros the pattern asks for ("000" gives "007"); "#" gives none for 0.
    const bool negative = number.startsWith(u'-');
    if (negative)
        number.remove(0, 1);
    qsizetype intDigits = number.indexOf(u',');
    if (intDigits < 0)
        intDigits = number.size();
    if (minInt == 0 && number.startsWith(u'0') && intDigits == 1)
        number.remove(0, 1);
    const QString digits = number.left(intDigits).remove(u'.');
    if (digits.size() < minInt)
        number.prepend(QString(minInt - digits.size(), u'0'));
    auto literal = [](QString s) {
        s.remove(u'"');
        s.remove(u'\\');
        return s;
    };
    return literal(prefix) + (negative ? QStringLiteral("-") : QString()) + number + literal(suffix);
}

// A date pattern of d, m, y, h, n (or m after h) and s parts.
QString DatePattern(const QDateTime& dt, const QString& pattern)
{
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        const QDate d = dt.date();
        const QTime t = dt.time();
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        switch (c.unicode()) {
        case u'd':
            out += n == 1 ? QString::number(d.day()) : n == 2 ? two(d.day())
                 : n == 3 ? it.dayName(d.dayOfWeek(), QLocale::ShortFormat) : it.dayName(d.dayOfWeek());
            break;
        case u'm':
            if (afterHour && n <= 2)
                out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            else
                out += n == 1 ? QString::number(d.month()) : n == 2 ? two(d.month())
                     : n == 3 ? it.monthName(d.month(), QLocale::ShortFormat) : it.monthName(d.month());
            afterHour = false;
            break;
        case u'y':
            out += n <= 2 ? two(d.year() % 100) : QString::number(d.year());
            break;
        case u'h':
            out += n == 1 ? QString::number(t.hour()) : two(t.hour());
            afterHour = true;
            i += n;
            continue;
        case u'n':
            out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            break;
        case u's':
            out += n == 1 ? QString::number(t.second()) : two(t.second());
            break;
        default:
            out += pattern.mid(i, n);
            i += n;
            continue; // separators keep "the minutes follow the hour"
        }
        if (c != u'm')
            afterHour = false;
        i += n;
    }
    return out;
}

} // namespace

QString NullToStr(const QVariant& v)
{
    if (!HasValue(v))
        return QString();
    const int scale = FixedScale(v);
    if (scale > 0) {
        switch (scale) {
        case 4: return v.value<Currency>().ToPlainDisplay();
        case 6: return v.value<Quantity>().ToPlainDisplay();
        default: return v.value<Factor>().ToPlainDisplay();
        }
    }
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QDate:
    case QMetaType::QDateTime: return DateText(v);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float: return Italian().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return QString();
    default: break;
    }
    if (IsNumber(v))
        return v.toString();
    return v.canConvert<QString>() ? v.toString() : QString();
}

double NullToDbl(const QVariant& v)
{
    if (!HasValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const auto d = ValueRules::TextToNumber(v.toString());
        return d ? *d : 0;
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = AsDateTime(v);
        return double(ZeroDate().date().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

long NullToLng(const QVariant& v)
{
    // A whole number as read, without its way through a double.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        const qlonglong n = v.toLongLong();
        return n > 9200000000000000000LL || n < -9200000000000000000LL ? 0 : long(n);
    }
    const double d = NullToDbl(v);
    if (std::fabs(d) > 9.2e18)
        return 0;
    if (FixedScale(v) > 0)
        return long(v.toLongLong());
    return long(std::llround(d));
}

bool NullToBool(const QVariant& v)
{
    if (!HasValue(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1StringView("vero"), Qt::CaseInsensitive) == 0)
            return true;
        const auto d = ValueRules::TextToNumber(t);
        return d && *d != 0;
    }
    return NullToDbl(v) != 0;
}

QDateTime ZeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QDateTime NullToDate(const QVariant& v)
{
    if (!HasValue(v))
        return ZeroDate();
    const QDateTime dt = AsDateTime(v);
    if (dt.isValid())
        return dt;
    if (IsNumber(v)) {
        const double days = v.toDouble();
        if (std::isfinite(days) && std::fabs(days) < 3e6)
            return ZeroDate().addMSecs(qint64(std::llround(days * 86400000.0)));
    }
    return ZeroDate();
}

QString NullToFmt(const QVariant& v, const QString& format)
{
    if (!HasValue(v))
        return QString();
    if (format.isEmpty())
        return NullToStr(v);
    return Format(v, format);
}

QString Format(const QVariant& v, const QString& format)
{
    if (!HasValue(v))
        return QString();
    const QString f = format.trimmed().toLower();
    const bool number = IsNumber(v) || (v.typeId() == QMetaType::QString && ValueRules::TextToNumber(v.toString()));
    QVariant n = v;
    if (v.typeId() == QMetaType::QString && number)
        n = *ValueRules::TextToNumber(v.toString());
    if (f == u"standard")
        return number ? NumberText(n, 2, 2, true) : NullToStr(v);
    if (f == u"fixed")
        return number ? NumberText(n, 2, 2, false) : NullToStr(v);
    if (f == u"currency")
        return number ? QStringLiteral("€ ") + NumberText(n, 2, 2, true) : NullToStr(v);
    if (f == u"percent")
        return number ? NumberText(n, 2, 2, false, 100) + u'%' : NullToStr(v);
    if (f == u"general number")
        return NullToStr(n);
    if (f == u"yes/no")
        return NullToBool(v) ? QStringLiteral("Sì") : QStringLiteral("No");
    if (f == u"true/false")
        return NullToBool(v) ? QStringLiteral("Vero") : QStringLiteral("Falso");
    if (f == u"on/off")
        return NullToBool(v) ? QStringLiteral("On") : QStringLiteral("Off");
    const QDateTime dt = AsDateTime(v);
    if (f == u"general date")
        return dt.isValid() ? DateText(v.typeId() == QMetaType::QString ? QVariant(dt) : v) : NullToStr(v);
    if (f == u"short date")
        return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : NullToStr(v);
    if (f == u"long date")
        return dt.isValid() ? QLocale(QLocale::Italian, QLocale::Italy).toString(dt.date(), QLocale::LongFormat)
                            : NullToStr(v);
    if (f == u"short time")
        return dt.isValid() ? dt.toString(QStringLiteral("hh:mm")) : NullToStr(v);
    if (f == u"long time")
        return dt.isValid() ? dt.toString(QStringLiteral("hh:mm:ss")) : NullToStr(v);
    if (number && format.contains(QRegularExpression(QStringLiteral("[0#]"))))
        return NumberPattern(n, format);
    if (dt.isValid() && format.contains(QRegularExpression(QStringLiteral("[dmyhnsDMYHNS]"))))
        return DatePattern(dt, format);
    return NullToStr(v);
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    return HasValue(a) == HasValue(b) && NullToStr(a) == NullToStr(b);
}

QString NullToStr(const Field& f)
{
    try {
        return NullToStr(f.Value());
    } catch (...) {
        return QString();
    }
}

double NullToDbl(const Field& f)
{
    try {
        return NullToDbl(f.Value());
    } catch (...) {
        return 0;
    }
}

long NullToLng(const Field& f)
{
    try {
        return NullToLng(f.Value());
    } catch (...) {
        return 0;
    }
}

bool NullToBool(const Field& f)
{
    try {
        return NullToBool(f.Value());
    } catch (...) {
        return false;
    }
}

QDateTime NullToDate(const Field& f)
{
    try {
        return NullToDate(f.Value());
    } catch (...) {
        return ZeroDate();
    }
}

QString NullToFmt(const Field& f, const QString& format)
{
    try {
        return NullToFmt(f.Value(), format);
    } catch (...) {
        return QString();
    }
}

QVariant TextPart(const Field& f)
{
    try {
        return f.Value();
    } catch (...) {
        return QVariant();
    }
}

QString AddText(const QVariantList& parts)
{
    QString out;
    for (const QVariant& p : parts)
        out += NullToStr(p);
    return out;
}

} // namespace modDBMain

/*
 * Turns a report value into the text printed for it. FormatValue settles Null first, then tries
 * the named formats in turn and leaves what remains to the mask formatter. The helpers classify
 * the value and bring it to fixed point or to a date. A value that does not fit its format falls
 * back to report::ValueText, so it still prints.
 */
#include "modReportFormat.h"

#include "Fixed.h"
#include "cReportExpr.h"
#include "controls/modFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace modReportFormat {

namespace {

// The value as a fixed-point number at money or quantity scale.
template <class F>
F AsFixed(const QVariant& v)
{
    if (FixedScale(v) >= 0)
        return v.value<F>();
    const auto type = v.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return F::FromDouble(v.toDouble());
    if (type == QMetaType::QString) {
        // The zero for unreadable text does not reach the page: FormatValue asks IsNumeric first,
        // and that uses the same trimmed Quantity parse.
        const auto p = F::Parse(v.toString().trimmed());
        return p ? *p : F();
    }
    return F::FromInt(v.toLongLong());
}

QDateTime AsDateTime(const QVariant& v)
{
    const auto type = v.metaType().id();
    if (type == QMetaType::QDateTime)
        return v.toDateTime();
    if (type == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // Reached by text in day/month/year order. The first ten characters are read, so a time after
    // the date is dropped and midnight stands in its place.
    if (!d.date().isValid())
        d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    return d;
}

bool IsNumeric(const QVariant& v)
{
    if (report::IsNumber(v))
        return true;
    if (v.metaType().id() == QMetaType::QString)
        return Quantity::Parse(v.toString().trimmed()).has_value();
    return false;
}

} // namespace

QString FormatValue(const QVariant& input, const QString& format, bool nullAsZero)
{
    QVariant value = input;
    if (value.isNull() || !value.isValid()) {
        if (!nullAsZero)
            return QString();
        // The zero goes on through the format below like a stored 0, so "standard" gives it two
        // decimals, while "date" cannot read it and prints it as a plain value.
        value = qlonglong(0);
    }
    if (format.isEmpty())
        return report::ValueText(value);
    // Money keeps its own scale, so the largest amounts print exactly.
    const bool money = FixedScale(value) == 4;
    if (format == QLatin1String("standard") && IsNumeric(value))
        return money ? value.value<Currency>().ToDisplay(2) : AsFixed<Quantity>(value).ToDisplay(2);
    if (format == QLatin1String("plain") && IsNumeric(value))
        return money ? value.value<Currency>().ToPlainDisplay() : AsFixed<Quantity>(value).ToPlainDisplay();
    // A numeric value has returned above, so this is text under a number format.
    if (format == QLatin1String("standard") || format == QLatin1String("plain"))
        return report::ValueText(value);
    if (format == QLatin1String("integer"))
        return IsNumeric(value) ? QString::number(AsFixed<Quantity>(value).ToInt()) : report::ValueText(value);
    if (format == QLatin1String("date") || format == QLatin1String("datetime")) {
        const QDateTime d = AsDateTime(value);
        if (!d.isValid())
            return report::ValueText(value);
        return d.toString(format == QLatin1String("date") ? QStringLiteral("dd/MM/yyyy")
                                                           : QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    if (!IsNumeric(value))
        return report::ValueText(value);
    return modFormat::FormatNumber(AsFixed<Quantity>(value).ToDouble(), format, QLocale(QLocale::Italian, QLocale::Italy));
}

} // namespace modReportFormat

#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include "Fixed.h"

// Numbers formatted with the masks the windows use, in the locale's notation.
namespace modFormat {

// Named formats ("General Number", "Fixed", "Standard", "Percent", any case)
// or a mask of up to three sections (positive; negative; zero) made of digit
// places "0" (digit or zero) and "#" (digit or nothing), the decimal point
// ".", the thousands separator "," (after the last place: divide by 1000),
// "%" (times 100), and literal text ("quoted", \x, or any other character).
QString FormatNumber(double value, const QString& mask, const QLocale& locale = QLocale());
// The same for a number given as its decimal text ("-1234.5678", any number
// of digits), rounded half away from zero with every digit kept: "1.005"
// in "standard" is "1,01", where its nearest double gives "1,00". A text
// that is no such number comes back as it is.
QString FormatDecimal(QStringView number, const QString& mask, const QLocale& locale = QLocale());

// The shortest text that reads back as the same number, without thousands
// separators; in exponent form only below 0.0001 and from 1E+15 on.
QString ShortestText(double value, const QLocale& locale = QLocale());

// The number at the start of a text, a full stop as decimal point and blanks
// ignored ("12abc" 12, " 1 2.5x" 12.5, "-3e2" -300); 0 when the text does not
// start with one.
double LeadingNumber(QStringView text);

// A fixed-point value in a mask of the form "#,##0.00#": grouped thousands,
// rounded half away from zero to maxDecimals, trailing zeros dropped down to
// minDecimals. No pass through double.
template <int S>
QString FormatFixed(Fixed<S> value, int minDecimals, int maxDecimals)
{
    QString text = value.Rounded(maxDecimals).ToDisplay(maxDecimals);
    for (int d = maxDecimals; d > minDecimals && text.endsWith(u'0'); --d)
        text.chop(1);
    if (text.endsWith(u','))
        text.chop(1);
    return text;
}
// "#,##0.00#" (position amounts and prices), "#,##0.00###" (quantities), "standard".
template <int S>
QString FormatAmount(Fixed<S> value) { return FormatFixed(value, 2, 3); }
template <int S>
QString FormatQuantity(Fixed<S> value) { return FormatFixed(value, 2, 5); }
template <int S>
QString FormatStandard(Fixed<S> value) { return FormatFixed(value, 2, 2); }

} // namespace modFormat

#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// Numbers formatted with the masks the windows use, in the locale's notation.
namespace modFormat {

// Named formats ("General Number", "Fixed", "Standard", "Percent", any case)
// or a mask of up to three sections (positive; negative; zero) made of digit
// places "0" (digit or zero) and "#" (digit or nothing), the decimal point
// ".", the thousands separator "," (after the last place: divide by 1000),
// "%" (times 100), and literal text ("quoted", \x, or any other character).
QString FormatNumber(double value, const QString& mask, const QLocale& locale = QLocale());

// The shortest text that reads back as the same number, without thousands
// separators; in exponent form only below 0.0001 and from 1E+15 on.
QString ShortestText(double value, const QLocale& locale = QLocale());

// The number at the start of a text, a full stop as decimal point and blanks
// ignored ("12abc" 12, " 1 2.5x" 12.5, "-3e2" -300); 0 when the text does not
// start with one.
double LeadingNumber(QStringView text);

} // namespace modFormat

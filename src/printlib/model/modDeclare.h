#pragma once

#include "PagolyExport.h"
#include "model/zEnums.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Library-wide layout values, unit conversions and the small value functions
// shared by the markup, the items and the exports.
namespace modDeclare {

// One set of layout values for the whole process, shared by every document
// and job: one document is laid out or drawn at a time.
struct zLayoutValues {
    qint32 ScaleMode = eTwip;
    float PageWidth = 0;  // W: the printer's scale width, twips
    float PageHeight = 0; // H
    float MarginLeft = 567;
    float MarginRight = 567;
    float MarginTop = 567;
    float MarginBottom = 567;
    float PrintableWidth = 0;  // P = W - left - right
    float PrintableHeight = 0; // H - top - bottom
    float HeaderHeight = 0;
    float FooterHeight = 0;
    float BodyHeight = 0;
    bool Repaginate = false;
    bool PageSizeChanged = false;
    QString TempPath;
};

PAGOLY_EXPORT zLayoutValues& Layout();

// Marks the layout out of date.
inline void SetRepaginate() { Layout().Repaginate = true; }

PAGOLY_EXPORT float UnitToTwips(qint32 scale, float value);
PAGOLY_EXPORT float TwipsToUnit(qint32 scale, float value);
// The same in the library's current scale unit.
inline float ToTwips(float value) { return UnitToTwips(Layout().ScaleMode, value); }
inline float FromTwips(float value) { return TwipsToUnit(Layout().ScaleMode, value); }

// Nearest whole number, halves to the even one.
PAGOLY_EXPORT double RoundHalfEven(double value);
PAGOLY_EXPORT qint32 RoundToLong(double value);

// The leading number of a text (0 when it has none): blanks skipped, an
// optional sign, digits with a period as decimal separator, an exponent, or
// "&H" followed by hexadecimal digits.
PAGOLY_EXPORT double Val(const QString& text);
// Whether a value reads as a number as a whole (numbers, numeric texts).
PAGOLY_EXPORT bool IsNumeric(const QVariant& value);
PAGOLY_EXPORT double ToNumber(const QVariant& value);

// "#RRGGBB" to a colour with red in the low byte; any other text gives 0.
PAGOLY_EXPORT qint32 HtmlToColor(const QString& text);
// "#" and red, green, blue as two upper-case hexadecimal digits each.
PAGOLY_EXPORT QString ColorToHtml(qint32 color);
// A colour written as a decimal number, "&H" hexadecimal or (already
// converted) "#" colour; a value that reads as none of them gives 0.
PAGOLY_EXPORT qint32 ColorValue(const QString& text);

// The text after the first "=", "#" colours replaced by their decimal text;
// an invalid variant when there is no "=".
PAGOLY_EXPORT QVariant ParseAttributeValue(const QString& text);
// One attribute of a tag's content: ALIGN gives 0, 1 or 2; any other name a
// number when the value reads as one (0 when missing), else the text.
PAGOLY_EXPORT QVariant ParseTagAttribute(const QString& tagText, const QString& name);

PAGOLY_EXPORT QByteArray LongToBytes(qint32 value);
PAGOLY_EXPORT qint32 BytesToLong(const QByteArray& bytes, int offset = 0);

} // namespace modDeclare

#pragma once

#include <QString>
#include <QVariant>

// The value conversions of the controls' properties: numbers round halves to
// even, a value too large for its width is an overflow, a value of the wrong
// kind a type mismatch, each raised as a TorvikError.
namespace modConvert {

inline constexpr long ErrOverflow = 6;
inline constexpr long ErrTypeMismatch = 13;
inline constexpr long ErrInvalidProperty = 380;

[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseTypeMismatch();
[[noreturn]] void RaiseInvalidProperty();

// Nearest whole number, halves to even; outside 32 bits (or not a number) an overflow.
qint32 ToInt32(double value);
// Outside -32768 to 32767 an overflow.
qint16 ToInt16(qint64 value);
// Checked 32-bit arithmetic.
qint32 AddInt32(qint32 a, qint32 b);
qint32 MulInt32(qint32 a, qint32 b);

// Stored values. An empty variant reads as 0, false or the empty text; an
// unsigned 32-bit value keeps its bits (colours with the system bit set).
// A number of any kind (the fixed-point decimals too), text included;
// anything else is a type mismatch.
double ToDouble(const QVariant& value);
qint32 ToInt32(const QVariant& value);
qint16 ToInt16(const QVariant& value);
bool ToBool(const QVariant& value);
float ToFloat(const QVariant& value);
QString ToText(const QVariant& value);

} // namespace modConvert

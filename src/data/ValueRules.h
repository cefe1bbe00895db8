#pragma once

#include "TableInfo.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// The rules values follow inside the layer: how two values compare (sort,
// filter, find), how a value assigned to a field becomes the field's type, and
// how a value read from a driver becomes the column's canonical type.
namespace ValueRules {

// Null and Empty first; numbers by value (fixed-point exactly), dates by time,
// texts case-insensitively without trailing blanks; a text against a number
// or a date compares by the text's value when it has one.
int Compare(const QVariant& a, const QVariant& b);

// A numeric variant (integers, floating point, fixed-point; not a Boolean).
bool IsNumber(const QVariant& v);

// A number in a text: locale-independent ("1234.5"), or Italian ("1.234,5").
std::optional<double> TextToNumber(QStringView text);

// The value a field of the kind takes from v: Empty and Null stay; an empty
// text becomes Null for numbers and dates; a numeric text becomes a number;
// a "dd/mm/yyyy" text a date; trailing blanks go when trimText; a text longer
// than size (when size > 0) is refused. Throws TypeMismatch or ValueTooLong.
QVariant Coerce(const QVariant& v, ColumnKind kind, int size, bool trimText, const QString& fieldName);

// A value as read from a driver, turned in place into the column's canonical
// type (DECIMAL into the fixed-point type of its scale, SQLite's ISO date text
// into QDate/QDateTime, integers into int). Never throws: an unreadable value
// is left as it came.
void NormalizeLoaded(QVariant& v, ColumnKind kind);

// The ISO text of SQLite's date columns; nullopt when the text is not one.
std::optional<QDate> IsoDate(QStringView s);
std::optional<QDateTime> IsoDateTime(QStringView s);

} // namespace ValueRules

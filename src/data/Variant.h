#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// Values are QVariant, as the design's Variant:
//  - Empty: an invalid QVariant() — "no value", what a missing argument or a
//    lookup without a row gives.
//  - Null: a valid but null QVariant — a database NULL. The drivers give a null
//    of the column's type; Null() gives the dedicated one. Note that in Qt 6
//    QVariant(QString()) is an (empty) text, not a Null.
//  - anything else is a value: QString, int/qlonglong, double, bool, QDate,
//    QDateTime, QByteArray, the fixed-point types of Fixed.h.

inline bool IsEmpty(const QVariant& v) { return !v.isValid(); }
inline bool IsNull(const QVariant& v) { return v.isValid() && v.isNull(); }
// Neither Empty nor Null.
inline bool HasValue(const QVariant& v) { return v.isValid() && !v.isNull(); }

inline QVariant Empty() { return QVariant(); }
inline QVariant Null() { return QVariant::fromValue(nullptr); }

// The one converter of date texts for the data layer: "dd/mm/yyyy" with an
// optional " hh:mm" or " hh:mm:ss" (day and month may have one digit), and the
// ISO forms "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss" (also with "T" and
// milliseconds, as Qt writes them). Nothing else is a date text.
struct DateText
{
    QDate date;
    QTime time; // 00:00 without one
    bool hasTime = false;
    // As a local date-time (costly: made only where one is kept).
    QDateTime Value() const { return QDateTime(date, time); }
    // A QDateTime when the text carried a time, else a QDate.
    QVariant AsVariant() const { return hasTime ? QVariant(Value()) : QVariant(date); }
};
std::optional<DateText> ParseDateText(QStringView text);

// A date value for a date column: QDate/QDateTime stay, a date text becomes a
// QDate (or a QDateTime when it carries a time); anything else comes back as is.
QVariant ToDateValue(const QVariant& v);

// The workstation's local time of a date-time with the milliseconds dropped, as
// the database columns hold it.
QDateTime DbDateTime(const QDateTime& dt);

// Text comparison of codes and names as the databases do it: case-insensitive
// (Unicode case folding) and blind to trailing blanks. <0, 0, >0.
int CompareText(QStringView a, QStringView b);
inline bool SameText(QStringView a, QStringView b) { return CompareText(a, b) == 0; }

#pragma once

#include "Field.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The null-safe converters every area uses on database values. None of them
// fails: a value that is Null, Empty, unreadable (a field past the last row) or
// not convertible gives the neutral result. Texts follow the program's Italian
// settings ("1234,5", "31/01/2024").
namespace modDBMain {

// Empty for Null or a missing value; dates as "dd/mm/yyyy" (with
// " hh:mm:ss" when they carry a time), numbers in the Italian form without
// group separators, Booleans "Vero"/"Falso".
QString NullToStr(const QVariant& v);
QString NullToStr(const Field& f);
// 0 for Null, "" or a text that is not a number.
double NullToDbl(const QVariant& v);
double NullToDbl(const Field& f);
// As NullToDbl, rounded half away from zero.
long NullToLng(const QVariant& v);
long NullToLng(const Field& f);
// False for Null or ""; any non-zero number is true, as are "True"/"Vero".
bool NullToBool(const QVariant& v);
bool NullToBool(const Field& f);
// The zero date (30/12/1899) for Null or "".
QDateTime NullToDate(const QVariant& v);
QDateTime NullToDate(const Field& f);
QDateTime ZeroDate();
// Empty for Null; the plain text for an empty format; otherwise Format.
QString NullToFmt(const QVariant& v, const QString& format);
QString NullToFmt(const Field& f, const QString& format);

// The one comparison of a value as a card loaded it with the value as stored
// now (or as the user left it): the same text by NullToStr, case and blanks
// counting, and both with a value or both without. Never the database's own
// comparison, which ignores case.
bool SameValue(const QVariant& a, const QVariant& b);

// A value in a named format ("Standard": groups and two decimals, "Fixed",
// "Currency", "Percent", "General Number", "Short Date", "Long Date", "Short
// Time", "Long Time", "General Date", "Yes/No", "True/False") or a pattern of
// number placeholders ("#,##0.00", "0.000", "0%") or date parts ("dd/mm/yyyy",
// "dd/mm/yyyy hh:nn", "hh:mm"), in the Italian form.
QString Format(const QVariant& v, const QString& format);

// The parts joined without separator; a Null part adds nothing.
QString AddText(const QVariantList& parts);

inline QVariant TextPart(const QVariant& v) { return v; }
inline QVariant TextPart(const QString& s) { return s; }
inline QVariant TextPart(const char* s) { return QString::fromUtf8(s); }
QVariant TextPart(const Field& f);
template <typename T>
QVariant TextPart(const T& v)
{
    return QVariant::fromValue(v);
}
template <typename... T>
QString AddText(const T&... parts)
{
    return AddText(QVariantList{TextPart(parts)...});
}

// The ODBC browse of the SQL Server kind (the connection dialog's lists),
// through the driver named by clsDB::OdbcDriver. The servers the driver
// sees; an empty list when the browse is refused; any other failure is raised
// with the source "ODBC".
QStringList OdbcBrowseServers();
// The databases of a server; an empty user means integrated authentication.
QStringList OdbcBrowseDatabases(const QString& server, const QString& user, const QString& pwd);
// The entries between "key={" and the next "}" of a browse answer, split at ","
// ("SERVER:Server={a,b};UID:Login ID=?" with "Server" gives a and b).
QStringList ParseBrowseList(const QString& answer, const QString& key);

} // namespace modDBMain

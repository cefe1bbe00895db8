#pragma once

#include <QString>
#include <QVariant>

// The formats of a template's items, Italian style: "standard" (1.234,56),
// "plain" (20, 2,5), "integer", "date" (dd/mm/yyyy), "datetime", or a mask of
// modFormat::FormatNumber for values that are not money. Fixed-point values
// are formatted from their own digits, never through a binary float.
namespace modReportFormat {

// A Null gives the empty text, or the format's zero when nullAsZero is set.
QString FormatValue(const QVariant& value, const QString& format, bool nullAsZero = false);

} // namespace modReportFormat

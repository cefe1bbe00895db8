#pragma once

#include "WorkbookReader.h"

#include <QString>

// The first worksheet of a workbook file, whatever its kind: the content
// decides, not the extension. A zip archive is read as .xlsx/.xlsm, an OLE
// compound file as .xls; an .xlsb, an encrypted workbook of either kind and
// anything else are refused with a WorkbookRefusal that names the reason.
// Cells come typed: a QString, a double, a bool or a QDate/QDateTime.
namespace WorkbookFile {

WorkbookSheet ReadFirstSheet(const QString& path, const WorkbookLimits& limits = {});

} // namespace WorkbookFile

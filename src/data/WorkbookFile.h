#pragma once

#include "WorkbookReader.h"

#include <QString>

// The first worksheet of a workbook file, whatever its kind: the content
// decides, not the extension. A zip archive is read as .xlsx/.xlsm, an OLE
// compound file as .xls; an .xlsb, an encrypted workbook of either kind and
// anything else are refused with a WorkbookRefusal that names the reason.
// Cells come typed: a QString, a double, a bool or a QDate/QDateTime.
//
// An .xls file is read by the program TorvikXlsReader, beside this one, in a
// process of its own under a time and a memory limit: the library it uses is
// not safe on damaged files. A reader that crashes, overruns its limits or
// hands back anything malformed refuses the file as unreadable.
namespace WorkbookFile {

WorkbookSheet ReadFirstSheet(const QString& path, const WorkbookLimits& limits = {});

inline const QString UnreadableReason = QStringLiteral("non è un foglio di lavoro leggibile");

struct XlsReaderSetup
{
    QString program;              // empty: TorvikXlsReader beside the program
    int timeoutMs = 30000;
    qint64 memoryBytes = 1LL << 30; // address space of the reader
};

// Tests point the .xls reading at another program or other limits; returns the previous setup.
XlsReaderSetup SetXlsReader(const XlsReaderSetup& setup);

} // namespace WorkbookFile

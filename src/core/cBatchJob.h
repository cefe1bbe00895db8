#pragma once

#include <QString>

class cApplication;

// The unattended jobs of the command line: no window, no message box. Each
// appends dated lines to its log in the program folder; the exit status is
// 0 only when the job succeeded.
class cBatchJob
{
public:
    enum class Kind { StockSnapshot, Mrp };

    enum ExitCode { Success = 0, Failed = 1, LogUnwritable = 3 };

    static QString LogFileName(Kind kind);
    // "dd/mm/yyyy hh:mm:ss text"
    static QString LogLine(const QString& text);

    static int Run(cApplication& app, Kind kind, const QString& commandLineDB = {});
};

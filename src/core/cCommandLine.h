#pragma once

#include <QString>
#include <QStringList>

// The program's command line: "/D:name" overrides the company database,
// "/S" runs the stock-snapshot job, "/M" the MRP job. The switches are found
// anywhere and in any case, "/D:" first, then "/S", then "/M"; anything left
// over makes the line invalid.
struct cCommandLine
{
    enum class Mode { Interactive, StockJob, MrpJob, Invalid };

    Mode mode = Mode::Interactive;
    QString dbName;      // empty unless "/D:" was given
    QString invalidText; // what was not understood

    static cCommandLine Parse(const QString& text);
    static cCommandLine Parse(const QStringList& arguments); // without the program name

    // "parametro: " & text & " non valido."
    QString InvalidMessage() const;
};

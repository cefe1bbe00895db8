#pragma once

#include <QString>

class frmStat;

// The statistics service: opens statistics windows. The saved analyses
// (pGetStatMap, SaveDbMapAS, DelDb) come with the statistics themselves;
// until then they say the function is not available and return 0.
class cStat
{
public:
    // A new, empty statistics window without a connection: a saved cube or
    // map can be loaded into it. Returns the window (shown, owned by nobody).
    frmStat* Stat();

    long pGetStatMap(frmStat& window);
    long SaveDbMapAS(frmStat& window, long MAPID);
    void DelDb(frmStat& window);

    // The function codes of the statistics, exactly and case-sensitively.
    static bool HasCode(const QString& code);
    // Runs a code; false for a code that is not one of them.
    bool Run(const QString& code);
};

class cApplication;
namespace modStatistics {
// Creates the service and gives the core its dispatcher.
void Attach(cApplication& app);
} // namespace modStatistics

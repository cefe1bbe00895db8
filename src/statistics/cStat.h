#pragma once

#include <QString>

class frmStat;
namespace statdefs {
struct Statistic;
}

// The statistics service: opens the statistics windows and keeps their saved
// analyses (MSTAT). It holds nothing between calls.
class cStat
{
public:
    // A new, empty statistics window without a connection: a saved cube or
    // map can be loaded into it. Returns the window (shown, owned by nobody).
    frmStat* Stat();

    // The ten statistics: each call a new window over the statistic's view,
    // shown modeless and owned by nobody; null when the opening failed (the
    // box is shown and no window stays).
    frmStat* Stat1();
    frmStat* Stat2();
    frmStat* Stat3();
    frmStat* Stat4();
    frmStat* Stat5();
    frmStat* Stat6();
    frmStat* Stat7();
    frmStat* Stat8();
    frmStat* Stat9();
    frmStat* Stat10();

    // Offers the analyses saved under the window's StatID and lays the picked
    // one over its cube: its MAPID when it loaded, 0 otherwise (none saved,
    // cancelled, or a load that failed and was reported).
    long pGetStatMap(frmStat& window);
    // Loads a saved analysis into the window. MapId, Title and the caption
    // change only after the map has loaded; false after a reported failure.
    bool loadDbMap(frmStat& window, long MAPID);
    // Saves the window's map: with MAPID 0 as a new analysis (its title asked),
    // otherwise over that analysis. The analysis's id; 0 when cancelled or failed.
    long SaveDbMapAS(frmStat& window, long MAPID);
    // Deletes the window's analysis after a question and offers the pick again.
    void DelDb(frmStat& window);

    // The function codes of the statistics, exactly and case-sensitively.
    static bool HasCode(const QString& code);
    // Runs a code; false for a code that is not one of them.
    bool Run(const QString& code);

private:
    frmStat* Open(const statdefs::Statistic& def);
};

class cApplication;
namespace modStatistics {
// Creates the service and gives the core its dispatcher.
void Attach(cApplication& app);
} // namespace modStatistics

#pragma once

#include <QString>

#include <vector>

// The ten statistics as data: what each opener gives the pivot control, in
// the order it gives it. Nothing of them is read from the database or a file.
namespace statdefs {

struct Dimension
{
    const char* column;
    const char* alias;
    bool enabled;          // Enabled set to True; false leaves the control's own
    int toolBar;           // dtbDim, dtbCol, dtbRow
    bool noForecast = false; // ForecastingEnabled = False
    bool wrapMonth = false;  // WrapTo = wtMonth
    const char* nullName = nullptr;
};

struct Measure
{
    const char* column;
    const char* alias;
    int calcType;              // ctSumma, ctAverage, ctWAverage
    const char* format = nullptr; // none: FormatString left as the control has it
};

// How the cube is made after the definition: activated, built instead of
// activated (supplier rating), or activated and then built (production).
enum class Build { Activate, BuildOnly, ActivateThenBuild };

struct Statistic
{
    const char* method;  // the function code: "Stat1" ... "Stat10"
    const char* statId;  // "STAT1" ... : the window's StatID, the key of its analyses
    const char* title;   // the window's caption and its Stat
    const char* caption; // the pivot control's caption
    int factType;        // fttTable or fttSQL
    const char* fact;    // a view, or a statement
    std::vector<Dimension> dimensions;
    std::vector<Measure> measures;
    Build build = Build::Activate;
    bool offerPick = true; // the saved-analysis pick when the window opens
    // The method's name as the failure box writes it ("STAT10" for Stat10).
    const char* place = nullptr;
};

// In the order of the menu codes Stat1 ... Stat10.
const std::vector<Statistic>& All();
// The statistic of a function code; null for any other text.
const Statistic* ByMethod(const QString& method);

} // namespace statdefs

#pragma once

#include "PingbellExport.h"

#include <QtGlobal>

// The library's timers normally run on Qt's clock. In manual mode they run on
// a clock of their own that only moves when Advance is called, so a test can
// step a popup's whole course without waiting for it.
namespace modTickClock {

// Applies to timers started from now on.
PINGBELL_EXPORT void SetManual(bool manual);
PINGBELL_EXPORT bool IsManual();

// Moves the manual clock on by ms, firing every tick that falls due on the way
// in time order (a timer that ticks twice in that span fires twice), with the
// posted events handled after each tick as the event loop would.
PINGBELL_EXPORT void Advance(int ms);

// Milliseconds on the manual clock since the program started.
PINGBELL_EXPORT qint64 Now();

// Manual timers now running.
PINGBELL_EXPORT int RunningTimers();

} // namespace modTickClock

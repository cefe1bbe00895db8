#pragma once

class cApplication;

// What the data layer's windows give the application core.
namespace modDataWindows {

// Fills the core's hooks the data layer serves: the connection dialog, opened
// at start-up without a configured connection and by "DbSetting".
void Attach(cApplication& app);

// Shows the connection dialog over the application's settings; true when the
// user confirmed (the settings are saved and the application's database name
// follows them).
bool ShowConnectionDialog(cApplication& app);

} // namespace modDataWindows

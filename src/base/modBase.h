#pragma once

class cApplication;

// The base-data area in the program: the one cBase, the menu files' names read
// from the company parameters and the parameter writes after each login.
namespace modBase {

void Attach(cApplication& app);

} // namespace modBase

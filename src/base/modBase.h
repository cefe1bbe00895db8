#pragma once

class cApplication;
class cBase;

// The base-data area in the program: the one cBase, the menu files' names read
// from the company parameters and the parameter writes after each login.
namespace modBase {

void Attach(cApplication& app);
// The function codes of the company configuration and the bank register.
void AttachBanks(cApplication& app, cBase& base);

} // namespace modBase

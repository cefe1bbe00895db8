#pragma once

class cApplication;

// The item master in the program: the one item manager and its function codes.
namespace modItems {

void Attach(cApplication& app);

} // namespace modItems

#pragma once

class cApplication;

// The accounting area in the program. Its services and function codes are
// attached here as their windows are built.
namespace modAccounting {

void Attach(cApplication& app);

} // namespace modAccounting

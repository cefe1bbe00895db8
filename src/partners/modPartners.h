#pragma once

class cApplication;

// The business partners in the program: the one partner manager, and the
// partner calls of the areas below it.
namespace modPartners {

void Attach(cApplication& app);

} // namespace modPartners

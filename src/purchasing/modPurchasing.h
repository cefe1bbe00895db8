#pragma once

class cApplication;

// The purchasing area in the program: the one purchasing service.
namespace modPurchasing {

void Attach(cApplication& app);

} // namespace modPurchasing

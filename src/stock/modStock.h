#pragma once

class cApplication;

// The stock area in the program: the stock posting service, and the stock
// side of the item manager.
namespace modStock {

void Attach(cApplication& app);

} // namespace modStock

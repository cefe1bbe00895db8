#pragma once

class cApplication;

// The sales side in the program: the one sales document service, the sales
// function codes and the openers of the sales document classes.
namespace modSales {

void Attach(cApplication& app);

} // namespace modSales

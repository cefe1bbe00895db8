#pragma once

class cApplication;
class cBillService;

// The production area in the program: the bill-of-materials service, and the
// bill-of-materials calls of the areas below it.
namespace modProduction {

void Attach(cApplication& app);
// The service Attach made; null before.
cBillService* BillService(const cApplication& app);

} // namespace modProduction

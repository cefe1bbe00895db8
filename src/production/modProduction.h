#pragma once

class cApplication;
class cBillService;
class cProdStock;
class clsDB;
class QString;

// The production area in the program: the bill-of-materials service, and the
// bill-of-materials calls of the areas below it.
namespace modProduction {

void Attach(cApplication& app);
// The service Attach made; null before.
cBillService* BillService(const cApplication& app);
// The explosions' availability: the stock service's set reads (the general
// availability, and the customer material held in house for "CL" components),
// read on the connection on when given, else on the stock service's.
void WireAvailability(cBillService& bills, cProdStock& stock, clsDB* on = nullptr);
// The planning run on the application's connection; throws its failure.
void RunMrp(cApplication& app, const QString& material);
// The stock service's planning hooks and the "/M" job (part of Attach).
void AttachPlanning(cApplication& app);
// The standard-cost window "CCST": one window kept by the area (part of Attach).
void AttachStandardCost(cApplication& app);
// The orders with phases: their window, and the "with phases" branch of the
// stock service's new-order and open-order hooks.
void AttachPhasedOrders(cApplication& app);
// Their execution (part of AttachPhasedOrders): the sales side's FabbToOdp
// hook, the function codes "ConvOdp" and "ErrOdp".
void AttachPhasedExecution(cApplication& app);
// The bill data files ("impDisba") and the production simulation ("PSimu") (part of Attach).
void AttachBillFiles(cApplication& app);

// The bill list window behind the item manager's bill-list hook ("DBasAdm",
// "DBasCL", "exDisba"; part of Attach).
void AttachBillList(cApplication& app);

} // namespace modProduction

#pragma once

class cApplication;

// The menu functions of production orders and of the contract-work check.
namespace modProdOrders {

void Attach(cApplication& app);

} // namespace modProdOrders

#include "modPurchasing.h"

#include "cApplication.h"
#include "cPurchase.h"

namespace modPurchasing {

void Attach(cApplication& app) { app.SetPurch(app.Own(new cPurchase(app))); }

} // namespace modPurchasing

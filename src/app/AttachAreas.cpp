/*
 * Runs the start-up attach calls of the program's areas in one fixed order, handing each the same
 * application object. The notifier goes in before the first area attaches. The last two calls take
 * no application object.
 */
#include "AttachAreas.h"

#include "cApplication.h"
#include "cNotify.h"
#include "cStat.h"
#include "modBase.h"
#include "modDBAdmin.h"
#include "modDocs.h"
#include "modMessages.h"
#include "modItems.h"
#include "modPartners.h"
#include "modPurchasing.h"
#include "modStock.h"
#include "modSales.h"
#include "modProduction.h"
#include "modAccounting.h"
#include "modUsers.h"
#include "services/modServices.h"
#include "windows/modDataWindows.h"

// One attach call per line: each area adds its own.
void AttachAreas(cApplication& app)
{
    // Own receives the new object, and what it returns goes to SetNotify; placed first so that app
    // already has its notifier during the Attach calls.
    app.SetNotify(app.Own(new cNotify));
    modUsers::Attach(app);
    modMessages::Attach(app);
    modBase::Attach(app);
    modDocs::Attach(app);
    modItems::Attach(app);
    modPartners::Attach(app);
    modStock::Attach(app);
    modSales::Attach(app);
    modProduction::Attach(app);
    modAccounting::Attach(app);
    modStatistics::Attach(app);
    modDBAdmin::Attach(app);
    modPurchasing::Attach(app);
    modDataWindows::Attach(app);
    modServices::AttachPrintLibrary();
    modServices::AttachWindowPlacement();
}

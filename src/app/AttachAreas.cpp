#include "AttachAreas.h"

#include "cApplication.h"
#include "cNotify.h"
#include "modBase.h"
#include "modDBAdmin.h"
#include "modDocs.h"
#include "modUsers.h"
#include "services/modServices.h"
#include "windows/modDataWindows.h"

// One attach call per line: each area adds its own.
void AttachAreas(cApplication& app)
{
    app.SetNotify(app.Own(new cNotify));
    modUsers::Attach(app);
    modBase::Attach(app);
    modDocs::Attach(app);
    modDBAdmin::Attach(app);
    modDataWindows::Attach(app);
    modServices::AttachPrintLibrary();
}

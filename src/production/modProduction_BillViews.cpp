// The bill list window behind the item manager's bill-list hook.
#include "modProduction.h"

#include "cApplication.h"
#include "cBillService.h"
#include "cMaterials.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmDBasList.h"

namespace modProduction {

void AttachBillList(cApplication& app)
{
    cMaterials* mat = app.MatMan();
    if (!mat)
        return;
    // A new window at each opening, modeless and without owner, deleted on close.
    mat->hooks().BillList = [&app](const QString& type, qint32 mode, const QString& caption) {
        auto* w = new frmDBasList(app);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Mode = mode;
        w->DBasType = type;
        // The window's own captions, set by its loads, take the place of this one.
        if (!caption.isEmpty())
            w->setWindowTitle(caption);
        // Its export command writes the ticked bills to a data file.
        w->ExportBills = [&app](frmDBasList& list, const QString& billType) {
            if (cBillService* bills = BillService(app))
                bills->ExportDisBas(billType, list.CheckedItems());
            else
                cApplication::ShowNotAvailable();
        };
        w->InitForm();
        modServices::ShowForm(*w);
    };
}

} // namespace modProduction

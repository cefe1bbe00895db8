#include "modPartners.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cDocs.h"
#include "cConditions.h"
#include "cMaterials.h"

namespace modPartners {

void Attach(cApplication& app)
{
    cBPartner* bp = app.Own(new cBPartner(app));
    app.SetBPartner(bp);

    // The partner calls of the areas below this one.
    if (cDocs* docs = app.Docs())
        docs->SetPartnerText([bp](qint32 bpsid) { return bp->GetBPDescription(bpsid); });
    if (cMaterials* mat = app.MatMan()) {
        // The pick lists take the caller's conditions as a copy of their own.
        auto picker = [bp](bool (cBPartner::*find)(MatchDef&, QWidget*, cConditions*)) {
            return [bp, find](MatchDef& def, QWidget* target, const cConditions* cond) {
                cConditions own = cond ? *cond : cConditions();
                return (bp->*find)(def, target, &own);
            };
        };
        mat->hooks().FindSupplier = picker(&cBPartner::FindSupplier);
        mat->hooks().FindCustomer = picker(&cBPartner::FindCustomer);
        mat->hooks().PartnerName = [bp](qint32 bpsid) { return bp->GetBPDescription(bpsid); };
    }

    // The partner lists by kind.
    const struct
    {
        const char* code;
        qint32 kind;
    } lists[] = {{"CustAdm", cBPartner::lkCustomers},
                 {"SuppAdm", cBPartner::lkSuppliers},
                 {"ValFor", cBPartner::lkRatedSuppliers},
                 {"AgeAdm", cBPartner::lkAgents}};
    for (const auto& l : lists)
        app.RegisterFCode(QLatin1String(l.code), [bp, kind = l.kind] { bp->ShowBPManage(kind); });
}

} // namespace modPartners

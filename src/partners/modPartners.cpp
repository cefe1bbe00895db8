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
        mat->hooks().FindSupplier = [bp](MatchDef& def, QWidget* target, const cConditions* cond) {
            cConditions own = cond ? *cond : cConditions();
            return bp->FindSupplier(def, target, &own);
        };
        mat->hooks().PartnerName = [bp](qint32 bpsid) { return bp->GetBPDescription(bpsid); };
    }
}

} // namespace modPartners

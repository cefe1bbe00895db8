#include "modAccounting.h"

#include "cApplication.h"
#include "cFinancial.h"

namespace modAccounting {

void Attach(cApplication& app)
{
    cFinancial* fi = app.Own(new cFinancial(app));
    app.SetFI(fi);
    app.RegisterFCode(QStringLiteral("dfFITyp"), [fi] { fi->DefineFIDocType(true); });
    app.RegisterFCode(QStringLiteral("dfCoGe"), [fi] { fi->DefineCoGe(true); });
    app.RegisterFCode(QStringLiteral("dfSca"), [fi] { fi->DefinePayRate(true); });
    app.RegisterFCode(QStringLiteral("dfMPag"), [fi] { fi->DefineMPay(true); });
}

} // namespace modAccounting

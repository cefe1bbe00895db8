/*
 * Registers the codes for the company configuration and for the import and export of the bank and
 * branch tables; the lambdas hold cBase by reference, so it must outlive them.
 */
#include "modBase.h"

#include "cApplication.h"
#include "cBase.h"

namespace modBase {

void AttachBanks(cApplication& app, cBase& base)
{
    app.RegisterFCode(QStringLiteral("Sets"), [&base] { base.ConfigDB(); });
    app.RegisterFCode(QStringLiteral("impABI"), [&base] { base.ImportABI(); });
    app.RegisterFCode(QStringLiteral("impCAB"), [&base] { base.ImportCAB(); });
    app.RegisterFCode(QStringLiteral("exABI"), [&base] { base.ExportABI(); });
    app.RegisterFCode(QStringLiteral("exCAB"), [&base] { base.ExportCAB(); });
}

} // namespace modBase

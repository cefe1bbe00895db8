/*
 * Connects one cBase to the application: function codes that open its tables or run its script
 * import, and two hooks through which the application asks it for parameters. Attach runs first
 * and passes the same cBase to AttachBanks for the bank codes. Nothing opens here; the work
 * happens later, when a code or hook is called.
 */
#include "modBase.h"

#include "cApplication.h"
#include "cBase.h"
#include "clsDB.h"

#include <utility>

namespace modBase {

namespace {

bool IsDatabase(const cApplication& app, const char* name)
{
    return app.DBName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

void Attach(cApplication& app)
{
    // The lambdas below keep this raw pointer, so the object must live as long as the codes and
    // hooks registered with it.
    cBase* base = app.Own(new cBase(app));
    app.SetBase(base);
    AttachBanks(app, *base);
    app.RegisterFCode(QStringLiteral("impScp"), [base] { base->ImportDataScript(); });

    // The code tables of the menus, opened for editing.
    const std::pair<const char*, void (cBase::*)(bool)> tables[] = {
        {"dfCATG", &cBase::DefineMatCategory}, {"dfSTOR", &cBase::DefineStoreWH},
        {"dfMPRP", &cBase::DefineMatProperty}, {"dfMOPR", &cBase::DefineMatJob},
        {"dfCIVA", &cBase::DefineGrpIVA},      {"dfTPAY", &cBase::DefinePayment},
        {"customizing", &cBase::DefineCustomize}, {"dfTRSN", &cBase::DefineTRReason},
        {"dfTRTP", &cBase::DefineTRType},      {"dfPACK", &cBase::DefinePack},
        {"dfUDM1", &cBase::DefineUnit},        {"dfTMOV", &cBase::DefineMovMat},
    };
    // The init-capture copies the member pointer into each lambda, which is needed because the
    // table is local and gone when a menu calls the code.
    for (const auto& [code, member] : tables)
        app.RegisterFCode(QLatin1String(code), [base, member = member] { (base->*member)(true); });

    cApplication::Hooks& h = app.hooks();
    // The menus are built before any login too: without a connection the
    // names are the defaults, with no box.
    h.GetParamString = [&app, base](const QString& param, const QString& def) {
        // Asked at each call and not once here, so the same hook turns to the stored parameters as
        // soon as a connection exists.
        const clsDB* db = app.DB();
        if (!db || !db->IsConnected())
            return def;
        return base->GetParamString(param, def);
    };
    h.ApplyCompanyParams = [&app, base] {
        if (IsDatabase(app, "Ostrel")) {
            base->SetParamFlag(QStringLiteral("ODV_DISC_MAT"), true);
            base->SetParamString(QStringLiteral("ODV_IMPVL_FIELD"), QStringLiteral("TOTVL"));
        } else if (IsDatabase(app, "Brantel")) {
            base->SetParamString(QStringLiteral("OFF_LP"), QStringLiteral("offdoc_S1.rep"));
        }
    };
}

} // namespace modBase

// The item manager's frame and its entry points into the windows of the
// goods movements, bills of materials, work cycles and price-list headers.
#include "cMaterials.h"

#include "ItemsShared.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "cUserManage.h"
#include "controls/modConvert.h"
#include "modMessage.h"
#include "services/modServices.h"

namespace {

// Passed as the second argument of each error raised by the three service accessors below.
const QString Manager = QStringLiteral("cMaterials");

using items_detail::Handled;

// Calls a hook of a higher area, or says the function is missing.
template <class Fn, class... A>
auto CallHook(const Fn& hook, A&&... args) -> decltype(hook(std::forward<A>(args)...))
{
    // An empty std::function would throw when called, so it is tested first. The fallback
    // value-initialises whatever the hook returns: an empty QString for NewBill and NewCycle,
    // nothing for the void hooks, so one template serves both.
    if (!hook) {
        cApplication::ShowNotAvailable();
        return decltype(hook(std::forward<A>(args)...))();
    }
    return hook(std::forward<A>(args)...);
}

} // namespace

cMaterials::cMaterials(cApplication& app) : m_app(app) {}

// The pointer is read from the application at each call and never kept here, so a missing
// connection raises error 91 at the moment of use instead of a null dereference.
clsDB& cMaterials::DB() const
{
    if (!m_app.DB())
        throw TorvikError(91, Manager, QStringLiteral("Nessuna connessione al database"));
    return *m_app.DB();
}

cBase& cMaterials::Base() const
{
    if (!m_app.Base())
        throw TorvikError(91, Manager, QStringLiteral("Servizio dei dati di base non disponibile"));
    return *m_app.Base();
}

cDocs& cMaterials::Docs() const
{
    if (!m_app.Docs())
        throw TorvikError(91, Manager, QStringLiteral("Servizio dei documenti non disponibile"));
    return *m_app.Docs();
}

// Shows the refusal box itself, so a caller only has to skip its work on false and must not show a
// second message.
bool cMaterials::Allowed(const QString& authCode) const
{
    if (m_app.CheckAuth(authCode))
        return true;
    cUserManage::ShowNoRights();
    return false;
}

// ---- Goods movements ---------------------------------------------------------------

void cMaterials::PrintMov(const QString& sDocID)
{
    // The conversion comes before the hook is looked at, so text that is not a whole number raises
    // its error even while no hook is attached.
    const qint32 docId = modConvert::ToInt32(QVariant(sDocID));
    CallHook(m_hooks.PrintMovementDoc, docId);
}

void cMaterials::ShowMovment(qint32 Mode)
{
    // The rights check sits inside the handler, so an error raised by the check is handled like
    // one from the window. A refused user sees only the refusal box, because the hook is not
    // tested after a refusal.
    Handled<void>("ShowMovment", [&] {
        if (Allowed(QStringLiteral("IMAT3")))
            CallHook(m_hooks.ShowMovementList, Mode);
    });
}

void cMaterials::NewDocMat(qint32 mode)
{
    Handled<void>("NewDocMat", [&] {
        // Only mode 0, the inventory, asks for IMAT7; 1, 2 and any other value ask for IMAT4. The
        // mode goes to the hook unchanged.
        if (Allowed(mode == 0 ? QStringLiteral("IMAT7") : QStringLiteral("IMAT4")))
            CallHook(m_hooks.NewMovementDoc, mode);
    });
}

void cMaterials::OpenMovDoc(qint32 lDocID) { CallHook(m_hooks.OpenMovementDoc, lDocID); }

// ---- Bills of materials and work cycles ---------------------------------------------

void cMaterials::ShowDisBas(const QString& sMatID, const QString& DBasType, bool bEdit)
{
    Handled<void>("ShowDisBas", [&] {
        // Exactly "DB" is the technical bill: "db" is another type.
        if (Allowed(DBasType == QLatin1String("DB") ? QStringLiteral("TPRD1") : QStringLiteral("TPRD2")))
            CallHook(m_hooks.ShowBill, sMatID, DBasType, bEdit);
    });
}

void cMaterials::ShowCicLav(const QString& sMatID, const QString& CICType, bool bEdit)
{
    Handled<void>("ShowCicLav", [&] { CallHook(m_hooks.ShowCycle, sMatID, CICType, bEdit); });
}

void cMaterials::ShowDisBasManage(const QString& sDBType)
{
    // Mode 0 with an empty caption opens the list for management; ExportDisBas uses the same hook
    // with mode 1, the type fixed to "DB" and its own caption.
    Handled<void>("ShowDisBasManage", [&] { CallHook(m_hooks.BillList, sDBType, 0, QString()); });
}

void cMaterials::ExportDisBas()
{
    Handled<void>("ShowDisBasManage", [&] {
        CallHook(m_hooks.BillList, QStringLiteral("DB"), 1, QStringLiteral("Esportazione distinte basi tecniche"));
    });
}

void cMaterials::ShowCICManage(const QString& /*sDBType*/)
{
    Handled<void>("ShowCICManage", [&] { CallHook(m_hooks.CycleList); });
}

QString cMaterials::AddDisBas(const QString& sDBType, const QString& sMatID)
{
    // An empty result can mean an abandoned bill, a missing hook or a handled failure; the return
    // value alone does not tell them apart.
    return Handled<QString>("AddDisBas", [&] { return CallHook(m_hooks.NewBill, sDBType, sMatID); });
}

QString cMaterials::AddCicLav(const QString& /*sCICType*/, const QString& sMatID)
{
    return Handled<QString>("AddDisBas", [&] { return CallHook(m_hooks.NewCycle, QString(), sMatID); });
}

// ---- Price-list headers ----------------------------------------------------------------

void cMaterials::DefineList(const QString& type, const QString& heading, bool bEdit)
{
    cConditions cond;
    // The same type goes into this condition and into the LTYPE field below, and the two must stay
    // equal. From DefineListAcq both are "A", from DefineListSD both are "S".
    cond.Add(QStringLiteral("LTYPE"), type, opEqual, relNone);
    MasterDef def;
    def.sHeading = heading;
    def.sTable = QStringLiteral("MLIST");
    def.bAllowDel = false;
    // Adding and editing follow bEdit together, while deletion stays off even when bEdit is true.
    def.bAllowAdd = bEdit;
    def.bAllowEdit = bEdit;
    cRsFields fields;
    fields.Add(QStringLiteral("LISID"), {}, QStringLiteral("Cd. List."), true, 900, 4, true, true, true);
    fields.Add(QStringLiteral("LTYPE"), {}, QStringLiteral("Tipo"), false, 0, 1, false, true, true, type);
    fields.Add(QStringLiteral("STEXT"), {}, QStringLiteral("Descr."), true, 2000, 20, true, false, false);
    fields.Add(QStringLiteral("DTSTA"), {}, QStringLiteral("Valido Da"), true, 1000, 10, true, false, false);
    fields.Add(QStringLiteral("DTEND"), {}, QStringLiteral("Valido A"), true, 1000, 10, true, false, false);
    // The fields and conditions are passed as addresses of locals, so they are valid only until
    // this function returns. There is no handler here, so a failure reaches the caller of
    // DefineListAcq or DefineListSD.
    modServices::DefineMasterData(def, &fields, &cond);
}

void cMaterials::DefineListAcq(bool bEdit)
{
    DefineList(PurchaseType, QStringLiteral("Definizione Listini d'acquisto "), bEdit);
}

void cMaterials::DefineListSD(bool bEdit)
{
    DefineList(SalesType, QStringLiteral("Definizione Listini di vendita "), bEdit);
}

/*
 * Opens the windows to search, show, add and copy a material, and passes other lookups on to
 * hooks. Each window method builds its form or cMaterial for one call only; showing, adding and
 * copying report an exception in a message instead of passing it on. An unset hook brings up the
 * not-available message, except in GetBPDescription, which gives an empty text.
 */
#include "cMaterials.h"

#include "cApplication.h"
#include "cMaterial.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmSearchMat.h"

QString cMaterials::SearchMaterial(qint32 kind, const QString& caption, const cConditions* conditions)
{
    frmSearchMat frm(m_app);
    frm.MatKind = kind;
    // Cleared before the window opens, so that closing it without a choice returns an empty code.
    frm.OK = false;
    if (conditions)
        frm.SetConditions(*conditions);
    frm.setWindowTitle(caption.isEmpty() ? QStringLiteral("Ricerca codici materiali") : caption);
    modModal::ShowModal(frm);
    return frm.OK ? frm.SelectedCode() : QString();
}

void cMaterials::ShowMaterial(const QString& sMatID, bool bEdit)
{
    try {
        // The right is looked up only when editing is asked for; without it the material still
        // opens, with bEdit false.
        if (bEdit)
            bEdit = m_app.CheckAuth(QStringLiteral("IMAT1"));
        cMaterial mat(m_app);
        mat.SetMaterials(this);
        mat.SetMatID(sMatID);
        (void)mat.Show(bEdit);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("ShowMaterial of Modulo di classe cMaterials"));
    }
}

QString cMaterials::AddMaterial()
{
    try {
        cMaterial mat(m_app);
        mat.SetMaterials(this);
        return mat.NewMat(QString(), QString());
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cMaterials->AddMaterial"));
        return QString();
    }
}

void cMaterials::CopyMaterial(const QString& sMatID)
{
    try {
        cMaterial mat(m_app);
        // The code to copy from is NewMat's second argument, which AddMaterial leaves empty. The
        // resulting code is dropped here, while AddMaterial returns it.
        mat.SetMaterials(this);
        (void)mat.NewMat(QString(), sMatID);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cMaterials->CopyMaterial"));
    }
}

namespace {

// For hooks without a result; the methods that must return something test their hook themselves.
template <class Fn, class... A>
void CallOrNotAvailable(const Fn& hook, A&&... args)
{
    if (!hook) {
        cApplication::ShowNotAvailable();
        return;
    }
    hook(std::forward<A>(args)...);
}

} // namespace

void cMaterials::FindDBUsed(const QString& sMatID) { CallOrNotAvailable(m_hooks.WhereUsed, sMatID); }
void cMaterials::ShowStockItem(const QString& sMatID) { CallOrNotAvailable(m_hooks.ShowStockItem, sMatID); }
void cMaterials::ShowImpegni(const QString& sMatID) { CallOrNotAvailable(m_hooks.ShowCommitments, sMatID); }

bool cMaterials::FindSupplier(MatchDef& def, QWidget* target, const cConditions* cond)
{
    if (!m_hooks.FindSupplier) {
        cApplication::ShowNotAvailable();
        return false;
    }
    return m_hooks.FindSupplier(def, target, cond);
}

QString cMaterials::GetBPDescription(qint32 bpsid)
{
    // No message here: PrintMaterial calls this while building its sheet, and an unset hook then
    // leaves the supplier blank.
    return m_hooks.PartnerName ? m_hooks.PartnerName(bpsid) : QString();
}

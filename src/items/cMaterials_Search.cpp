#include "cMaterials.h"

#include "cApplication.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmSearchMat.h"

QString cMaterials::SearchMaterial(qint32 kind, const QString& caption, const cConditions* conditions)
{
    frmSearchMat frm(m_app);
    frm.MatKind = kind;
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
        if (bEdit)
            bEdit = m_app.CheckAuth(QStringLiteral("IMAT1"));
        (void)sMatID;
        cApplication::ShowNotAvailable();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("ShowMaterial of Modulo di classe cMaterials"));
    }
}

/*
 * Edits a comma-separated list of serial numbers in a window, and passes the customer search to
 * its hook. ShowSerials splits the text into rows and joins the window's rows again only if OK was
 * set; otherwise the text comes back as it was given.
 */
#include "cMaterials.h"

#include "cApplication.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmSerials.h"

QStringList cMaterials::SplitSerials(const QString& sSerials)
{
    QStringList rows;
    // Without this test, split would give one empty row for an empty text.
    if (sSerials.isEmpty())
        return rows;
    for (const QString& piece : sSerials.split(u','))
        rows << piece.trimmed();
    return rows;
}

QString cMaterials::JoinSerials(const QStringList& rows)
{
    // The rows "A1" and "B2" give "A1, B2"; SplitSerials trims the blank off again.
    return rows.join(u',').replace(u',', QStringLiteral(", "));
}

QString cMaterials::ShowSerials(const QString& sSerials, Quantity /*dQty*/)
{
    try {
        frmSerials frm(m_app);
        for (const QString& serial : SplitSerials(sSerials))
            frm.AddSerial(serial);
        modModal::ShowModal(frm);
        return frm.OK ? JoinSerials(frm.Serials()) : sSerials;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cMaterials->ShowSerials"));
        return QString();
    }
}

bool cMaterials::FindCustomer(MatchDef& def, QWidget* target, const cConditions* cond)
{
    if (!m_hooks.FindCustomer) {
        cApplication::ShowNotAvailable();
        return false;
    }
    return m_hooks.FindCustomer(def, target, cond);
}

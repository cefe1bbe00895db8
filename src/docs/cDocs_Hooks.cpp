// The calls of the document dialogs into the item master and stock areas,
// which sit above the document services and fill these hooks when they attach.
#include "cDocs.h"

#include "modMessage.h"

namespace {

// Returns void, so the void methods below can show the message and leave in one statement.
void NotAvailable() { modMessage::Info(QStringLiteral("Funzione non disponibile in questa installazione.")); }

} // namespace

void cDocs::ShowMaterial(const QString& sMatID, bool bEdit) const
{
    // The hook is tested before the call because it stays empty until the other area attaches.
    if (!m_matHooks.showMaterial)
        return NotAvailable();
    m_matHooks.showMaterial(sMatID, bEdit);
}

void cDocs::ShowDisBas(const QString& sMatID, const QString& sDBType, bool bEdit) const
{
    if (!m_matHooks.showDisBas)
        return NotAvailable();
    m_matHooks.showDisBas(sMatID, sDBType, bEdit);
}

void cDocs::ShowStockItem(const QString& sMatID) const
{
    if (!m_matHooks.showStockItem)
        return NotAvailable();
    m_matHooks.showStockItem(sMatID);
}

bool cDocs::CheckMaterial(const QString& sMatID) const
{
    // A hook not filled gives false, the same answer as a code the hook turns down, and shows no
    // message.
    return m_matHooks.checkMaterial && m_matHooks.checkMaterial(sMatID);
}

QVariant cDocs::GetMaterialAttr(int attr, const QString& sMatID) const
{
    // An invalid QVariant stands for a hook not filled; the caller gets no message either.
    return m_matHooks.getMaterialAttr ? m_matHooks.getMaterialAttr(attr, sMatID) : QVariant();
}

QString cDocs::StoredMaterialCode(const QString& sMatID) const
{
    const QString stored = m_matHooks.storedMaterialCode ? m_matHooks.storedMaterialCode(sMatID) : QString();
    // A hook not filled and an empty answer both fall back to the code as passed, so the result is
    // empty only when sMatID is.
    return stored.isEmpty() ? sMatID : stored;
}

QString cDocs::SearchMaterial(int searchType, const QString& caption, int number, const cConditions* cond) const
{
    if (!m_matHooks.searchMaterial) {
        NotAvailable();
        return QString();
    }
    return m_matHooks.searchMaterial(searchType, caption, number, cond);
}

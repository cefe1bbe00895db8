/*
 * Fills a list window with check rows and shows it, blocking or not. The mode sets the caption,
 * the action and the column widths; the modal flag decides how the window is destroyed.
 */
#include "OdpCheckList.h"

#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmListDet.h"

#include <QTreeWidget>

void ShowOdpCheckList(QWidget* owner, int mode, const QString& docNum, const std::vector<OdpCheckRow>& rows, bool modal)
{
    if (rows.empty())
        return;
    auto* frm = new frmListDet(owner);
    if (mode == 1) {
        frm->setWindowTitle(QStringLiteral("Lista materiali senza disponibilità per doc. ") + docNum);
        frm->Action = 4;
    } else if (mode == 2) {
        frm->setWindowTitle(QStringLiteral("Lista avvertimenti anagarfica di base "));
        frm->Action = 1;
    }
    const bool warnings = mode == 2;
    // Hidden while it is filled, so the list is not repainted in its intermediate states.
    frm->lvList->setVisible(false);
    // Width 0 hides quantity and unit for warnings but keeps their columns, so the column indexes
    // used below hold in both modes.
    frm->AddColumns({{"Pos", 500, 2},
                     {"Materiale", 1440, 0},
                     {"Descrizione", 2000, 0},
                     {"Qtà nec.", warnings ? 0 : 900, 2},
                     {"UM", warnings ? 0 : 500, 0},
                     {"Note", warnings ? 2300 : 1440, 0}});
    frm->lvList->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    frm->lvList->headerItem()->setTextAlignment(4, Qt::AlignCenter);
    // The rows go into the list at once: one insertion, not one per row.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const OdpCheckRow& r : rows) {
        auto* item = new QTreeWidgetItem(QStringList{r.posId ? QString::number(*r.posId) : QString(), r.matId,
                                                     r.matTxt, r.qty ? r.qty->ToPlainDisplay() : QString(), r.umQty,
                                                     r.eText});
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(4, Qt::AlignCenter);
        items << item;
    }
    // The tree takes ownership of the items, which are freed with it.
    frm->lvList->addTopLevelItems(items);
    frm->lvList->setVisible(true);
    frm->MaterialCol = 1;
    if (modal) {
        modModal::ShowModal(*frm);
        delete frm;
        return;
    }
    // Set before showing, since the window outlives this call and has to free itself on closing;
    // the modal branch deletes it directly instead.
    frm->setAttribute(Qt::WA_DeleteOnClose);
    modServices::ShowForm(*frm);
}

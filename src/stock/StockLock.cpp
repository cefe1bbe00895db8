/*
 * Moves an item's quantity between free and locked stock in one store, either directly or after
 * asking the user. LockMaterial checks its input, shows the current figures in a dialog and hands
 * the entered quantity to MoveLocked. The figures it reads first only guide the user; the
 * conditional update in MoveLocked decides whether the move happens. Reads and update share one
 * row condition, so they concern the same stock row.
 */
#include "StockViews.h"

#include "DataError.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "cApplication.h"
#include "cBase.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmProdItem.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace StockViews {

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cMaterials->LockMaterial");
// Holds two placeholders, item then store, and each statement using it must bind them in that
// order. Rows of a batch or of a partner never match.
const QString kRow = QStringLiteral("MATID = ? AND STOID = ? AND LOTID = '' AND BPSID = 0");

Quantity RowValue(clsDB& db, const char* column, const QString& sMatID, qint32 StoID)
{
    // The item code is trimmed here as in MoveLocked, so a code typed with blanks reads the same
    // row that the move changes.
    return StockValues::ToQty(db.GetFieldVal(QStringLiteral("STOCK"), QLatin1String(column), kRow, QString(),
                                             {sMatID.trimmed(), StoID}));
}

void Warn(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

QString NoStock(const QString& sMatID)
{
    return QStringLiteral("Impossibile bloccare il codice materiale '%1'\r\nmanca disponibiltà a magazino!").arg(sMatID);
}

} // namespace

Quantity RowFree(clsDB& db, const QString& sMatID, qint32 StoID) { return RowValue(db, "FREQY", sMatID, StoID); }
Quantity RowLocked(clsDB& db, const QString& sMatID, qint32 StoID) { return RowValue(db, "LOCQY", sMatID, StoID); }

bool MoveLocked(clsDB& db, const QString& sMatID, qint32 StoID, Quantity qty, bool bLock)
{
    // Below 0 a lock would release and a release lock, past every check.
    ValueBounds::Check(qty, ValueBounds::Bound::AboveZero, QStringLiteral("Q.tà"));
    // The row is checked and changed by one statement: no workstation can take
    // the same stock between the check and the move.
    const QString q = QStringLiteral("CAST(? AS DECIMAL(19,6))");
    // With 10 free and 2 locked, locking 4 leaves 6 and 6, so the total of 12 is kept. Locking 11
    // matches no row and changes nothing.
    const QString sql = bLock ? QStringLiteral("UPDATE STOCK SET FREQY = FREQY - %1, LOCQY = LOCQY + %1 WHERE %2 AND FREQY >= %1")
                              : QStringLiteral("UPDATE STOCK SET FREQY = FREQY + %1, LOCQY = LOCQY - %1 WHERE %2 AND LOCQY >= %1");
    const QVariant v = QVariant::fromValue(qty);
    // The quantity is bound three times because its placeholder is repeated: twice in SET, then
    // after item and store in the final comparison. A count of 0 means the row is absent or holds
    // too little.
    return db.Exec(sql.arg(q, kRow), {v, v, sMatID.trimmed(), StoID, v}) == 1;
}

bool LockMaterial(cApplication& app, const QString& sMatID, qint32 StoID, bool bLock)
{
    try {
        if (sMatID.trimmed().isEmpty() || StoID == 0) {
            Warn(QStringLiteral("Indicare codice magazzino e codice materiale!"));
            return false;
        }
        clsDB* db = app.DB();
        cMaterials* mat = app.MatMan();
        cBase* base = app.Base();
        if (!db || !mat || !base)
            throw TorvikError(DataError::Refused, QStringLiteral("cMaterials"),
                              QStringLiteral("Funzione non disponibile: anagrafiche non collegate."));
        // The checks read the row the move acts on (no batch, partner 0).
        const Quantity free = RowFree(*db, sMatID, StoID);
        // Applies to locking only, and the threshold is one whole unit: 0.5 free ends here without
        // a dialog. A release has no such check and is judged by MoveLocked alone.
        if (bLock && free < Quantity(1)) {
            Warn(NoStock(sMatID));
            return false;
        }
        frmProdItem dlg;
        dlg.setWindowTitle(QStringLiteral("Blocco/sblocco stock magazzino"));
        dlg.lblTitle->setText((bLock ? QStringLiteral("Blocco stock in magazino: ") : QStringLiteral("Sblocco stock in magazino: "))
                              + base->GetStoreDescription(QString::number(StoID)));
        dlg.txtMatID->setText(sMatID);
        dlg.lblMatDes->setText(modDBMain::NullToStr(mat->GetMaterialAttr(0, sMatID)));
        dlg.lblMov->setText(QStringLiteral("Q.tà :"));
        dlg.txtDispo->setText(free.ToDisplay(2, true));
        // A release is prefilled with the whole locked quantity, so confirming it unchanged
        // releases everything.
        if (!bLock) {
            const Quantity locked = RowLocked(*db, sMatID, StoID);
            if (locked > Quantity(0))
                dlg.txtQty->setText(locked.ToPlainDisplay());
        }
        const QString unit = modDBMain::NullToStr(mat->GetMaterialAttr(6, sMatID));
        // The list shows the unit's description, so the property keeps the unit code itself.
        dlg.cmbUM->setProperty("Tag", unit);
        dlg.cmbUM->addItem(base->GetUnitDescription(unit));
        modModal::ShowModal(dlg);
        // Cancelling returns false without a message, whereas the other false results have already
        // shown one; callers need not add their own.
        if (!dlg.OK)
            return false;
        const Quantity qty = ValueBounds::Read<Quantity::Scale>(dlg.txtQty->text(), QStringLiteral("Q.tà"));
        // Can fail even after the check above, since stock may change while the dialog is open:
        // with 5 free at opening and 3 taken meanwhile, locking 4 is refused.
        if (MoveLocked(*db, sMatID, StoID, qty, bLock))
            return true;
        Warn(bLock ? NoStock(sMatID)
                   : QStringLiteral("Impossibile sbloccare il codice materiale '%1'\r\nquantità superiore a quella bloccata!")
                         .arg(sMatID));
        return false;
    } catch (...) {
        // Errors thrown anywhere above, including the missing master data, end here as a message,
        // so callers see only false.
        modMessage::ReportCurrentError(kPlace);
        return false;
    }
}

void ShowFabb(const QString& /*sMatID*/) {}

} // namespace StockViews

// The explosion windows of the bill service.
#include "cBillService.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "windows/frmMain.h"
#include "modDBMain.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmDBas2.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

namespace {

// Builds the window whole (the explosion first, so a failure opens nothing) and shows it.
void ShowExploded(cApplication* app, cBillService& bills, const QString& sMatID, const QString& sDBType, bool bModal,
                  bool compact)
{
    // Both checks throw instead of reporting: nothing here catches, so a null application, a
    // missing connection or a failed read reaches whoever called ShowMultiDB or ShowCompDB.
    if (!app)
        DataError::Throw(DataError::NotOpen, QStringLiteral("cBillService"),
                         QStringLiteral("Nessuna applicazione per la finestra della distinta"));
    // Declared outside the block so that they outlive the hourglass, which is gone before the
    // window is built and a modal loop starts.
    RecordsetPtr list;
    QString text;
    QString description;
    {
        cHGlass hourglass;
        clsDB* db = app->DB();
        if (!db)
            DataError::Throw(DataError::NotOpen, QStringLiteral("cBillService"),
                             QStringLiteral("Nessuna connessione al database"));
        cConditions cond;
        cond.Add(QStringLiteral("MATID"), sMatID);
        cond.Add(QStringLiteral("TDBID"), sDBType);
        RecordsetPtr head = db->GetDataRS(QStringLiteral("MDISB1"), nullptr, &cond);
        // A bill not yet saved has no header: its text stays empty.
        if (!head->Eof())
            text = modDBMain::NullToStr(head->Value(QStringLiteral("HTEXT")));
        if (cMaterials* mat = app->MatMan())
            description = modDBMain::NullToStr(mat->GetMaterialAttr(0, sMatID));
        // The explosion is computed for a quantity of one, so the quantities listed are those per
        // single unit of the item.
        Quantity one = Quantity::FromInt(1);
        list = compact ? bills.GetCompDBList(sMatID, one, sDBType, true, true)
                       : bills.GetMultiDBList(sMatID, one, sDBType);
    }
    // A modal window gets no parent. A modeless one belongs to the main window.
    auto* frm = new frmDBas2(*app, bModal ? nullptr : app->MainWindow());
    // Holds the form until it is handed on: an exception while it is being filled deletes it, and
    // so does the return after the modal run.
    std::unique_ptr<frmDBas2> owned(frm);
    frm->SetMode(compact ? 1 : 0);
    if (compact) {
        frm->setWindowTitle(frmDBas2::CompactCaption);
        frm->lvList->headerItem()->setText(0, QStringLiteral("N° Imp."));
    }
    frm->DBType = sDBType;
    frm->cmbMatID->setEditText(sMatID);
    frm->lblMatDes->setText(description);
    frm->txtText->setText(text);
    frm->rsList = list;
    // Comes after the mode, the type and the recordset are set, as the list is filled from what
    // the form holds by then.
    frm->RefreshList();
    if (bModal) {
        modModal::ShowModal(*frm);
        return;
    }
    // From here the form deletes itself when closed, so the pointer has to give up ownership;
    // keeping it would destroy the window as this function returns.
    frm->setAttribute(Qt::WA_DeleteOnClose);
    frm->setModal(false);
    modServices::ShowForm(*owned.release());
}

} // namespace

void cBillService::ShowMultiDB(const QString& sMatID, const QString& sDBType, bool bModal)
{
    ShowExploded(m_app, *this, sMatID, sDBType, bModal, false);
}

void cBillService::ShowCompDB(const QString& sMatID, const QString& sDBType, bool bModal)
{
    ShowExploded(m_app, *this, sMatID, sDBType, bModal, true);
}

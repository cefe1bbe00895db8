// The bill service's data files: the export of the bill list, and the
// reading of a file into the bill list's import mode with its write step.
#include "cBillService.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cDisBasFile.h"
#include "cHGlass.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmDBasList.h"
#include "windows/frmMain.h"

namespace {

const QString FileFilter = QStringLiteral("Torvik Data File (*.tbk)");
const QString Extension = QStringLiteral(".tbk");

// "Importa distinte": every listed row, all or nothing. The list closes after
// a complete import and stays for another attempt after a failure.
void ImportListed(frmDBasList& list)
{
    const QString place = QStringLiteral("Form frmDBasList->pImportDB");
    try {
        clsDB& db = modServices::ConnectedDB();
        {
            cHGlass hourglass;
            cDisBasFile::Write(db, cDisBasFile::ListRows(*list.lvFile, list.DBasType));
        }
        modMessage::Info(QStringLiteral("Importazione completata correttamente"));
        list.close();
    } catch (const TorvikError& e) {
        if (e.Number() == cBillService::CycleRefused)
            modMessage::Warn(e.Description());
        else
            modMessage::ReportError(place, e);
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

} // namespace

void cBillService::ExportDisBas(const QString& sDBType, const QStringList& items)
{
    const QString place = QStringLiteral("Form frmDBasList->pExportDB");
    try {
        if (items.isEmpty()) {
            modMessage::Warn(QStringLiteral("Nessuna distinta selezionata per l'esportazione."));
            return;
        }
        QWidget* owner = m_app ? m_app->MainWindow(false) : nullptr;
        // In the user's documents: the program's folder is seldom theirs to write in.
        QString path = modFileDialog::GetSaveFileName(QStringLiteral("Crea file dati"), modEnvironment::DocumentsFolder(),
                                                      FileFilter, owner);
        if (path.isEmpty())
            return;
        // The extension compares with its case: "x.TBK" becomes "x.TBK.tbk".
        if (!path.endsWith(Extension))
            path += Extension;
        {
            cHGlass hourglass;
            cDisBasFile::Export(DB(), sDBType, items, path);
        }
        modMessage::Info(QStringLiteral("Esportazione completata"));
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

void cBillService::ImportDisBas()
{
    const QString place = QStringLiteral("Modulo di classe cMaterials->ImportDisBas");
    if (!m_app) {
        cApplication::ShowNotAvailable();
        return;
    }
    try {
        const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Importa distinte basi"),
                                                            modEnvironment::ProgramFolder(), FileFilter,
                                                            m_app->MainWindow(false));
        if (path.isEmpty())
            return;
        cHGlass hourglass;
        const cDisBasFile::Preview preview = cDisBasFile::Read(path, cDisBasFile::ItemMaster(DB()));
        // The bill list in its import mode: modeless, without owner, deleted on close.
        auto* w = new frmDBasList(*m_app);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Mode = 2;
        w->DBasType = preview.type;
        w->ImportBills = ImportListed;
        w->InitForm();
        w->setWindowTitle(QStringLiteral("Importazione distinte basi tecniche"));
        cDisBasFile::FillList(*w->lvFile, preview);
        modServices::ShowForm(*w);
    } catch (const cDisBasFile::Refused& r) {
        modMessage::Warn(r.message);
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

#include "cBase.h"

#include "RecordsetXml.h"
#include "services/modServices.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBankImport.h"
#include "cHGlass.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMain.h"

#include <QDir>
#include <QLabel>

namespace {

using modBankImport::Kind;

const QString ClassPlace = QStringLiteral("Modulo di classe cBase->");

QString InProgramFolder(const QString& name)
{
    return QDir(modEnvironment::ProgramFolder()).filePath(name);
}

void Box(const QString& text, int icon)
{
    modMessage::MsgBox(text, modMessage::OkOnly | icon, modMessage::UserTitle);
}

// The closing message and, when lines were left out, the log listing them.
void ReportImport(const modBankImport::Result& r, QWidget* owner)
{
    if (r.bad.isEmpty()) {
        Box(QStringLiteral("Importazione completata"), modMessage::Information);
        return;
    }
    auto* log = new frmLogOperation(owner);
    log->setAttribute(Qt::WA_DeleteOnClose);
    log->Label1->setText(QStringLiteral("Righe non importate"));
    for (const modBankImport::BadLine& b : r.bad)
        log->AddLine(QStringLiteral("Riga %1: %2").arg(b.lineNumber).arg(b.reason), frmLogOperation::PicError);
    modServices::ShowForm(*log);
    Box(QStringLiteral("Importazione completata: %1 righe importate, %2 righe scartate (vedere l'elenco)")
            .arg(r.imported)
            .arg(r.bad.size()),
        modMessage::Exclamation);
}

} // namespace

void cBase::ImportABI()
{
    const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Importa anagrafica Bache"),
                                                        InProgramFolder(QStringLiteral("TabAbi.txt")),
                                                        QStringLiteral("Torvik Data File (*.txt)"),
                                                        m_app.MainWindow(false));
    if (!path.isEmpty())
        ImportABIFile(path);
}

void cBase::ImportCAB()
{
    const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Importa anagrafica sportelli Bache"),
                                                        InProgramFolder(QStringLiteral("TabAbiCab.txt")),
                                                        QStringLiteral("Torvik Data File (*.txt)"),
                                                        m_app.MainWindow(false));
    if (!path.isEmpty())
        ImportCABFile(path);
}

// The two imports differ in the list they read and in how a bad line ends:
// the bank list stops there (the dispatcher reports it), the branch list
// lists it and goes on.
static void ImportFile(clsDB& db, Kind kind, const QString& path, const char* name, QWidget* owner)
{
    QStringList lines;
    try {
        lines = modBankImport::ReadLines(path);
    } catch (...) {
        modMessage::ReportCurrentError(ClassPlace + QLatin1String(name));
        return;
    }
    if (lines.isEmpty() || !modBankImport::HeaderOk(kind, lines.first())) {
        Box(QStringLiteral("Attenzione il file specificato non è del format richiesto"), modMessage::Exclamation);
        return;
    }
    modBankImport::Result r;
    {
        cHGlass wait;
        r = modBankImport::ImportLines(db, kind, lines);
    }
    ReportImport(r, owner);
}

void cBase::ImportABIFile(const QString& path)
{
    ImportFile(DB(), Kind::Banks, path, "ImportABI", m_app.MainWindow(false));
}

void cBase::ImportCABFile(const QString& path)
{
    try {
        ImportFile(DB(), Kind::Branches, path, "ImportCAB", m_app.MainWindow(false));
    } catch (...) {
        modMessage::ReportCurrentError(ClassPlace + QStringLiteral("ImportCAB"));
    }
}

// The whole table into a data file: the file is written whole or not at all,
// so a failed export leaves an existing file as it was.
static void ExportTable(cApplication& app, clsDB& db, const QString& table, const QString& suggested, const char* name)
{
    try {
        // In the user's documents: the program's folder is seldom theirs to write in.
        const QString path = modFileDialog::GetSaveFileName(QStringLiteral("Crea file dati"),
                                                            QDir(modEnvironment::DocumentsFolder()).filePath(suggested),
                                                            QStringLiteral("Torvik Data File (*.tbk)"),
                                                            app.MainWindow(false));
        if (path.isEmpty())
            return;
        {
            cHGlass wait;
            const RecordsetPtr rs = db.GetRS(QStringLiteral("SHAPE {SELECT * FROM ") + table + QStringLiteral("} AS ")
                                             + table);
            RecordsetXml::Save(*rs, path);
        }
        Box(QStringLiteral("Esportazione completata"), modMessage::Information);
    } catch (...) {
        modMessage::ReportCurrentError(ClassPlace + QLatin1String(name));
    }
}

void cBase::ExportABI()
{
    ExportTable(m_app, DB(), QStringLiteral("MBNK1"), QStringLiteral("ABI.tbk"), "ExportABI");
}

void cBase::ExportCAB()
{
    ExportTable(m_app, DB(), QStringLiteral("MBNK2"), QStringLiteral("CAB.tbk"), "ExportCAB");
}

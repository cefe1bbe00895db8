#include "cBase.h"
#include "TorvikLog.h"

#include "services/modServices.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cDataScript.h"
#include "cHGlass.h"
#include "cUserManage.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

QString EndText(int refused)
{
    if (refused == 0)
        return QStringLiteral("Operazione completata ");
    return QStringLiteral("Operazione completata con %1 %2").arg(refused).arg(refused == 1 ? "errore" : "errori");
}

} // namespace

// Any statement at all reaches the company database from a script, the users'
// password hashes and rights included: the administrator's tool only.
void cBase::ImportDataScript()
{
    cHGlass wait;
    const cUserSession* session = m_app.Session();
    if (!session || !session->IsAdmin()) {
        cUserManage::ShowNoRights();
        return;
    }
    const QString path = modFileDialog::GetOpenFileName(QStringLiteral("Importa dati da file script"),
                                                        modEnvironment::ProgramFolder(),
                                                        QStringLiteral("Torvik Script Data File (*.tbs)"),
                                                        m_app.MainWindow(false));
    if (path.isEmpty())
        return;

    frmLogOperation* log = nullptr;
    QByteArray content;
    try {
        DB(); // without a connection nothing is opened
        log = new frmLogOperation(m_app.MainWindow());
        log->setAttribute(Qt::WA_DeleteOnClose);
        log->Label1->setText(QStringLiteral("Importazione dati da script file"));
        log->AddLine(QStringLiteral("Apertura file ") + path, frmLogOperation::PicSuccess);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw TorvikError(53, QStringLiteral("ImportDataScript"), TorvikLog::FileError(file, TorvikLog::Access::Reading));
        content = file.readAll();
    } catch (...) {
        delete log;
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cBase->ImportDataScript"));
        return;
    }

    log->AddLine(QStringLiteral("Inizio esecuzione script "), frmLogOperation::PicSuccess);
    const int progressLine = log->AddLine(QStringLiteral("Avanzamento: 0% - Step 0"), frmLogOperation::PicSuccess);
    log->cmdCancel->hide();
    modServices::ShowForm(*log);
    log->repaint();

    QElapsedTimer shown;
    shown.start();
    cDataScript::Callbacks cb;
    cb.progress = [&](int step, qint64 consumed, qint64 total) {
        log->SetLineText(progressLine, cDataScript::ProgressText(step, consumed, total));
        if (shown.elapsed() >= 100) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            shown.restart();
        }
    };
    // The statement beside the database's message: the user sees which line
    // of the file to mend.
    cb.refused = [&](int step, const QString& statement, const QString& error) {
        log->AddLine(QStringLiteral("Step %1: %2 (%3)").arg(step).arg(statement.trimmed(), error),
                     frmLogOperation::PicError);
    };
    cDataScript::Result r;
    try {
        r = cDataScript::Run(DB(), content, cb);
    } catch (...) {
        // A script that cannot be read at all counts as refused.
        log->AddLine(TorvikError::FromCurrent().Description(), frmLogOperation::PicError);
        r.refused = 1;
    }
    log->AddLine(QStringLiteral("Fine esecuzione script "), frmLogOperation::PicSuccess);
    log->AddLine(EndText(r.refused), r.refused ? frmLogOperation::PicError : frmLogOperation::PicSuccess);
    log->cmdCancel->show();
}

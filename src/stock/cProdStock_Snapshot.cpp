/*
 * Runs the stock snapshot on the user's request and reports how it went. SaveMag takes the
 * snapshot for today, adds the outcome to the log file and shows it; CalcMag asks for a past day
 * and rebuilds from there. Both leave the stock work to StockSnapshot and turn its exceptions into
 * an error message.
 */
#include "cProdStock.h"

#include "StockSnapshot.h"
#include "cApplication.h"
#include "cBatchJob.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "controls/cPickCombo.h"
#include "windows/frmDateSel.h"

#include <QDir>
#include <QFile>

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cProdStock->");

// Appends the dated outcome line to the stock log in the program folder.
bool AppendStoreLog(const QString& text)
{
    QFile log(QDir(modEnvironment::ProgramFolder()).filePath(cBatchJob::LogFileName(cBatchJob::Kind::StockSnapshot)));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray line = (cBatchJob::LogLine(text) + QLatin1Char('\n')).toUtf8();
    // QFile buffers what it writes, so flush is needed for a failed write to show up in the
    // result.
    return log.write(line) == line.size() && log.flush();
}

void ShowInfo(const QString& text)
{
    modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
}

} // namespace

// A failed snapshot ends the method before the log is touched. A failed log write comes after the
// snapshot and changes nothing in it: the user sees the outcome first, then a second message
// naming the log file.
void cProdStock::SaveMag()
{
    QString text;
    try {
        text = StockSnapshot::Text(StockSnapshot::Save(DB(), modEnvironment::Today()));
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("SaveMag"));
        return;
    }
    const bool logged = AppendStoreLog(text);
    ShowInfo(text);
    if (!logged)
        modMessage::MsgBox(QStringLiteral("Impossibile scrivere il file di log ")
                               + QDir(modEnvironment::ProgramFolder())
                                     .filePath(cBatchJob::LogFileName(cBatchJob::Kind::StockSnapshot)),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
}

void cProdStock::CalcMag()
{
    try {
        frmDateSel dlg;
        modModal::ShowModal(dlg);
        // Confirming without a day is a cancel.
        const QDate day = QDate::fromString(dlg.cmbDate->currentText(), QStringLiteral("dd/MM/yyyy"));
        // A text that is no real date, such as 31/02/2024, gives an invalid QDate and ends here
        // without a message.
        if (!dlg.OK || !day.isValid())
            return;
        const QDate today = modEnvironment::Today();
        // Today itself is refused: on 10/05 the latest day accepted is 09/05. The same today value
        // goes to Rebuild, so the check and the rebuild agree even if midnight passes while the
        // question below is open.
        if (day >= today) {
            modMessage::MsgBox(QStringLiteral("Selezionare una data infererioe a quella attuale"),
                               modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
            return;
        }
        // The question comes up just for a day already taken, and any answer but Yes leaves the
        // data as it is.
        if (StockSnapshot::IsTaken(DB(), day)
            && modMessage::MsgBox(
                   QStringLiteral("Calcolo già eseguito alla data richiesta. Si vuole ricalcolare la data richiesta?"),
                   modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
                != modMessage::Yes)
            return;
        StockSnapshot::Rebuild(DB(), day, today);
        // Reached when Rebuild has not thrown; unlike SaveMag, this method writes no log line.
        ShowInfo(StockSnapshot::DoneText());
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("CalcMag"));
    }
}

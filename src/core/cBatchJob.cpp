/*
 * Runs one unattended job from opening its log to the exit code. Run opens the log first, then
 * installs a responder that turns message boxes into log lines with automatic answers, loads the
 * settings, picks the job's hook, connects and calls it. Two flags gathered on the way weigh on
 * the result: a failed log write, kept in JobLog, and a warning or error message noticed by the
 * responder.
 */
#include "cBatchJob.h"

#include "cAppPresence.h"
#include "cApplication.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

class JobLog
{
public:
    explicit JobLog(const QString& path) : m_file(path) {}
    bool Open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text); }
    bool Write(const QString& text)
    {
        const QByteArray line = (cBatchJob::LogLine(text) + QLatin1Char('\n')).toUtf8();
        // Flushing after each line hands it to the file before the job goes on; a line that fails
        // goes to stderr instead. The failure is kept, so later calls return false even when their
        // own line is written.
        if (m_file.write(line) != line.size() || !m_file.flush()) {
            std::fprintf(stderr, "%s", line.constData());
            m_failed = true;
        }
        return !m_failed;
    }
    bool Failed() const { return m_failed; }

private:
    QFile m_file;
    bool m_failed = false;
};

// The answer an unattended job gives a box: its default button.
modMessage::Result DefaultAnswer(int style)
{
    using namespace modMessage;
    const int buttons = style & ButtonsMask;
    const int def = (style & DefaultButton3) ? 2 : (style & DefaultButton2) ? 1 : 0;
    // Rows follow the button value, columns the default position. Button value 3 with
    // DefaultButton2 reads row 3, column 1: No. Two-button rows repeat their second answer for a
    // third default.
    static const Result table[6][3] = {
        {Ok, Ok, Ok}, {Ok, Cancel, Cancel}, {Abort, Retry, Ignore},
        {Yes, No, Cancel}, {Yes, No, No}, {Retry, Cancel, Cancel},
    };
    return buttons < 6 ? table[buttons][def] : Ok;
}

// The error boxes ("Errore N (...) nella procedura ...") carry no icon.
bool IsFailure(const modMessage::Message& m)
{
    const int icon = m.style & modMessage::IconMask;
    return icon == modMessage::Critical || icon == modMessage::Exclamation
           || m.prompt.startsWith(QLatin1StringView("Errore "));
}

} // namespace

QString cBatchJob::LogFileName(Kind kind)
{
    return kind == Kind::StockSnapshot ? QStringLiteral("TorvikStore.log") : QStringLiteral("TorvikMRP.log");
}

QString cBatchJob::LogLine(const QString& text)
{
    return modEnvironment::Now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(' ') + text;
}

int cBatchJob::Run(cApplication& app, Kind kind, const QString& commandLineDB)
{
    const QString path = QDir(modEnvironment::ProgramFolder()).filePath(LogFileName(kind));
    JobLog log(path);
    // Without a log nothing of the job starts: no settings are loaded and no connection is made.
    if (!log.Open()) {
        std::fprintf(stderr, "%s\n", qPrintable(LogLine(QStringLiteral("Impossibile scrivere il file di log ") + path)));
        return LogUnwritable;
    }
    // The update program sees the job running (it lists no window, never closes).
    const cAppPresence presence(true);

    // Whatever a window would show goes to the log instead.
    // A warning or an error on the way fails the job, whatever the job returns.
    bool warned = false;
    const auto previous = modMessage::SetResponder([&log, &warned](const modMessage::Message& m) {
        log.Write(m.prompt);
        warned = warned || IsFailure(m);
        return DefaultAnswer(m.style);
    });
    // Declared after log and warned, so destroyed before them: the responder holds references to
    // both and must be replaced on every return path before they go.
    struct Restore {
        modMessage::Responder r;
        ~Restore() { modMessage::SetResponder(std::move(r)); }
    } restore{previous};

    app.LoadSettings(commandLineDB);
    auto& hooks = app.hooks();
    const auto& job = kind == Kind::StockSnapshot ? hooks.StockSnapshotJob : hooks.MrpJob;
    if (!job) {
        log.Write(kind == Kind::StockSnapshot
                      ? QStringLiteral("Funzione non disponibile: salvataggio giornaliero delle giacenze")
                      : QStringLiteral("Funzione non disponibile: calcolo MRP"));
        return log.Failed() ? LogUnwritable : Failed;
    }
    // An empty connection hook counts as a failed connection.
    if (!hooks.ConnectForBatch || !hooks.ConnectForBatch()) {
        log.Write(QStringLiteral("Connessione al database non riuscita"));
        return log.Failed() ? LogUnwritable : Failed;
    }

    bool ok = false;
    QString text;
    try {
        ok = job(text);
    } catch (...) {
        modMessage::ReportCurrentError(kind == Kind::StockSnapshot ? QStringLiteral("SaveMag") : QStringLiteral("RunMrpBatch"));
        ok = false;
    }
    if (!text.isEmpty())
        log.Write(text);
    // A lost log line outranks the job's result: even a job that returned true exits with 3.
    if (log.Failed())
        return LogUnwritable;
    return ok && !warned ? Success : Failed;
}

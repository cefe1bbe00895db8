#include "modGlobal.h"

#include "modUpdate.h"
#include "windows/modBoxes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace modGlobal {

namespace {
MessageFn g_message;
StartFn g_start;
OpenFn g_open;
QString g_appFolder;
QDateTime g_now;
tRunState g_run;
int g_closeAnswerMs = 30000;
int g_closeAfterMs = 1000;
int g_goneMs = 10000;

// Waits in an event loop (so that an instance in this very process can answer)
// until done() or the time is up.
void WaitFor(int ms, const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (done())
        return;
    poll.start(20);
    limit.start(ms);
    loop.exec();
}

QString SocketPath(qint64 pid) { return PresenceFolder() + QLatin1Char('/') + QString::number(pid); }

enum class Reach { Answered, Stale, NoAnswer };

// One request on an instance's socket; the instance answers and closes.
Reach Ask(const QString& path, const QByteArray& request, int timeoutMs, QByteArray& reply)
{
    QLocalSocket socket;
    bool done = false;
    bool stale = false;
    bool connected = false;
    QObject::connect(&socket, &QLocalSocket::connected, [&] {
        connected = true;
        if (request.isEmpty()) {
            done = true;
            return;
        }
        socket.write(request);
        socket.flush();
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] { reply += socket.readAll(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, [&] { done = true; });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, [&](QLocalSocket::LocalSocketError e) {
        if (!connected && (e == QLocalSocket::ConnectionRefusedError || e == QLocalSocket::ServerNotFoundError))
            stale = true;
        if (e != QLocalSocket::PeerClosedError)
            done = true;
    });
    socket.connectToServer(path);
    WaitFor(timeoutMs, [&] { return done; });
    if (socket.isOpen())
        reply += socket.readAll();
    socket.abort();
    if (stale)
        return Reach::Stale;
    if (!connected)
        return Reach::NoAnswer;
    return (request.isEmpty() || done) ? Reach::Answered : Reach::NoAnswer;
}
} // namespace

// --- seams -------------------------------------------------------------------
int MsgBox(const QString& title, const QString& text, int buttons, int icon)
{
    const Message m{title, text, buttons, icon};
    if (g_message)
        return g_message(m);
    return modFrame::ShowMessageBox(m);
}

MessageFn SetMessageBox(MessageFn fn) { return std::exchange(g_message, std::move(fn)); }

bool StartProgram(const QString& program, const QStringList& args)
{
    if (g_start)
        return g_start(program, args);
    return QProcess::startDetached(program, args);
}

StartFn SetStartProgram(StartFn fn) { return std::exchange(g_start, std::move(fn)); }

bool OpenDocument(const QString& path)
{
    if (g_open)
        return g_open(path);
    return modFrame::OpenWithDesktop(path);
}

OpenFn SetOpenDocument(OpenFn fn) { return std::exchange(g_open, std::move(fn)); }

QString AppFolder()
{
    const QString folder = g_appFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_appFolder;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

void SetAppFolder(const QString& folder) { g_appFolder = folder; }

QDateTime Now() { return g_now.isValid() ? g_now : QDateTime::currentDateTime(); }
void SetNow(const QDateTime& now) { g_now = now; }

// --- run state ---------------------------------------------------------------
tRunState& Run() { return g_run; }
void ResetRun() { g_run = tRunState(); }

tScriptFile* File(int i)
{
    if (i < 1 || i > static_cast<int>(g_run.ScriptFiles.size()))
        return nullptr;
    return &g_run.ScriptFiles[static_cast<size_t>(i - 1)];
}

int FileCount() { return static_cast<int>(g_run.ScriptFiles.size()); }

// --- INI values --------------------------------------------------------------
namespace {
// Only blanks and tabs: characters such as U+00A0 are part of a scrambled value.
QString TrimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t')))
        --e;
    return s.mid(b, e - b);
}
} // namespace

namespace {
QString IniKey(const QString& section, const QString& key)
{
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded(); // no name holds a line break
}
} // namespace

cIniText::cIniText(const QString& text)
{
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = TrimBlanks(line);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            section = TrimBlanks(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString value = TrimBlanks(line.mid(eq + 1));
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        const QString k = IniKey(section, TrimBlanks(line.left(eq)));
        if (!m_values.contains(k)) // the first one counts
            m_values.insert(k, value.left(2047));
    }
}

QString cIniText::Value(const QString& section, const QString& key, const QString& def) const
{
    const auto it = m_values.constFind(IniKey(section, key));
    return it != m_values.cend() ? *it : def.left(2047);
}

bool cIniText::Has(const QString& section, const QString& key) const { return m_values.contains(IniKey(section, key)); }

cIniText ReadIniFile(const QString& file)
{
    QFile f(file);
    return cIniText(f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.read(1 << 20)) : QString());
}

QString ReadIniValue(const QString& section, const QString& key, const QString& def, const QString& file)
{
    return ReadIniFile(file).Value(section, key, def);
}

// --- paths -------------------------------------------------------------------
QString GetSpecialFolder(int) { return QString(); }

QString GetLongPath(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.absoluteFilePath() : path;
}

// --- the running application -------------------------------------------------
QString PresenceFolder()
{
    const QByteArray hash = QCryptographicHash::hash(AppFolder().toUtf8(), QCryptographicHash::Sha256);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/torvik-")
           + QString::fromLatin1(hash.toHex().left(16));
}

QList<qint64> RunningInstances()
{
    QList<qint64> pids;
    const QDir dir(PresenceFolder());
    for (const QString& name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        QByteArray reply;
        switch (Ask(dir.filePath(name), {}, 2000, reply)) {
        case Reach::Answered: pids.append(pid); break;
        case Reach::Stale: QFile::remove(dir.filePath(name)); break;
        case Reach::NoAnswer: break;
        }
    }
    return pids;
}

bool AnyInstanceRunning() { return !RunningInstances().isEmpty(); }

bool QueryWindows(qint64 pid, QList<tAppWindow>& windows)
{
    QByteArray reply;
    if (Ask(SocketPath(pid), "WINDOWS\n", 5000, reply) != Reach::Answered)
        return false;
    for (const QByteArray& line : reply.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() < 3)
            continue;
        windows.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), parts[2].trimmed() == "1"});
    }
    return true;
}

bool RequestClose(qint64 pid, int timeoutMs)
{
    QByteArray reply;
    if (Ask(SocketPath(pid), "CLOSE\n", timeoutMs, reply) != Reach::Answered)
        return false;
    return reply.trimmed() == "CLOSED";
}

int MakeLong(int high, int low)
{
    return static_cast<int>((static_cast<quint32>(high) << 16) | (static_cast<quint32>(low) & 0xFFFFu));
}

bool FindAppWindow(const QString& title, const QString& className)
{
    tRunState& r = g_run;
    r.AppFound = false;
    r.SearchTitle = title.toUpper();
    r.SearchClass = className.toUpper();
    for (qint64 pid : RunningInstances()) {
        QList<tAppWindow> windows;
        if (!QueryWindows(pid, windows))
            continue;
        for (const tAppWindow& w : windows) {
            if (r.ScriptSetup.UpdateAppKill) {
                r.AppWindowPIDs.append(pid);
                ++r.AppWindowCount;
            }
            if (r.AppFound)
                continue;
            if (w.title.left(260).toUpper().contains(r.SearchTitle)
                && (r.SearchClass.isEmpty() || w.className.left(260).toUpper() == r.SearchClass)) {
                r.AppFound = true;
                r.AppProcessID = pid;
            }
        }
    }
    return r.AppFound;
}

void SetCloseTimings(int answerMs, int afterMs)
{
    g_closeAnswerMs = answerMs;
    g_closeAfterMs = afterMs;
}

void CloseAppWindows()
{
    const bool hourglass = g_run.ScriptSetup.RunMode == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (hourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (g_run.AppProcessID > 0)
        RequestClose(g_run.AppProcessID, g_closeAnswerMs);
    WaitFor(g_closeAfterMs, [] { return false; });
    if (hourglass)
        QGuiApplication::restoreOverrideCursor();
}

void SetInstanceGoneTimeout(int ms) { g_goneMs = ms; }

void RebootWindows()
{
    for (qint64 pid : RunningInstances())
        RequestClose(pid, g_closeAnswerMs);
    bool gone = false;
    WaitFor(g_goneMs, [&] { return gone = !AnyInstanceRunning(); });
    if (!gone)
        return; // as without the right to restart: nothing happens, nothing is shown
    const modUpdate::BatchResult batch = modUpdate::InstallWaiting();
    if (batch.outcome == modUpdate::BatchOutcome::RolledBack) {
        MsgBox(QStringLiteral("Novalink"),
               batch.failure.isEmpty() ? QStringLiteral("Aggiornamento annullato: i file originali sono stati ripristinati.")
                                       : batch.failure,
               vbOKOnly, vbExclamation);
        return;
    }
    if (batch.outcome == modUpdate::BatchOutcome::Installed && !g_run.ScriptSetup.LaunchIfKilled.isEmpty())
        modUpdate::StartLaunchIfKilled();
}

} // namespace modGlobal

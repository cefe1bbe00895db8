#include "modGlobal.h"

#include "modUpdate.h"
#include "windows/frmMain.h"

using Caskel::frmMain;

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QNetworkProxyFactory>

#include <memory>

namespace modGlobal {

namespace {
std::unique_ptr<QLockFile> g_lock;
std::unique_ptr<frmMain> g_wizard;

void Unrecoverable(const QString& description)
{
    if (Run().ScriptSetup.RunMode != 0)
        return;
    MsgBox(QStringLiteral("Novalink"),
           QStringLiteral("Novalink experienced the following unrecoverable error in Sub Main:\r\n\r\n") + description
               + QStringLiteral("\r\n\r\nContact your software vendor if this problem persist."),
           vbOKOnly, vbCritical);
}
} // namespace

tCommandLine ParseCommandLine(const QStringList& arguments)
{
    tCommandLine c;
    bool automatic = false, notify = false;
    QStringList rest;
    for (const QString& a : arguments) {
        if (a.compare(QLatin1String("/a"), Qt::CaseInsensitive) == 0)
            automatic = true;
        else if (a.compare(QLatin1String("/n"), Qt::CaseInsensitive) == 0)
            notify = true;
        else
            rest.append(a);
    }
    c.RunMode = automatic ? 2 : notify ? 1 : 0;
    const QString path = rest.join(QLatin1Char(' ')).remove(QLatin1Char('"')).trimmed();
    if (path.size() > 6)
        c.ScriptPath = path;
    return c;
}

bool AcquireInstance()
{
    const QString temp = AppFolder() + QStringLiteral("/Temp");
    QDir().mkpath(temp);
    auto lock = std::make_unique<QLockFile>(temp + QStringLiteral("/Caskel.lock"));
    lock->setStaleLockTime(0); // a crashed run's lock is taken over by its dead pid
    if (!lock->tryLock(0))
        return false;
    g_lock = std::move(lock);
    return true;
}

void ReleaseInstance()
{
    g_wizard.reset();
    g_lock.reset();
}

bool StartUp(const QStringList& arguments, int& status)
{
    status = 0;
    // One instance; an interrupted installation is put right first, under the lock.
    if (!AcquireInstance())
        return false;
    const modUpdate::Recovery recovery = modUpdate::RecoverJournal();
    tRunState& r = Run();
    try {
        // The command line and the local script.
        const tCommandLine c = ParseCommandLine(arguments);
        r.ScriptSetup.RunMode = c.RunMode;
        // An interrupted update that failed is told once, with the wizard; what
        // blocks the next one is told by the installation it stops.
        if (!recovery.failure.isEmpty() && !recovery.blocked && c.RunMode == 0)
            MsgBox(QStringLiteral("Novalink"), recovery.failure, vbOKOnly, vbExclamation);
        if (!c.ScriptPath.isEmpty()) {
            const qsizetype slash = c.ScriptPath.lastIndexOf(QLatin1Char('/'));
            if (slash < 0)
                throw cUpdError(5, QStringLiteral("Main"),
                                QStringLiteral("Percorso dello script non valido: '") + c.ScriptPath
                                    + QStringLiteral("'"));
            const QString folder = c.ScriptPath.left(slash);
            if (!QFileInfo(folder.isEmpty() ? QStringLiteral("/") : folder).isDir()) {
                if (c.RunMode == 0)
                    MsgBox(QStringLiteral("Novalink Initialization Script Directory Not Found"),
                           QStringLiteral("Novalink could not locate the '") + folder
                               + QStringLiteral("' directory as expected and must now exit.   \r\n\r\nIf this problem "
                                                "persist please contact the vendor of this software.   "),
                           vbOKOnly, vbCritical);
                ReleaseInstance();
                return false;
            }
            r.ScriptSetup.ScriptPath = GetLongPath(c.ScriptPath);
        } else {
            r.ScriptSetup.ScriptPath = AppFolder() + QStringLiteral("/update.csk");
        }
        // The working folder of this run.
        const QString temp = QFileInfo(r.ScriptSetup.ScriptPath).absolutePath() + QStringLiteral("/Temp");
        if (!QFileInfo(temp).isDir() && !QDir().mkpath(temp))
            throw cUpdError(75, QStringLiteral("Main"), QStringLiteral("Path/File access error: ") + temp);
        for (qint32 n = 0;; ++n) {
            const QString candidate = temp + QStringLiteral("/Caskel_") + QString::number(n).rightJustified(4, QLatin1Char('0'));
            if (QFileInfo::exists(candidate))
                continue;
            if (!QDir().mkdir(candidate))
                throw cUpdError(75, QStringLiteral("Main"), QStringLiteral("Path/File access error: ") + candidate);
            r.WorkFolder = candidate;
            break;
        }
        r.UserIsAdmin = modUpdate::IsUserAdmin();
        r.OSPlatform = modUpdate::GetOSPlatform();
        // The wizard.
        g_wizard = std::make_unique<frmMain>();
        if (!g_wizard->Load()) {
            ReleaseInstance();
            return false;
        }
        return true;
    } catch (const cUpdError& e) {
        Unrecoverable(e.Description);
    } catch (const std::exception& e) {
        Unrecoverable(QString::fromLocal8Bit(e.what()));
    }
    status = 1;
    ReleaseInstance();
    return false;
}

int Main(const QStringList& arguments)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCoreApplication::setApplicationName(QStringLiteral("Caskel"));
    QCoreApplication::setOrganizationName(QStringLiteral("TORVIK"));
    QApplication::setQuitOnLastWindowClosed(false);
    int status = 0;
    if (!StartUp(arguments, status))
        return status;
    frmMain* w = frmMain::Current();
    if (!w->IsUnloaded()) {
        QObject::connect(w, &frmMain::Unloaded, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        status = QApplication::exec();
    }
    ReleaseInstance();
    return status;
}

} // namespace modGlobal

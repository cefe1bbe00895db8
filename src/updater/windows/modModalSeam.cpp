#include "modGlobal.h"

#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace modGlobal {

namespace {
QHash<QByteArray, ModalHandler> g_handlers;
QHash<QByteArray, int> g_shown;
int g_pauseLimit = -1;

// Ends the loop when the window hides or goes.
class HideWatch : public QObject
{
public:
    HideWatch(QWidget& w, QEventLoop& loop) : m_loop(loop) { w.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};
} // namespace

void ShowModal(QWidget& window)
{
    const QByteArray name = window.metaObject()->className();
    ++g_shown[name];
    const auto it = g_handlers.constFind(name);
    if (it != g_handlers.constEnd()) {
        const ModalHandler handler = *it; // the handler may replace itself
        handler(window);
        if (!window.isHidden())
            window.close();
        return;
    }
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatch watch(window, loop);
    window.show();
    window.activateWindow();
    if (window.isVisible())
        loop.exec(QEventLoop::DialogExec);
}

void SetModalHandler(const QByteArray& className, ModalHandler handler)
{
    g_handlers.insert(className, std::move(handler));
}
void ClearModalHandler(const QByteArray& className) { g_handlers.remove(className); }
void ClearModalHandlers()
{
    g_handlers.clear();
    g_shown.clear();
}
int ModalShownCount(const QByteArray& className) { return g_shown.value(className); }

void Pause(int ms)
{
    if (g_pauseLimit >= 0)
        ms = std::min(ms, g_pauseLimit);
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

void SetPauseLimit(int ms) { g_pauseLimit = ms; }

QString ResText(int number)
{
    switch (number) {
    case 400:
        return QStringLiteral(
            "This error has one of the following causes:\n    - You do not currently have an active connection to "
            "the Internet.\n    - The server was unavailable to accept your connection request.\n    - The update "
            "script could not be found on the server.\n\nPlease ensure you are connected to the internet and try "
            "again.\n\nIf this problem persist, contact the vender of this software.");
    case 401:
        return QStringLiteral("Novalink successfully downloaded the update script, but\nencountered an error while "
                              "processing it.\n\nIf this problem persist, contact the vender of this software.");
    case 402:
        return QStringLiteral(
            "This update contains files that require administrative privilege to\nsuccessfuly update on this "
            "computer.\n\nPlease seek the assistance of a network administrator and try this\nupdate again under an "
            "administrator login.");
    case 403:
        return QStringLiteral(
            "This error has one of the following causes:\n    - The file was unavailable on the server\n    - You lost "
            "your connection to the Internet during the file download\n    - The server stopped responding during "
            "the file download\n\nPlease ensure you are connected to the internet and try again.\n\nIf this problem "
            "persist, contact the vender of this software.");
    case 404:
        return QStringLiteral(
            "Novalink successfully downloaded the update files, but\nencountered an error while processing at least "
            "one of them.\n\nNovalink cannot continue with this error. If this problem\npersist, contact the vender "
            "of this software.");
    case 405:
        return QStringLiteral(
            "Novalink successfully downloaded the update script, but\nfound no files listed to process for this "
            "application.\n\nNovalink cannot continue with this error. If this problem\npersist, contact the vender "
            "of this software.");
    case 406:
        return QStringLiteral("This file is required to complete this update. Select Retry to attempt this download "
                              "again, or Cancel to abort Novalink.");
    case 407:
        return QStringLiteral(
            "Although this file is not required to complete this update, it is recommended that you attempt this "
            "download more than once. Select Retry to attempt this download again, Continue to resume Novalink "
            "without this file, or Cancel to abort.");
    case 408: return QStringLiteral("Novalink non è stato completato, sei sicuro di voler uscire?");
    case 409:
        return QStringLiteral(" currently running. To minimize the chance of requiring a reboot following this "
                              "update, please exit ");
    case 410:
        return QStringLiteral(" now and select C&ontinue when you are ready to continue installing updates.");
    case 411: return QStringLiteral("L'aggiornamento ha prodotto le seguenti informazioni specifiche:");
    default: return QString();
    }
}

} // namespace modGlobal

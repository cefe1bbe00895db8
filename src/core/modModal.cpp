#include "modModal.h"

#include <QEventLoop>
#include <QHash>

namespace modModal {

namespace {
QHash<QByteArray, Handler>& Handlers()
{
    static QHash<QByteArray, Handler> handlers;
    return handlers;
}
Handler& Fallback()
{
    static Handler fallback;
    return fallback;
}
// The class's own handler, else the fallback; empty: the event loop.
Handler HandlerFor(const QByteArray& name)
{
    const auto it = Handlers().constFind(name);
    return it != Handlers().constEnd() ? it.value() : Fallback();
}
QHash<QByteArray, int>& Counts()
{
    static QHash<QByteArray, int> counts;
    return counts;
}
Placer& CurrentPlacer()
{
    static Placer placer;
    return placer;
}
} // namespace

void SetPlacer(Placer placer) { CurrentPlacer() = std::move(placer); }

void Place(QWidget& window)
{
    if (CurrentPlacer() && !window.isVisible())
        CurrentPlacer()(window);
}

void ShowWindow(QWidget& window)
{
    Place(window);
    window.show();
    window.raise();
    window.activateWindow();
}

int ShowModal(QDialog& dialog)
{
    const QByteArray name = dialog.metaObject()->className();
    Counts()[name] += 1;
    Place(dialog);
    const Handler handler = HandlerFor(name);
    if (!handler)
        return dialog.exec();
    // Behave as exec() does around the handler: the window is shown, modal,
    // and hidden again when the handler leaves it open.
    dialog.setResult(QDialog::Rejected);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    handler(dialog);
    if (dialog.isVisible())
        dialog.hide();
    return dialog.result();
}

int ShowAndWait(QDialog& dialog)
{
    const QByteArray name = dialog.metaObject()->className();
    Counts()[name] += 1;
    dialog.setResult(QDialog::Rejected);
    dialog.setWindowModality(Qt::NonModal);
    Place(dialog);
    if (const Handler handler = HandlerFor(name)) {
        dialog.show();
        handler(dialog);
        if (dialog.isVisible())
            dialog.hide();
        return dialog.result();
    }
    QEventLoop loop;
    const auto done = QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    if (dialog.isVisible())
        loop.exec();
    QObject::disconnect(done);
    return dialog.result();
}

void SetHandler(const QByteArray& className, Handler handler)
{
    Handlers().insert(className, std::move(handler));
}

void ClearHandler(const QByteArray& className) { Handlers().remove(className); }

Handler SetFallbackHandler(Handler handler)
{
    Handler previous = std::move(Fallback());
    Fallback() = std::move(handler);
    return previous;
}

void ClearHandlers()
{
    Handlers().clear();
    Fallback() = {};
    Counts().clear();
}

int ShownCount(const QByteArray& className) { return Counts().value(className); }

} // namespace modModal

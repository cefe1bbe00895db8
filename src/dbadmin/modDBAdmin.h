#pragma once

#include "services/modServices.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class cApplication;
class frmXmlEdit;

// The database administration and XML editors area.
namespace modDBAdmin {

// Registers "dbAdmin" and "xml"; both windows are the administrator's.
void Attach(cApplication& app);

// The XML editor's one top-level window, null until "xml" opens it.
QPointer<frmXmlEdit>& XmlWindow();

// The main window's area for the child windows.
QMdiArea* ChildArea();

// The one window of its class, a child of the main window: created and shown
// on first use, brought forward afterwards.
template <class W>
W* ShowChild()
{
    static QPointer<W> window;
    QMdiArea* area = ChildArea();
    if (!window) {
        window = new W;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        modServices::ShowForm(*window);
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        area->setActiveSubWindow(sub);
    return window;
}

// The open window of its class, or null.
template <class W>
W* OpenChild()
{
    for (QMdiSubWindow* sub : ChildArea()->subWindowList())
        if (W* w = qobject_cast<W*>(sub->widget()))
            return w;
    return nullptr;
}

} // namespace modDBAdmin

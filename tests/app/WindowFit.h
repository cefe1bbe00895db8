#pragma once

// How a window shows on a screen: inside the screen's free area, its commands
// inside it and unclipped, no label, button or column header cut, a side bar's
// commands inside the bar and answering, and lists filling their panel. Used
// by the menus' window test and by the program fixture's check of every window
// the placement opens.
#include "controls/cExplorerBar.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

namespace window_fit {

// Windows that cannot show whole on the smaller screen at their design size.
struct TooLarge
{
    QByteArray windowClass;
    QString reason;
};
inline const QList<TooLarge> kTooLargeFor1280x800 = {
};

// Faults the checks found and that are not mended yet: the window's
// class and the fault's text as FitFaults gives it (its start). Any other
// fault of these windows still fails.
struct OpenFault
{
    QByteArray windowClass;
    QString fault;
};
inline const QList<OpenFault> kOpenFaults = {
};

inline bool IsOpenFault(const QByteArray& windowClass, const QString& fault)
{
    return std::any_of(kOpenFaults.begin(), kOpenFaults.end(), [&](const OpenFault& o) {
        return o.windowClass == windowClass && fault.trimmed().startsWith(o.fault);
    });
}

// Why the window cannot fit 1280x800, empty when it should.
inline QString TooLargeReason(const QByteArray& windowClass)
{
    for (const TooLarge& t : kTooLargeFor1280x800)
        if (t.windowClass == windowClass)
            return t.reason;
    return {};
}

inline QString Name(const QWidget& w)
{
    const QString name = w.objectName();
    return QString::fromLatin1(w.metaObject()->className()) + (name.isEmpty() ? QString() : u' ' + name);
}

inline QString Plain(QString text)
{
    // A single ampersand marks the shortcut letter and is not drawn.
    return text.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString()).replace(QStringLiteral("&&"),
                                                                                       QStringLiteral("&"));
}

// The part of the control its ancestors up to the window leave visible.
inline bool Unclipped(const QWidget& control, const QWidget& root)
{
    QRect r = control.rect();
    const QWidget* w = &control;
    while (w != &root && w->parentWidget()) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w->rect().contains(r))
            return false;
    }
    return true;
}

inline bool IsCommand(const QAbstractButton& b)
{
    if (qobject_cast<const QPushButton*>(&b) || qobject_cast<const QCheckBox*>(&b)
        || qobject_cast<const QRadioButton*>(&b))
        return true;
    // The bars' links; their texts and the legend's keyless entries are no commands.
    auto* item = dynamic_cast<const cExplorerBar::Item*>(&b);
    return item && item->ItemType() == cExplorerBar::itLink && !item->Key().isEmpty();
}

// spare: how much wider the window could have opened inside its area.
inline void CheckColumns(const QAbstractItemView& view, const QWidget& root, int spare, QStringList& faults)
{
    const QHeaderView* header = modServices::ColumnHeader(view);
    const QAbstractItemModel* model = view.model();
    if (!header || !model || !header->isVisibleTo(&root))
        return;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics hf(header->font()), cf(view.font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const int have = header->sectionSize(c);
        if (header->isSectionHidden(c) || have <= 0)
            continue;
        const QString text = model->headerData(c, Qt::Horizontal).toString();
        // A column past the view's right edge shows only once the window is
        // widened: a fault where the window had the room to show it.
        const int past = header->sectionViewportPosition(c) + have - view.viewport()->width();
        if (past > 0 && past <= spare)
            faults << Name(view) + QStringLiteral(": column \"") + text + QStringLiteral("\" past the view's edge (%1 > %2)")
                                                                    .arg(header->sectionViewportPosition(c) + have)
                                                                    .arg(view.viewport()->width());
        if (hf.horizontalAdvance(text) + margin > have)
            faults << Name(view) + QStringLiteral(": column \"") + text + QStringLiteral("\" %1 < %2").arg(have).arg(hf.horizontalAdvance(text) + margin);
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
            const QString cell = model->index(r, c).data().toString();
            if (modServices::IsValueText(cell) && cf.horizontalAdvance(cell) + 8 > have) {
                faults << Name(view) + QStringLiteral(": value \"") + cell + QStringLiteral("\" of \"") + text +
                              QStringLiteral("\" cut");
                break;
            }
        }
    }
}

// A side bar's panels lie inside the bar, and each of its commands, where the
// bar shows it, is what a click there reaches: no other control covers it.
inline void CheckSideBars(QWidget& window, QStringList& faults)
{
    for (cExplorerBar* panel : window.findChildren<cExplorerBar*>()) {
        if (!panel->isVisibleTo(&window))
            continue;
        const QWidget* view = panel->viewport();
        for (int i = 0; i < panel->BarCount(); ++i) {
            cExplorerBar::Bar* bar = panel->BarAt(i);
            if (!bar->isVisibleTo(&window))
                continue;
            const QRect at(bar->mapTo(view, QPoint(0, 0)), bar->size());
            if (at.left() < 0 || at.right() >= view->width())
                faults << Name(*panel) + QStringLiteral(": panel \"") + Plain(bar->Title()) +
                              QStringLiteral("\" outside the bar (%1..%2 of %3)").arg(at.left()).arg(at.right()).arg(view->width());
            QList<QAbstractButton*> targets;
            if (auto* title = bar->findChild<QAbstractButton*>(QStringLiteral("Title"), Qt::FindDirectChildrenOnly))
                targets << title;
            for (int k = 0; k < bar->ItemCount(); ++k)
                if (IsCommand(*bar->ItemAt(k)))
                    targets << bar->ItemAt(k);
            for (QAbstractButton* b : targets) {
                if (!b->isVisibleTo(&window))
                    continue;
                const QPoint middle = b->rect().center();
                // Scrolled out of the bar: reached by scrolling it, not covered.
                if (!view->rect().contains(b->mapTo(view, middle)))
                    continue;
                QWidget* hit = window.childAt(b->mapTo(&window, middle));
                if (hit != b && !b->isAncestorOf(hit)) {
                    // Named after the control the user sees, not a part of it.
                    while (hit && hit->objectName().startsWith(QLatin1String("qt_")) && hit->parentWidget() != &window)
                        hit = hit->parentWidget();
                    faults << Name(*panel) + QStringLiteral(": \"") + Plain(b->text()) + QStringLiteral("\" covered by ") +
                                  (hit ? Name(*hit) : QStringLiteral("nothing"));
                }
            }
        }
    }
}

// A list takes the room of its panel: no strip of the panel wider than a
// margin stays empty beside or under it. Measured on every page of the
// window's stacked panels, each shown in turn as its command shows it.
// A panel without a name of its own is named by the control that holds it.
inline QString PanelName(const QWidget& panel)
{
    const QWidget* named = &panel;
    while (named->objectName().isEmpty() && named->parentWidget() && !named->isWindow())
        named = named->parentWidget();
    return named == &panel ? Name(panel) : Name(panel) + QStringLiteral(" in ") + Name(*named);
}

inline void CheckListsFillShown(QWidget& window, QStringList& faults)
{
    constexpr int Margin = 24;
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>()) {
        QWidget* panel = v->parentWidget();
        if (!panel || !v->isVisibleTo(&window) || v->window() != window.window())
            continue;
        // Lists inside other controls (a header, a calendar's days) are theirs.
        if (qobject_cast<QAbstractScrollArea*>(panel) || qobject_cast<QAbstractScrollArea*>(panel->parentWidget()) ||
            panel->inherits("QCalendarWidget") || panel->inherits("QComboBox"))
            continue;
        const QRect room = panel->contentsRect();
        const QRect list = v->geometry();
        // The part of the panel right of (below) the list that no other control takes.
        int right = room.right(), bottom = room.bottom();
        for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == v || !w->isVisibleTo(&window) || w->isWindow())
                continue;
            const QRect g = w->geometry();
            if (g.left() > list.right() && g.bottom() >= list.top() && g.top() <= list.bottom())
                right = std::min(right, g.left() - 1);
            if (g.top() > list.bottom() && g.right() >= list.left() && g.left() <= list.right())
                bottom = std::min(bottom, g.top() - 1);
        }
        QStringList found;
        if (right - list.right() > Margin)
            found << Name(*v) + QStringLiteral(": list %1 wide in a panel with %2 (%3)")
                                    .arg(list.width()).arg(right - list.left() + 1).arg(PanelName(*panel));
        if (bottom - list.bottom() > Margin)
            found << Name(*v) + QStringLiteral(": list %1 high in a panel with %2 (%3)")
                                    .arg(list.height()).arg(bottom - list.top() + 1).arg(PanelName(*panel));
        for (const QString& f : found)
            if (!faults.contains(f))
                faults << f;
    }
}

inline void CheckListsFill(QWidget& window, QStringList& faults)
{
    CheckListsFillShown(window, faults);
    const QPointer<QWidget> focus = window.focusWidget();
    for (QStackedWidget* stack : window.findChildren<QStackedWidget*>()) {
        if (!stack->isVisibleTo(&window) || stack->count() < 2)
            continue;
        const int shown = stack->currentIndex();
        const QSignalBlocker quiet(stack);
        auto show = [&](int index) {
            stack->setCurrentIndex(index);
            if (stack->layout())
                stack->layout()->setGeometry(stack->contentsRect());
            QWidget* page = stack->currentWidget();
            QList<QWidget*> widgets{page};
            widgets += page->findChildren<QWidget*>();
            for (QWidget* w : widgets)
                if (w->layout())
                    w->layout()->activate();
        };
        for (int i = 0; i < stack->count(); ++i) {
            if (i == shown)
                continue;
            show(i);
            CheckListsFillShown(window, faults);
        }
        show(shown);
    }
    if (focus && window.focusWidget() != focus)
        focus->setFocus();
}

// What is wrong with how the window shows, one text a fault.
inline QStringList FitFaults(QWidget& window, const QRect& area)
{
    QStringList faults;
    QWidget* frame = &window;
    QRect room = area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        frame = sub;
        room = sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect();
    }
    const QRect outer = frame->isWindow() ? frame->frameGeometry() : frame->geometry();
    if (!room.contains(outer))
        faults << QStringLiteral("frame %1,%2 %3x%4 outside %5,%6 %7x%8")
                      .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())
                      .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());
    // The window manager cuts a caption wider than the frame's title bar.
    if (frame->isWindow() && window.width() < modServices::TitleWidth(window) && outer.width() < room.width())
        faults << QStringLiteral("caption \"%1\" %2 < %3").arg(window.windowTitle()).arg(window.width())
                      .arg(modServices::TitleWidth(window));

    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window) || !IsCommand(*b))
            continue;
        if (!Unclipped(*b, window))
            faults << Name(*b) + QStringLiteral(" \"") + Plain(b->text()) + QStringLiteral("\" clipped");
        const QString text = Plain(b->text());
        if (text.isEmpty())
            continue;
        int need = b->fontMetrics().horizontalAdvance(text);
        if (qobject_cast<QPushButton*>(b))
            need += b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        else
            need = b->sizeHint().width();
        if (b->width() < need)
            faults << Name(*b) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(b->width()).arg(need);
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QString text = Plain(l->text());
        const int need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
        if (l->contentsRect().width() < need)
            faults << Name(*l) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(l->contentsRect().width()).arg(need);
    }
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>())
        if (v->isVisibleTo(&window))
            CheckColumns(*v, window, std::max(0, room.width() - outer.width()), faults);
    CheckSideBars(window, faults);
    CheckListsFill(window, faults);
    return faults;
}

} // namespace window_fit

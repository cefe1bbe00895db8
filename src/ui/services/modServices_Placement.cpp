#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include "cApplication.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "modModal.h"
#include "windows/cListBar.h"
#include "windows/frmMain.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace modServices {

namespace {

QRect& AreaOverride()
{
    static QRect area;
    return area;
}

std::function<void(QWidget&)>& Observer()
{
    static std::function<void(QWidget&)> observer;
    return observer;
}

// Runs a step at the window's next showing, after the window's own show
// handling (which may fill its bars and lists), once.
class AtShow : public QObject
{
public:
    AtShow(QWidget& frm, std::function<void()> step) : QObject(&frm), m_step(std::move(step))
    {
        frm.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched != parent())
            return false;
        watched->removeEventFilter(this);
        watched->event(event);
        const std::function<void()> step = std::move(m_step);
        deleteLater();
        step();
        return true;
    }

private:
    std::function<void()> m_step;
};

void TellObserver(QWidget& frm)
{
    if (Observer())
        Observer()(frm);
}

QWidget* MainWindowOf()
{
    cApplication* app = cApplication::Instance();
    return app ? app->MainWindow(false) : nullptr;
}

// The border the window manager puts around a window: the window's own once
// it has shown, otherwise the main window's, which the same manager frames.
QMargins FrameMargins(const QWidget& frm)
{
    auto of = [](const QWidget& w) {
        const QRect f = w.frameGeometry(), g = w.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    if (frm.testAttribute(Qt::WA_WState_Created) && frm.frameGeometry() != frm.geometry())
        return of(frm);
    if (const QWidget* main = MainWindowOf(); main && main != &frm && main->isVisible())
        return of(*main);
    return {};
}

// The height that shows every command of the window's explorer bars unscrolled.
int BarsHeight(const QWidget& frm)
{
    int h = 0;
    for (const cExplorerBar* bar : frm.findChildren<cExplorerBar*>())
        if (!bar->isHidden() && bar->window() == frm.window())
            h = std::max(h, bar->mapTo(&frm, QPoint(0, 0)).y() + bar->ContentHeight());
    return h;
}

// How much wider the window must be for its lists and grids to show every column.
int ColumnsWidth(const QWidget& frm)
{
    if (frm.layout())
        frm.layout()->activate();
    int extra = 0;
    for (const QAbstractItemView* view : frm.findChildren<QAbstractItemView*>()) {
        // Also a grid of a section not shown yet: the section shows in the same window.
        if (view->isHidden() || view->window() != frm.window())
            continue;
        const QHeaderView* header = ColumnHeader(*view);
        if (!header || header->isHidden())
            continue;
        // The view's own width: its inside is laid out only once it shows.
        const int inside = view->width() - 2 * view->frameWidth();
        const int scroll = view->verticalScrollBar()->sizeHint().width();
        extra = std::max(extra, header->length() + scroll - inside);
    }
    return extra;
}

// Lays the window out at its present size down to its inner boxes, as its
// showing would: a hidden box keeps its first layout until then.
void LayOut(QWidget& frm)
{
    QList<QWidget*> widgets{&frm};
    widgets += frm.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w != &frm && w->window() != frm.window())
            continue;
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent resized(w->size(), QSize());
            QCoreApplication::sendEvent(w, &resized);
        }
        if (w->layout()) {
            w->layout()->invalidate();
            w->layout()->activate();
        }
    }
}

// The layout shares a wider window out among its controls, and the fitting
// widens columns, so a list may still lack width once laid out: measured
// again, the window grows by what is missing, as far as the room allows.
QSize GrownForColumns(QWidget& frm, QSize inner, const QSize& room)
{
    for (int i = 0; i < 3; ++i) {
        if (frm.size() != inner)
            frm.resize(inner);
        LayOut(frm);
        FitColumns(frm);
        const int missing = ColumnsWidth(frm);
        const int width = std::min({inner.width() + missing, room.width(), frm.maximumWidth()});
        if (missing <= 0 || width <= inner.width())
            break;
        inner.setWidth(width);
    }
    return inner;
}

// What the window's controls ask for, never less than the size it was built at.
QSize WantedSize(const QWidget& frm, bool columns = true)
{
    QSize s = frm.testAttribute(Qt::WA_Resized) || !frm.sizeHint().isValid() ? frm.size() : QSize(0, 0);
    if (frm.sizeHint().isValid())
        s = s.expandedTo(frm.sizeHint());
    if (frm.minimumSizeHint().isValid() && frm.layout())
        s = s.expandedTo(frm.minimumSizeHint());
    s.setHeight(std::max(s.height(), BarsHeight(frm)));
    if (columns)
        s.setWidth(s.width() + ColumnsWidth(frm));
    if (frm.isWindow())
        s.setWidth(std::max(s.width(), TitleWidth(frm)));
    return s.boundedTo(frm.maximumSize()).expandedTo(frm.minimumSize());
}

// A rectangle of the given size moved (not resized) inside the area as far as it fits.
QPoint Inside(const QRect& area, QPoint pos, const QSize& size)
{
    pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.left() + area.width() - size.width())));
    pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.top() + area.height() - size.height())));
    return pos;
}

QSize Fitted(const QWidget& frm, QSize size, const QSize& room)
{
    return size.boundedTo(room).expandedTo(frm.minimumSize());
}

// A sub-window of the main window: inside the main window's area for them.
// Filled as it shows, it grows once more for what it holds unless resized meanwhile.
void PlaceSubWindow(QMdiSubWindow& sub, QWidget& frm, bool again = true)
{
    QMdiArea* mdi = sub.mdiArea();
    if (!mdi)
        return;
    const QRect area = mdi->viewport()->rect();
    const QMargins border = sub.contentsMargins();
    const QSize inner = WantedSize(frm);
    QSize outer(inner.width() + border.left() + border.right(), inner.height() + border.top() + border.bottom());
    outer = outer.boundedTo(area.size()).expandedTo(sub.minimumSizeHint()).expandedTo(sub.size());
    sub.resize(outer);
    sub.move(Inside(area, sub.pos(), outer));
    if (!again)
        return;
    QPointer<QMdiSubWindow> subGuard(&sub);
    QPointer<QWidget> guard(&frm);
    QTimer::singleShot(0, &sub, [subGuard, guard, outer] {
        if (subGuard && guard && subGuard->size() == outer) {
            FitColumns(*guard);
            PlaceSubWindow(*subGuard, *guard, false);
        }
    });
}

// A fixed dialog is held at the size it is placed at, and measured free of
// that hold when it is placed again; a size it fixed itself stays its own.
inline const char* const HeldProperty = "FixedDialogHeldAt";

void Release(QWidget& frm)
{
    const QSize held = frm.property(HeldProperty).toSize();
    if (!held.isValid() || frm.minimumSize() != held || frm.maximumSize() != held)
        return;
    frm.setMinimumSize(0, 0);
    frm.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (frm.layout())
        frm.layout()->activate();
}

// Some window managers draw a minimise or maximise button whatever the dialog
// asks: a fixed dialog they minimise or maximise comes back as it was.
class KeptNormal : public QObject
{
    static constexpr Qt::WindowStates Other = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

public:
    explicit KeptNormal(QWidget& frm) : QObject(&frm) { frm.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* frm = qobject_cast<QWidget*>(watched);
        if (frm && watched == parent() && event->type() == QEvent::WindowStateChange && (frm->windowState() & Other)) {
            QPointer<QWidget> guard(frm);
            QTimer::singleShot(0, this, [guard] {
                if (guard && (guard->windowState() & Other))
                    guard->setWindowState(guard->windowState() & ~Other);
            });
        }
        return false;
    }
};

void Hold(QWidget& frm)
{
    if (!frm.isWindow() || !frm.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
        return;
    frm.setFixedSize(frm.size());
    if (!frm.property(HeldProperty).isValid())
        new KeptNormal(frm);
    frm.setProperty(HeldProperty, frm.size());
}

QSize Room(const QRect& area, const QMargins& border)
{
    return {area.width() - border.left() - border.right(), area.height() - border.top() - border.bottom()};
}

// Once the window has shown, its real frame is known, and a window that fills
// its bars or lists as it shows asks for more: the window grows for it unless
// the user resized it meanwhile, and a frame out of the area moves back inside.
void CheckAfterShow(QWidget& frm)
{
    QPointer<QWidget> guard(&frm);
    auto placed = std::make_shared<QSize>(frm.size());
    auto check = [guard, placed](bool grow) {
        if (!guard || !guard->isVisible() || (guard->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        Release(*guard);
        const QRect area = AvailableArea(guard);
        const QSize room = Room(area, FrameMargins(*guard));
        QSize inner = guard->size();
        const bool untouched = inner == *placed;
        if (grow && untouched)
            inner = inner.expandedTo(WantedSize(*guard));
        inner = Fitted(*guard, inner, room);
        if (inner != guard->size())
            guard->resize(inner);
        FitColumns(*guard);
        if (untouched)
            inner = GrownForColumns(*guard, inner, room);
        *placed = inner;
        const QRect frame = guard->frameGeometry();
        if (!area.contains(frame))
            guard->move(Inside(area, frame.topLeft(), frame.size()));
        Hold(*guard);
    };
    // At the showing itself, so that the window never shows short of its
    // content, also while a modal window's handler has it.
    new AtShow(frm, [check, guard] {
        check(true);
        if (guard)
            TellObserver(*guard);
    });
    QTimer::singleShot(300, &frm, [check] { check(false); });
}

} // namespace

int TitleWidth(const QWidget& frm)
{
    QString title = frm.windowTitle();
    title.remove(QStringLiteral("[*]"));
    if (title.trimmed().isEmpty())
        return 0;
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    // The bar's icon at the left and three buttons at the right, with their gaps.
    constexpr int Decoration = 110;
    return QFontMetrics(bold).horizontalAdvance(title) + Decoration;
}

Qt::WindowFlags FixedDialogFlags(bool closeButton)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

void SetAvailableAreaOverride(const QRect& area) { AreaOverride() = area; }

void SetPlacementObserver(std::function<void(QWidget&)> observer) { Observer() = std::move(observer); }

QRect ScreenArea()
{
    if (AreaOverride().isValid())
        return AreaOverride();
    const QWidget* main = MainWindowOf();
    const QScreen* screen = main ? main->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect AvailableArea(const QWidget* frm)
{
    QRect area = ScreenArea();
    const cAnchor* anchor = frm ? cAnchor::Of(*frm) : nullptr;
    if (!anchor || (anchor->MaxLeft() <= 0 && anchor->MaxTop() <= 0))
        return area;
    // A window that keeps the main window's left bar visible opens beside it:
    // beside the bar where the main window shows it, else its width off the screen's left.
    int left = area.left() + int(anchor->MaxLeft());
    int top = area.top() + int(anchor->MaxTop());
    if (const frmMain* main = qobject_cast<const frmMain*>(MainWindowOf());
        main && main->isVisible() && main->LeftBar && main->LeftBar->isVisible() && anchor->MaxLeft() > 0) {
        const QRect bar(main->LeftBar->mapToGlobal(QPoint(0, 0)), main->LeftBar->size());
        left = std::max(left, bar.right() + 1);
        top = std::max(top, bar.top());
    }
    area.setLeft(std::clamp(left, area.left(), area.left() + area.width() / 2));
    area.setTop(std::clamp(top, area.top(), area.top() + area.height() / 2));
    return area;
}

void PlaceForm(QWidget& frm)
{
    if (frm.isVisible())
        return;
    if (!frm.isWindow()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frm.parentWidget())) {
            QPointer<QWidget> guard(&frm);
            new AtShow(frm, [guard] {
                if (guard)
                    TellObserver(*guard);
            });
            FitColumns(frm);
            PlaceSubWindow(*sub, frm);
        }
        return;
    }
    // Maximised beside the left bar, the anchor places it over the free area.
    if (frm.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        CheckAfterShow(frm);
        return;
    }
    Release(frm);
    const QRect area = AvailableArea(&frm);
    const QMargins border = FrameMargins(frm);
    const QSize room = Room(area, border);
    FitColumns(frm);
    // The lists of a window not laid out yet have no width to measure: the
    // window grows for their columns once laid out at its size.
    const QSize inner = GrownForColumns(frm, Fitted(frm, WantedSize(frm, false), room), room);
    const QSize outer(inner.width() + border.left() + border.right(), inner.height() + border.top() + border.bottom());

    QPoint pos;
    if (frm.property(RememberedPlaceProperty).toBool() || frm.testAttribute(Qt::WA_Moved)) {
        pos = frm.pos();
    } else {
        // Over the window it belongs to (the main window when none), as a dialog opens.
        const QWidget* over = frm.parentWidget() ? frm.parentWidget()->window() : MainWindowOf();
        const QRect ref = over && over != &frm && over->isVisible() ? over->frameGeometry() : area;
        pos = ref.center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    // The inside's place: a window not shown yet has no frame of its own to
    // place, and some platforms put its inside where its frame was asked.
    // A kept place that fits stays as the window has it.
    const QPoint framePos = Inside(area, pos, outer);
    if (framePos == frm.pos() && frm.testAttribute(Qt::WA_Moved))
        frm.resize(inner);
    else
        frm.setGeometry(QRect(framePos + QPoint(border.left(), border.top()), inner));
    CheckAfterShow(frm);
}

void ShowForm(QWidget& frm)
{
    PlaceForm(frm);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frm.parentWidget()))
        sub->show();
    modModal::ShowWindow(frm);
}

void AttachWindowPlacement()
{
    modModal::SetPlacer([](QWidget& frm) { PlaceForm(frm); });
}

} // namespace modServices

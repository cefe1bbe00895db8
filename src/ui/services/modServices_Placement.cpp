#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include "cApplication.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modControls.h"
#include "modModal.h"
#include "windows/cListBar.h"
#include "windows/frmMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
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

// A control a caption must not be drawn over.
bool IsObstacle(const QWidget& w)
{
    if (auto* l = qobject_cast<const QLabel*>(&w))
        return !l->text().isEmpty();
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w)
           || qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QAbstractButton*>(&w)
           || qobject_cast<const QAbstractScrollArea*>(&w);
}

bool InAnyLayout(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    return parent && InLayout(parent->layout(), &w);
}

// Captions placed at fixed places, laid out for a narrower face: a caption
// shorter than its text grows, and one whose text runs under the box beside
// it moves left to end before the box, where that leaves every other control clear.
void ClearCaptions(QWidget& frm)
{
    for (QLabel* l : frm.findChildren<QLabel*>()) {
        QWidget* parent = l->parentWidget();
        if (!parent || l->window() != frm.window() || l->isHidden() || l->wordWrap() || l->text().isEmpty()
            || Qt::mightBeRichText(l->text()) || InAnyLayout(*l))
            continue;
        QString text = l->text();
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        const QFontMetrics fm(l->font());
        const int need = fm.horizontalAdvance(text.replace(QStringLiteral("&&"), QStringLiteral("&")));
        const int inset = l->width() - l->contentsRect().width();
        QRect g = l->geometry();
        const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (g.width() - inset < need) {
            if (align & Qt::AlignRight)
                g.setLeft(g.right() + 1 - need - inset);
            else
                g.setWidth(need + inset);
        }
        auto textAt = [&](const QRect& at) {
            return QStyle::alignedRect(l->layoutDirection(), align, QSize(need, fm.height()),
                                       at.marginsRemoved(l->contentsMargins()));
        };
        QList<const QWidget*> others;
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != l && !w->isWindow() && !w->isHidden() && IsObstacle(*w))
                others << w;
        QRect t = textAt(g);
        for (const QWidget* w : others)
            if (w->geometry().intersects(t) && w->x() > t.left()) {
                g.translate(w->x() - 3 - (t.right() + 1), 0);
                t = textAt(g);
                break;
            }
        if (g == l->geometry() || g.left() < 0
            || std::any_of(others.begin(), others.end(), [&](const QWidget* w) { return w->geometry().intersects(t); }))
            continue;
        l->setGeometry(g);
    }
}

// The scrolled panel (a side bar) a control lies in; null for none.
QAbstractScrollArea* ScrollAreaOf(const QWidget& w, const QWidget& frm)
{
    for (QWidget* p = w.parentWidget(); p && p != &frm; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            return area;
    return nullptr;
}

// The width a line edit needs to show its text whole: the text, the style's
// frame and margins, and the two pixels each side and one for the cursor the
// edit keeps.
int LineEditNeed(const QLineEdit& e)
{
    QStyleOptionFrame option;
    option.initFrom(&e);
    option.rect = e.rect();
    option.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &e) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents =
        e.style()->subElementRect(QStyle::SE_LineEditContents, &option, &e).marginsRemoved(e.textMargins());
    return e.fontMetrics().horizontalAdvance(e.displayText()) + (e.width() - contents.width()) + 2 * 2 + 1;
}

// Raises a laid-out box's least width to what its text needs, only as far as
// the window can still take its layout.
void RaiseLeastWidth(QWidget& frm, QWidget& box, int need)
{
    if (need <= box.minimumSizeHint().width() || need <= box.minimumWidth())
        return;
    const int before = box.minimumWidth();
    box.setMinimumWidth(std::min(need, box.maximumWidth()));
    if (QLayout* layout = frm.layout()) {
        layout->invalidate();
        if (layout->minimumSize().width() > std::min(frm.maximumWidth(), AvailableArea(&frm).width()) - 20
            || (frm.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            box.setMinimumWidth(before);
    }
}

// A combo box or line edit a layout sizes asks for the room of the text it
// shows (a picked description, a date, a document number set once built),
// which its size hint does not count.
void FitBoxes(QWidget& frm)
{
    for (QComboBox* c : frm.findChildren<QComboBox*>()) {
        if (c->window() != frm.window() || !InAnyLayout(*c) || ScrollAreaOf(*c, frm))
            continue;
        RaiseLeastWidth(frm, *c, cPickCombo::SizeFor(*c, cPickCombo::ShownText(*c)).width());
    }
    for (QLineEdit* e : frm.findChildren<QLineEdit*>()) {
        // A combo's or a spin box's own editor is sized with its box.
        if (e->window() != frm.window() || qobject_cast<QComboBox*>(e->parentWidget())
            || qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || e->echoMode() != QLineEdit::Normal
            || e->displayText().isEmpty() || !InAnyLayout(*e) || ScrollAreaOf(*e, frm))
            continue;
        RaiseLeastWidth(frm, *e, LineEditNeed(*e));
    }
}

// Once laid out: a combo box in a side bar's panel that cuts its text widens
// the bar, as far as a third of the area.
void FitBarBoxes(QWidget& frm)
{
    for (QComboBox* c : frm.findChildren<QComboBox*>()) {
        QAbstractScrollArea* bar = c->isVisibleTo(&frm) ? ScrollAreaOf(*c, frm) : nullptr;
        if (!bar || !InAnyLayout(*bar))
            continue;
        const int lack = cPickCombo::SizeFor(*c, cPickCombo::ShownText(*c)).width() - c->width();
        if (lack > 0)
            bar->setMinimumWidth(std::max(bar->minimumWidth(), std::min(bar->width() + lack, AvailableArea(&frm).width() / 3)));
    }
}

// The manager frames a window some time after it shows, later on a busy
// machine than the placement's own check: once the frame is known, a frame
// past the area comes back inside, shrunk where it is larger, while the
// window is new.
void KeepFrameInside(QWidget& frm)
{
    QPointer<QWidget> guard(&frm);
    for (const int ms : {600, 1500, 3000})
        QTimer::singleShot(ms, &frm, [guard] {
            if (!guard || !guard->isVisible() || (guard->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                return;
            const QRect frame = guard->frameGeometry();
            const QRect area = AvailableArea(guard);
            WindowBorder(*guard);
            if (frame == guard->geometry() || area.contains(frame))
                return;
            // A frame known only now that is larger than the area (the main
            // window placed at its full height before its title bar was
            // known, the sub-windows' lower frames below the screen then):
            // the inside gives up what the frame takes beyond the area, as
            // far as the window can shrink.
            const QSize before = guard->size();
            const QSize over(std::max(0, frame.width() - area.width()), std::max(0, frame.height() - area.height()));
            if (over.width() > 0 || over.height() > 0)
                guard->resize((before - over).expandedTo(guard->minimumSize()));
            const QSize outer = frame.size() - (before - guard->size());
            guard->move(std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                        std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
        });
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
    // A list gets only its share of what the window grows by: a few rounds.
    for (int i = 0; i < 8; ++i) {
        if (frm.size() != inner)
            frm.resize(inner);
        LayOut(frm);
        FitColumns(frm);
        // Texts cut in a list take what the area still has beside the window.
        const int missing = std::max(ColumnsWidth(frm), ShareColumnsRoom(frm, std::min(room.width(), frm.maximumWidth()) - inner.width()));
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

// The window manager's title bar shows the whole title: a width the design
// limited, or fixed itself, grows for it as for its texts; its height stays
// its own.
void WidenForTitle(QWidget& frm, int room)
{
    const int need = std::min(TitleWidth(frm), room);
    if (!frm.isWindow() || frm.maximumWidth() >= need)
        return;
    const bool fixed = frm.minimumWidth() == frm.maximumWidth();
    if (cAnchor* anchor = cAnchor::Of(frm); anchor && anchor->MaxWidth() > 0)
        anchor->SetMaxWidth(float(need * cAnchor::TwipsPerPixel));
    frm.setMaximumWidth(need);
    if (fixed)
        frm.setMinimumWidth(need);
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

// Where a sub-window opens among the others: cascaded a title bar's height
// down and right from the one opened last (as far right as it fits), from
// the area's top left when that would take its frame past the area's bottom.
// The area's own placement puts a window where it overlaps least: against
// the area's bottom edge, or wholly over an earlier one.
QPoint CascadedPos(const QMdiArea& mdi, const QMdiSubWindow& sub, const QSize& outer, const QRect& area)
{
    const QMdiSubWindow* last = nullptr;
    for (QMdiSubWindow* w : mdi.subWindowList(QMdiArea::CreationOrder))
        if (w != &sub && w->isVisible() && !w->isMinimized() && !w->isMaximized())
            last = w;
    if (!last)
        return area.topLeft();
    const int step = std::max(sub.contentsMargins().top(), 1);
    const QPoint pos = last->pos() + QPoint(step, step);
    return pos.y() + outer.height() <= area.bottom() + 1 ? Inside(area, pos, outer) : area.topLeft();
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
    if (!again)
        FitBarBoxes(frm);
    QSize inner = WantedSize(frm);
    // Once laid out, texts cut in its lists take what the area has beside it.
    if (!again)
        inner.setWidth(inner.width() + ShareColumnsRoom(frm, std::min(area.width() - border.left() - border.right(),
                                                                      frm.maximumWidth()) - inner.width()));
    QSize outer(inner.width() + border.left() + border.right(), inner.height() + border.top() + border.bottom());
    outer = outer.boundedTo(area.size()).expandedTo(sub.minimumSizeHint()).expandedTo(sub.size());
    sub.resize(outer);
    // A sub-window already shown stays where it is.
    sub.move(Inside(area, again && sub.isHidden() ? CascadedPos(*mdi, sub, outer, area) : sub.pos(), outer));
    if (!again)
        return;
    QPointer<QMdiSubWindow> subGuard(&sub);
    QPointer<QWidget> guard(&frm);
    QTimer::singleShot(0, &sub, [subGuard, guard, outer, measured = ColumnMeasuring::Current()] {
        if (subGuard && guard && subGuard->size() == outer) {
            // What the placement measured stays measured, unless the rows changed.
            const ColumnMeasuring measuring(measured);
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
    // At the showing the placement's measures of the lists still hold where
    // the rows stayed as they were; later they are taken anew.
    auto check = [guard, placed](bool grow, quint64 measured) {
        if (!guard || !guard->isVisible() || (guard->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const ColumnMeasuring measuring(measured);
        Release(*guard);
        const QRect area = AvailableArea(guard);
        const QSize room = Room(area, WindowBorder(*guard));
        QSize inner = guard->size();
        const bool untouched = inner == *placed;
        if (grow && untouched) {
            // What the window's own showing added (its bars' commands, say).
            WidenForTexts(*guard);
            FitBarBoxes(*guard);
            inner = inner.expandedTo(WantedSize(*guard));
        }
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
    new AtShow(frm, [check, guard, measured = ColumnMeasuring::Current()] {
        check(true, measured);
        if (guard)
            TellObserver(*guard);
    });
    QTimer::singleShot(300, &frm, [check] { check(false, 0); });
    KeepFrameInside(frm);
}

} // namespace

int TitleWidth(const QWidget& frm) { return modControls::TitleBarWidth(frm.windowTitle()); }

QMargins WindowBorder(const QWidget& frm)
{
    auto of = [](const QWidget& w) {
        const QRect f = w.frameGeometry(), g = w.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    auto normal = [](const QWidget& w) { return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)); };
    // The widest border seen on a window in its normal state: a maximised
    // window has lost its sides and its bottom edge to the manager.
    static QMargins seen;
    auto widest = [](const QMargins& a, const QMargins& b) {
        return QMargins(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                        std::max(a.bottom(), b.bottom()));
    };
    QMargins border = seen;
    if (frm.testAttribute(Qt::WA_WState_Created) && frm.frameGeometry() != frm.geometry()) {
        const QMargins own = of(frm);
        if (normal(frm)) {
            seen = widest(seen, own);
            return own;
        }
        border = widest(border, own);
    }
    if (const QWidget* main = MainWindowOf(); main && main != &frm && main->isVisible()) {
        if (normal(*main))
            seen = widest(seen, of(*main));
        border = widest(border, widest(of(*main), seen));
    }
    return border;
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
    // However often the window is laid out below, its lists are measured once.
    const ColumnMeasuring measuring;
    if (!frm.isWindow()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frm.parentWidget())) {
            QPointer<QWidget> guard(&frm);
            new AtShow(frm, [guard] {
                if (guard)
                    TellObserver(*guard);
            });
            WidenForTexts(frm);
            ClearCaptions(frm);
            FitBoxes(frm);
            FitColumns(frm);
            PlaceSubWindow(*sub, frm);
        }
        return;
    }
    WidenForTexts(frm);
    ClearCaptions(frm);
    FitBoxes(frm);
    // Maximised beside the left bar, the anchor places it over the free area;
    // its lists' headers are fitted all the same, those of pages not shown too.
    if (frm.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        FitColumns(frm);
        CheckAfterShow(frm);
        return;
    }
    Release(frm);
    const QRect area = AvailableArea(&frm);
    const QMargins border = WindowBorder(frm);
    const QSize room = Room(area, border);
    WidenForTitle(frm, room.width());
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

#pragma once

// How a window shows on a screen: inside the screen's free area, its commands
// inside it and unclipped, no label, button or column header cut, a side bar's
// commands inside the bar and answering, lists filling their panel, and
// anchored controls reaching their panels' edges at their distances. Used
// by the menus' window test and by the program fixture's check of every window
// the placement opens.
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace window_fit {

// The second face the checks run at: wider than the interface face, so that
// a width that holds for one font only fails on any machine. The monospace
// face a machine without the interface face fell back to, else the
// interface face at a desktop's larger size.
inline QFont WideFont()
{
    QFont font = QApplication::font();
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Mono")))
        font.setFamilies({QStringLiteral("Liberation Mono")});
    else
        font.setPointSizeF(11);
    return font;
}

// The application's font for a scope; the one before comes back at its end.
class ScopedFont
{
public:
    explicit ScopedFont(const QFont& font) : m_was(QApplication::font()) { QApplication::setFont(font); }
    ~ScopedFont() { QApplication::setFont(m_was); }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    QFont m_was;
};

// The main window over the whole area as the program shows it: its frame,
// the window manager's border included, inside the area. A frame past the
// area is moved and shrunk back inside by the placement's own later check of
// the main window, at a moment that depends on the machine's speed, and the
// sub-windows open then would be left past the narrowed area.
inline void CoverArea(QWidget& main, const QRect& area)
{
    main.show();
    main.setGeometry(area.marginsRemoved(modServices::WindowBorder(main)));
}

inline QString FontName(const QFont& font)
{
    return font.family() + u' ' + QString::number(font.pointSizeF()) + QStringLiteral(" pt");
}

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

// The ancestor up to the window that cuts the control, and the control's
// place in it; null when none does.
inline const QWidget* ClippingPanel(const QWidget& control, const QWidget& root, QRect& at)
{
    at = control.rect();
    const QWidget* w = &control;
    while (w != &root && w->parentWidget()) {
        at.translate(w->pos());
        w = w->parentWidget();
        if (!w->rect().contains(at))
            return w;
    }
    return nullptr;
}

// The part of the control its ancestors up to the window leave visible.
inline bool Unclipped(const QWidget& control, const QWidget& root)
{
    QRect at;
    return !ClippingPanel(control, root, at);
}

// A box a user types or picks in, or a list; a combo's or a spin box's own
// editor is its box's part.
inline bool IsBoxOrList(const QWidget& w)
{
    if (qobject_cast<const QLineEdit*>(&w))
        return !qobject_cast<const QComboBox*>(w.parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(w.parentWidget());
    return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w)
           || qobject_cast<const QAbstractItemView*>(&w) || w.inherits("QPlainTextEdit") || w.inherits("QTextEdit");
}

// Inside a panel that scrolls its contents (a side bar, a list's cell editor).
inline bool InScrolledPanel(const QWidget& w, const QWidget& root)
{
    for (const QWidget* p = w.parentWidget(); p && p != &root; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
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

// The width of the texts of a column's shown rows, as the view draws them
// (picture, margins and a tree's indentation included).
inline int CellsWidth(const QAbstractItemView& view, int column)
{
    return view.sizeHintForColumn(column);
}

// An entry without a caption that holds no control (the control follows it
// in the bar) only leaves space: it draws no picture.
inline bool IsPictureOnSpacer(const cExplorerBar::Item& item)
{
    if (!item.text().isEmpty() || item.icon().isNull() || !item.parentWidget())
        return false;
    const QLayout* body = item.parentWidget()->layout();
    const int at = body ? body->indexOf(&item) : -1;
    const QLayoutItem* next = at >= 0 ? body->itemAt(at + 1) : nullptr;
    return !next || !next->widget() || dynamic_cast<const cExplorerBar::Item*>(next->widget());
}

// A side bar's panels lie inside the bar, and each of its commands, where the
// bar shows it, is what a click there reaches: no other control covers it.
// Its spacers draw no picture.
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
            for (int k = 0; k < bar->ItemCount(); ++k)
                if (IsPictureOnSpacer(*bar->ItemAt(k)))
                    faults << Name(*panel) + QStringLiteral(": spacer \"") + bar->ItemAt(k)->Key() +
                                  QStringLiteral("\" of \"") + Plain(bar->Title()) + QStringLiteral("\" has a picture");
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


// A column's cells cut although the view has free width beside its columns,
// or the window could have opened wider (spare).
inline void CheckCells(const QAbstractItemView& view, const QWidget& root, int spare, QStringList& faults)
{
    const QHeaderView* header = modServices::ColumnHeader(view);
    const QAbstractItemModel* model = view.model();
    if (!header || !model || !header->isVisibleTo(&root) || model->rowCount() == 0)
        return;
    int last = -1;
    for (int c = model->columnCount() - 1; c >= 0 && last < 0; --c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
            last = c;
    // What the view could still give: its width right of the columns, what a
    // stretched last column holds beyond its texts, and the window's spare width.
    int free = std::max(0, view.viewport()->width() - header->length()) + spare;
    if (last >= 0 && header->stretchLastSection())
        free += std::max(0, header->sectionSize(last) - std::max(CellsWidth(view, last), header->sectionSizeHint(last)));
    if (free <= 1)
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        const int have = header->sectionSize(c);
        if (header->isSectionHidden(c) || have <= 0)
            continue;
        const int need = CellsWidth(view, c);
        if (need > have)
            faults << Name(view) + QStringLiteral(": cells of \"") + model->headerData(c, Qt::Horizontal).toString() +
                          QStringLiteral("\" cut with room to spare (%1 < %2, %3 free)").arg(have).arg(need).arg(free);
    }
}

// A control a layout sizes (inside one of its parent's layouts), rather than
// one placed at a fixed size.
inline bool InLayout(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    return parent && modServices::InLayout(parent->layout(), &w);
}

// The width a line edit's text has for showing: inside its frame and margins.
inline int LineEditRoom(const QLineEdit& e)
{
    QStyleOptionFrame option;
    option.initFrom(&e);
    option.rect = e.rect();
    option.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &e) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect r = e.style()->subElementRect(QStyle::SE_LineEditContents, &option, &e).marginsRemoved(e.textMargins());
    // The line edit keeps two pixels each side and one for the cursor.
    return r.width() - 2 * 2 - 1;
}

inline int ComboRoom(const QComboBox& c)
{
    QStyleOptionComboBox option;
    option.initFrom(&c);
    option.editable = c.isEditable();
    option.frame = c.hasFrame();
    option.rect = c.rect();
    const QRect field = c.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &c);
    // An editable box's line edit keeps its own margins inside the field.
    return field.width() - (c.isEditable() ? 2 * 2 + 1 : 4);
}

// What a user reads in the window's boxes: a line edit's text, a combo box's
// (a date box is one) and, where the layout sizes the combo, its widest item.
inline void CheckBoxTexts(QWidget& window, QStringList& faults)
{
    for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
        // A combo's or a spin box's own editor is measured with its box.
        if (!e->isVisibleTo(&window) || qobject_cast<QComboBox*>(e->parentWidget())
            || qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || e->echoMode() != QLineEdit::Normal)
            continue;
        const QString text = e->displayText();
        const int need = e->fontMetrics().horizontalAdvance(text);
        if (!text.isEmpty() && LineEditRoom(*e) < need)
            faults << Name(*e) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(LineEditRoom(*e)).arg(need);
    }
    for (QComboBox* c : window.findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(&window))
            continue;
        const int room = ComboRoom(*c);
        const QString text = c->isEditable() && c->lineEdit() ? c->lineEdit()->displayText() : c->currentText();
        const int iconWidth = c->isEditable() || c->itemIcon(c->currentIndex()).isNull() ? 0 : c->iconSize().width() + 4;
        const int need = c->fontMetrics().horizontalAdvance(text) + iconWidth;
        if (!text.isEmpty() && room < need) {
            faults << Name(*c) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(room).arg(need);
            continue;
        }
        if (!InLayout(*c))
            continue;
        for (int i = 0; i < c->count(); ++i) {
            const int w = c->fontMetrics().horizontalAdvance(c->itemText(i))
                          + (c->itemIcon(i).isNull() ? 0 : c->iconSize().width() + 4);
            if (room < w) {
                faults << Name(*c) + QStringLiteral(" item \"") + c->itemText(i) + QStringLiteral("\" %1 < %2").arg(room).arg(w);
                break;
            }
        }
    }
}

// The main window's left bar: every entry of every group whole, each group
// looked at open as a user opens it.
inline QStringList LeftBarFaults(QToolBox& bar)
{
    QStringList faults;
    const int open = bar.currentIndex();
    for (int g = 0; g < bar.count(); ++g) {
        auto* list = qobject_cast<QListWidget*>(bar.widget(g));
        if (!list)
            continue;
        bar.setCurrentIndex(g);
        QApplication::processEvents();
        if (bar.layout())
            bar.layout()->activate();
        list->doItemsLayout();
        const int right = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const QRect shown = list->visualItemRect(item);
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.decorationSize = list->iconSize();
            option.font = list->font();
            option.features = QStyleOptionViewItem::HasDisplay
                              | (item->icon().isNull() ? QStyleOptionViewItem::None : QStyleOptionViewItem::HasDecoration);
            const int need = list->itemDelegate()->sizeHint(option, list->indexFromItem(item)).width();
            const int have = std::min(shown.width(), right - shown.x());
            if (have < need)
                faults << bar.itemText(g) + QStringLiteral(": \"") + item->text() + QStringLiteral("\" %1 < %2").arg(have).arg(need);
        }
    }
    bar.setCurrentIndex(open);
    return faults;
}

// A message box as the program shows it: wide enough for the window
// manager's title bar to show its whole title.
inline QString MessageBoxFault(QMessageBox& box)
{
    box.show();
    QApplication::processEvents();
    const int need = modServices::TitleWidth(box);
    const QString fault = box.width() < need ? QStringLiteral("box \"%1\" %2 < %3").arg(box.windowTitle()).arg(box.width()).arg(need)
                                             : QString();
    box.hide();
    return fault;
}

// A control stacked above the label (a later sibling) over its text.
inline const QWidget* CoveringSibling(const QLabel& label, int textWidth)
{
    const QWidget* parent = label.parentWidget();
    if (!parent)
        return nullptr;
    const QRect text = QStyle::alignedRect(label.layoutDirection(), QStyle::visualAlignment(label.layoutDirection(), label.alignment()),
                                           QSize(textWidth, label.fontMetrics().height()), label.contentsRect())
                           .translated(label.pos());
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(&label) + 1; i < siblings.size(); ++i) {
        const auto* w = qobject_cast<const QWidget*>(siblings[i]);
        if (w && !w->isWindow() && w->isVisibleTo(parent) && w->geometry().intersects(text))
            return w;
    }
    return nullptr;
}

// A tool button that shows its caption (a field of a pivot bar, say) has the
// width of its text inside its frame and lies inside the window. A toolbar
// moves what it cannot hold into its own menu, and a side bar's entries are
// measured with their bar.
inline bool InSideBar(const QWidget& w)
{
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const cExplorerBar*>(p))
            return true;
    return false;
}

inline void CheckBarButtons(QWidget& window, QStringList& faults)
{
    for (QToolButton* b : window.findChildren<QToolButton*>()) {
        const bool showsText = b->toolButtonStyle() != Qt::ToolButtonIconOnly || b->icon().isNull();
        if (!b->isVisibleTo(&window) || !showsText || b->text().isEmpty() || qobject_cast<QToolBar*>(b->parentWidget())
            || InSideBar(*b))
            continue;
        const QString text = Plain(b->text());
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        const int need = b->fontMetrics().horizontalAdvance(text) + 2 * frame;
        if (b->width() < need)
            faults << Name(*b) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(b->width()).arg(need);
        if (!Unclipped(*b, window))
            faults << Name(*b) + QStringLiteral(" \"") + text + QStringLiteral("\" clipped");
    }
}

// The part of the panel right of (across) or below the control that no other
// control of the panel takes, in pixels. A control the window shows only in
// another state (a saved document's reference under its texts) holds its place.
inline int FreeBeside(const QWidget& control, const QWidget& panel, bool across)
{
    const QRect c = control.geometry();
    int edge = across ? panel.contentsRect().right() : panel.contentsRect().bottom();
    for (const QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = w->geometry();
        const bool beyond = across ? g.left() > c.right() && g.bottom() >= c.top() && g.top() <= c.bottom()
                                   : g.top() > c.bottom() && g.right() >= c.left() && g.left() <= c.right();
        if (w != &control && !w->isWindow() && beyond)
            edge = std::min(edge, (across ? g.left() : g.top()) - 1);
    }
    return edge - (across ? c.right() : c.bottom());
}

// The anchored controls shown now: each at the distances its window's anchor
// keeps to its panel's (or window's) right and bottom edges, and a stretched
// one leaving no strip of its panel empty beside or under it wider than the
// margins the designs leave (up to about 40 pixels).
inline void CheckAnchoredShown(QWidget& window, const std::vector<cAnchor::Kept>& kept, QStringList& faults)
{
    constexpr int Margin = 48;
    for (const cAnchor::Kept& k : kept) {
        QWidget* c = k.control;
        QWidget* panel = c ? c->parentWidget() : nullptr;
        if (!c || !panel || c->isWindow() || !c->isVisibleTo(&window))
            continue;
        const QRect g = c->geometry();
        const int right = panel->width() - (g.x() + g.width()), bottom = panel->height() - (g.y() + g.height());
        QStringList found;
        if (k.right && right != *k.right)
            found << Name(*c) + QStringLiteral(" (anchor %1) %2 px from the right edge of %3, kept at %4")
                                    .arg(k.points).arg(right).arg(PanelName(*panel)).arg(*k.right);
        if (k.bottom && bottom != *k.bottom)
            found << Name(*c) + QStringLiteral(" (anchor %1) %2 px from the bottom edge of %3, kept at %4")
                                    .arg(k.points).arg(bottom).arg(PanelName(*panel)).arg(*k.bottom);
        if (const int free = FreeBeside(*c, *panel, true); k.stretchesAcross && free > Margin)
            found << Name(*c) + QStringLiteral(" (anchor %1) stretched, %2 px of %3 empty at its right")
                                    .arg(k.points).arg(free).arg(PanelName(*panel));
        if (const int free = FreeBeside(*c, *panel, false); k.stretchesDown && free > Margin)
            found << Name(*c) + QStringLiteral(" (anchor %1) stretched, %2 px of %3 empty under it")
                                    .arg(k.points).arg(free).arg(PanelName(*panel));
        for (const QString& f : found)
            if (!faults.contains(f))
                faults << f;
    }
}

// Every anchored control of the window, also those not shown: each hidden
// panel that holds one or is one (a section the side bar shows in place of
// another, a section's buttons) is looked at shown, then hidden again.
inline void CheckAnchored(QWidget& window, QStringList& faults)
{
    const cAnchor* anchor = cAnchor::Of(window);
    if (!anchor)
        return;
    const std::vector<cAnchor::Kept> kept = anchor->KeptDistances();
    CheckAnchoredShown(window, kept, faults);
    QList<QWidget*> pages;
    for (const cAnchor::Kept& k : kept) {
        QWidget* page = k.control;
        while (page && page != &window && !page->isHidden())
            page = page->parentWidget();
        if (page && page != &window && !pages.contains(page) && !InLayout(*page) && page->parentWidget()
            && page->parentWidget()->isVisibleTo(&window))
            pages << page;
    }
    const QPointer<QWidget> focus = window.focusWidget();
    for (QWidget* page : pages) {
        page->show();
        CheckAnchoredShown(window, kept, faults);
        page->hide();
    }
    if (focus && window.focusWidget() != focus)
        focus->setFocus();
}

// The lists of a page the window shows only once it is chosen (a side bar's
// second page, a tab): looked at with their page shown, then hidden again,
// so that a header or value cut there is seen when the window opens. Such a
// page is laid out only as it shows: its list's width is not looked at.
inline void CheckPagedColumns(QWidget& window, QStringList& faults)
{
    QList<QWidget*> pages;
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>()) {
        if (v->window() != window.window() || v->isVisibleTo(&window) || v->isHidden())
            continue;
        QWidget* page = v->parentWidget();
        while (page && page != &window && !page->isHidden())
            page = page->parentWidget();
        if (page && page != &window && !pages.contains(page) && page->parentWidget()
            && page->parentWidget()->isVisibleTo(&window))
            pages << page;
    }
    const QPointer<QWidget> focus = window.focusWidget();
    for (QWidget* page : pages) {
        page->show();
        for (QAbstractItemView* v : page->findChildren<QAbstractItemView*>())
            if (v->isVisibleTo(&window))
                CheckColumns(*v, window, 0, faults);
        page->hide();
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
    // Boxes and lists inside their panels: a scrolled panel's contents only excepted.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->window() != window.window() || !IsBoxOrList(*w) || InScrolledPanel(*w, window))
            continue;
        QRect at;
        if (const QWidget* panel = ClippingPanel(*w, window, at))
            faults << Name(*w) + QStringLiteral(" runs past its panel: %1..%2 in %3 of %4x%5")
                                     .arg(at.left()).arg(at.right()).arg(Name(*panel)).arg(panel->width()).arg(panel->height());
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QString text = Plain(l->text());
        const int need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
        if (l->contentsRect().width() < need)
            faults << Name(*l) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(l->contentsRect().width()).arg(need);
        else if (const QWidget* over = CoveringSibling(*l, need))
            faults << Name(*l) + QStringLiteral(" \"") + text + QStringLiteral("\" under ") + Name(*over);
    }
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>())
        if (v->isVisibleTo(&window)) {
            CheckColumns(*v, window, std::max(0, room.width() - outer.width()), faults);
            CheckCells(*v, window, std::max(0, room.width() - outer.width()), faults);
        }
    CheckPagedColumns(window, faults);
    CheckBoxTexts(window, faults);
    CheckBarButtons(window, faults);
    CheckSideBars(window, faults);
    CheckListsFill(window, faults);
    CheckAnchored(window, faults);
    return faults;
}

} // namespace window_fit

#include "services/modServices_Placement.h"

#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <vector>

// The windows are laid out in pixels for the face they were designed with; in
// another face or a larger size a caption can be wider than its control. Each
// such control grows to its text, the controls at its right move aside by what
// it took from them, and the panels holding them grow: the design's widths
// stay the least, and the window opens wider as far as the screen allows.
namespace modServices {

namespace {

QString Shown(QString text)
{
    // A single ampersand marks the shortcut letter and is not drawn.
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    return text.replace(single, QString()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The width the control needs to show its caption whole; 0 for a control
// that holds no caption of its own or cannot be cut.
int CaptionWidth(const QWidget& w)
{
    if (auto* bar = qobject_cast<const cExplorerBar*>(&w))
        return bar->ContentWidth();
    if (auto* l = qobject_cast<const QLabel*>(&w)) {
        if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            return 0;
        const int frame = l->width() - l->contentsRect().width();
        return l->fontMetrics().horizontalAdvance(Shown(l->text())) + 2 * l->margin() + frame;
    }
    if (auto* b = qobject_cast<const QPushButton*>(&w)) {
        const QString text = Shown(b->text());
        if (text.isEmpty())
            return 0;
        const int caption =
            b->fontMetrics().horizontalAdvance(text) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        // Short of its caption, the button takes its whole bevel too.
        return b->width() < caption ? std::max(caption, b->sizeHint().width()) : 0;
    }
    if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w))
        return static_cast<const QAbstractButton&>(w).text().isEmpty() ? 0 : w.sizeHint().width();
    return 0;
}

// Controls whose inner parts they place themselves: nothing inside them moves.
bool Composite(const QWidget& w)
{
    return qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QComboBox*>(&w)
           || qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QAbstractButton*>(&w)
           || qobject_cast<const QLabel*>(&w) || w.inherits("QLineEdit") || w.inherits("QTabBar")
           || w.inherits("QSplitter") || w.inherits("QAbstractSlider") || w.inherits("QCalendarWidget")
           || w.inherits("QMenuBar") || w.inherits("QToolBar") || w.inherits("QStatusBar")
           || w.inherits("QProgressBar") || w.inherits("QMdiSubWindow") || w.inherits("QDialogButtonBox");
}

// The controls the pass moved or widened, for the window's anchor.
using Moved = QList<QWidget*>;

int Widen(QWidget& panel, Moved& moved);

// A child the panel places itself, as it was and how much it grows.
struct Placed
{
    QWidget* w;
    QRect was;
    int grow;
    int push = 0;  // how far the controls at its right must move
    int shift = 0; // how far it moves itself
};

// A child inside a layout: the layout gives it room once its limits allow.
void WidenLaidOut(QWidget& child, Moved& moved)
{
    const int grow = Widen(child, moved);
    int need = CaptionWidth(child);
    // A panel whose controls moved needs room for them where they are now.
    if (grow > 0)
        need = std::max({need, child.childrenRect().right() + 1, child.layout() ? child.minimumSizeHint().width() : 0});
    if (need <= 0)
        return;
    if (child.maximumWidth() < need)
        child.setMaximumWidth(need);
    // A label's own least width is its text already; a width the design set is raised.
    if ((child.minimumWidth() > 0 || grow > 0 || qobject_cast<cExplorerBar*>(&child)) && child.minimumWidth() < need)
        child.setMinimumWidth(need);
}

// The pages of a tab or stacked panel: the panel grows by what its widest page grows.
int WidenPages(const QList<QWidget*>& pages, Moved& moved)
{
    int grow = 0;
    for (QWidget* page : pages) {
        const int before = page->minimumWidth();
        const int g = Widen(*page, moved);
        if (g > 0) {
            page->setMinimumWidth(std::max(before, page->width() + g));
            grow = std::max(grow, g);
        }
    }
    return grow;
}

// Widens the panel's children for their captions; returns how much wider
// the panel must be for them.
int Widen(QWidget& panel, Moved& moved)
{
    if (auto* bar = qobject_cast<cExplorerBar*>(&panel)) {
        if (bar->widget())
            Widen(*bar->widget(), moved);
        return 0;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(&panel)) {
        QList<QWidget*> pages;
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
        return WidenPages(pages, moved);
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(&panel)) {
        QList<QWidget*> pages;
        for (int i = 0; i < stack->count(); ++i)
            pages << stack->widget(i);
        return WidenPages(pages, moved);
    }
    if (Composite(panel))
        return 0;

    std::vector<Placed> placed;
    for (QObject* o : panel.children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow())
            continue;
        if (InLayout(panel.layout(), child)) {
            WidenLaidOut(*child, moved);
            continue;
        }
        const QRect was = child->geometry();
        int grow = 0;
        if (qobject_cast<cExplorerBar*>(child)) {
            Widen(*child, moved);
            grow = CaptionWidth(*child) - was.width();
        } else if (const int need = CaptionWidth(*child); need > 0) {
            grow = need - was.width();
        } else {
            grow = Widen(*child, moved);
            // A panel placed in pixels whose layout asks for more than it was given.
            if (child->layout())
                grow = std::max(grow, child->minimumSizeHint().width() - was.width());
        }
        placed.push_back({child, was, std::max(0, grow)});
    }

    // What each grown control takes from the nearest control at its right on
    // its line, the gap between them kept.
    constexpr int MaxGap = 8;
    for (Placed& p : placed) {
        if (p.grow <= 0)
            continue;
        const int right = p.was.right() + 1;
        int nearest = INT_MAX;
        for (const Placed& q : placed)
            if (&q != &p && q.was.left() > p.was.center().x() && q.was.top() <= p.was.bottom()
                && q.was.bottom() >= p.was.top())
                nearest = std::min(nearest, q.was.left());
        if (nearest == INT_MAX)
            continue;
        const int gap = std::clamp(nearest - right, 0, MaxGap);
        p.push = std::max(0, right + p.grow + gap - nearest);
    }
    // A control moves by the most any control at its left pushes, itself moved:
    // the columns of a form stay in line.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.was.left() < b.was.left(); });
    for (Placed& q : placed)
        for (const Placed& p : placed) {
            if (&p == &q || p.was.left() >= q.was.left())
                break;
            if (p.push > 0 && q.was.left() > p.was.center().x())
                q.shift = std::max(q.shift, p.shift + p.push);
        }
    int grow = 0;
    for (const Placed& p : placed) {
        if (p.grow <= 0 && p.shift <= 0)
            continue;
        p.w->setGeometry(p.was.x() + p.shift, p.was.y(), p.was.width() + p.grow, p.was.height());
        moved << p.w;
        grow = std::max(grow, p.shift + p.grow);
    }
    return grow;
}

} // namespace

bool InLayout(const QLayout* layout, const QWidget* w)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || InLayout(item->layout(), w))
            return true;
    }
    return false;
}

void WidenForTexts(QWidget& frm)
{
    Moved moved;
    const int grow = Widen(frm, moved);
    cAnchor* anchor = cAnchor::Of(frm);
    if (grow > 0 && !frm.layout()) {
        const int width = frm.width() + grow;
        // The design's limits grow with it: the window is never narrower than its texts.
        const int least = frm.minimumWidth() > 0 ? std::min(frm.minimumWidth() + grow, width) : 0;
        const int most = frm.maximumWidth() < width ? frm.maximumWidth() + grow : frm.maximumWidth();
        if (anchor && anchor->MaxWidth() > 0 && most != frm.maximumWidth())
            anchor->SetMaxWidth(float(most * cAnchor::TwipsPerPixel));
        if (anchor && anchor->MinWidth() > 0)
            anchor->SetMinWidth(float(least * cAnchor::TwipsPerPixel));
        frm.setMaximumWidth(most);
        frm.setMinimumWidth(least);
        frm.resize(width, frm.height());
    }
    // At their new places the anchor keeps them as the window is resized.
    if (anchor)
        for (QWidget* w : moved)
            anchor->Reanchor(*w);
}

} // namespace modServices

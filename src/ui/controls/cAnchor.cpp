#include "controls/cAnchor.h"

#include "controls/modConvert.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include <QEvent>
#include <algorithm>
#include <utility>

using modConvert::ToInt32;

namespace {

// What a registration value does: move or stretch across and down, and the
// factors of the moves.
struct Switches
{
    bool moveX = false, stretchX = false, moveY = false, stretchY = false;
    double fx = 1, fy = 1;
};

Switches SwitchesOf(qint32 anchorPoints)
{
    Switches s;
    switch (anchorPoints) {
    case 2: s.moveX = true; s.fx = 0.5; break;
    case 4: s.moveY = true; s.fy = 0.6; break;
    case 8: s.moveX = s.moveY = s.stretchY = true; break;
    case 10: s.moveX = s.stretchY = true; break;
    case 12: s.moveY = s.stretchY = true; break;
    case 14: s.stretchY = true; break;
    case 16: s.moveX = s.stretchX = s.moveY = true; break;
    case 18: s.moveX = s.stretchX = true; break;
    case 20: s.stretchX = s.moveY = true; break;
    case 22: s.stretchX = true; break;
    case 24: s.moveX = s.stretchX = s.moveY = s.stretchY = true; break;
    case 26: s.moveX = s.stretchX = s.stretchY = true; break;
    case 28: s.stretchX = s.moveY = true; break;
    case 30: s.stretchX = s.stretchY = true; break;
    default: break;
    }
    return s;
}

qint32 Sub(qint32 a, qint32 b) { return ToInt32(double(a) - double(b)); }

} // namespace

cAnchor::cAnchor(QObject* parent) : QObject(parent) {}

const cAnchor* cAnchor::Of(const QWidget& form)
{
    auto* anchor = qobject_cast<const cAnchor*>(form.property(FormProperty).value<QObject*>());
    return anchor && anchor->Form() == &form ? anchor : nullptr;
}

cAnchor* cAnchor::Of(QWidget& form) { return const_cast<cAnchor*>(Of(std::as_const(form))); }

cAnchor::~cAnchor()
{
    for (QWidget* container : m_containers)
        if (container)
            container->removeEventFilter(this);
    if (m_form) {
        m_form->removeEventFilter(this);
        m_form->setProperty(FormProperty, QVariant());
    }
    m_entries.clear();
}

qint32 cAnchor::ToPixels(float twips) { return ToInt32(double(twips) / TwipsPerPixel); }

void cAnchor::SetLimit(qint32& field, float twips)
{
    field = ToPixels(twips);
    ApplyLimits();
}

void cAnchor::SetMaxWidth(float twips) { SetLimit(m_MaxWidth, twips); }
void cAnchor::SetMinWidth(float twips) { SetLimit(m_MinWidth, twips); }
void cAnchor::SetMinHeight(float twips) { SetLimit(m_MinHeight, twips); }
void cAnchor::SetMaxHeight(float twips) { SetLimit(m_MaxHeight, twips); }

void cAnchor::SetMaxLeft(float twips)
{
    const qint32 px = ToPixels(twips);
    const qint32 width = m_MaxWidth > 0 ? Sub(m_MaxWidth, px) : m_MaxWidth;
    m_MaxLeft = px;
    m_MaxWidth = width;
    ApplyLimits();
}

void cAnchor::SetMaxTop(float twips)
{
    const qint32 px = ToPixels(twips);
    const qint32 height = m_MaxHeight > 0 ? Sub(m_MaxHeight, px) : m_MaxHeight;
    m_MaxTop = px;
    m_MaxHeight = height;
    ApplyLimits();
}

void cAnchor::SetAnchorForm(QWidget& yourForm)
{
    const QRect screen = modServices::ScreenArea();
    if (m_MaxWidth == 0)
        m_MaxWidth = Sub(screen.width(), m_MaxLeft);
    if (m_MaxHeight == 0)
        m_MaxHeight = Sub(screen.height(), m_MaxTop);
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = &yourForm;
    yourForm.setProperty(FormProperty, QVariant::fromValue<QObject*>(this));
    m_ownMinimum = yourForm.minimumSize();
    m_ownMaximum = yourForm.maximumSize();
    m_beside = false;
    ApplyLimits();
    yourForm.installEventFilter(this);
    // Already asked to open maximised (its remembered state, say).
    if ((m_MaxLeft > 0 || m_MaxTop > 0) && (yourForm.windowState() & Qt::WindowMaximized))
        QMetaObject::invokeMethod(this, &cAnchor::Maximized, Qt::QueuedConnection);
}

// The distances are kept to the edges of the control's container: the window,
// or the panel that holds it. Measured to the window, a control inside a panel
// would run past the panel whenever the window's width changes without the
// panel's (the placement widening a caption beside it, say).
const QWidget& cAnchor::Container(const QWidget& control)
{
    return control.isWindow() || !control.parentWidget() ? control : *control.parentWidget();
}

cAnchor::Entry cAnchor::Registered(QWidget& control, qint32 anchorPoints)
{
    const QWidget& container = Container(control);
    const qint32 W = container.width(), H = container.height();
    const QRect g = control.geometry();
    return {&control, anchorPoints, Sub(W, g.x() + g.width()), Sub(H, g.y() + g.height()), g.x(), g.y(), W, H};
}

void cAnchor::Anchor(QWidget& Control, qint32 anchorPoints)
{
    // A panel is laid out before the controls inside it, whichever was
    // registered first: a pass sizes the panel, then places its controls in it.
    const auto inside = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry& e) { return e.control && Control.isAncestorOf(e.control); });
    m_entries.insert(inside, Registered(Control, anchorPoints));
    // A panel may be resized apart from the window (a page of a stack as it
    // is shown): its controls follow it then too.
    QWidget* panel = Control.isWindow() ? nullptr : Control.parentWidget();
    if (panel && panel != Control.window() && !m_containers.contains(panel)) {
        m_containers << panel;
        panel->installEventFilter(this);
    }
}

// Measured against the container's present size, a control moved aside by a
// wider caption while the container had not been laid out for its new size
// yet (it is, once shown) would take the container's growth as its distance,
// and stop short of the edge by as much.
void cAnchor::Reanchor(QWidget& control)
{
    for (Entry& e : m_entries) {
        if (e.control != &control)
            continue;
        const QRect g = control.geometry();
        e.left = g.x();
        e.top = g.y();
        // The container's size at which the control, as it is now, has its distances.
        e.width0 = ToInt32(double(g.x()) + g.width() + e.right);
        e.height0 = ToInt32(double(g.y()) + g.height() + e.bottom);
    }
}

std::vector<cAnchor::Kept> cAnchor::KeptDistances() const
{
    std::vector<Kept> kept;
    for (const Entry& e : m_entries) {
        const Switches s = SwitchesOf(e.points);
        Kept k{e.control, e.points, std::nullopt, std::nullopt, s.stretchX && !s.moveX, s.stretchY && !s.moveY};
        if (s.stretchX || (s.moveX && s.fx == 1))
            k.right = e.right;
        if (s.stretchY || (s.moveY && s.fy == 1))
            k.bottom = e.bottom;
        kept.push_back(k);
    }
    return kept;
}

// The size-limit query of the platform is answered by the window's own
// minimum and maximum sizes.
void cAnchor::ApplyLimits()
{
    if (!m_form)
        return;
    QSize min = m_ownMinimum, max = m_ownMaximum;
    if (m_MinWidth > 0)
        min.setWidth(m_MinWidth);
    if (m_MinHeight > 0)
        min.setHeight(m_MinHeight);
    if (m_MaxWidth > 0)
        max.setWidth(m_MaxWidth);
    if (m_MaxHeight > 0)
        max.setHeight(m_MaxHeight);
    m_form->setMinimumSize(min);
    m_form->setMaximumSize(max);
}

void cAnchor::LayoutPass(const QWidget* container) noexcept
{
    // A failure ends the pass at that control; the window's own handling still runs.
    try {
        for (const Entry& e : m_entries) {
            QWidget* c = e.control;
            if (!c)
                continue; // destroyed: nothing to place, the others still follow the window
            const QWidget& holder = Container(*c);
            if (container && &holder != container)
                continue;
            const qint32 W = holder.width(), H = holder.height();
            const QRect g = c->geometry();
            qint32 left = g.x(), top = g.y(), width = g.width(), height = g.height();
            const Switches s = SwitchesOf(e.points);
            // The stretches use the place the control had before this pass.
            if (s.moveX)
                left = ToInt32(double(ToInt32(double(e.left) + double(W) - e.width0)) * s.fx);
            if (s.stretchX)
                width = std::max(qint32(0), ToInt32(double(W) - g.x() - e.right));
            if (s.moveY)
                top = ToInt32(double(ToInt32(double(e.top) + double(H) - e.height0)) * s.fy);
            if (s.stretchY)
                height = std::max(qint32(0), ToInt32(double(H) - g.y() - e.bottom));
            c->setGeometry(left, top, width, height);
        }
    } catch (...) {
    }
}

QRect cAnchor::MaximizedGeometry() const
{
    if (!m_form)
        return {};
    // The screen's free area less the left bar, as every window beside it opens.
    const QRect area = modServices::AvailableArea(m_form);
    qint32 width = area.width(), height = area.height();
    if (m_MaxWidth > 0)
        width = std::min(width, m_MaxWidth);
    if (m_MaxHeight > 0)
        height = std::min(height, m_MaxHeight);
    return QRect(area.topLeft(), QSize(std::max(qint32(0), width), std::max(qint32(0), height)));
}

// Window managers do not let a program say where a maximised window goes: a
// window that must leave the left bar visible is shown normal over the free
// area instead, and maximising it once more gives its normal place back.
void cAnchor::Maximized()
{
    if (!m_form || !(m_form->windowState() & Qt::WindowMaximized))
        return;
    if (m_beside) {
        LeaveBeside(true);
        return;
    }
    m_normalGeometry = m_form->normalGeometry();
    MaximizeBeside();
}

void cAnchor::MaximizeBeside()
{
    // The border of the normal state it is shown in, not the maximised one's.
    const QRect target = MaximizedGeometry().marginsRemoved(modServices::WindowBorder(*m_form));
    m_besideSize = target.size();
    m_beside = true;
    m_form->setProperty(MaximizedProperty, true);
    PlaceNormal(target);
}

void cAnchor::LeaveBeside(bool restoreNormal)
{
    m_beside = false;
    if (!m_form)
        return;
    m_form->setProperty(MaximizedProperty, QVariant());
    if (restoreNormal && m_normalGeometry.isValid())
        PlaceNormal(m_normalGeometry);
}

// Leaving the maximised state, the platform puts the window back where it
// last was, perhaps later than this call: the place is asked for again
// until the window is there.
void cAnchor::PlaceNormal(const QRect& target)
{
    m_placing = true;
    m_form->setWindowState(m_form->windowState() & ~Qt::WindowMaximized);
    m_form->setGeometry(target);
    m_placing = false;
    m_target = target;
    m_retries = 3;
}

void cAnchor::FollowTarget()
{
    if (m_form->geometry() == m_target || m_retries <= 0
        || (m_form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        m_target = QRect();
        return;
    }
    --m_retries;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_form && m_target.isValid() && m_form->geometry() != m_target) {
                m_placing = true;
                m_form->setGeometry(m_target);
                m_placing = false;
            }
        },
        Qt::QueuedConnection);
}

bool cAnchor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_form) {
        auto* container = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Resize && container && m_containers.contains(container)) {
            LayoutPass(container);
            LayoutPass(container);
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Resize:
        LayoutPass();
        if (!m_form->isMinimized())
            LayoutPass();
        [[fallthrough]];
    case QEvent::Move:
        if (m_placing)
            break;
        if (m_target.isValid())
            FollowTarget();
        else if (m_beside && m_form->size() != m_besideSize && !(m_form->windowState() & Qt::WindowMinimized))
            LeaveBeside(false); // dragged to another size: no longer maximised beside the bar
        break;
    case QEvent::WindowStateChange:
        // Answered once the platform has settled: it may still report states
        // that were asked for before.
        if (!m_placing && (m_MaxLeft > 0 || m_MaxTop > 0) && (m_form->windowState() & Qt::WindowMaximized))
            QMetaObject::invokeMethod(this, &cAnchor::Maximized, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

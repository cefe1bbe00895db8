/*
 * Draws a push-button in five looks and turns mouse, key, shortcut and window activation events
 * into Click and FormActivate. The handlers keep flags (pointer over, focus, armed, button or
 * Space held, window active) and choose a look from them, which SetState stores and paintEvent
 * draws from a colour table. A mouse or Space press raises Click at release only while it is still
 * armed; losing the focus or the window's activation disarms it. An event filter on the top-level
 * window tracks activation, so WatchWindow runs again when the parent changes.
 */
#include "windows/ccXPButton.h"

#include "windows/modFrame.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// The colours of one look: y1 and y2 are the top rows of the face, h3 and h2 the rows at height
// minus 3 and minus 2, and a, b and c the corner points. Looks 1 to 3 use these rows and the rims,
// looks 0 and 4 use face instead; the empty entries are the ones paintEvent does not read for that
// look.
struct StateColours
{
    QColor frame, y1, y2, h3, h2, a, b, c, rimTop, rimBottom, face;
};

const StateColours& Colours(int state)
{
    // The state is the index, so the rows must keep the order of the St values in the header. A
    // state outside the table is held at its nearest end, such as 7 at row 4.
    static const StateColours table[5] = {
        {{201, 199, 186}, {}, {}, {}, {}, {196, 177, 140}, {206, 199, 189}, {196, 177, 140}, {}, {}, {245, 244, 234}},
        {{0, 60, 116}, {255, 255, 255}, {254, 254, 254}, {226, 223, 214}, {214, 208, 197}, {33, 85, 132},
         {123, 150, 173}, {82, 125, 165}, {252, 252, 251}, {236, 235, 230}, {}},
        {{0, 60, 116}, {206, 231, 255}, {189, 215, 247}, {140, 174, 231}, {107, 130, 239}, {33, 85, 132},
         {123, 150, 173}, {82, 125, 165}, {189, 211, 247}, {140, 174, 231}, {}},
        {{0, 60, 116}, {255, 243, 206}, {255, 219, 140}, {255, 178, 49}, {230, 150, 0}, {33, 85, 132},
         {123, 150, 173}, {82, 125, 165}, {225, 223, 156}, {255, 182, 48}, {}},
        {{0, 60, 116}, {}, {}, {}, {}, {33, 85, 132}, {123, 150, 173}, {82, 125, 165}, {}, {}, {231, 227, 222}},
    };
    return table[std::clamp(state, 0, 4)];
}

// Top colour T to bottom colour U: row b gets U and row t gets T.
void VerticalGradient(QPainter& p, int l, int t, int r, int b, const QColor& T, const QColor& U)
{
    // The loop draws n + 1 rows, both ends included, and an empty range returns before the
    // division by n. With t = 3, b = 13 and red from 252 down to 236 the step is 1.6: row 13 gets
    // 236, row 8 gets 244 and row 3 gets 252.
    const int n = b - t;
    if (n <= 0)
        return;
    const double sr = (T.red() - U.red()) / double(n), sg = (T.green() - U.green()) / double(n),
                 sb = (T.blue() - U.blue()) / double(n);
    for (int i = 0; i <= n; ++i) {
        const QColor c(std::clamp(int(std::lround(U.red() + sr * i)), 0, 255),
                       std::clamp(int(std::lround(U.green() + sg * i)), 0, 255),
                       std::clamp(int(std::lround(U.blue() + sb * i)), 0, 255));
        modFrame::DrawLine(p, l, b - i, r, b - i, c);
    }
}

QChar AccessKeyOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        // A doubled "&" is a literal one, so both characters are passed over: "A && &B" gives "b".
        // A single "&" at the very end gives no key, because the loop stops one character earlier.
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QChar();
}
} // namespace

ccXPButton::ccXPButton(QWidget* parent, const QString& controlName, const QString& caption) : QAbstractButton(parent)
{
    setObjectName(controlName);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.25);
    setFont(f);
    QString c = caption;
    // Only a null caption asks for an automatic one; an empty but non-null string is kept as the
    // caption.
    if (c.isNull()) {
        // The bars on both sides make the search match whole captions: "|&OK|" is not found in
        // "|&OK now|". The new button is already a child of the window here, so the loop leaves it
        // out.
        QString joined = QStringLiteral("|");
        if (parent)
            for (const ccXPButton* b : parent->window()->findChildren<ccXPButton*>())
                if (b != this)
                    joined += b->Caption() + QLatin1Char('|');
        c = !joined.contains(QLatin1String("|&OK|"))       ? QStringLiteral("&OK")
            : !joined.contains(QLatin1String("|&Cancel|")) ? QStringLiteral("&Cancel")
            : !joined.contains(QLatin1String("|&Apply|"))  ? QStringLiteral("&Apply")
                                                           : controlName;
    }
    SetCaption(c);
    WatchWindow();
}

void ccXPButton::SetCaption(const QString& caption)
{
    setText(caption); // also the access key's shortcut
    m_accessKey = AccessKeyOf(caption);
    update();
}

void ccXPButton::SetForeColor(const QColor& c)
{
    m_foreColor = c;
    update();
}

void ccXPButton::SetFocusRect(bool on)
{
    m_focusRect = on;
    // The rectangle is drawn only with the focus, so without it there is nothing to repaint.
    if (m_hasFocus)
        update();
}

void ccXPButton::SetDisplayAsDefault(bool on)
{
    m_default = on;
    // A hovered or disabled button keeps its look for now; leaveEvent and changeEvent read
    // m_default later and catch up.
    if (isEnabled() && !m_over)
        SetState(on ? StFocused : StNormal, on);
}

void ccXPButton::PerformClick()
{
    if (isEnabled())
        emit Click();
}

void ccXPButton::SnapMouseTo() { QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2))); }

void ccXPButton::SetState(int state, bool always)
{
    // The always flag forces a repaint in the same state, for when something else that is painted
    // has changed, such as the focus rectangle.
    if (state == m_state && !always)
        return;
    m_state = state;
    update();
}

void ccXPButton::WatchWindow()
{
    QWidget* w = window();
    // A button without a parent is its own window and watches nothing. m_watched turns null by
    // itself when the window is destroyed, so no filter is removed from a dead object.
    if (w == this || w == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = w;
    w->installEventFilter(this);
    // The window may have become active before the filter was installed, so the flag starts from
    // its present state.
    m_parentActive = w->isActiveWindow();
}

bool ccXPButton::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ParentChange: WatchWindow(); break;
    case QEvent::Shortcut:
        if (!isEnabled())
            return true;
        // While Space is held the access key only cancels that press: the later Space release
        // finds m_armed false and raises no Click. Returning true keeps the base class from
        // handling the shortcut as well.
        if (m_spaceHeld) {
            m_spaceHeld = m_armed = false;
            SetState(m_over ? StHot : StFocused, !m_over);
        } else {
            QCoreApplication::processEvents();
            emit Click();
        }
        return true;
    default: break;
    }
    return QAbstractButton::event(e);
}

bool ccXPButton::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_watched) {
        if (e->type() == QEvent::WindowActivate)
            ParentActivated(true);
        else if (e->type() == QEvent::WindowDeactivate)
            ParentActivated(false);
    }
    return QAbstractButton::eventFilter(watched, e);
}

void ccXPButton::ParentActivated(bool active)
{
    m_parentActive = active;
    // FormActivate is raised for a disabled button too, because the containers redraw their title
    // bars from it.
    if (active) {
        if (isEnabled()) {
            if (m_over)
                SetState(StHot);
            else if (m_hasFocus || m_default)
                SetState(StFocused, true);
        }
        emit FormActivate(1);
    } else {
        // A press begun before the window lost its activation must not end in a Click after it
        // returns.
        m_armed = m_leftHeld = m_spaceHeld = false;
        if (isEnabled())
            SetState(StNormal);
        emit FormActivate(0);
    }
}

void ccXPButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    const StateColours& c = Colours(m_state);
    p.fillRect(rect(), palette().color(QPalette::Window));
    modFrame::DrawLine(p, 3, 0, w - 3, 0, c.frame);
    modFrame::DrawLine(p, 0, 3, 0, h - 3, c.frame);
    modFrame::DrawLine(p, 3, h - 1, w - 3, h - 1, c.frame);
    modFrame::DrawLine(p, w - 1, 3, w - 1, h - 3, c.frame);
    if (m_state >= StNormal && m_state <= StHot) {
        // The rim gradient spans nearly the whole width; the second gradient covers all but its
        // left and right edges, and the four lines then finish the top and bottom.
        VerticalGradient(p, 1, 3, w - 1, h - 2, c.rimTop, c.rimBottom);
        VerticalGradient(p, 3, 3, w - 3, h - 3, QColor(252, 252, 251), QColor(236, 235, 230));
        modFrame::DrawLine(p, 1, 1, w, 1, c.y1);
        modFrame::DrawLine(p, 1, 2, w, 2, c.y2);
        modFrame::DrawLine(p, 1, h - 3, w, h - 3, c.h3);
        modFrame::DrawLine(p, 2, h - 2, w - 1, h - 2, c.h2);
    } else {
        p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), c.face);
    }
    const auto px = [&](int x, int y, const QColor& col) {
        p.setPen(col);
        p.drawPoint(x, y);
    };
    // Each corner gets five points and its outermost pixel keeps the window colour, which makes it
    // look round. They come after the face, which would otherwise cover the inner c point.
    px(0, 1, c.b), px(0, 2, c.a), px(1, 0, c.b), px(1, 1, c.c), px(2, 0, c.a);
    px(w - 1, 1, c.b), px(w - 1, 2, c.a), px(w - 2, 0, c.b), px(w - 2, 1, c.c), px(w - 3, 0, c.a);
    px(0, h - 2, c.b), px(0, h - 3, c.a), px(1, h - 1, c.b), px(1, h - 2, c.c), px(2, h - 1, c.a);
    px(w - 1, h - 2, c.b), px(w - 1, h - 3, c.a), px(w - 2, h - 1, c.b), px(w - 2, h - 2, c.c), px(w - 3, h - 1, c.a);

    const QRect inner(QPoint(3, 3), QPoint(w - 4, h - 4));
    p.setFont(font());
    p.setPen(isEnabled() ? m_foreColor : QColor(161, 161, 146));
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    // In an inactive window the look is StNormal, so the rectangle disappears although m_hasFocus
    // may still be true.
    if (m_hasFocus && m_focusRect && m_state >= StFocused) {
        QPen dots(Qt::black, 0, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(3, 3), QPoint(w - 4, h - 4)));
    }
}

void ccXPButton::mousePressEvent(QMouseEvent* e)
{
    m_lastButton = e->button();
    if (e->button() != Qt::LeftButton)
        return;
    // setFocus can run focusInEvent, which picks the hot or focused look, so the pressed look is
    // set after it.
    setFocus(Qt::MouseFocusReason);
    m_hasFocus = m_armed = m_leftHeld = true;
    SetState(StPressed);
}

void ccXPButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The armed flag is saved and the flags are cleared before Click, because a slot may open a
    // dialog or close the window.
    const bool wasArmed = m_armed;
    if (m_parentActive) {
        if (m_over)
            SetState(StHot, true);
        else if (m_hasFocus)
            SetState(StFocused, true);
    }
    m_armed = m_leftHeld = false;
    if (m_parentActive && m_over && m_hasFocus && wasArmed)
        emit Click();
}

void ccXPButton::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    // Qt goes on sending moves from outside the button while a mouse button is held, so the
    // position is tested here. Dragging out shows the focused look, and dragging back shows the
    // pressed one as long as m_armed holds.
    m_over = pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
    if (!m_parentActive || m_spaceHeld)
        return;
    if (m_over)
        SetState(m_armed ? StPressed : StHot);
    else
        SetState(m_hasFocus ? StFocused : StNormal);
    // Both values are sums of bits: Ctrl with Alt gives 2 + 4 = 6, and left with middle button
    // gives 1 + 4 = 5.
    const int shift = (e->modifiers() & Qt::ShiftModifier ? 1 : 0) | (e->modifiers() & Qt::ControlModifier ? 2 : 0)
                      | (e->modifiers() & Qt::AltModifier ? 4 : 0);
    const int button = (e->buttons() & Qt::LeftButton ? 1 : 0) | (e->buttons() & Qt::RightButton ? 2 : 0)
                       | (e->buttons() & Qt::MiddleButton ? 4 : 0);
    emit MouseMove(button, shift, float(pos.x()), float(pos.y()));
}

void ccXPButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_lastButton = e->button();
    if (e->button() != Qt::LeftButton)
        return;
    // The first release has already cleared m_armed, and it is not set again here. A double click
    // thus raises Click, then DblClick, and no second Click at the last release.
    SetState(StPressed, true);
    emit DblClick();
}

void ccXPButton::leaveEvent(QEvent*)
{
    m_over = false;
    if (m_spaceHeld || m_state == StDisabled)
        return;
    if (m_hasFocus || m_default) {
        if (m_state == StPressed)
            SetState(m_armed ? StFocused : StNormal);
        else if (m_state != StFocused && m_parentActive)
            SetState(StFocused);
    } else {
        SetState(StNormal);
    }
}

void ccXPButton::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit Click(); return;
    case Qt::Key_Space:
        // A held key repeats its press, and a mouse press in progress must not be mixed with one
        // from the keyboard.
        if (e->isAutoRepeat() || m_leftHeld)
            return;
        m_spaceHeld = m_armed = true;
        SetState(StPressed);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up: focusNextPrevChild(false); return;
    case Qt::Key_Right:
    case Qt::Key_Down: focusNextPrevChild(true); return;
    // This goes to QWidget, past QAbstractButton, whose own key handling would press the button a
    // second way.
    default: QWidget::keyPressEvent(e);
    }
}

void ccXPButton::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Space || e->isAutoRepeat()) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    if (m_leftHeld)
        return;
    if (m_over)
        SetState(StHot);
    else
        SetState(StFocused, true);
    // False when the focus, the window's activation or an access key ended the press before Space
    // came up.
    const bool wasArmed = m_armed;
    m_spaceHeld = m_armed = false;
    if (wasArmed)
        emit Click();
}

void ccXPButton::focusInEvent(QFocusEvent*)
{
    m_hasFocus = true;
    if (m_over) {
        if (m_state != StHot && m_state != StPressed)
            SetState(StHot);
    } else if (!m_armed) {
        SetState(StFocused, true);
    }
}

void ccXPButton::focusOutEvent(QFocusEvent*)
{
    m_hasFocus = m_armed = m_spaceHeld = false;
    if (!isEnabled())
        return;
    if (m_parentActive && m_over)
        SetState(StHot);
    else if (m_parentActive && m_default)
        SetState(StFocused, true);
    else
        SetState(StNormal);
}

void ccXPButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        if (m_over && isEnabled())
            SetState(StHot, true);
        else if (m_default && isEnabled())
            SetState(StFocused, true);
        else
            SetState(isEnabled() ? StNormal : StDisabled);
    } else if (e->type() == QEvent::FontChange) {
        update();
    }
    QAbstractButton::changeEvent(e);
}

void ccXPButton::resizeEvent(QResizeEvent* e)
{
    // 100 twips at least in each direction
    if (width() < 7 || height() < 7) {
        // Resizing brings a new resizeEvent with the corrected size, such as 5 by 20 becoming 7 by
        // 20, and that one reaches the base class.
        resize(std::max(width(), 7), std::max(height(), 7));
        return;
    }
    QAbstractButton::resizeEvent(e);
}

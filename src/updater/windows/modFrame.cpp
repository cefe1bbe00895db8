#include "windows/modFrame.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWindow>

#include <cmath>

// The resources of a static library are registered by hand.
static void InitResources() { Q_INIT_RESOURCE(updater); }

cFramedForm::cFramedForm(QWidget* parent) : QWidget(parent) { InitResources(); }

QImage& cFramedForm::Image()
{
    if (m_image.size() != size()) {
        QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        grown.fill(palette().color(QPalette::Window));
        if (!m_image.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, m_image);
        }
        m_image = grown;
    }
    return m_image;
}

void cFramedForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Image());
}

void cFramedForm::resizeEvent(QResizeEvent* e)
{
    Image();
    QWidget::resizeEvent(e);
}

void cFramedForm::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && QRect(0, 0, width(), 24).contains(e->position().toPoint())) {
        setCursor(Qt::SizeAllCursor);
        if (QWindow* w = window()->windowHandle())
            w->startSystemMove();
        unsetCursor();
        return;
    }
    QWidget::mousePressEvent(e);
}

namespace modFrame {

int ShowMessageBox(const modGlobal::Message& m)
{
    using namespace modGlobal;
    QMessageBox box;
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if (m.buttons == vbYesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const int b = box.exec();
        return b == QMessageBox::Yes ? vbYes : b == QMessageBox::No ? vbNo : vbCancel;
    }
    if (m.buttons == vbYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
    }
    if (m.buttons == vbOKCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? vbOK : vbCancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return vbOK;
}

bool OpenWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void SetFormFrame(cFramedForm* form)
{
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    QPainter p(&form->Image());
    DrawEdgeRect(p, 0, form->width(), 0, form->height(), EdgeRaised);
    p.end();
    form->update();
}

void DrawTitleBar(cFramedForm* form, int State, const QString& caption, bool ShowGlyphs)
{
    const int w = form->width();
    QPainter p(&form->Image());
    DrawGradient(p, 2, 2, w - 5, 24, State == 1 ? QColor(19, 29, 47) : QColor(129, 129, 129), QColor(204, 213, 219), true);
    QFont bold = form->font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(State == 1 ? QColor(Qt::white) : QColor(215, 211, 204));
    const QRect text(6, 6, w - 45 - 6, 20 - 6);
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               p.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    if (ShowGlyphs)
        p.drawPixmap(w - 41, 5, 34, 16, QPixmap(QStringLiteral(":/updater/glyphs206.png")));
    p.end();
    form->repaint(QRect(2, 2, w - 7, 22));
}

void DrawGradient(QPainter& p, const QRect& r, QColor colour1, QColor colour2, bool Horizontal)
{
    DrawGradient(p, r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), colour1, colour2, Horizontal);
}

void DrawGradient(QPainter& p, int left, int top, int right, int bottom, QColor colour1, QColor colour2,
                  bool Horizontal)
{
    const int n = Horizontal ? right - left : bottom - top;
    if (n <= 0)
        return;
    const float sr = static_cast<float>(colour2.red()), sg = static_cast<float>(colour2.green()),
                sb = static_cast<float>(colour2.blue());
    const float dr = (static_cast<float>(colour1.red()) - sr) / static_cast<float>(n);
    const float dg = (static_cast<float>(colour1.green()) - sg) / static_cast<float>(n);
    const float db = (static_cast<float>(colour1.blue()) - sb) / static_cast<float>(n);
    // Half to even, as the rounding of the default floating-point mode.
    auto channel = [](float s, float d, int i) {
        return std::clamp(static_cast<int>(std::nearbyint(s + d * static_cast<float>(i))), 0, 255);
    };
    for (int i = 1; i <= n; ++i) {
        const QColor c(channel(sr, dr, i), channel(sg, dg, i), channel(sb, db, i));
        if (Horizontal)
            DrawLine(p, left + n - i, top, left + n - i, bottom, c);
        else
            DrawLine(p, left, top + n - i, right, top + n - i, c);
    }
}

void DrawLine(QPainter& p, int x1, int y1, int x2, int y2, QColor colour)
{
    // The end point itself is not drawn.
    if (x1 == x2 && y1 == y2)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 0));
    if (x1 == x2)
        p.drawLine(x1, y1, x2, y2 > y1 ? y2 - 1 : y2 + 1);
    else if (y1 == y2)
        p.drawLine(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y2);
    else
        p.drawLine(x1, y1, x2, y2);
    p.restore();
}

void DrawEdgeRect(QPainter& p, int left, int right, int top, int bottom, int edge)
{
    if (right <= left || bottom <= top)
        return;
    p.save();
    if (edge == EdgeFocus) {
        QPen dots(QColor(0, 0, 0), 0, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(left, top, right - left - 1, bottom - top - 1);
        p.restore();
        return;
    }
    // Raised: light above and left, dark below and right; sunken outer the other way round.
    const bool raised = edge != EdgeSunkenOuter;
    const QColor light(255, 255, 255), shadow(128, 128, 128), dark(64, 64, 64), face(212, 208, 200);
    auto frame = [&](int inset, QColor topLeft, QColor bottomRight) {
        const int l = left + inset, t = top + inset, r = right - 1 - inset, b = bottom - 1 - inset;
        if (r < l || b < t)
            return;
        p.setPen(QPen(topLeft, 0));
        p.drawLine(l, t, r, t);
        p.drawLine(l, t, l, b);
        p.setPen(QPen(bottomRight, 0));
        p.drawLine(l, b, r, b);
        p.drawLine(r, t, r, b);
    };
    if (raised) {
        frame(0, face, dark);
        frame(1, light, shadow);
    } else {
        frame(0, shadow, light);
    }
    p.restore();
}

void ShowSystemMenu(QWidget* window, int x, int y)
{
    QMenu menu(window);
    QAction* move = menu.addAction(QStringLiteral("Sposta"));
    QAction* minimise = menu.addAction(QStringLiteral("Riduci a icona"));
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("Chiudi"));
    const QAction* chosen = menu.exec(QPoint(x, y));
    if (chosen == move && window->windowHandle())
        window->windowHandle()->startSystemMove();
    else if (chosen == minimise)
        window->showMinimized();
    else if (chosen == close)
        window->close();
}

} // namespace modFrame

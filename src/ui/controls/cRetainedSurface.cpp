/*
 * Paints shapes into an image kept between calls. A drawing call rounds its coordinates to whole
 * pixels, gets the image from Canvas and paints with the colours and styles set at that moment;
 * Run around it hands a failure to the sink, if there is one. Canvas starts a new image when the
 * owner's size has changed, so earlier drawing does not survive a resize. Drawing does not ask for
 * a repaint: call Refresh afterwards.
 */
#include "controls/cRetainedSurface.h"

#include "TorvikError.h"
#include "controls/modConvert.h"
#include "modColors.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace {

Qt::PenStyle PenStyle(qint16 drawStyle)
{
    switch (drawStyle) {
    case cRetainedSurface::dsDash: return Qt::DashLine;
    case cRetainedSurface::dsDot: return Qt::DotLine;
    case cRetainedSurface::dsDashDot: return Qt::DashDotLine;
    case cRetainedSurface::dsDashDotDot: return Qt::DashDotDotLine;
    case cRetainedSurface::dsTransparent: return Qt::NoPen;
    // Covers dsSolid, dsInsideSolid and unknown values.
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle BrushStyle(qint16 fillStyle)
{
    switch (fillStyle) {
    case cRetainedSurface::fsSolid: return Qt::SolidPattern;
    case cRetainedSurface::fsHorizontal: return Qt::HorPattern;
    case cRetainedSurface::fsVertical: return Qt::VerPattern;
    case cRetainedSurface::fsUpwardDiagonal: return Qt::BDiagPattern;
    case cRetainedSurface::fsDownwardDiagonal: return Qt::FDiagPattern;
    case cRetainedSurface::fsCross: return Qt::CrossPattern;
    case cRetainedSurface::fsDiagonalCross: return Qt::DiagCrossPattern;
    // fsTransparent and unknown values leave the shape unfilled.
    default: return Qt::NoBrush;
    }
}

} // namespace

cRetainedSurface::cRetainedSurface(QWidget& owner) : m_owner(owner) {}

QColor cRetainedSurface::ColorOf(quint32 colour) const { return modColors::ToQColor(colour, m_owner.palette()); }

quint32 cRetainedSurface::SysColor(int index) const
{
    // Only the low byte counts: index 0x105 becomes colour 0x80000005, which the owner's palette
    // then resolves.
    return modColors::FromQColor(modColors::ToQColor(SystemColorFlag | quint32(index & 0xFF), m_owner.palette()));
}

template <class F>
void cRetainedSurface::Run(F&& call)
{
    if (!m_sink) {
        call();
        return;
    }
    try {
        call();
    } catch (...) {
        // Has to run inside the handler, where the exception is still the current one.
        m_sink(TorvikError::FromCurrent());
    }
}

QImage& cRetainedSurface::Canvas()
{
    // An image without width or height cannot be painted on, so an owner of 0 by 20 gets one of 1
    // by 20.
    const QSize size = m_owner.size().expandedTo(QSize(1, 1));
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_image.fill(ColorOf(m_backColor));
        if (!m_picture.isNull()) {
            QPainter p(&m_image);
            p.drawPixmap(0, 0, m_picture);
        }
    }
    return m_image;
}

QImage& cRetainedSurface::Image() { return Canvas(); }

QPen cRetainedSurface::Pen(quint32 colour) const
{
    // Square caps make a line include its end pixel, which Line and Rect allow for in their
    // geometry.
    QPen pen(ColorOf(colour), 1, PenStyle(m_drawStyle), Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

void cRetainedSurface::SetBackColor(quint32 colour)
{
    m_backColor = colour;
    // Clears even when the colour is the same as before.
    Clear();
}

void cRetainedSurface::Clear()
{
    Run([&] {
        QImage& img = Canvas();
        img.fill(ColorOf(m_backColor));
        if (!m_picture.isNull()) {
            QPainter p(&img);
            p.drawPixmap(0, 0, m_picture);
        }
    });
}

void cRetainedSurface::Rect(double left, double top, double right, double bottom, double e)
{
    Run([&] {
        const qint32 l = modConvert::ToInt32(left), t = modConvert::ToInt32(top);
        const qint32 r = modConvert::ToInt32(right), b = modConvert::ToInt32(bottom);
        const qint32 ellipse = modConvert::ToInt32(e);
        // The outline covers left to right - 1: a stroked rectangle is one pixel
        // wider than its geometry.
        const qint64 w = qint64(r) - l - 1, h = qint64(b) - t - 1;
        // Left 10 and right 20 give w = 9, pixels 10 to 19. Right 11 gives 0, one pixel column;
        // right 10 gives -1 and draws nothing. The difference is taken in 64 bits, as two 32-bit
        // values can lie further apart than 32 bits hold.
        if (w < 0 || h < 0)
            return;
        QPainter p(&Canvas());
        p.setPen(Pen(m_foreColor));
        p.setBrush(QBrush(ColorOf(m_fillColor), BrushStyle(m_fillStyle)));
        const QRectF rect(l, t, double(w), double(h));
        // e is the full width of the corner ellipse while Qt takes radii: 6 becomes 3.
        if (ellipse > 0)
            p.drawRoundedRect(rect, ellipse / 2.0, ellipse / 2.0);
        else
            p.drawRect(rect);
    });
}

void cRetainedSurface::Line(double x1, double y1, double x2, double y2, quint32 colour)
{
    Run([&] {
        const qint32 ax = modConvert::ToInt32(x1), ay = modConvert::ToInt32(y1);
        const qint32 bx = modConvert::ToInt32(x2), by = modConvert::ToInt32(y2);
        const double dx = double(bx) - ax, dy = double(by) - ay;
        const double steps = std::max(std::fabs(dx), std::fabs(dy));
        // A line without length has no pixels, and the division below needs steps above 0.
        if (steps == 0)
            return;
        // Drop the end point, then draw inclusively: the same pixels whichever
        // way the line runs.
        const QPointF end(bx - dx / steps, by - dy / steps);
        QPainter p(&Canvas());
        p.setPen(Pen(colour));
        p.drawLine(QPointF(ax, ay), end);
    });
}

void cRetainedSurface::Box(double x1, double y1, double x2, double y2, quint32 colour)
{
    Run([&] {
        const qint32 ax = modConvert::ToInt32(x1), ay = modConvert::ToInt32(y1);
        const qint32 bx = modConvert::ToInt32(x2), by = modConvert::ToInt32(y2);
        QPainter p(&Canvas());
        // Corners may come in any order, and a QRect of two points includes both: (5, 5) and (2,
        // 3) fill 4 by 3 pixels.
        p.fillRect(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by))),
                   ColorOf(colour));
    });
}

void cRetainedSurface::Arc(double x, double y, double radius, quint32 colour, double start, double end)
{
    Run([&] {
        const qint32 cx = modConvert::ToInt32(x), cy = modConvert::ToInt32(y);
        const qint32 r = modConvert::ToInt32(radius);
        if (r < 0)
            return;
        QPainter p(&Canvas());
        p.setPen(Pen(colour));
        if (r == 0) {
            p.drawPoint(cx, cy);
            return;
        }
        double span = end - start;
        // An end before the start runs on through 0: from 3/2 pi to 1/2 pi the span is -pi, which
        // becomes pi, half a circle.
        while (span < 0)
            span += 2 * std::numbers::pi;
        // Qt counts angles in sixteenths of a degree: pi / 2 gives 1440.
        const auto sixteenths = [](double rad) { return int(std::lround(rad * 180.0 / std::numbers::pi * 16)); };
        p.drawArc(QRectF(double(cx) - r, double(cy) - r, 2.0 * r, 2.0 * r), sixteenths(start), sixteenths(span));
    });
}

// Only schedules the repaint, so several calls in a row can end in one.
void cRetainedSurface::Refresh() { m_owner.update(); }

// Does not go through Run: a coordinate out of range throws to the caller, sink or not.
QRegion cRetainedSurface::RoundRectRegion(double left, double top, double right, double bottom, double e)
{
    const qint32 l = modConvert::ToInt32(left), t = modConvert::ToInt32(top);
    const qint32 r = modConvert::ToInt32(right), b = modConvert::ToInt32(bottom);
    const qint32 ellipse = modConvert::ToInt32(e);
    if (r <= l || b <= t)
        return QRegion();
    if (ellipse <= 0)
        return QRegion(l, t, r - l, b - t);
    // Rasterised without smoothing, so that the region holds whole pixels.
    QImage shape(r, b, QImage::Format_ARGB32_Premultiplied);
    // The image starts at (0, 0), not at the rectangle, so the region needs no shift afterwards.
    shape.fill(Qt::transparent);
    QPainterPath path;
    path.addRoundedRect(QRectF(l, t, r - l, b - t), ellipse / 2.0, ellipse / 2.0);
    QPainter p(&shape);
    p.fillPath(path, Qt::black);
    // Painting must be finished before the image is read.
    p.end();
    // The shape's opaque pixels become the mask's set bits, and those make up the region.
    return QRegion(QBitmap::fromImage(shape.createAlphaMask()));
}

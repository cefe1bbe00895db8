#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <functional>
#include <numbers>

class QWidget;
class TorvikError;

// A drawing surface that keeps what is drawn on it: every call paints into a
// back image of the owner's size, and the owner repaints itself from that
// image. Coordinates are pixels; colours are 0x00BBGGRR values or
// 0x80000000 + n for system colour n, resolved through the owner's palette
// when drawn. Drawing always copies the pen colour onto the image.
class cRetainedSurface
{
public:
    // Receives the failure of a drawing call. Without one the call throws.
    using FailureSink = std::function<void(const TorvikError&)>;

    // Pen styles (DrawStyle) and fill styles (FillStyle).
    enum : qint16 { dsSolid = 0, dsDash, dsDot, dsDashDot, dsDashDotDot, dsTransparent, dsInsideSolid };
    enum : qint16 { fsSolid = 0, fsTransparent, fsHorizontal, fsVertical, fsUpwardDiagonal, fsDownwardDiagonal,
                    fsCross, fsDiagonalCross };

    static inline constexpr quint32 SystemColorFlag = 0x80000000u;

    explicit cRetainedSurface(QWidget& owner);

    QColor ColorOf(quint32 colour) const;
    // The 0x00BBGGRR value that the system colour index stands for.
    quint32 SysColor(int index) const;

    quint32 ForeColor() const { return m_foreColor; }
    void SetForeColor(quint32 colour) { m_foreColor = colour; }
    quint32 BackColor() const { return m_backColor; }
    // Like the platform's surfaces, a new back colour clears the drawing.
    void SetBackColor(quint32 colour);
    quint32 FillColor() const { return m_fillColor; }
    void SetFillColor(quint32 colour) { m_fillColor = colour; }
    qint16 FillStyle() const { return m_fillStyle; }
    void SetFillStyle(qint16 style) { m_fillStyle = style; }
    qint16 DrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(qint16 style) { m_drawStyle = style; }
    // Shown at the top-left corner under everything drawn.
    const QPixmap& Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture) { m_picture = picture; }

    void SetFailureSink(FailureSink sink) { m_sink = std::move(sink); }

    // Empties the drawing to the back colour with the picture over it.
    void Clear();
    // A rectangle outlined in the fore colour and filled with the fill style;
    // right and bottom are exclusive; e is the corner ellipse (0 for square).
    void Rect(double left, double top, double right, double bottom, double e);
    // A line covering its start point and stopping before its end point.
    void Line(double x1, double y1, double x2, double y2, quint32 colour);
    // A filled box covering both corner points.
    void Box(double x1, double y1, double x2, double y2, quint32 colour);
    // An arc counter-clockwise from start to end (radians, 0 to the right,
    // pi / 2 up); a radius of 0 is a single point.
    void Arc(double x, double y, double radius, quint32 colour, double start, double end = 2 * std::numbers::pi);
    // Repaints the owner from the kept drawing.
    void Refresh();
    // The window region of a rectangle, right and bottom exclusive, with
    // corners cut by an ellipse of e pixels (0 for square corners).
    static QRegion RoundRectRegion(double left, double top, double right, double bottom, double e);

    QImage& Image();

private:
    template <class F>
    void Run(F&& call);
    QImage& Canvas();
    QPen Pen(quint32 colour) const;

    QWidget& m_owner;
    QImage m_image;
    quint32 m_foreColor = 0;
    quint32 m_backColor = 0;
    quint32 m_fillColor = 0;
    qint16 m_fillStyle = fsTransparent;
    qint16 m_drawStyle = dsSolid;
    QPixmap m_picture;
    FailureSink m_sink;
};

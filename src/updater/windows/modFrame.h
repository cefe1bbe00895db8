#pragma once

#include "windows/modBoxes.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

// The update program's own window look: a frameless window with a raised
// edge and a drawn caption bar. What is drawn stays in the window's image and
// its paintEvent shows it.
class cFramedForm : public QWidget
{
public:
    explicit cFramedForm(QWidget* parent = nullptr);

    // The persistent image, as large as the window.
    QImage& Image();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // The caption strip moves the window.
    void mousePressEvent(QMouseEvent* e) override;

private:
    QImage m_image;
};

namespace modFrame {

// Edge styles of DrawEdgeRect.
enum { EdgeSunkenOuter = 2, EdgeRaised = 5, EdgeFocus = 153 };

void SetFormFrame(cFramedForm* form);
void DrawTitleBar(cFramedForm* form, int State, const QString& caption, bool ShowGlyphs);
void DrawGradient(QPainter& p, const QRect& r, QColor colour1, QColor colour2, bool Horizontal);
// The rectangle by its edges: left, top, right, bottom as the callers give them.
void DrawGradient(QPainter& p, int left, int top, int right, int bottom, QColor colour1, QColor colour2,
                  bool Horizontal);
void DrawLine(QPainter& p, int x1, int y1, int x2, int y2, QColor colour);
void DrawEdgeRect(QPainter& p, int left, int right, int top, int bottom, int edge);
// A small menu of our own at a screen point: move, minimise, close.
void ShowSystemMenu(QWidget* window, int x, int y);

// The program's numbered pictures: icons 200 to 207, bitmaps 300 and 301.
QPixmap ResPicture(int id);
// Twips to pixels, 15 to the pixel.
constexpr int Px(int twips) { return twips / 15; }
// The notice's sound; silent without an audio device.
void PlayNotifySound();

} // namespace modFrame

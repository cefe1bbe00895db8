/*
 * Converts between design twips and screen pixels with one factor for both axes, and measures
 * captions as they appear on screen, without their access-key marks.
 */
#include "windows/zTwips.h"

#include "layout/zPrinterDevice.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <cmath>

namespace zTwips {

int Px(float twips)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 100 twips give 6.67 and so 7.
    return static_cast<int>(std::lround(twips / zPrinterDevice::ScreenTwipsPerPixelX()));
}

float FromPx(int pixels)
{
    return static_cast<float>(pixels) * zPrinterDevice::ScreenTwipsPerPixelX();
}

void Place(QWidget* w, float left, float top, float width, float height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void Move(QWidget* w, float left, float top)
{
    w->move(Px(left), Px(top));
}

void SetWidth(QWidget* w, float width)
{
    w->resize(Px(width), w->height());
}

QString WithoutAccessKey(const QString& caption)
{
    QString s = caption;
    // A doubled mark stands for a real ampersand, so it is parked as a control character while the
    // single marks go: "A && &B" becomes "A & B".
    s.replace(QLatin1String("&&"), QLatin1String("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

void AutoSize(QLabel* label)
{
    label->resize(QFontMetrics(label->font()).horizontalAdvance(WithoutAccessKey(label->text())) + 2, Px(195));
}

float TextWidth(const QWidget* w, const QString& caption)
{
    return FromPx(QFontMetrics(w->font()).horizontalAdvance(WithoutAccessKey(caption)));
}

} // namespace zTwips

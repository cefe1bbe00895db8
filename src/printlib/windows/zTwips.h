#pragma once

#include "PagolyExport.h"

#include <QString>

class QLabel;
class QWidget;

// The windows are designed in twips; the screen's twips per pixel turn them into pixels.
namespace zTwips {

PAGOLY_EXPORT int Px(float twips);
PAGOLY_EXPORT float FromPx(int pixels);
PAGOLY_EXPORT void Place(QWidget* w, float left, float top, float width, float height);
PAGOLY_EXPORT void Move(QWidget* w, float left, float top);
PAGOLY_EXPORT void SetWidth(QWidget* w, float width);
// A caption's width in a widget's font, in twips, without its access-key mark.
PAGOLY_EXPORT float TextWidth(const QWidget* w, const QString& caption);
PAGOLY_EXPORT QString WithoutAccessKey(const QString& caption);
// A label as wide as its caption, as labels that size themselves are.
PAGOLY_EXPORT void AutoSize(QLabel* label);

// A control of a window, named as the design names it.
template <class T, class Parent>
T* Make(Parent* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace zTwips

#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// What the document dialogs share in building and running their windows.
namespace DocWindows {

// A push button with a picture of the 16-pixel list, by its key.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const char* picture, QRect at);

// Runs one handler step: nothing may leave an event or button handler, so an
// unexpected failure is reported at that boundary with place & handler.
template <class F>
void Guarded(const QString& place, const char* handler, F&& step);

void ReportHandlerError(const QString& place, const char* handler);

template <class F>
void Guarded(const QString& place, const char* handler, F&& step)
{
    try {
        step();
    } catch (...) {
        ReportHandlerError(place, handler);
    }
}

} // namespace DocWindows

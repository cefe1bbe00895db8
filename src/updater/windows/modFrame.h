#pragma once

#include "modGlobal.h"

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

// The update program's window look and the platform's boxes; the only engine
// part that touches widgets.
namespace modFrame {

int ShowMessageBox(const modGlobal::Message& m);
bool OpenWithDesktop(const QString& path);

} // namespace modFrame

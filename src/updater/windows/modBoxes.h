#pragma once

#include "modGlobal.h"

#include <QString>

// The platform's message box and the desktop's open action, behind the seams
// of modGlobal. Declared without widget headers: the engine calls them only.
namespace modFrame {

int ShowMessageBox(const modGlobal::Message& m);
bool OpenWithDesktop(const QString& path);

} // namespace modFrame

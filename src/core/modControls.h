#pragma once

#include <functional>

class QString;
class QWidget;

// Controls of the form services that the core's own windows place. The form
// services sit above the core, so they hand their maker over at start-up;
// until then a plain sunken line stands in.
namespace modControls {

using SeparatorMaker = std::function<QWidget*(QWidget* parent)>;
// Returns the maker it replaces.
SeparatorMaker SetSeparatorMaker(SeparatorMaker maker);

// A horizontal etched separator line named objectName.
QWidget* NewSeparator(QWidget* parent, const char* objectName);

// How wide a window must be for the window manager's title bar to show the
// whole caption: the caption in a bold face of the program's font or of the
// desktop's sans face, whichever is wider, with room for the bar's icon and
// buttons. 0 for an empty caption.
int TitleBarWidth(const QString& caption);

} // namespace modControls

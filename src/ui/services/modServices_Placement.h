#pragma once

#include <QWidget>

#include <functional>

namespace modServices {

// Told of every window PlaceForm places, once it has shown and done its own
// showing (tests check how each window opens); an empty function ends it.
void SetPlacementObserver(std::function<void(QWidget&)> observer);

// The frame of a fixed dialog: its caption in the title bar, neither a
// minimise nor a maximise button, a close button only where the dialog has
// one. The placement keeps a window marked fixed (Qt's fixed-size dialog
// hint) at the size it places it at, so that no window manager lets the user
// drag or maximise it.
Qt::WindowFlags FixedDialogFlags(bool closeButton);

// How wide a window must be for the window manager's title bar to show its
// whole caption: the caption in a bold face of the program's font, with room
// for the bar's icon and buttons. 0 for a window without a caption.
int TitleWidth(const QWidget& frm);

} // namespace modServices

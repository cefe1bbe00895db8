#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class QLayout;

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
// whole caption (modControls::TitleBarWidth): the caption in a bold face of
// the program's font or of the desktop's sans face, whichever is wider, with
// room for the bar's icon and buttons. 0 for a window without a caption.
int TitleWidth(const QWidget& frm);

// Widens every caption control (label, command button, check and option box,
// explorer bar) narrower than its text in the font in use, moving the controls
// at its right aside and growing the panels and the window that hold them.
// The placement does it before every window opens.
void WidenForTexts(QWidget& frm);

// The widget is placed by the layout or one of its inner layouts.
bool InLayout(const QLayout* layout, const QWidget* w);

// The border the window manager puts around the window in its normal state:
// its own once framed so, otherwise the widest seen on a window in its
// normal state, the main window's included (a maximised window has none at
// its sides and bottom).
QMargins WindowBorder(const QWidget& frm);

} // namespace modServices

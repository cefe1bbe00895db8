#pragma once

#include <QByteArray>
#include <QDialog>
#include <functional>

// Showing a window modally goes through ShowModal. A test registers a handler
// for a window class; the handler then runs in place of the event loop: it
// fills the controls and clicks the buttons, and the window hides as it would.
namespace modModal {

using Handler = std::function<void(QDialog&)>;

// Shows the dialog modally (or runs the handler registered for its class) and
// returns its result code.
int ShowModal(QDialog& dialog);

// Shows the dialog without making it modal and waits in a nested event loop
// until it finishes (done, or the close box); the rest of the program stays
// usable meanwhile. A registered handler runs in place of the loop, as for
// ShowModal. Returns the result code.
int ShowAndWait(QDialog& dialog);

// Where a window opens. The form services fill the placer when the program
// starts: it sizes the window for its controls and places it inside the screen.
// Without one a window opens where the platform puts it.
using Placer = std::function<void(QWidget&)>;
void SetPlacer(Placer placer);
// Sizes and places a window that is about to show; one already shown stays.
void Place(QWidget& window);
// Places a non-modal window and shows it in front.
void ShowWindow(QWidget& window);

// Handlers are keyed by the window's class name (QMetaObject::className).
void SetHandler(const QByteArray& className, Handler handler);
void ClearHandler(const QByteArray& className);
// The handler for a window of a class that has none of its own (a test that
// walks every function of the program meets windows it does not know).
// An empty one restores the event loop. Returns the previous one.
Handler SetFallbackHandler(Handler handler);
// Clears the class handlers, the fallback and the counts.
void ClearHandlers();
// How many windows of that class were shown modally since the last clear.
int ShownCount(const QByteArray& className);

// Registers a handler for T for the life of the object.
template <class T>
class ScopedHandler
{
public:
    explicit ScopedHandler(std::function<void(T&)> fn)
    {
        SetHandler(T::staticMetaObject.className(),
                   [fn = std::move(fn)](QDialog& d) { fn(static_cast<T&>(d)); });
    }
    ~ScopedHandler() { ClearHandler(T::staticMetaObject.className()); }
    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;
};

} // namespace modModal

#pragma once

#include "controls/CTexNum.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>

class CMatBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class cAnchor;
class cExplorerBar;
class cPickCombo;

// What the document dialogs share in building and running their windows.
namespace DocWindows {

// A push button with a picture of the 16-pixel list, by its key.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const char* picture, QRect at);
// A dialog's row of buttons under its list, for its layout: the first ones at
// the left, the others at the right, each at least as large as it was placed.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right);

// Runs one handler step: nothing may leave an event or button handler, so an
// unexpected failure is reported at that boundary with place & handler.
template <class F>
void Guarded(const QString& place, const char* handler, F&& step);

void ReportHandlerError(const QString& place, const char* handler);

// ---- The document windows' controls, built by name --------------------------------
// A section of a document window.
QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption);
// A text box, bound to a partner field when field is given.
QLineEdit* Text(QWidget* parent, const char* name, const char* field = nullptr, bool locked = false);
// An editable combo box of the partner block, bound to field when given.
QComboBox* Combo(QWidget* parent, const char* name, const char* field = nullptr);
// A code picker with its code in the Tag (empty at first).
cPickCombo* Term(QWidget* parent, const char* name);
// A button of a document window (no default on Enter).
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                    const QString& tip = QString());
// The position dialogs' controls, placed at fixed places.
QLabel* Label(QWidget* parent, const QString& text, QRect at, const char* name = nullptr);
QLineEdit* Box(QWidget* parent, const char* name, QRect at, bool right = false, bool locked = false);
cPickCombo* Pick(QWidget* parent, const char* name, QRect at);

// The partner box ("N°") of a document window entered (Enter or leaving it)
// after a number was typed: the number of a partner of the kind ("S"
// suppliers, "C" customers) goes to load; any other text is said ("Fornitore
// N° 7 non trovato.", by the kind's name) and the box shows the partner the
// window has (shown; empty for none) again. Nothing happens while the box
// shows that partner.
void PartnerNumberEntered(QLineEdit& box, const QString& shown, const QString& kind, const QString& kindName,
                          const std::function<void(qint32)>& load);

// ---- The document windows ----------------------------------------------------------------
// The limits of a window once its controls are in place: the laid-out size at
// least, one and a half times its width at most, the screen's height less a
// margin; the anchors then follow it. The layout is cosmetic: a failure leaves it.
void AnchorLaidOut(QDialog& window, cAnchor& anchor);
// Every number box of the window holds a number or nothing; a text that is
// no number is refused (see modServices::EndFieldEdits). False then.
bool NumbersRead(QWidget& window);
// "Conferma": the window hides, confirmed, only when its number boxes hold
// numbers and its document validates.
template <class Window, class Doc>
void ConfirmDocument(Window& window, Doc* doc)
{
    if (!doc || !NumbersRead(window) || !doc->Validate())
        return;
    window.OK = true;
    window.hide();
}
// "Aggiungi": a position on page 2, a role from the roles' menu at the button
// on page 3; nothing in a document only shown.
template <class Doc, class Menu, class Button>
void AddPositionOrRole(Doc* doc, int page, Menu* roles, Button* button)
{
    if (!doc || doc->Mode() == Doc::ViewMode)
        return;
    if (page == 2)
        doc->AddPos();
    else if (page == 3)
        roles->popup(button->mapToGlobal(QPoint(0, 0)));
}
// The question before a position goes: false only on the user's No.
bool ConfirmDeletePosition(const QString& position);
// "Elimina": the selected position of page 2 (its number in column 2), once the
// user agrees; nothing in a document only shown.
template <class Doc, class Grid>
void DeleteSelectedPosition(Doc* doc, int page, Grid* grid)
{
    if (!doc || doc->Mode() == Doc::ViewMode || page != 2)
        return;
    const int row = grid->SelectedRow();
    if (row == 0)
        return;
    if (ConfirmDeletePosition(grid->CellText(row, 2)))
        doc->DelItem(row);
}
// "Annulla": the window hides, not confirmed.
template <class Window>
void CancelDocument(Window& window)
{
    window.OK = false;
    window.hide();
}

// ---- Actions on the stored document -------------------------------------------------
// A document window keeps what it showed once its document was loaded or last
// saved: the texts, choices and tags of its boxes and the cells of its grids
// (the dialogs and menus it owns left out). An action that works on the stored
// document (a posting, a printout, a state action...) asks first whether the
// window shows anything else, so that it never uses other data than the window
// shows without a word.
void MarkStored(QWidget& window);
// True when the window shows something its stored document does not have; also
// for a window never marked (a new document is all unsaved).
bool ShowsUnsaved(const QWidget& window);
// Before an action on the stored document: true when the window shows nothing
// unsaved, or once save (the window's usual save with its checks and messages,
// after which the window shows the stored document) stored it, the window then
// marked again; false when save refused (it has said why) or failed, a failure
// reported once with place. A number box holding a text that is no number
// is refused before the save.
bool SavedForAction(QWidget& window, const QString& place, const std::function<bool()>& save);
// The window read back from the database after a save that committed (reread
// refreshes it from the stored document). A read that fails undoes nothing:
// the user is told once that the document is saved and is to be opened again,
// not the failure, which would read as a save that failed; false then, and the
// caller ends the window, whose rows marked new are stored now and would be
// stored a second time by another save.
inline const QString SavedNotReread =
    QStringLiteral("Il documento è stato salvato, ma non è stato possibile rileggerlo: aprirlo di nuovo.");
bool ReadBackSaved(const std::function<void()>& reread);
// The same for a window that stays open after the save (an action on the
// stored document follows): a read that fails also ends the window, not
// confirmed.
template <class Window>
bool ReadBackSaved(Window& window, const std::function<void()>& reread)
{
    if (ReadBackSaved(reread))
        return true;
    CancelDocument(window);
    return false;
}
// Before an action the window's save cannot precede (a save that ends the
// window): true when the window shows nothing unsaved; otherwise false, the
// user told "Salvare il documento prima di " followed by what ("stamparlo").
bool NothingUnsaved(const QWidget& window, const QString& what);

// ---- The position dialogs' frame ---------------------------------------------------------
// The item-code box on box: the item master on F-keys, the item's text as tip,
// the text selected on entry.
CMatBox* ItemBox(QObject* owner, cPickCombo* box);
// An item of a document window's bar: its key, caption and tooltip.
struct BarItem
{
    const char* key;
    const char* caption;
    const char* tip;
};
// The sections in the bar barKey of a position dialog, icon 6 each; the price
// section "VIEW2" only when prices are shown.
void AddBarItems(cExplorerBar& bar, const char* barKey, std::initializer_list<BarItem> items, bool prices);
// Only frame of the sections shown, right of the bar.
void ShowSection(std::initializer_list<QGroupBox*> sections, QGroupBox* frame, const QWidget* bar);
// The line beside the bar over the whole height; the dialog ends just below
// its last button and right of it or of the section shown, whichever ends
// further right.
void FitPositionDialog(QDialog& dialog, const QWidget* bar, QWidget* line, const QWidget* last);
// Typing in a date box is swallowed: only its drop-down (the calendar) sets it.
void CalendarOnly(cPickCombo* box);

// The number a position dialog's box shows; none for an empty box. A text
// its rule refuses, as the box does before its dialog confirms, is a failure
// here, said as the box says it.
[[noreturn]] void NotANumber(const QLineEdit& box);
template <class T>
std::optional<T> Number(const QLineEdit* box)
{
    if (!CTexNum::HoldsNumber(box))
        NotANumber(*box);
    return CTexNum::Read<T>(box);
}

// ---- The position dialogs' shared pickers ----------------------------------------------
// The unit of measure from BUDM1 into the box (code in its Tag).
void PickUnit(cPickCombo* box);
// A date from the calendar dialog into the box.
void PickDate(cPickCombo* box);
// The quantity in unitBox's unit converted through the conversion window,
// against the item's base unit; true when the user confirmed (qtyBox then
// holds the converted quantity). An empty item does nothing.
bool ConvertUnit(QWidget* owner, const QString& item, const QString& base, cPickCombo* unitBox, QLineEdit* qtyBox);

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

#pragma once

#include <QMap>
#include <Qt>

#include <initializer_list>

class CTexNum;
class QDialog;
class QLineEdit;
class QObject;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class cAnchor;
class cExplorerBar;
class cImageList;
class cListViews;

// The parts the modal dialogs and the search windows share.
namespace DialogParts {

// Closes a modal dialog: its OK flag set, hidden, its result given.
void Close(QDialog& dialog, bool& ok, bool accepted);

// ---- The search windows: an explorer bar of criteria beside a list ---------------------
// The "Limite Righe a:" panel "picFilter" with its row-limit box "txtNRow".
QWidget* RowLimitPanel(QWidget* parent, QLineEdit*& box);
// The row limit's number behaviour: 0 to 1000.
CTexNum* RowLimitNumber(QObject* owner, QLineEdit* box);
// The limit a list's row-limit box holds, read as its number box reads it
// ("1.000" is a thousand), its whole part; 0 (no limit) for an empty box.
int RowLimit(const QLineEdit* box);
// "Cerca", "Conferma" and "Annulla", none a default button.
void SearchButtons(QWidget* parent, const cImageList& icons, QPushButton*& search, QPushButton*& ok,
                   QPushButton*& cancel);
// Enter in a criteria box runs the search, as "Cerca" does; Down in one goes
// on to the list (EnterList).
void SearchOnEnter(QPushButton* search, std::initializer_list<QLineEdit*> boxes, cListViews& list);
// The focus to the view a list shows when it has rows, its row shown as
// current chosen: the first row when none is current (the list was filled
// anew), so that Enter there picks the row a user sees chosen. False, and
// nothing done, without rows.
bool EnterList(cListViews& list);
// For the window's showing: the list takes the focus as EnterList gives it
// when it has rows (the rows its opener had it find), else the first criteria box.
void FocusAtOpening(cListViews& list, QLineEdit& firstBox);
// The bar "OPT": "Pulisci criteri" above the three buttons.
void AddOptionBar(cExplorerBar& bar, QPushButton* search, QPushButton* ok, QPushButton* cancel);
// The timer "tmrDClick" a double click on the list starts: a confirmation after 200 ms.
QTimer* DoubleClickTimer(QObject* owner);
// The bar at the left over the whole height, the list views filling the rest;
// the window's size as it is now is its least.
void AnchorFrame(QWidget& window, cAnchor& anchor, cExplorerBar& bar, QWidget& views, int barWidth);
// The current row when it is selected, else the first selected row; none without a selection.
QTreeWidgetItem* FirstSelected(const QTreeWidget* list);
// A click on a column header: ascending first, then each click the other way.
void SortByColumn(QTreeWidget* list, QMap<int, Qt::SortOrder>& orders, int column);

} // namespace DialogParts

#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QComboBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;
class cAnchor;
class cPickCombo;

// What the production edit windows (bills, work cycles and their positions) share.
namespace prod_windows {

// Runs fn on every double click on watched; the click goes on as usual.
void OnDoubleClick(QWidget* watched, QObject* owner, std::function<void()> fn);

// The value of a whole-number text; none for any other text.
std::optional<long long> Numeric(const QString& text);

// The up and down arrows of a sequence box, placed at 'at' in parent.
QWidget* SequenceArrows(QWidget* parent, QRect at, QToolButton*& up, QToolButton*& down);
// One up: a box without a number starts at 1.
void SequenceUp(QLineEdit* box);
// One down, never below 1: a box without a number starts at 1.
void SequenceDown(QLineEdit* box);

// The unit picker of BUDM1 for the unit type given (code in the box's Tag).
void PickUnit(cPickCombo* box, const QString& unitType);
// The item card of a code, when there is a code.
void ShowMaterial(const QString& code);

// The first row whose item code (column 2) holds the text the user types,
// selected and scrolled into view.
void FindRow(QTreeWidget* rows);

// The edit window's size, limits and anchors once its controls exist: each
// step that fails is skipped and the next one runs; the window opens maximised.
void LayOutEditWindow(QDialog& window, cAnchor& anchor, QGroupBox* frame1, QGroupBox* frame2, QPushButton* cmdCancel,
                      std::initializer_list<std::pair<QWidget*, int>> anchors);

} // namespace prod_windows

#pragma once

#include <QIcon>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class cPickCombo;

// The boxes the sales document windows build their pages from.
namespace SalesWidgets {

// A text box; field binds it to a column of the partner row, locked only shows.
QLineEdit* Text(QWidget* parent, const char* name, const char* field = nullptr, bool locked = false);
// An editable combo box bound to a column of the partner row.
QComboBox* Combo(QWidget* parent, const char* name, const char* field = nullptr);
// A picker box: its drop-down opens a pick; the chosen code is kept in its tag.
cPickCombo* Pick(QWidget* parent, const char* name);
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                    const QString& tip = QString());

// The pick of a unit of measure (BUDM1) for a position's unit box: on a
// pick the code goes into the box's tag and its text into the box.
void PickUnit(QComboBox* box);

} // namespace SalesWidgets

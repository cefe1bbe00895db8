#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
class cExplorerBar;
class cListViews;

// The pieces the list windows with an explorer bar are built of.
namespace ListWindowParts {

// The window's frame: the explorer bar "ebList" (200 pixels wide) at the left,
// the list "lvList" in its views at the right, filling the window.
struct Frame
{
    cExplorerBar* bar = nullptr;
    QTreeWidget* list = nullptr;
    cListViews* views = nullptr;
};
Frame MakeFrame(QWidget& window);

// The quantity filter of a panel: the caption, then the comparison box
// "cmbQty" (the six comparisons, nothing chosen) beside the quantity box
// "txtQty", a number box (CTexNum).
struct QuantityFilter
{
    QComboBox* compare = nullptr;
    QLineEdit* qty = nullptr;
};
QuantityFilter AddQuantityFilter(QWidget& panel, QVBoxLayout& layout, const QString& caption);
// The condition operator of a comparison's text; -1 for a text that is none.
int CompareOperator(const QString& text);

} // namespace ListWindowParts

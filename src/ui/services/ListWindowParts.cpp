/*
 * Builds the frame of a list window and its quantity filter, and translates the filter's
 * comparison text into an operator. The table kCompare serves both AddQuantityFilter, which fills
 * the box from it, and CompareOperator, which looks the text up again, so the two cannot drift
 * apart.
 */
#include "services/ListWindowParts.h"

#include "cCondItem.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The comparisons in the order of the box.
const struct
{
    const char* text;
    int op;
} kCompare[] = {{"=", opEqual}, {">", opGreater}, {"<", opLess}, {">=", opGreaterEqual}, {"<=", opLessEqual}, {"<>", opNotEqual}};

} // namespace

ListWindowParts::Frame ListWindowParts::MakeFrame(QWidget& window)
{
    Frame f;
    f.bar = new cExplorerBar(&window);
    f.bar->setObjectName(QStringLiteral("ebList"));
    f.bar->setFixedWidth(200);
    f.list = new QTreeWidget;
    f.list->setObjectName(QStringLiteral("lvList"));
    f.views = new cListViews(f.list, &window);
    f.views->SetTileDetailColumn(1);
    // The layout installs itself on the window, which must not have one yet. Extra width goes to
    // the views, as the bar's is fixed.
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(f.bar);
    layout->addWidget(f.views, 1);
    window.resize(1000, 560);
    return f;
}

ListWindowParts::QuantityFilter ListWindowParts::AddQuantityFilter(QWidget& panel, QVBoxLayout& layout,
                                                                   const QString& caption)
{
    layout.addWidget(new QLabel(caption, &panel));
    QuantityFilter f;
    auto* row = new QHBoxLayout;
    f.compare = new QComboBox(&panel);
    f.compare->setObjectName(QStringLiteral("cmbQty"));
    for (const auto& c : kCompare)
        f.compare->addItem(QLatin1String(c.text));
    // Only an editable box can show an empty text while it has entries. The current index still
    // points at the first one, so read the text, not the index.
    f.compare->setEditable(true);
    f.compare->setEditText(QString());
    f.qty = new QLineEdit(&panel);
    f.qty->setObjectName(QStringLiteral("txtQty"));
    CTexNum::Attach(f.qty, true)->WholeDigits = CTexNum::QuantityDigits;
    row->addWidget(f.compare);
    row->addWidget(f.qty);
    layout.addLayout(row);
    return f;
}

int ListWindowParts::CompareOperator(const QString& text)
{
    // The match is exact: an empty text, "=>" or a stray blank gives -1.
    for (const auto& c : kCompare)
        if (text == QLatin1String(c.text))
            return c.op;
    return -1;
}

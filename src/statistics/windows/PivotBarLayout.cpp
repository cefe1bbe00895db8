/*
 * Arranges the items of a bar in one routine, Arrange, that either measures or places them. The
 * size queries call it with place off and setGeometry calls it with place on, so the height
 * reported and the height used come from the same steps. The layout owns the items in its list
 * until takeAt hands one out, and a change to the list ends in invalidate so that Qt asks for the
 * sizes again.
 */
#include "windows/PivotBarLayout.h"

#include <QWidget>

#include <algorithm>

PivotBarLayout::PivotBarLayout(Qt::Orientation orientation, QWidget* parent)
    : QLayout(parent), m_orientation(orientation)
{
}

PivotBarLayout::~PivotBarLayout()
{
    // takeAt shortens the list and gives null once it is empty, which ends the loop. Deleting a
    // widget's item leaves the widget to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void PivotBarLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

void PivotBarLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // An index of -1 inserts at the front, and one past the end appends.
    m_items.insert(std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* PivotBarLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

// The widest and the highest item.
QSize PivotBarLayout::Widest() const
{
    QSize most(0, 0);
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            most = most.expandedTo(item->sizeHint());
    return most;
}

int PivotBarLayout::Arrange(const QRect& rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect inner = rect.marginsRemoved(m);
    // QLayout::spacing() can be -1, which would make the items overlap by a pixel.
    const int gap = std::max(0, spacing());
    const QSize widest = Widest();
    int x = inner.left(), y = inner.top();
    bool first = true;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        if (m_orientation == Qt::Vertical) {
            if (!first)
                y += gap;
            if (place)
                item->setGeometry(QRect(inner.left(), y, std::max(inner.width(), widest.width()), hint.height()));
            y += hint.height();
        } else {
            // A line holds what fits across; the next item starts a new one.
            if (!first && x + hint.width() > inner.right() + 1) {
                // QRect::right() is left + width - 1, hence the + 1 in the test. With 100 across,
                // a gap of 5 and items 40 wide, two stand at 0 and 45; the third would end at 130
                // and wraps.
                x = inner.left();
                y += widest.height() + gap;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y + (widest.height() - hint.height()) / 2), hint));
            x += hint.width() + gap;
        }
        first = false;
    }
    // Here y is still the top of the last line, so its height is added; a bar without visible
    // items needs just its margins.
    if (m_orientation == Qt::Horizontal && !first)
        y += widest.height();
    return y - inner.top() + m.top() + m.bottom();
}

int PivotBarLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize PivotBarLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    const QSize widest = Widest();
    const int height = m_orientation == Qt::Vertical ? Arrange(QRect(), false) : widest.height() + m.top() + m.bottom();
    return QSize(widest.width() + m.left() + m.right(), height);
}

QSize PivotBarLayout::sizeHint() const { return minimumSize(); }

void PivotBarLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

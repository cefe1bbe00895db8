#pragma once

#include "controls/cListViews.h"

#include <QTreeWidget>
#include <QVariant>

// A result-list row whose numeric cells sort by the value kept under
// SortValueRole (a whole number, e.g. a fixed-point raw value); the other
// columns, and cells without one, sort as text.
class cValueSortItem : public cListItem
{
public:
    using cListItem::cListItem;
    static constexpr int SortValueRole = Qt::UserRole + 2;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(col, SortValueRole);
        const QVariant b = other.data(col, SortValueRole);
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

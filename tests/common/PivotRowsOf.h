#pragma once

// A statistic's grid with one dimension alone in the rows and none in the
// columns, the others left in the dimension bar.
#include "PivotEngine.h"

#include <QString>

namespace testdb {

inline void RowsOf(PivotEngine& e, const QString& column)
{
    PivotLayout l = e.Layout();
    l.dimBar.insert(l.dimBar.end(), l.rowBar.begin(), l.rowBar.end());
    l.dimBar.insert(l.dimBar.end(), l.colBar.begin(), l.colBar.end());
    l.rowBar.clear();
    l.colBar.clear();
    e.SetLayout(l);
    l = e.Layout();
    l.Move(e.Cube().DimensionIndex(column), PivotLayout::BarRows, 0);
    e.SetLayout(l);
}

} // namespace testdb

/*
 * Maintains the arrangement of a pivot: the bar each field sits in, the members hidden or
 * expanded, and the data column that orders the rows. Bars store indexes into the cube's
 * dimensions, and the per-member vectors are indexed by member id, so Fit must run before those
 * ids are used on a cube whose fields or members changed. Move, Shift and SwapRowsAndColumns end
 * the column sort when they touch the column bar, because its path is read level by level against
 * that bar.
 */
#include "PivotLayout.h"

#include <algorithm>

bool PivotDimState::Filtered() const { return std::find(hidden.begin(), hidden.end(), 1) != hidden.end(); }

PivotLayout PivotLayout::Initial(const PivotCube& cube)
{
    PivotLayout l;
    const auto& dims = cube.Dimensions();
    for (size_t d = 0; d < dims.size(); ++d) {
        if (!dims[d].Enabled)
            continue;
        switch (dims[d].DimensionToolBar) {
        case dtbCol: l.colBar.push_back(int(d)); break;
        case dtbRow: l.rowBar.push_back(int(d)); break;
        default: l.dimBar.push_back(int(d)); break;
        }
    }
    for (size_t m = 0; m < cube.Measures().size(); ++m)
        l.measures.push_back(int(m));
    l.Fit(cube);
    return l;
}

void PivotLayout::Fit(const PivotCube& cube)
{
    const int nd = int(cube.Dimensions().size());
    const int nm = int(cube.Measures().size());
    auto keep = [](std::vector<int>& v, int n) { std::erase_if(v, [n](int i) { return i < 0 || i >= n; }); };
    keep(dimBar, nd);
    keep(colBar, nd);
    keep(rowBar, nd);
    keep(measures, nm);
    // resize leaves existing entries alone and fills just the added ones, so a second Fit on the
    // same cube changes nothing.
    measureHidden.resize(size_t(nm), 0);
    dims.resize(size_t(nd));
    for (int d = 0; d < nd; ++d) {
        const size_t n = cube.Dimensions()[size_t(d)].members.size();
        dims[size_t(d)].hidden.resize(n, 0);
        dims[size_t(d)].expanded.resize(n, 1);
    }
    if (sortMeasure >= nm)
        sortMeasure = -1, sortDirection = 0;
}

int PivotLayout::BarOf(int dim) const
{
    auto in = [dim](const std::vector<int>& v) { return std::find(v.begin(), v.end(), dim) != v.end(); };
    // A disabled field sits in no bar and gives BarNone, which callers must test before using
    // BarList: that would return dimBar for it.
    return in(dimBar) ? BarDimensions : in(colBar) ? BarColumns : in(rowBar) ? BarRows : BarNone;
}

std::vector<int>& PivotLayout::BarList(int bar)
{
    return bar == BarColumns ? colBar : bar == BarRows ? rowBar : dimBar;
}

void PivotLayout::Move(int dim, int bar, int position)
{
    const int from = BarOf(dim);
    int oldPos = -1;
    if (from != BarNone) {
        auto& v = BarList(from);
        oldPos = int(std::find(v.begin(), v.end(), dim) - v.begin());
        v.erase(v.begin() + oldPos);
    }
    auto& to = BarList(bar);
    // The position counts slots before the removal. With bar [4, 7, 9], moving 4 to position 2
    // first leaves [7, 9], so the target drops to 1 and the result is [7, 4, 9].
    if (from == bar && position > oldPos)
        --position;
    if (position < 0 || position > int(to.size()))
        position = int(to.size());
    to.insert(to.begin() + position, dim);
    // A sort by a data column names its column members: a change of the columns ends it.
    if (from == BarColumns || bar == BarColumns)
        sortColumnPath.clear(), sortMeasure = -1, sortDirection = 0;
}

void PivotLayout::Shift(int dim, int step)
{
    const int bar = BarOf(dim);
    if (bar == BarNone)
        return;
    auto& v = BarList(bar);
    const int i = int(std::find(v.begin(), v.end(), dim) - v.begin());
    const int j = i + step;
    if (j < 0 || j >= int(v.size()))
        return;
    std::swap(v[size_t(i)], v[size_t(j)]);
    if (bar == BarColumns)
        sortColumnPath.clear(), sortMeasure = -1, sortDirection = 0;
}

void PivotLayout::ShiftMeasure(int measure, int step)
{
    const auto it = std::find(measures.begin(), measures.end(), measure);
    if (it == measures.end())
        return;
    const int i = int(it - measures.begin());
    const int j = i + step;
    if (j >= 0 && j < int(measures.size()))
        std::swap(measures[size_t(i)], measures[size_t(j)]);
}

void PivotLayout::ExpandAll(const PivotCube& cube, bool expanded)
{
    Fit(cube);
    for (PivotDimState& s : dims)
        std::fill(s.expanded.begin(), s.expanded.end(), char(expanded));
}

void PivotLayout::SwapRowsAndColumns()
{
    std::swap(rowBar, colBar);
    // Totals and empty-line flags belong to an axis, so they travel with its fields.
    std::swap(columnTotals, rowTotals);
    std::swap(hideEmptyRows, hideEmptyColumns);
    sortColumnPath.clear();
    sortMeasure = -1;
    sortDirection = 0;
}

void PivotLayout::ClickSortColumn(const std::vector<int>& path, int measure)
{
    // Repeated clicks on one column step the direction 1, 2, 0; a click on another column or
    // measure starts again at 1.
    if (sortDirection != 0 && sortMeasure == measure && sortColumnPath == path) {
        sortDirection = sortDirection == 1 ? 2 : 0;
        if (sortDirection == 0)
            sortColumnPath.clear(), sortMeasure = -1;
        return;
    }
    sortColumnPath = path;
    sortMeasure = measure;
    sortDirection = 1;
}

std::vector<int> PivotLayout::ShownMeasures() const
{
    std::vector<int> out;
    // An index without an entry in measureHidden counts as shown.
    for (int m : measures)
        if (m >= 0 && size_t(m) < measureHidden.size() ? !measureHidden[size_t(m)] : true)
            out.push_back(m);
    return out;
}

#pragma once

#include "PivotCube.h"

#include <vector>

// One dimension's state in the layout: the members its filter hides (by
// member id), its order, and which of its members are expanded.
struct PivotDimState
{
    std::vector<char> hidden;
    std::vector<char> expanded;
    bool descending = false;
    bool Filtered() const;
};

// The map: where each field sits and how the grid shows it. No widgets.
struct PivotLayout
{
    enum Bar { BarNone = -1, BarDimensions = 0, BarColumns = 1, BarRows = 2 };

    std::vector<int> dimBar, colBar, rowBar; // dimension indexes, in order
    std::vector<int> measures;               // measure indexes, in order
    std::vector<char> measureHidden;         // per measure index
    std::vector<PivotDimState> dims;         // per dimension index

    // The rows sorted by one data column: its column members (ids, one per
    // column level down to the column's own; fewer for a subtotal, none for
    // the grand total) and its measure; 0 off, 1 descending, 2 ascending.
    std::vector<int> sortColumnPath;
    int sortMeasure = -1;
    int sortDirection = 0;

    int columnTotals = pvgtAtEnd; // the grand-total row under the data
    int rowTotals = pvgtAtEnd;    // the grand-total column after the data
    int style = stWinXP;
    bool hideEmptyRows = true;
    bool hideEmptyColumns = true;

    // The layout a newly built cube starts with: each enabled dimension in
    // the bar its definition names, every measure shown, all expanded.
    static PivotLayout Initial(const PivotCube& cube);
    // Sizes the per-member states to the cube's members (new members: kept,
    // expanded) and drops fields the cube lacks.
    void Fit(const PivotCube& cube);

    int BarOf(int dim) const;
    std::vector<int>& BarList(int bar);
    // Moves a dimension into a bar at a position (-1: at the end).
    void Move(int dim, int bar, int position = -1);
    // Moves a field one place left (-1) or right (+1) within its bar.
    void Shift(int dim, int step);
    void ShiftMeasure(int measure, int step);
    void ExpandAll(const PivotCube& cube, bool expanded);
    void SwapRowsAndColumns();
    // A click on a data column's heading: descending, ascending, then off.
    void ClickSortColumn(const std::vector<int>& path, int measure);
    std::vector<int> ShownMeasures() const;
};

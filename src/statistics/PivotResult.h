#pragma once

#include "PivotCube.h"
#include "PivotLayout.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

// A shown value: exact, at nine decimals, rounded only when it is formatted.
struct PivotValue
{
    __int128 raw9 = 0;
    double ToDouble() const;
};

// The measure's mask in the Italian locale ("#,##0.00" gives "1.234,56"); no
// mask gives the shortest text.
QString FormatPivotValue(const PivotValue& v, const QString& mask);

// The grid computed from a cube and a layout: row and column headings, data
// cells, subtotals and grand totals. Every level is aggregated from the facts'
// sums and counts, never from shown values. Cells are produced on demand.
class PivotResult
{
public:
    enum class LineKind { Member, Subtotal, Total };
    struct Line
    {
        LineKind kind = LineKind::Member;
        int node = 0;           // tree node whose aggregate the line shows
        int level = 0;          // levels its path fills (Total: 0)
        std::vector<int> path;  // member ids, one per level down to its node
        bool collapsible = false; // a member with nested levels (+/−)
        bool collapsed = false;
    };

    PivotResult() = default;
    PivotResult(const PivotCube& cube, const PivotLayout& layout);

    int RowLevels() const { return int(m_rowDims.size()); }
    // Column heading levels: one per column dimension, then the measures.
    int ColumnLevels() const { return int(m_colDims.size()) + 1; }
    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return int(m_cols.size() * m_measures.size()); }
    const Line& RowLine(int row) const { return m_rows[size_t(row)]; }
    const Line& ColumnLine(int col) const { return m_cols[size_t(col) / m_measures.size()]; }
    int MeasureOfColumn(int col) const { return m_measures[size_t(col) % m_measures.size()]; }
    const std::vector<int>& RowDimensions() const { return m_rowDims; }
    const std::vector<int>& ColumnDimensions() const { return m_colDims; }
    const std::vector<int>& ShownMeasures() const { return m_measures; }

    // The heading of a row at a row level, and of a data column at a column level.
    QString RowLabel(int row, int level) const;
    QString ColumnLabel(int col, int level) const;
    std::optional<PivotValue> Value(int row, int col) const;
    QString Text(int row, int col) const;
    // The data column the rows are sorted by; -1 when none.
    int SortColumn() const { return m_sortColumn; }
    bool TotalsRowFixed() const { return m_totalsRowFixed; }
    bool TotalsColumnFixed() const { return m_totalsColumnFixed; }

private:
    struct Node
    {
        int parent = -1;
        int member = -1;
        int level = 0;
        std::vector<int> children;
    };
    struct Tree
    {
        std::vector<Node> nodes{Node{}};
        std::unordered_map<std::uint64_t, int> index;
        int Child(int parent, int member, int level);
    };
    std::optional<PivotValue> ValueOf(int rowNode, int colNode, int measure) const;
    const PivotAgg* Agg(int rowNode, int colNode) const;
    void Order(Tree& tree, const std::vector<int>& dims, bool rows, int sortColNode);
    void Lines(const Tree& tree, const std::vector<int>& dims, int node, std::vector<int>& path,
               std::vector<Line>& out) const;
    QString Label(const Line& line, const std::vector<int>& dims, int level) const;

    const PivotCube* m_cube = nullptr;
    PivotLayout m_layout;
    std::vector<int> m_rowDims, m_colDims, m_measures;
    Tree m_rowTree, m_colTree;
    std::unordered_map<std::uint64_t, int> m_acc; // (row node, column node) -> block of aggregates
    std::vector<PivotAgg> m_aggs;
    std::vector<Line> m_rows, m_cols;
    int m_sortColumn = -1;
    bool m_totalsRowFixed = false;
    bool m_totalsColumnFixed = false;
};

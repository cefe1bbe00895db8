/*
 * Turns a cube and a layout into the lines and values of a grid. The constructor does the work in
 * a fixed order: filter the facts, build a row tree and a column tree while adding up aggregates
 * for each pair of nodes, order the children, then flatten both trees into lines. Later calls map
 * a row and a column to their two nodes and look the pair up, so subtotals and totals are read the
 * same way as plain cells. Values are integers with nine decimals until they are formatted.
 */
#include "PivotResult.h"

#include "Fixed.h"
#include "controls/modFormat.h"

#include <QLocale>

#include <algorithm>

namespace {

constexpr std::int64_t Pow10(int n) { return fixed_detail::Pow10(n); }

// Packs two ids into one map key, used for parent and member in a tree and for row node and column
// node in m_acc. The casts through 32 bits keep a negative low half from spreading its sign over
// the high one.
std::uint64_t Pair(int a, int b) { return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b); }

// The decimals the first section of a mask shows.
int MaskDecimals(const QString& mask)
{
    // Counting stops at the first character that is neither 0 nor #: "#,##0.00;-0.0" gives 2,
    // since the second section is ignored.
    const QString first = mask.section(u';', 0, 0);
    const int dot = int(first.indexOf(u'.'));
    if (dot < 0)
        return 0;
    int n = 0;
    for (int i = dot + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#'); ++i)
        ++n;
    return n;
}

const QLocale& Italian()
{
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

} // namespace

double PivotValue::ToDouble() const { return double(raw9) / 1e9; }

QString FormatPivotValue(const PivotValue& v, const QString& mask)
{
    if (mask.isEmpty())
        return modFormat::ShortestText(v.ToDouble(), Italian());
    // Rounded exactly, half away from zero, before the double reaches the mask.
    const int dec = std::min(MaskDecimals(mask), 9);
    // With two decimals the step is 10^7: raw9 2345000000 (2.345) becomes 234.5 steps, rounds to
    // 235 and is shown as 2.35. The cap at 9 above keeps the exponent from going negative.
    const __int128 step = Pow10(9 - dec);
    const __int128 rounded = fixed_detail::DivRound(v.raw9, step);
    return modFormat::FormatNumber(double(rounded) / double(Pow10(dec)), mask, Italian());
}

// Finds the child of a node for a member, or appends it. Ids are positions in nodes and never
// change, but push_back may move the nodes themselves, so the parent is reached by its id
// afterwards and no Node reference may be held across this call.
int PivotResult::Tree::Child(int parent, int member, int level)
{
    const std::uint64_t key = Pair(parent, member);
    auto it = index.find(key);
    if (it != index.end())
        return it->second;
    const int id = int(nodes.size());
    Node n;
    n.parent = parent;
    n.member = member;
    n.level = level;
    nodes.push_back(std::move(n));
    nodes[size_t(parent)].children.push_back(id);
    index.emplace(key, id);
    return id;
}

// The layout is copied and fitted here, so later edits to the caller's layout don't reach this
// result; the cube is kept by pointer and must outlive it.
PivotResult::PivotResult(const PivotCube& cube, const PivotLayout& layout) : m_cube(&cube), m_layout(layout)
{
    m_layout.Fit(cube);
    m_rowDims = m_layout.rowBar;
    m_colDims = m_layout.colBar;
    m_measures = m_layout.ShownMeasures();
    const size_t nm = cube.Measures().size();
    const int nd = int(cube.Dimensions().size());

    // The facts the filters keep.
    std::vector<int> facts;
    facts.reserve(size_t(cube.Facts()));
    for (int f = 0; f < cube.Facts(); ++f) {
        bool keep = true;
        // A filter counts in whatever bar its dimension sits, even when that field is on neither
        // axis.
        for (int d = 0; d < nd && keep; ++d)
            keep = !m_layout.dims[size_t(d)].hidden[size_t(cube.MemberOf(f, d))];
        if (keep)
            facts.push_back(f);
    }

    // The trees, and each fact's aggregates added to every pair of its row
    // and column ancestors (the nodes of subtotals and totals alike).
    std::vector<int> rowChain(m_rowDims.size() + 1), colChain(m_colDims.size() + 1);
    m_acc.reserve(facts.size() * 2);
    for (int f : facts) {
        int r = 0;
        rowChain[0] = 0;
        for (size_t l = 0; l < m_rowDims.size(); ++l)
            rowChain[l + 1] = r = m_rowTree.Child(r, cube.MemberOf(f, m_rowDims[l]), int(l + 1));
        int c = 0;
        colChain[0] = 0;
        for (size_t l = 0; l < m_colDims.size(); ++l)
            colChain[l + 1] = c = m_colTree.Child(c, cube.MemberOf(f, m_colDims[l]), int(l + 1));
        // Both chains start at the root, node 0. With two row fields and one column field a fact
        // is added to 3 x 2 = 6 blocks, among them the grand total at pair (0, 0).
        for (int rn : rowChain)
            for (int cn : colChain) {
                // The map stores an offset into m_aggs, not a pointer, because the resize below
                // may move the array. Each block has one aggregate per measure of the cube, hidden
                // ones included, so it is indexed by measure index.
                auto [it, added] = m_acc.try_emplace(Pair(rn, cn), int(m_aggs.size()));
                if (added)
                    m_aggs.resize(m_aggs.size() + nm);
                PivotAgg* block = m_aggs.data() + it->second;
                for (size_t m = 0; m < nm; ++m)
                    block[m].Add(cube.AggOf(f, int(m)));
            }
    }

    // Without hiding, every kept member of each level under every node.
    auto fill = [&](Tree& t, const std::vector<int>& dims) {
        // Works from the top level down, so nodes added in one pass become parents in the next: 3
        // kept members over 4 give 12 nodes at the second level. Nodes without facts get no
        // aggregates and their cells stay blank.
        for (size_t l = 0; l < dims.size(); ++l) {
            const PivotDimState& s = m_layout.dims[size_t(dims[l])];
            const int count = int(s.hidden.size());
            std::vector<int> level;
            for (size_t n = 0; n < t.nodes.size(); ++n)
                if (t.nodes[n].level == int(l))
                    level.push_back(int(n));
            for (int n : level)
                for (int m = 0; m < count; ++m)
                    if (!s.hidden[size_t(m)])
                        t.Child(n, m, int(l + 1));
        }
    };
    if (!m_layout.hideEmptyRows)
        fill(m_rowTree, m_rowDims);
    if (!m_layout.hideEmptyColumns)
        fill(m_colTree, m_colDims);

    // The column the rows are sorted by.
    int sortColNode = -1;
    if (m_layout.sortDirection != 0 && m_layout.sortMeasure >= 0
        && m_layout.sortColumnPath.size() <= m_colDims.size()) {
        int c = 0;
        // An empty path leaves c at the root, which is the grand total. A member no longer in the
        // column tree gives -1, and the rows fall back to member order.
        for (int member : m_layout.sortColumnPath) {
            auto it = m_colTree.index.find(Pair(c, member));
            c = it == m_colTree.index.end() ? -1 : it->second;
            if (c < 0)
                break;
        }
        sortColNode = c;
    }
    Order(m_colTree, m_colDims, false, -1);
    Order(m_rowTree, m_rowDims, true, sortColNode);

    std::vector<int> path;
    Lines(m_rowTree, m_rowDims, 0, path, m_rows);
    Lines(m_colTree, m_colDims, 0, path, m_cols);
    auto total = [](std::vector<Line>& lines, bool hasDims, int mode) {
        // An axis without fields gets its total line even when totals are disabled, as it would
        // otherwise have no line at all.
        if (hasDims && mode == pvgtDisabled)
            return;
        Line t;
        t.kind = LineKind::Total;
        lines.push_back(t);
    };
    total(m_rows, !m_rowDims.empty(), m_layout.columnTotals);
    total(m_cols, !m_colDims.empty(), m_layout.rowTotals);
    m_totalsRowFixed = !m_rowDims.empty() && m_layout.columnTotals == pvgtFixed;
    m_totalsColumnFixed = !m_colDims.empty() && m_layout.rowTotals == pvgtFixed;
    if (m_measures.empty())
        m_cols.clear();

    // Looks for the visible column that carries the sort, a plain or total line first and a
    // subtotal after that. If it lies inside a collapsed member or its measure is hidden, no
    // column matches, yet the rows remain sorted by it.
    if (sortColNode >= 0)
        for (int col = 0; col < ColumnCount(); ++col)
            if (ColumnLine(col).node == sortColNode && MeasureOfColumn(col) == m_layout.sortMeasure
                && ColumnLine(col).kind != LineKind::Subtotal) {
                m_sortColumn = col;
                break;
            }
    if (sortColNode >= 0 && m_sortColumn < 0)
        for (int col = 0; col < ColumnCount(); ++col)
            if (ColumnLine(col).node == sortColNode && MeasureOfColumn(col) == m_layout.sortMeasure) {
                m_sortColumn = col;
                break;
            }
}

// Sorts the children of each node among themselves, so a sort by value reorders rows within their
// group and never mixes groups. Only the child lists are permuted; node ids, and with them the
// keys in m_acc, stay valid.
void PivotResult::Order(Tree& tree, const std::vector<int>& dims, bool rows, int sortColNode)
{
    for (Node& n : tree.nodes) {
        if (n.children.empty() || size_t(n.level) >= dims.size())
            continue;
        // The children of a node at level n belong to the field at dims[n], as the root is level
        // 0.
        const int dim = dims[size_t(n.level)];
        const std::vector<int>& rank = m_cube->Ranks(dim);
        const bool desc = m_layout.dims[size_t(dim)].descending;
        const auto& members = m_cube->Dimensions()[size_t(dim)].members;
        auto byMember = [&](int a, int b) {
            const int ma = tree.nodes[size_t(a)].member, mb = tree.nodes[size_t(b)].member;
            const bool na = members[size_t(ma)].kind == PivotMember::Kind::Null;
            const bool nb = members[size_t(mb)].kind == PivotMember::Kind::Null;
            if (na != nb)
                return nb; // a null member last, in either order
            return desc ? rank[size_t(ma)] > rank[size_t(mb)] : rank[size_t(ma)] < rank[size_t(mb)];
        };
        if (rows && sortColNode >= 0) {
            const int measure = m_layout.sortMeasure;
            const bool descending = m_layout.sortDirection == 1;
            std::vector<std::pair<std::optional<PivotValue>, int>> keyed;
            // Values are computed once per child rather than in each comparison.
            for (int c : n.children)
                keyed.emplace_back(ValueOf(c, sortColNode, measure), c);
            std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
                // Children without a value go last in both directions: 5, none, 9 becomes 9, 5,
                // none descending and 5, 9, none ascending. Equal values fall back to member
                // order.
                if (a.first.has_value() != b.first.has_value())
                    return a.first.has_value();
                if (a.first && a.first->raw9 != b.first->raw9)
                    return descending ? a.first->raw9 > b.first->raw9 : a.first->raw9 < b.first->raw9;
                return byMember(a.second, b.second);
            });
            for (size_t i = 0; i < keyed.size(); ++i)
                n.children[i] = keyed[i].second;
        } else {
            std::stable_sort(n.children.begin(), n.children.end(), byMember);
        }
    }
}

// Walks the tree depth first and emits the visible lines. The shared path holds the members from
// the top level to the current node, so each return must pop what the call pushed.
void PivotResult::Lines(const Tree& tree, const std::vector<int>& dims, int node, std::vector<int>& path,
                        std::vector<Line>& out) const
{
    const Node& n = tree.nodes[size_t(node)];
    if (node != 0)
        path.push_back(n.member);
    const bool leafLevel = size_t(n.level) == dims.size();
    if (node != 0) {
        const bool expanded = leafLevel || m_layout.dims[size_t(dims[size_t(n.level - 1)])].expanded[size_t(n.member)];
        // A leaf, a collapsed member or one without children takes a single line; whatever lies
        // below it is not visited.
        if (leafLevel || !expanded || n.children.empty()) {
            Line l;
            l.node = node;
            l.level = n.level;
            l.path = path;
            l.collapsible = !leafLevel;
            l.collapsed = !leafLevel;
            out.push_back(l);
            path.pop_back();
            return;
        }
    }
    if (node == 0 && dims.empty()) {
        path.clear();
        return;
    }
    const size_t first = out.size();
    for (int c : n.children)
        Lines(tree, dims, c, path, out);
    if (node != 0) {
        if (first < out.size())
            out[first].collapsible = true; // the expanded member's toggle sits on its first line
        // With a single child the subtotal would only repeat that child's figures, so it is left
        // out.
        if (n.children.size() > 1) {
            Line s;
            s.kind = LineKind::Subtotal;
            s.node = node;
            s.level = n.level;
            s.path = path;
            out.push_back(s);
        }
        path.pop_back();
    }
}

QString PivotResult::Label(const Line& line, const std::vector<int>& dims, int level) const
{
    if (line.kind == LineKind::Total)
        return level == 0 ? QStringLiteral("Totale") : QString();
    if (level >= line.level)
        return QString();
    const QString name = m_cube->Dimensions()[size_t(dims[size_t(level)])].MemberLabel(line.path[size_t(level)]);
    // A subtotal carries its caption at its own last level and plain names above: for path [a, b],
    // level 0 shows a and level 1 shows "Totale b". Deeper levels are blank.
    if (line.kind == LineKind::Subtotal && level == line.level - 1)
        return QStringLiteral("Totale ") + name;
    return name;
}

QString PivotResult::RowLabel(int row, int level) const { return Label(RowLine(row), m_rowDims, level); }

QString PivotResult::ColumnLabel(int col, int level) const
{
    // Column headings have one level more than the column fields, and that last one names the
    // measure.
    if (level == int(m_colDims.size()))
        return m_cube->Measures()[size_t(MeasureOfColumn(col))].Caption();
    return Label(ColumnLine(col), m_colDims, level);
}

const PivotAgg* PivotResult::Agg(int rowNode, int colNode) const
{
    auto it = m_acc.find(Pair(rowNode, colNode));
    return it == m_acc.end() ? nullptr : m_aggs.data() + it->second;
}

// Averages are worked out here from the accumulated sums and counts, so a subtotal is the average
// of its facts and not of the averages below it. No value is returned when nothing was counted,
// which keeps an empty cell distinct from zero.
std::optional<PivotValue> PivotResult::ValueOf(int rowNode, int colNode, int measure) const
{
    const PivotAgg* block = Agg(rowNode, colNode);
    if (!block)
        return std::nullopt;
    const PivotMeasure& m = m_cube->Measures()[size_t(measure)];
    const PivotAgg& a = block[measure];
    // Lifts a sum with m.scale decimals to nine. At scale 2, a sum of 1000 (10.00) over a count of
    // 3 gives 1000 x 10^7 / 3 = 3333333333, that is 3.333333333. The products are widened to 128
    // bits before multiplying.
    const __int128 up = Pow10(9 - m.scale);
    PivotValue v;
    switch (m.CalcType) {
    case ctAverage:
        if (a.count == 0)
            return std::nullopt;
        v.raw9 = fixed_detail::DivRound(__int128(a.sum) * up, a.count);
        return v;
    case ctWAverage:
        if (a.wden == 0)
            return std::nullopt;
        // The extra 10^6 makes the result (wnum / 10^scale) / (wden / 10^6): at scale 2, wnum 5000
        // and wden 4000000 give 50 / 4 = 12.5.
        v.raw9 = fixed_detail::DivRound(__int128(a.wnum) * up * Pow10(6), a.wden);
        return v;
    // Any other calculation type yields the plain sum.
    default:
        if (a.count == 0)
            return std::nullopt;
        v.raw9 = __int128(a.sum) * up;
        return v;
    }
}

std::optional<PivotValue> PivotResult::Value(int row, int col) const
{
    return ValueOf(RowLine(row).node, ColumnLine(col).node, MeasureOfColumn(col));
}

QString PivotResult::Text(int row, int col) const
{
    const std::optional<PivotValue> v = Value(row, col);
    if (!v)
        return QString();
    return FormatPivotValue(*v, m_cube->Measures()[size_t(MeasureOfColumn(col))].FormatString);
}

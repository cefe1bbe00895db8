/*
 * Keeps a vector of positions into the subclass's rows and answers the view through it, so sorting
 * moves integers and never the rows themselves. A load runs BeginLoad, the subclass's change of
 * its rows, then EndLoad, which installs the order and closes the model reset. Two numberings meet
 * here: views speak of shown rows, while Text, SortValue and the check marks use the subclass's
 * positions, and RowOf translates from the first to the second. Sort rearranges the order in place
 * and moves the persistent indexes along with it.
 */
#include "services/cRowListModel.h"

#include "modDDIC.h"

#include <algorithm>

cRowListModel::cRowListModel(std::vector<ColumnDef> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void cRowListModel::BeginLoad() { beginResetModel(); }

void cRowListModel::EndLoad(int rows)
{
    // A negative count is taken as 0 and gives an empty list.
    std::vector<int> order(size_t(std::max(0, rows)));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    EndLoad(std::move(order));
}

// One more than the highest position shown, not the number of rows: an order of {4, 1} gives 5.
// Arrays indexed by subclass position need this size; 0 when nothing is shown.
size_t cRowListModel::Span() const
{
    size_t n = 0;
    for (int r : m_order)
        n = std::max(n, size_t(r) + 1);
    return n;
}

void cRowListModel::EndLoad(std::vector<int> order)
{
    m_order = std::move(order);
    // Span reads m_order, so the new order must already be in place.
    m_checked.assign(Span(), 0);
    m_sorted = false;
    OrderChanged();
    endResetModel();
}

void cRowListModel::SetColumns(std::vector<ColumnDef> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_order.clear();
    m_checked.clear();
    m_sorted = false;
    OrderChanged();
    endResetModel();
}

int cRowListModel::RowOf(const QModelIndex& index) const
{
    // The row test also refuses an index kept from a longer list, which would read past m_order.
    if (!index.isValid() || index.model() != this || index.row() >= int(m_order.size()))
        return -1;
    return m_order[size_t(index.row())];
}

void cRowListModel::Sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= Columns())
        return;
    // Each row's key read once, not at every comparison; the texts where a
    // row without a value is compared with the others by its text.
    const bool number = ByValue(column);
    // Keys are stored by subclass position, the same numbers the comparison receives from m_order.
    const size_t n = Span();
    std::vector<QString> texts(n);
    std::vector<std::optional<qint64>> values(number ? n : 0);
    bool allValues = number;
    for (size_t k = 0; k < m_order.size() && number; ++k) {
        const size_t r = size_t(m_order[k]);
        values[r] = SortValue(int(r), column);
        allValues = allValues && values[r].has_value();
    }
    // Skipped when every shown row has a value, as the comparison then never reads a text.
    if (!allValues)
        for (int r : m_order)
            texts[size_t(r)] = Text(r, column);
    auto less = [&](int a, int b) {
        if (number && values[size_t(a)] && values[size_t(b)])
            return *values[size_t(a)] < *values[size_t(b)];
        // Texts compare by character code, so "10" comes before "9".
        return QString::compare(texts[size_t(a)], texts[size_t(b)]) < 0;
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The rows must be read while m_order still holds the old order; after the sort the same
    // indexes would lead to other rows.
    std::vector<int> rowsBefore;
    rowsBefore.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        rowsBefore.push_back(RowOf(i));
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // present order both ways.
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(), less);
    else
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });
    m_sorted = true;
    OrderChanged();
    // The selection and the current row follow their rows.
    if (!before.isEmpty()) {
        // The inverse of m_order: {2, 0, 1} gives shownAt {1, 2, 0}, so an index on subclass row 0
        // moves to shown row 1.
        std::vector<int> shownAt(n, -1);
        for (size_t k = 0; k < m_order.size(); ++k)
            shownAt[size_t(m_order[k])] = int(k);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int r = rowsBefore[size_t(i)];
            after << (r < 0 ? QModelIndex() : createIndex(shownAt[size_t(r)], before[i].column()));
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void cRowListModel::SetCheckable(bool checkable)
{
    // The reset makes views ask for flags and check states again; marks are cleared even when the
    // setting stays the same.
    beginResetModel();
    m_checkable = checkable;
    m_checked.assign(Span(), 0);
    endResetModel();
}

void cRowListModel::SetAllChecked(bool checked)
{
    if (!m_checkable || m_order.empty())
        return;
    std::fill(m_checked.begin(), m_checked.end(), char(checked));
    emit dataChanged(index(0, 0), index(Rows() - 1, 0), {Qt::CheckStateRole});
}

int cRowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows(); }

int cRowListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns(); }

Qt::ItemFlags cRowListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The list is flat: a valid parent has no rows or columns.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant cRowListModel::data(const QModelIndex& index, int role) const
{
    const int row = RowOf(index);
    if (row < 0 || index.column() >= Columns())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return Text(row, column);
    case Qt::TextAlignmentRole:
        if (m_columns[size_t(column)].number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case SortValueRole:
        if (ByValue(column))
            if (const std::optional<qint64> v = SortValue(row, column))
                return qlonglong(*v);
        return {};
    case Qt::CheckStateRole:
        if (m_checkable && column == 0)
            return m_checked[size_t(row)] ? Qt::Checked : Qt::Unchecked;
        return {};
    default: break;
    }
    // Reached by roles not settled above, including the alignment of a column that is not a
    // number.
    return Data(row, index.row(), column, role);
}

bool cRowListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = RowOf(index);
    if (row < 0 || role != Qt::CheckStateRole || !m_checkable || index.column() != 0)
        return false;
    // Marks are kept by subclass position, so they stay with their rows through a sort. Anything
    // but Qt::Checked, a partial check included, is stored as unchecked.
    m_checked[size_t(row)] = char(value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant cRowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Columns())
        return {};
    const ColumnDef& c = m_columns[size_t(section)];
    switch (role) {
    case Qt::DisplayRole: return c.caption;
    case Qt::TextAlignmentRole: return int((c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ToolTipRole: return c.tooltip.isEmpty() ? QVariant() : QVariant(c.tooltip);
    case Qt::UserRole: return c.key.isEmpty() ? QVariant() : QVariant(c.key);
    // An explicit kind wins, 0 included; a column with only byValue set and sortKind -1 still
    // answers 0.
    case modDDIC::ListSortKindRole: return c.sortKind >= 0 ? c.sortKind : c.number ? 2 : 0;
    default: return {};
    }
}

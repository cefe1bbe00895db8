/*
 * Keeps the stock rows once, in the order read, and shows them flat or under store titles through
 * lists of positions into them. Load fills the rows; Sort and SetGrouped rearrange positions only,
 * so a row's place in m_rows and its stripe number hold until the next Load or Clear. An index
 * carries 0 at the top level, or its group's position plus 1 for a child, and RowOf turns that
 * back into a row for data and flags. Where RowOf finds none, data answers for a group title.
 */
#include "windows/cStockListModel.h"

#include "Recordset.h"
#include "StockValues.h"
#include "modDDIC.h"
#include "services/modServices.h"

#include <QBrush>

#include <algorithm>

namespace {

struct ColumnDef
{
    const char* caption;
    int twips;
};
// Indexed unchecked by the Column enum, so the entries have to keep its order.
const ColumnDef kColumns[cStockListModel::colCount] = {
    {"Magazzino", 1800}, {"Materiale", 1400}, {"Descrizione", 1900}, {"Giag.", 800}, {"Bloc.", 800},
    {"C.Lav.", 800},     {"C.Ter.", 800},     {"Q.Min.", 800},       {"Q.Sic.", 800}, {"U.M.", 700}};

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A child's internal id is its group's position + 1; a top-level row's is 0.
constexpr quintptr TopLevel = 0;

} // namespace

cStockListModel::cStockListModel(QObject* parent) : QAbstractItemModel(parent) {}

QString cStockListModel::Caption(int column) { return QString::fromUtf8(kColumns[column].caption); }

int cStockListModel::Twips(int column) { return kColumns[column].twips; }

void cStockListModel::Load(Recordset& rs)
{
    beginResetModel();
    m_rows.clear();
    m_order.clear();
    m_groups.clear();
    // The six quantities come last and in the order of Qty, since the loop below reads them as
    // at[5 + q]: QTYMIN is entry 9, so q is 4, which is qMin.
    const char* const fields[] = {"STEXT", "STOID", "MATID", "MTEXT", "UMBAS", "FREQY",
                                  "LOCQY", "CLIQY", "CLEQY", "QTYMIN", "QTYSEQ"};
    int at[std::size(fields)];
    for (size_t i = 0; i < std::size(fields); ++i)
        at[i] = rs.FieldIndex(QLatin1String(fields[i]));
    // A negative count would turn into a huge size_t, so it is taken as 0. The count only sizes
    // the vector and decides on MoveFirst; the loop itself runs to Eof.
    m_rows.reserve(size_t(std::max(0, rs.RecordCount())));
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) {
        Row& r = m_rows.emplace_back();
        r.store = Text(rs.Value(at[0]));
        r.storeId = rs.Value(at[1]).toInt();
        r.item = Text(rs.Value(at[2]));
        r.text = Text(rs.Value(at[3]));
        r.unit = Text(rs.Value(at[4])).trimmed();
        for (int q = 0; q < qCount; ++q)
            r.qty[q] = StockValues::ToQty(rs.Value(at[5 + q]));
        // Taken after the row is added, so the first row gets 1. Sorting and grouping don't change
        // it.
        r.position = int(m_rows.size());
    }
    m_order.resize(m_rows.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    // The grouped state outlives a reload. Regroup starts from m_order, so that has to be filled
    // first.
    if (m_grouped)
        Regroup();
    endResetModel();
}

void cStockListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_order.clear();
    m_groups.clear();
    endResetModel();
}

void cStockListModel::Regroup()
{
    // The rows in their present order, stably by store text, one group per text.
    std::vector<int> rows = m_order;
    // Equal stores have to lie side by side, because the loop opens a new group whenever the text
    // changes. Stores B, A, B in rows 0, 1, 2 sort to 1, 0, 2 and give A {1} and B {0, 2}.
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return m_rows[size_t(a)].store < m_rows[size_t(b)].store; });
    m_groups.clear();
    for (int r : rows) {
        const QString& store = m_rows[size_t(r)].store;
        if (m_groups.empty() || m_groups.back().store != store)
            m_groups.push_back({store, {}});
        m_groups.back().rows.push_back(r);
    }
}

void cStockListModel::SetGrouped(bool grouped)
{
    beginResetModel();
    m_grouped = grouped;
    if (grouped) {
        // Starts from m_order, so a flat sort carries over into the groups. A sort made while
        // grouped touches the groups' lists alone and is lost on the next regrouping or
        // ungrouping.
        Regroup();
    } else {
        m_groups.clear();
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = int(i);
    }
    endResetModel();
}

void cStockListModel::Sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= colCount)
        return;
    auto less = [this, column](int a, int b) {
        const Row& x = m_rows[size_t(a)];
        const Row& y = m_rows[size_t(b)];
        // The number columns run parallel to Qty: colMin is 7 and colFree 3, so the index is 4,
        // qMin.
        if (IsNumber(column))
            return x.qty[column - colFree].Raw() < y.qty[column - colFree].Raw();
        const auto text = [column](const Row& r) -> const QString& {
            return column == colStore ? r.store : column == colItem ? r.item : column == colText ? r.text : r.unit;
        };
        return QString::compare(text(x), text(y)) < 0;
    };
    auto sort = [&](std::vector<int>& rows) {
        // Descending swaps the arguments instead of reversing the result, so rows with equal
        // values keep their order in both directions.
        if (order == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    };
    // Views may store their selection as persistent indexes on this signal, so the indexes are
    // listed after it. Their rows have to be looked up before the sort, while RowOf still goes by
    // the old order.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<const Row*> rowsBefore;
    rowsBefore.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        rowsBefore.push_back(RowOf(i));
    if (m_grouped) {
        for (Group& g : m_groups)
            sort(g.rows);
    } else {
        sort(m_order);
    }
    // The selection and the current row follow their rows.
    if (!before.isEmpty()) {
        // The position lists turned round: for each entry of m_rows its new place and, when
        // grouped, its group. In a flat list groupOf stays -1, which picks the TopLevel index
        // below.
        std::vector<int> flatAt(m_rows.size(), -1), groupOf(m_rows.size(), -1);
        if (m_grouped) {
            for (size_t g = 0; g < m_groups.size(); ++g)
                for (size_t k = 0; k < m_groups[g].rows.size(); ++k) {
                    flatAt[size_t(m_groups[g].rows[k])] = int(k);
                    groupOf[size_t(m_groups[g].rows[k])] = int(g);
                }
        } else {
            for (size_t k = 0; k < m_order.size(); ++k)
                flatAt[size_t(m_order[k])] = int(k);
        }
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const Row* r = rowsBefore[size_t(i)];
            // A title keeps its index, since sorting moves rows inside the groups and not the
            // groups themselves.
            if (!r) {
                after << before[i];
                continue;
            }
            // Sorting leaves m_rows alone, so the pointer still gives the row's position there. A
            // row now second in group 0 gets an index with row 1 and id 1.
            const size_t at = size_t(r - m_rows.data());
            after << (groupOf[at] >= 0 ? createIndex(flatAt[at], before[i].column(), quintptr(groupOf[at] + 1))
                                       : createIndex(flatAt[at], before[i].column(), TopLevel));
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged();
}

const cStockListModel::Row* cStockListModel::RowOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const quintptr id = index.internalId();
    if (id == TopLevel) {
        // When grouped, a top-level index is a title and has no row behind it.
        if (m_grouped || index.row() >= int(m_order.size()))
            return nullptr;
        return &m_rows[size_t(m_order[size_t(index.row())])];
    }
    const size_t g = size_t(id - 1);
    if (g >= m_groups.size() || index.row() >= int(m_groups[g].rows.size()))
        return nullptr;
    return &m_rows[size_t(m_groups[g].rows[size_t(index.row())])];
}

QModelIndex cStockListModel::index(int row, int column, const QModelIndex& parent) const
{
    // rowCount gives 0 under a stock row and under a title's columns other than the first, so no
    // child index is made there.
    if (row < 0 || column < 0 || column >= colCount || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, TopLevel);
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex cStockListModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == TopLevel)
        return {};
    // Column 0, because rowCount and hasChildren grant children to that column alone.
    return createIndex(int(child.internalId() - 1), 0, TopLevel);
}

int cStockListModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_grouped ? int(m_groups.size()) : int(m_order.size());
    if (m_grouped && parent.internalId() == TopLevel && parent.column() == 0 && parent.row() < int(m_groups.size()))
        return int(m_groups[size_t(parent.row())].rows.size());
    return 0;
}

int cStockListModel::columnCount(const QModelIndex&) const { return colCount; }

bool cStockListModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    // Needs no count: Regroup makes a group only together with its first row.
    return m_grouped && parent.internalId() == TopLevel && parent.column() == 0;
}

Qt::ItemFlags cStockListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (RowOf(index))
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QVariant cStockListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (const Row* row = RowOf(index))
        return RowData(*row, index.column(), role);
    // A group's title: the store's text across the row, in bold.
    if (index.column() != 0 || index.row() >= int(m_groups.size()))
        return {};
    const QString& store = m_groups[size_t(index.row())].store;
    switch (role) {
    // The placeholder is for display alone; the group's own text stays empty, and so it sorts
    // first.
    case Qt::DisplayRole: return store.isEmpty() ? NoStoreText : store;
    case Qt::FontRole: return m_bold;
    case modDDIC::ListGroupTitleRole: return true;
    default: return {};
    }
}

QVariant cStockListModel::RowData(const Row& row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case colStore: return row.store;
        case colItem: return row.item;
        case colText: return row.text;
        case colUnit: return row.unit;
        // Only the quantity columns are left at this point, so the index stays within qty.
        default: return row.qty[column - colFree].ToPlainDisplay();
        }
    case Qt::TextAlignmentRole:
        // This takes in the unit column as well, and headerData aligns its heading the same way.
        if (column >= colFree)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case SortValueRole:
        if (IsNumber(column))
            return qlonglong(row.qty[column - colFree].Raw());
        return {};
    case StoreIdRole:
        if (column == colStore)
            return row.storeId;
        return {};
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // Goes by the place as read, not the place shown, so a row keeps its stripe when the list
        // is sorted or grouped.
        const modServices::RowColours c = modServices::MasterRowColours(
            m_palette, QString(), row.position, QVariant(row.qty[qFree].ToDouble()), row.qty[qLocked].ToDouble(),
            row.qty[qMin].ToDouble(), row.qty[qSafety].ToDouble());
        const std::optional<QColor>& colour = role == Qt::ForegroundRole ? c.text : c.back;
        return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    default: return {};
    }
}

QVariant cStockListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= colCount)
        return {};
    switch (role) {
    case Qt::DisplayRole: return Caption(section);
    case Qt::TextAlignmentRole:
        return int((section >= colFree ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case modDDIC::ListSortKindRole: return IsNumber(section) ? 2 : 0;
    default: return {};
    }
}

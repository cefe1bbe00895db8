#include "windows/cMovListModel.h"

#include "cCalendar.h"
#include "modDDIC.h"

#include <QBrush>

#include <algorithm>

namespace {

struct ColumnDef
{
    const char* title;
    const char* key;
    int twips;
    int sortKind; // as the list export reads it: 0 text, 2 number, 3 date
    const char* description;
};
const ColumnDef kColumns[cMovListModel::colCount] = {
    {"N°Doc.", "COL1", 1440, 2, "Numero documento"},
    {"Data", "COL2", 1440, 3, "Data movimento"},
    {"Causale", "COL4", 1440, 0, "Causale movimento"},
    {"Testo", "COL5", 1440, 0, "Testo movimento"},
    {"Bus.Partner", "COL15", 1440, 0, "Business partner"},
    {"Pos.", "COL6", 700, 0, "Posizione documento"},
    {"Materiale", "COL7", 1440, 2, "Codice Materiale"},
    {"Descrizione", "COL18", 1440, 0, "Descrizione del codice Materiale"},
    {"Q.tà", "COL10", 1440, 2, "Quantità della posizione nel documento"},
    {"UM", "COL11", 1440, 0, "Unità di misura della posizione"},
    {"Dispo Prec.", "COL12", 1440, 2, "Disponibilità precedente"},
};

QString Standard(const Quantity& q) { return q.ToDisplay(2, true); }

} // namespace

cMovListModel::cMovListModel(QObject* parent) : QAbstractTableModel(parent) {}

int cMovListModel::Twips(int column) { return kColumns[column].twips; }

void cMovListModel::SetByLine(bool byLine)
{
    if (byLine == m_byLine)
        return;
    beginResetModel();
    m_byLine = byLine;
    m_rows.reset();
    m_order.clear();
    m_restriped = false;
    ForgetColours();
    endResetModel();
}

void cMovListModel::SetRows(std::shared_ptr<const Rows> rows, std::vector<int> order)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_order = m_rows ? std::move(order) : std::vector<int>();
    m_restriped = false;
    ForgetColours();
    endResetModel();
}

void cMovListModel::SetPalette(const QPalette& palette)
{
    m_palette = palette;
    ForgetColours();
}

void cMovListModel::ForgetColours()
{
    m_colours.assign(m_order.size(), std::nullopt);
}

const modServices::RowColours& cMovListModel::Colours(int row) const
{
    std::optional<modServices::RowColours>& c = m_colours[size_t(row)];
    if (!c) {
        const qint32 position = row + 1;
        c = m_restriped ? modServices::MasterRowColours(m_palette, QString(), position)
                        : modServices::DocRowColours(m_palette, QStringLiteral("EMov"), QString(), position, QVariant(),
                                                     m_byLine ? QVariant(RowAt(row)->qty.ToDouble()) : QVariant());
    }
    return *c;
}

const cMovListModel::Row* cMovListModel::RowAt(int row) const
{
    if (row < 0 || row >= int(m_order.size()))
        return nullptr;
    return &(*m_rows)[size_t(m_order[size_t(row)])];
}

QString cMovListModel::Text(const Row& row, int column) const
{
    switch (column) {
    case colDoc: return QString::number(row.docId);
    case colDate: return row.date.isValid() ? cCalendar::DateText(row.date) : QString();
    case colReason: return row.reason;
    case colText: return row.text;
    case colPartner: return row.partner;
    default: break;
    }
    if (!m_byLine)
        return QString();
    switch (column) {
    case colPos: return row.posGiven ? QString::number(row.posId) : QString();
    case colItem: return row.item;
    case colItemText: return row.itemText;
    case colQty: return Standard(row.qty);
    case colUnit: return row.unit;
    case colBefore: return row.before ? Standard(*row.before) : QStringLiteral("-ND-");
    default: return QString();
    }
}

QVariant cMovListModel::SortValue(const Row& row, int column) const
{
    switch (column) {
    case colDoc: return row.docId;
    case colDate: return qlonglong(row.date.isValid() ? row.date.toJulianDay() : 0);
    default: break;
    }
    if (m_byLine && column == colQty)
        return qlonglong(row.qty.Raw());
    if (m_byLine && column == colBefore && row.before)
        return qlonglong(row.before->Raw());
    return QVariant();
}

void cMovListModel::Sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    // Numbers where both rows have one, else the texts shown.
    auto less = [this, column](int a, int b) {
        const Row& x = (*m_rows)[size_t(a)];
        const Row& y = (*m_rows)[size_t(b)];
        const QVariant vx = SortValue(x, column), vy = SortValue(y, column);
        if (vx.isValid() && vy.isValid())
            return vx.toLongLong() < vy.toLongLong();
        return QString::compare(Text(x, column), Text(y, column)) < 0;
    };
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rowsBefore;
    rowsBefore.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        rowsBefore.push_back(i.isValid() && i.row() < int(m_order.size()) ? m_order[size_t(i.row())] : -1);
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(), less);
    else
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });
    // The selection and the current row follow their rows.
    if (!before.isEmpty()) {
        std::vector<int> shownAt(m_rows ? m_rows->size() : 0, -1);
        for (size_t k = 0; k < m_order.size(); ++k)
            shownAt[size_t(m_order[k])] = int(k);
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int r = rowsBefore[size_t(i)];
            after << (r < 0 ? before[i] : createIndex(shownAt[size_t(r)], before[i].column()));
        }
        changePersistentIndexList(before, after);
    }
    // The stripes follow the places shown, when they are on.
    const modServices::RowColours stripe = modServices::MasterRowColours(m_palette, QString(), 1);
    m_restriped = m_restriped || stripe.text || stripe.back;
    ForgetColours();
    emit layoutChanged();
}

int cMovListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_order.size()); }

int cMovListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_byLine ? int(colCount) : int(DocColumns);
}

Qt::ItemFlags cMovListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant cMovListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = index.isValid() ? RowAt(index.row()) : nullptr;
    if (!row || index.column() >= columnCount())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Text(*row, column);
    case SortValueRole: return SortValue(*row, column);
    case DocIdRole:
        if (column == colDoc)
            return QString::number(row->docId);
        return {};
    case Qt::TextAlignmentRole:
        if (m_byLine && (column == colQty || column == colBefore))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const modServices::RowColours& c = Colours(index.row());
        const std::optional<QColor>& colour = role == Qt::ForegroundRole ? c.text : c.back;
        return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    default: return {};
    }
}

QVariant cMovListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const ColumnDef& c = kColumns[section];
    switch (role) {
    case Qt::DisplayRole: return QString::fromUtf8(c.title);
    case Qt::ToolTipRole: return QString::fromUtf8(c.description);
    case Qt::UserRole: return QLatin1String(c.key);
    case modDDIC::ListSortKindRole: return c.sortKind;
    default: return {};
    }
}

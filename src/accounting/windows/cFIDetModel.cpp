/*
 * Keeps the rows of the schedule lists as typed values and turns them into text, icons, colours
 * and fonts only when a view asks through data(). Columns come first, because setting them drops
 * the rows; rows are then appended in blocks, and a total row can close them. The model's own
 * methods count positions from 1 while Qt's indexes and the cell vectors count from 0, so a shift
 * by one is needed wherever the two meet.
 */
#include "windows/cFIDetModel.h"

#include "Variant.h"
#include "cImageList.h"
#include "modColors.h"
#include "services/modServices.h"

#include <QDate>
#include <QDateTime>

void cFIDetModel::SetColumns(std::vector<cFIDetColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // The old rows go with the old columns, since their cells are laid out by those positions.
    m_rows.clear();
    endResetModel();
}

void cFIDetModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void cFIDetModel::Append(std::vector<Row> rows)
{
    // An empty block must stop here: on 5 rows it would announce the range 5 to 4 to Qt.
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    // Qt wants the last row inclusive: 3 rows added to 10 are announced as 10 to 12.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void cFIDetModel::AppendTotal(int inCol, int outCol, Currency in, Currency out)
{
    Row r;
    // Sized from the columns, so these must already be set, at least two of them for the caption,
    // and inCol and outCol must lie between 1 and their count.
    r.cells.resize(m_columns.size());
    r.cells[1] = QStringLiteral("Totale");
    r.cells[size_t(inCol - 1)] = QVariant::fromValue(in);
    r.cells[size_t(outCol - 1)] = QVariant::fromValue(out);
    r.back = modColors::ToQColor(TotalBack);
    r.total = true;
    std::vector<Row> one;
    one.push_back(std::move(r));
    Append(std::move(one));
}

int cFIDetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int cFIDetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant cFIDetModel::Value(int row, int pos) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const Row& r = m_rows[size_t(row)];
    return pos >= 1 && pos <= int(r.cells.size()) ? r.cells[size_t(pos - 1)] : QVariant();
}

void cFIDetModel::SetCellIcon(int row, int pos, int picture)
{
    if (row < 0 || row >= int(m_rows.size()) || pos < 1 || pos > int(m_columns.size()))
        return;
    std::vector<int>& pictures = m_rows[size_t(row)].pictures;
    // The list grows only as far as needed: position 4 on a row without pictures leaves three
    // entries of -1 before it.
    if (pictures.size() < size_t(pos))
        pictures.resize(size_t(pos), -1);
    pictures[size_t(pos - 1)] = picture < 0 ? -1 : picture;
    const QModelIndex at = index(row, pos - 1);
    emit dataChanged(at, at, {Qt::DecorationRole});
}

int cFIDetModel::CellIcon(int row, int pos) const
{
    if (row < 0 || row >= int(m_rows.size()) || pos < 1)
        return -1;
    const std::vector<int>& pictures = m_rows[size_t(row)].pictures;
    // A position past the end of the list counts as having no picture.
    return size_t(pos) <= pictures.size() ? pictures[size_t(pos - 1)] : -1;
}

QString cFIDetModel::Text(int row, int pos) const { return Display(Value(row, pos)); }

QString cFIDetModel::Display(const QVariant& v)
{
    if (!HasValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default: break;
    }
    // Currency is not one of Qt's built-in types, so its id is compared here and not as a case
    // label above.
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().ToDisplay(2, true);
    return v.toString();
}

QVariant cFIDetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= int(m_columns.size()))
        return {};
    const Row& r = m_rows[size_t(index.row())];
    const int pos = index.column() + 1;
    // The three cells of the total row that carry its caption and sums.
    const bool totalCell = r.total && HasValue(Value(index.row(), pos));
    switch (role) {
    case Qt::DisplayRole: return Display(Value(index.row(), pos));
    case Qt::EditRole: return Value(index.row(), pos);
    case Qt::DecorationRole: {
        const int picture = CellIcon(index.row(), pos);
        return picture >= 0 && m_images ? QVariant(m_images->Icon(picture)) : QVariant();
    }
    case Qt::ForegroundRole: return r.text.isValid() ? QVariant(r.text) : QVariant();
    case Qt::BackgroundRole: return r.back.isValid() ? QVariant(r.back) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(totalCell ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                             : m_columns[size_t(index.column())].align);
    case Qt::FontRole:
        if (totalCell) {
            QFont f = m_bold;
            // Set on the copy, so the total is bold even when SetTotalFont was never called.
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant cFIDetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const cFIDetColumn& c = m_columns[size_t(section)];
    if (role == Qt::DisplayRole)
        return c.header;
    // The grid services read a column's format through this role; a column without one answers
    // null, not an empty string.
    if (role == modServices::GridFormatRole)
        return c.format.isEmpty() ? QVariant() : QVariant(c.format);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

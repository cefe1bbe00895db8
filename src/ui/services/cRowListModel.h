#pragma once

#include "controls/cValueSortItem.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <vector>

// A flat result list on a model: the rows stay the subclass's typed values and
// their texts, sort values and colours are answered to the views on demand, so
// a load of thousands of rows costs a reset, not an item per row. The model
// keeps the order shown (positions into the subclass's rows), sorts it stably
// by a column's typed value with the selection following its rows, and holds
// the rows' check boxes when the list has them.
class cRowListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct ColumnDef
    {
        QString caption;
        int twips = 0;            // the width in twips; 0 hides the column
        bool number = false;      // right-aligned, sorted by SortValue
        bool byValue = false;     // sorted by SortValue, though not a number shown right-aligned (dates, numbers)
        QString tooltip{};        // the header's tooltip
        QString key{};            // the header's key (Qt::UserRole), as the list's legend names the column
        int sortKind = -1;        // the kind the list export reads (modDDIC::ListSortKindRole); -1: 2 for a number, else 0
    };
    // A number column's fixed-point raw value, as the item lists keep it.
    static constexpr int SortValueRole = cValueSortItem::SortValueRole;

    explicit cRowListModel(std::vector<ColumnDef> columns, QObject* parent = nullptr);

    const ColumnDef& Column(int column) const { return m_columns[size_t(column)]; }
    int Columns() const { return int(m_columns.size()); }
    // The rows shown; a view row's position in the subclass's rows; -1 for an invalid index.
    int Rows() const { return int(m_order.size()); }
    int RowAt(int shown) const { return m_order[size_t(shown)]; }
    int RowOf(const QModelIndex& index) const;

    // Stable, by the column's value: numbers (and columns sorted by value)
    // by SortValue where both rows have one, else by the texts shown.
    void Sort(int column, Qt::SortOrder order);
    // True from a sort to the next load: a list sorted by a header click is
    // striped again by the new places (modServices::RestripeList).
    bool Sorted() const { return m_sorted; }

    // Check boxes on the first column (off by default); a load clears them.
    void SetCheckable(bool checkable);
    bool Checkable() const { return m_checkable; }
    bool Checked(int row) const { return m_checkable && m_checked[size_t(row)]; }
    void SetAllChecked(bool checked);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // A load: between the two calls the subclass replaces its rows; the
    // order shown becomes the order read.
    void BeginLoad();
    void EndLoad(int rows);
    // The same, the rows shown in the order given (positions into the
    // subclass's rows, each at most once).
    void EndLoad(std::vector<int> order);
    // Other columns (a list switched to another layout): no rows are shown
    // until the next load.
    void SetColumns(std::vector<ColumnDef> columns);
    // After every load and sort, before the views read the new order: what a
    // subclass keeps by shown row is stale.
    virtual void OrderChanged() {}

    // A row's text in a column, and its sort value in a number column.
    virtual QString Text(int row, int column) const = 0;
    virtual std::optional<qint64> SortValue(int /*row*/, int /*column*/) const { return std::nullopt; }
    // Any other role of a cell (icons, colours, roles of the list); shown is
    // the row's position in the list, from 0.
    virtual QVariant Data(int /*row*/, int /*shown*/, int /*column*/, int /*role*/) const { return {}; }

private:
    // The rows shown are positions below this.
    size_t Span() const;
    bool ByValue(int column) const { return m_columns[size_t(column)].number || m_columns[size_t(column)].byValue; }

    std::vector<ColumnDef> m_columns;
    std::vector<int> m_order;
    std::vector<char> m_checked;
    bool m_checkable = false;
    bool m_sorted = false;
};

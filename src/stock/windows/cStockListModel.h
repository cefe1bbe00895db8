#pragma once

#include "Fixed.h"
#include "controls/cValueSortItem.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QPalette>
#include <QString>

#include <vector>

class Recordset;

// The rows of the stock list as typed values: the texts, the store's code and
// the six quantities, answered to the views on demand with the row colours of
// the stock situation. Flat, or grouped by store under one title row per store.
class cStockListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column : int {
        colStore, colItem, colText, colFree, colLocked, colCli, colCle, colMin, colSafety, colUnit, colCount
    };
    // The quantities of a row, in the order of their columns.
    enum Qty : int { qFree, qLocked, qCli, qCle, qMin, qSafety, qCount };

    struct Row
    {
        QString store; // the store's description, empty when it has none
        int storeId = 0;
        QString item, text, unit;
        Quantity qty[qCount];
        int position = 0; // from 1, as read: the stripes
    };

    // The store code of a row on its first column.
    static constexpr int StoreIdRole = Qt::UserRole;
    // A number column's fixed-point raw value, as the other lists keep it.
    static constexpr int SortValueRole = cValueSortItem::SortValueRole;
    static inline const QString NoStoreText = QStringLiteral("Nessuna descrizione");

    explicit cStockListModel(QObject* parent = nullptr);

    // The rows of the stock views' recordset (LSTOCK's columns), in its order;
    // a grouped list is grouped again.
    void Load(Recordset& rs);
    void Clear();
    // Grouped by store text, the groups in text order ("" first); ungrouped
    // the rows come back in the order read.
    void SetGrouped(bool grouped);
    bool Grouped() const { return m_grouped; }
    // Stable, by the column's typed value: numbers by value, texts as text;
    // inside each group when grouped.
    void Sort(int column, Qt::SortOrder order);
    void SetTitleFont(const QFont& font) { m_bold = font; }
    void SetPalette(const QPalette& palette) { m_palette = palette; }

    // The row of an index; null for a group's title.
    const Row* RowOf(const QModelIndex& index) const;
    int Rows() const { return int(m_rows.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString Caption(int column);
    static int Twips(int column);
    static bool IsNumber(int column) { return column >= colFree && column <= colSafety; }

private:
    struct Group
    {
        QString store;
        std::vector<int> rows;
    };
    void Regroup();
    QVariant RowData(const Row& row, int column, int role) const;

    std::vector<Row> m_rows;
    std::vector<int> m_order; // the flat list: positions into m_rows
    std::vector<Group> m_groups;
    bool m_grouped = false;
    QFont m_bold;
    QPalette m_palette;
};

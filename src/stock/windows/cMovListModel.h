#pragma once

#include "Fixed.h"
#include "controls/cValueSortItem.h"
#include "services/modServices.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QPalette>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The rows of the movement list as typed values, by document (the first five
// columns) or by line (all eleven): texts, alignment, sort values and the row
// colours of the movement list ("EMov") answered to the views on demand.
class cMovListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int {
        colDoc, colDate, colReason, colText, colPartner, colPos, colItem, colItemText, colQty, colUnit, colBefore,
        colCount
    };
    static constexpr int DocColumns = colPos;

    struct Row
    {
        qint64 docId = 0;
        qint64 posId = 0;
        QDate date;
        QString reason, text, partner;
        QString item, itemText, unit;
        Quantity qty;
        std::optional<Quantity> before; // "Dispo Prec.": none when the availability is unknown
        bool posGiven = false;          // the line has a position number
    };

    // The document's number on the first column, as text.
    static constexpr int DocIdRole = Qt::UserRole;
    // A number or date column's value as a whole number (fixed-point raw value, day number).
    static constexpr int SortValueRole = cValueSortItem::SortValueRole;

    explicit cMovListModel(QObject* parent = nullptr);

    using Rows = std::vector<Row>;

    void SetByLine(bool byLine);
    bool ByLine() const { return m_byLine; }
    // The rows, shown in the order given (positions into rows); the stripes
    // and colours count from the first shown. The rows are shared, not copied.
    void SetRows(std::shared_ptr<const Rows> rows, std::vector<int> order);
    void Clear() { SetRows(nullptr, {}); }
    // Stable, by the column's typed value where it has one, else by its text.
    // Afterwards, with the stripes switched on, the rows take the stripes of
    // their new places in place of their movement colours.
    void Sort(int column, Qt::SortOrder order);
    void SetPalette(const QPalette& palette);

    const Row* RowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static int Twips(int column);

private:
    QString Text(const Row& row, int column) const;
    // The colours of a shown row, worked out when first asked for.
    const modServices::RowColours& Colours(int row) const;
    void ForgetColours();
    QVariant SortValue(const Row& row, int column) const;

    std::shared_ptr<const Rows> m_rows;
    std::vector<int> m_order; // the shown rows: positions into m_rows
    bool m_byLine = false;
    bool m_restriped = false;
    QPalette m_palette;
    mutable std::vector<std::optional<modServices::RowColours>> m_colours; // by shown row
};

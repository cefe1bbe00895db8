#pragma once

#include "Fixed.h"
#include "services/cRowListModel.h"
#include "services/modServices.h"

#include <QDate>
#include <QPalette>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The rows of the movement list as typed values, by document (the first five
// columns) or by line (all eleven): texts, alignment, sort values and the row
// colours of the movement list ("EMov") answered to the views on demand.
class cMovListModel : public cRowListModel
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

    explicit cMovListModel(QObject* parent = nullptr);

    using Rows = std::vector<Row>;

    void SetByLine(bool byLine);
    bool ByLine() const { return m_byLine; }
    // The rows, shown in the order given (positions into rows); the stripes
    // and colours count from the first shown. The rows are shared, not copied.
    void SetRows(std::shared_ptr<const Rows> rows, std::vector<int> order);
    void Clear() { SetRows(nullptr, {}); }
    // Sorted (cRowListModel::Sort), with the stripes switched on the rows take
    // the stripes of their new places in place of their movement colours.
    void SetPalette(const QPalette& palette);

    // The row shown at a view row; nullptr outside the list.
    const Row* RowAt(int row) const;

    static int Twips(int column);

protected:
    QString Text(int row, int column) const override;
    std::optional<qint64> SortValue(int row, int column) const override;
    QVariant Data(int row, int shown, int column, int role) const override;
    void OrderChanged() override;

private:
    // The colours of a shown row, worked out when first asked for.
    const modServices::RowColours& Colours(int row, int shown) const;

    std::shared_ptr<const Rows> m_rows;
    bool m_byLine = false;
    QPalette m_palette;
    mutable std::vector<std::optional<modServices::RowColours>> m_colours; // by shown row
};

#pragma once

#include "services/cRowListModel.h"

#include <QIcon>
#include <QPalette>

#include <vector>

class Recordset;

// The bills of the bill list, one typed row per header of LHDISBAS: the
// texts, the bill's type and the item's state, with the list's icon and the
// row colours of the item's state answered on demand.
class cBillListModel : public cRowListModel
{
    Q_OBJECT

public:
    enum Col : int { colItem, colBill, colText, colState, colType, colCateg, colCount };

    struct Row
    {
        QString item, bill, text, state, type, categ; // as shown
        QString billType, stateCode;                   // TDBID, STATE
    };

    // A row's bill type (TDBID) and the number of its icon, on the first column.
    static constexpr int TypeRole = Qt::UserRole;
    static constexpr int IconRole = Qt::UserRole + 1;

    explicit cBillListModel(QObject* parent = nullptr);

    // The rows of the recordset in its order, every row with the icon given.
    void Load(Recordset& rs, const QIcon& icon, int iconNumber);
    void Clear();
    void SetPalette(const QPalette& palette) { m_palette = palette; }

    const Row& RowData(int row) const { return m_rows[size_t(row)]; }

protected:
    QString Text(int row, int column) const override;
    QVariant Data(int row, int shown, int column, int role) const override;

private:
    std::vector<Row> m_rows;
    QIcon m_icon;
    int m_iconNumber = 0;
    QPalette m_palette;
};

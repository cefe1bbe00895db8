#pragma once

#include "Recordset.h"
#include "services/cRowListModel.h"

#include <QIcon>
#include <QPalette>

// The bills of the bill list, one row per header of LHDISBAS as the load read
// it: the texts, the bill's type and the item's state are read from the
// loaded rows when a view asks for them, with the list's icon and the row
// colours of the item's state.
class cBillListModel : public cRowListModel
{
    Q_OBJECT

public:
    enum Col : int { colItem, colBill, colText, colState, colType, colCateg, colCount };

    // A row's bill type (TDBID) and the number of its icon, on the first column.
    static constexpr int TypeRole = Qt::UserRole;
    static constexpr int IconRole = Qt::UserRole + 1;

    explicit cBillListModel(QObject* parent = nullptr);

    // The rows of the recordset in its order, every row with the icon given.
    // The model reads them through a cursor of its own.
    void Load(Recordset& rs, const QIcon& icon, int iconNumber);
    void Clear();
    void SetPalette(const QPalette& palette) { m_palette = palette; }

    // The item code of a row (a position in the rows as read).
    QString Item(int row) const { return Text(row, colItem); }

protected:
    QString Text(int row, int column) const override;
    QVariant Data(int row, int shown, int column, int role) const override;

private:
    enum Field : int { fItem, fBill, fText, fState, fType, fCateg, fBillType, fStateCode, fCount };
    QString Value(int row, Field field) const;

    RecordsetPtr m_rs; // a clone of the load's rows, its cursor the model's own
    int m_at[fCount] = {};
    QIcon m_icon;
    int m_iconNumber = 0;
    QPalette m_palette;
};

/*
 * Serves the cells of the bill list on demand from a clone of the loaded recordset instead of
 * copying the texts. Load finds the position of each field once, and Value then moves the clone's
 * cursor to the row asked for and reads the field. Text and Data both go through Value. Every
 * change of rows runs between BeginLoad and EndLoad, which is told the new row count.
 */
#include "windows/cBillListModel.h"

#include "services/modServices.h"

#include <QBrush>

// The headings stand in the order of Col, because Text picks the field by column number.
cBillListModel::cBillListModel(QObject* parent)
    : cRowListModel({{QStringLiteral("Cod. Padre"), 2000},
                     {QStringLiteral("Desc. Distinta"), 4500},
                     {QStringLiteral("Desc. Materiale"), 4500},
                     {QStringLiteral("stato"), 1440},
                     {QStringLiteral("tipo"), 1440},
                     {QStringLiteral("categ"), 1440}},
                    parent)
{
}

void cBillListModel::Load(Recordset& rs, const QIcon& icon, int iconNumber)
{
    BeginLoad();
    m_rs.reset();
    m_icon = icon;
    m_iconNumber = iconNumber;
    int rows = 0;
    try {
        // The names stand in the order of Field, which indexes m_at; a new field needs its place
        // in both.
        const char* const fields[fCount] = {"MATID", "HTEXT", "MTEXT", "STATX", "TYPMTX", "CATGTX", "TDBID", "STATE"};
        for (int f = 0; f < fCount; ++f)
            m_at[f] = rs.FieldIndex(QLatin1String(fields[f]));
        m_rs = rs.Clone();
        rows = m_rs->RecordCount();
    } catch (...) {
        // A failed load still gets its EndLoad, with no rows, before the error goes on to the
        // caller.
        m_rs.reset();
        EndLoad(0);
        throw;
    }
    EndLoad(rows);
}

void cBillListModel::Clear()
{
    BeginLoad();
    m_rs.reset();
    EndLoad(0);
}

QString cBillListModel::Value(int row, Field field) const
{
    if (!m_rs || m_at[field] < 0 || row < 0 || row >= Rows())
        return {};
    // Rows count from 0 and recordset positions from 1, so row 0 is position 1.
    m_rs->SetAbsolutePosition(row + 1);
    const QVariant v = m_rs->Value(m_at[field]);
    return v.isNull() ? QString() : v.toString();
}

QString cBillListModel::Text(int row, int column) const
{
    switch (column) {
    case colItem: return Value(row, fItem);
    case colBill: return Value(row, fBill);
    case colText: return Value(row, fText);
    case colState: return Value(row, fState).trimmed();
    case colType: return Value(row, fType);
    case colCateg: return Value(row, fCateg);
    default: return {};
    }
}

// The row is the place in the rows as read and finds the values; shown is the place on screen and
// decides the stripe.
QVariant cBillListModel::Data(int row, int shown, int column, int role) const
{
    switch (role) {
    case Qt::DecorationRole:
        if (column == 0)
            return m_icon;
        return {};
    case TypeRole:
        if (column == 0)
            return Value(row, fBillType);
        return {};
    case IconRole:
        if (column == 0)
            return m_iconNumber;
        return {};
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // As read: the stripes and the item's state. Sorted: the stripes of
        // the new places alone where the list is striped, as before elsewhere.
        modServices::RowColours c;
        if (Sorted())
            c = modServices::MasterRowColours(m_palette, QString(), shown + 1);
        // The item's state is used when the list is not sorted, or when the stripes gave neither a
        // text nor a back colour.
        if (!c.text && !c.back)
            c = modServices::MasterRowColours(m_palette, Value(row, fStateCode), shown + 1);
        const std::optional<QColor>& colour = role == Qt::ForegroundRole ? c.text : c.back;
        return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    default: return {};
    }
}

#include "windows/cBillListModel.h"

#include "Recordset.h"
#include "services/modServices.h"

#include <QBrush>

namespace {

QString CellText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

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
    m_rows.clear();
    m_icon = icon;
    m_iconNumber = iconNumber;
    const char* const fields[] = {"MATID", "HTEXT", "MTEXT", "STATX", "TYPMTX", "CATGTX", "TDBID", "STATE"};
    int at[std::size(fields)];
    for (size_t i = 0; i < std::size(fields); ++i)
        at[i] = rs.FieldIndex(QLatin1String(fields[i]));
    auto value = [&rs, &at](int f) { return at[f] >= 0 ? CellText(rs.Value(at[f])) : QString(); };
    m_rows.reserve(size_t(std::max(0, rs.RecordCount())));
    if (rs.RecordCount() > 0) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            Row& r = m_rows.emplace_back();
            r.item = value(0);
            r.bill = value(1);
            r.text = value(2);
            r.state = value(3).trimmed();
            r.type = value(4);
            r.categ = value(5);
            r.billType = value(6);
            r.stateCode = value(7);
        }
    }
    EndLoad(int(m_rows.size()));
}

void cBillListModel::Clear()
{
    BeginLoad();
    m_rows.clear();
    EndLoad(0);
}

QString cBillListModel::Text(int row, int column) const
{
    const Row& r = m_rows[size_t(row)];
    switch (column) {
    case colItem: return r.item;
    case colBill: return r.bill;
    case colText: return r.text;
    case colState: return r.state;
    case colType: return r.type;
    case colCateg: return r.categ;
    default: return {};
    }
}

QVariant cBillListModel::Data(int row, int shown, int column, int role) const
{
    const Row& r = m_rows[size_t(row)];
    switch (role) {
    case Qt::DecorationRole:
        if (column == 0)
            return m_icon;
        return {};
    case TypeRole:
        if (column == 0)
            return r.billType;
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
        if (!c.text && !c.back)
            c = modServices::MasterRowColours(m_palette, r.stateCode, shown + 1);
        const std::optional<QColor>& colour = role == Qt::ForegroundRole ? c.text : c.back;
        return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    default: return {};
    }
}

/*
 * Collects the fields and sort fields of a query in call order and turns them into pieces of SQL
 * text. Add and AddOrder only append; FieldList and OrderByList build their text anew at each
 * call, so fields added later are included.
 */
#include "cRsFields.h"

#include "DataError.h"

namespace {

// The blank decides, so an expression needs at least one to pass unchanged: "A + B" stays as it
// is, "A+B" becomes "[A+B]".
QString Bracketed(const QString& name) { return name.contains(u' ') ? name : u'[' + name + u']'; }

} // namespace

void cRsFields::Add(const QString& sFieldName, const QString& sFieldAlias, const QString& sLabel, bool bEditable,
                    float fWidth, int ChrLenght, bool bVisible, bool bKeyField, bool bKRequired, const QString& sDefault,
                    int eCellType, int eAlign, const QString& sListSource, const QString& sListCField, int sValueCast,
                    bool bOrderDesc)
{
    Entry e;
    e.name = sFieldName;
    e.alias = sFieldAlias;
    e.label = sLabel;
    e.editable = bEditable;
    e.width = fWidth;
    e.length = ChrLenght;
    e.visible = bVisible;
    e.key = bKeyField;
    e.keyRequired = bKRequired;
    e.defaultText = sDefault;
    e.cellType = eCellType;
    e.align = eAlign;
    e.listSource = sListSource;
    e.listCField = sListCField;
    e.castType = sValueCast;
    e.orderDesc = bOrderDesc;
    m_fields.append(e);
}

void cRsFields::AddOrder(const QString& sFieldName, const QString& sFieldAlias, bool bDescending)
{
    m_order.append(Order{sFieldName, sFieldAlias, bDescending});
}

const cRsFields::Entry& cRsFields::At(int i) const
{
    // The per-index getters all come through here, so an index of -1 or of Count() + 1 raises the
    // error instead of reading outside the vector.
    if (i < 0 || i >= m_fields.size())
        DataError::Throw(DataError::SubscriptOutOfRange, QStringLiteral("cRsFields"),
                         QStringLiteral("Indice non compreso nell'intervallo"));
    return m_fields[i];
}

QString cRsFields::FieldList() const
{
    QStringList parts;
    for (const Entry& e : m_fields) {
        QString p = Bracketed(e.name);
        if (!e.alias.isEmpty())
            p += QStringLiteral(" As [") + e.alias + u']';
        parts << p;
    }
    return parts.join(QStringLiteral(", "));
}

QString cRsFields::OrderByList() const
{
    if (m_order.isEmpty())
        return QString();
    QStringList parts;
    for (const Order& o : m_order)
        parts << Bracketed(o.name) + (o.descending ? QStringLiteral(" DESC") : QString());
    // The leading blank lets the text be added straight to a statement, as clsDB::DataRS does.
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

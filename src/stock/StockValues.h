#pragma once

#include "Fixed.h"
#include "ValueRules.h"
#include "Variant.h"

#include <QString>
#include <QVariant>

// How the stock classes take values read from the database and given by callers.
namespace StockValues {

// A stored or computed quantity (an aggregate may come as text or a double):
// Null and Empty are 0.
inline Quantity ToQty(const QVariant& v)
{
    // The kinds a read gives, taken as the general rule would take them,
    // without its round trip through a variant: a stock read gives thousands.
    if (v.metaType() == QMetaType::fromType<Quantity>())
        return v.value<Quantity>(); // a read's own quantity, as the columns give it
    switch (v.typeId()) {
    case QMetaType::Double:
        return Quantity::FromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Quantity::FromInt(v.toLongLong());
    default:
        break;
    }
    const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal6, 0, false, QStringLiteral("QTY"));
    return HasValue(q) ? q.value<Quantity>() : Quantity(0);
}

// A batch code as stored: trailing blanks dropped, never NULL ('' = no batch).
inline QString Lot(const QString& lot)
{
    QString s = lot;
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace StockValues

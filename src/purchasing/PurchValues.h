#pragma once

#include "Fixed.h"
#include "TableInfo.h"
#include "ValueRules.h"
#include "Variant.h"

#include <QVariant>

// Stored amounts and quantities as the fixed-point types, whatever type the
// driver hands them in (the backends differ for expressions and DECIMAL
// columns); NULL as 0.
namespace PurchValues {

inline Quantity Qty(const QVariant& v)
{
    const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal6, 0, false, QStringLiteral("QTY"));
    return HasValue(q) ? q.value<Quantity>() : Quantity();
}

inline Currency Money(const QVariant& v)
{
    const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal4, 0, false, QStringLiteral("VALUE"));
    return HasValue(q) ? q.value<Currency>() : Currency();
}

} // namespace PurchValues

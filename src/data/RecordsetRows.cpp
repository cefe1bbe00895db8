/*
 * Builds an in-memory recordset from a flat list of cells in one go instead of row by row. Both
 * public overloads end in Fill, which refuses a shape it cannot use, copies the field list into a
 * new core, then stores each cell as it is when AsStored accepts it and through ValueRules::Coerce
 * otherwise. The core reaches a Recordset only after the last cell, so a refused value leaves
 * nothing half built.
 */
#include "RecordsetRows.h"

#include "DataError.h"
#include "Fixed.h"
#include "RecordsetCore.h"
#include "ValueRules.h"

#include <type_traits>

namespace {

// A value SetValue would store unchanged: of the field's own type, a text
// within the field's width (a text no longer in UTF-16 units than the width
// is within it in characters too).
bool AsStored(const QVariant& v, const FieldInfo& f)
{
    switch (f.kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt: return v.typeId() == QMetaType::Int;
    case ColumnKind::Boolean: return v.typeId() == QMetaType::Bool;
    case ColumnKind::Decimal4: return v.metaType() == QMetaType::fromType<Fixed<4>>();
    case ColumnKind::Decimal6: return v.metaType() == QMetaType::fromType<Fixed<6>>();
    case ColumnKind::Decimal9: return v.metaType() == QMetaType::fromType<Fixed<9>>();
    case ColumnKind::Text:
    case ColumnKind::LongText:
        return v.typeId() == QMetaType::QString
            && (f.definedSize <= 0 || qsizetype(f.definedSize) >= static_cast<const QString*>(v.constData())->size());
    default: return false;
    }
}

template <class Cells>
RecordsetPtr Fill(const Recordset& shape, Cells&& cells)
{
    const QString source = QStringLiteral("Recordset");
    if (!shape.IsFabricated())
        DataError::Throw(DataError::Refused, source, QStringLiteral("Le righe si aggiungono solo a un recordset creato in memoria"));
    const int cols = shape.FieldCount();
    // The zero test comes first, because a remainder by zero is undefined. With 3 fields, 7 cells
    // leave 1 over and are refused, while an empty list passes and gives a set with no rows.
    if (cols == 0 || cells.size() % size_t(cols) != 0)
        DataError::Throw(DataError::Refused, source,
                         QStringLiteral("Righe incomplete: %1 valori per %2 campi").arg(cells.size()).arg(cols));
    auto core = std::make_shared<RecordsetCore>();
    core->fabricated = true;
    core->updatable = true;
    for (int c = 0; c < cols; ++c)
        core->fields.push_back(shape.Info(c));
    core->Index();
    core->cells.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const QVariant& v = cells[i];
        if (!v.isValid()) {
            core->cells.emplace_back();
            continue;
        }
        // Cells run row by row, so the remainder picks the field: with 3 columns, cell 7 is field
        // 1 of row 2, both counted from 0.
        const FieldInfo& f = core->fields[i % size_t(cols)];
        if (AsStored(v, f)) {
            // The overload called decides: a const list is copied, the other gives its values
            // away.
            if constexpr (std::is_const_v<std::remove_reference_t<Cells>>)
                core->cells.push_back(v);
            else
                core->cells.push_back(std::move(cells[i]));
            continue;
        }
        core->cells.push_back(ValueRules::Coerce(v, f.kind, f.definedSize, false, f.name));
    }
    core->rows = int(cells.size() / size_t(cols));
    core->deleted.assign(size_t(core->rows), 0);
    return std::make_shared<Recordset>(core);
}

} // namespace

RecordsetPtr FabricatedWithRows(const Recordset& shape, const std::vector<QVariant>& cells) { return Fill(shape, cells); }

RecordsetPtr FabricatedWithRows(const Recordset& shape, std::vector<QVariant>&& cells) { return Fill(shape, cells); }

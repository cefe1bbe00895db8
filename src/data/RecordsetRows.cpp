#include "RecordsetRows.h"

#include "DataError.h"
#include "RecordsetCore.h"
#include "ValueRules.h"

RecordsetPtr FabricatedWithRows(const Recordset& shape, const std::vector<QVariant>& cells)
{
    const QString source = QStringLiteral("Recordset");
    if (!shape.IsFabricated())
        DataError::Throw(DataError::Refused, source, QStringLiteral("Le righe si aggiungono solo a un recordset creato in memoria"));
    const int cols = shape.FieldCount();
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
        const FieldInfo& f = core->fields[i % size_t(cols)];
        core->cells.push_back(ValueRules::Coerce(v, f.kind, f.definedSize, false, f.name));
    }
    core->rows = int(cells.size() / size_t(cols));
    core->deleted.assign(size_t(core->rows), 0);
    return std::make_shared<Recordset>(core);
}

#pragma once

#include "FieldInfo.h"

#include <QString>
#include <QVariant>

#include <memory>

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

// One field of a recordset, always read on the set's current row: a small
// handle, cheap to copy, valid as long as its recordset is.
class Field
{
public:
    Field() = default;
    Field(Recordset* rs, int index) : m_rs(rs), m_index(index) {}

    bool IsValid() const { return m_rs != nullptr && m_index >= 0; }
    Recordset* Parent() const { return m_rs; }
    int Index() const { return m_index; }

    QString Name() const;
    // The value on the current row; error 3021 past EOF/BOF.
    QVariant Value() const;
    // Sets the value on the current row (starting an edit), converted to the
    // field's type; an unsuitable value is refused with an error.
    void SetValue(const QVariant& v) const;
    // The value before the pending edit of the current row.
    QVariant OriginalValue() const;

    const FieldInfo& Info() const;
    int Type() const { return Info().type; }
    int DefinedSize() const { return Info().definedSize; }
    int Precision() const { return Info().precision; }
    int NumericScale() const { return Info().numericScale; }
    int Attributes() const { return Info().attributes; }
    bool IsAutoIncrement() const { return Info().autoIncrement; }
    bool IsKeyColumn() const { return Info().keyColumn; }
    bool IsNullable() const { return Info().nullable; }
    // The provider properties callers ask for by name: "ISAUTOINCREMENT",
    // "KEYCOLUMN", "ISNULLABLE", "BASETABLENAME", "BASECOLUMNNAME"; Empty for others.
    QVariant Property(const QString& name) const;

    // The child recordset of a chapter field on the current row (null when none).
    RecordsetPtr Chapter() const;

private:
    Recordset* m_rs = nullptr;
    int m_index = -1;
};

#pragma once

#include "Field.h"

#include <QString>

class Recordset;

// The fields of a recordset, by index (from 0) or by name in any case.
class FieldCollection
{
public:
    explicit FieldCollection(Recordset* rs) : m_rs(rs) {}

    int Count() const;
    // Error 3265 when there is no such field.
    Field Item(int index) const;
    Field Item(const QString& name) const;
    Field operator[](int index) const { return Item(index); }
    Field operator[](const QString& name) const { return Item(name); }
    bool Contains(const QString& name) const;

    // Declares a field of a fabricated recordset before it is opened:
    // adVarChar/adLongVarChar with a size, adInteger, adDouble, adSingle,
    // adBoolean, adCurrency, adNumeric (numericScale), adDBDate, adDBTimeStamp,
    // adDate, adChapter. Attributes are kept as given (-1: unspecified).
    void Append(const QString& name, int type, int definedSize = 0, int attributes = adFldUnspecified,
                int numericScale = 4);

private:
    Recordset* m_rs;
};

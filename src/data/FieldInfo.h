#pragma once

#include "TableInfo.h"

#include <QString>

// What a recordset knows of one of its fields.
struct FieldInfo
{
    QString name;
    ColumnKind kind = ColumnKind::Unknown;
    int type = adVariant;  // field type number (DataTypeEnum)
    int definedSize = 0;   // text width; 0 = no limit
    int precision = 0;
    int numericScale = 0;
    int attributes = 0;    // FieldAttributeEnum bits as declared
    bool nullable = true;
    bool autoIncrement = false;
    bool keyColumn = false;
    // The table or view column the field reads; empty for an expression.
    QString baseTable;
    QString baseColumn;
    // True when a write-through set writes this field to its base table.
    bool writable = false;
};

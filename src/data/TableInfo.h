#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Field type numbers as the callers know them (the numbers of the design's
// recordset library: 3 integer, 200 variable text, 135 date-time ...).
enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adVariant = 12,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adChapter = 136,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// Field attribute bits kept on fields (a fabricated field appended with -1 has none said).
enum FieldAttributeEnum : int {
    adFldUnspecified = -1,
    adFldUpdatable = 0x4,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldKeyColumn = 0x8000,
};

// How the layer holds a column's values: the canonical QVariant type of each kind.
enum class ColumnKind : std::uint8_t {
    Unknown,   // an expression of unknown type: kept as the driver gives it
    Integer,   // int
    SmallInt,  // int (Booleans are SMALLINT 0/1)
    BigInt,    // qlonglong
    Boolean,   // bool (fabricated sets only)
    Double,    // double
    Decimal4,  // Fixed<4>
    Decimal6,  // Fixed<6>
    Decimal9,  // Fixed<9>
    Text,      // QString with a width
    LongText,  // QString
    Date,      // QDate
    DateTime,  // QDateTime
    Binary,    // QByteArray
    Chapter,   // RecordsetPtr: a child recordset per row
};

bool IsDateKind(ColumnKind k);
bool IsTextKind(ColumnKind k);
bool IsNumericKind(ColumnKind k);
int DecimalScale(ColumnKind k); // 4, 6, 9 or -1

// A declared SQL type read into the layer's terms.
struct DeclaredType
{
    ColumnKind kind = ColumnKind::Unknown;
    int size = 0;      // text width in characters
    int precision = 0; // decimal digits
    int scale = 0;     // decimals
};
// "VARCHAR(50)", "DECIMAL(19,4)", "INTEGER", "DATETIME", "int(11)", "longblob"...
DeclaredType ParseDeclaredType(const QString& decl);
// The decimal kind that holds a given number of decimals.
ColumnKind DecimalKindFor(int scale);
// The field type number of a kind.
int AdoType(ColumnKind kind);
// The kind of a field type number (the fabricated sets' declarations).
ColumnKind KindOfAdoType(int type, int numericScale);

// One column of a table or view in the catalogue.
struct ColumnInfo
{
    QString name;
    DeclaredType type;
    bool nullable = true;
    bool key = false;           // part of the primary key
    bool autoIncrement = false; // assigned by the database on insert
    bool generated = false;     // computed from other columns: never written
};

// A table or view in the catalogue.
struct TableInfo
{
    QString name;
    bool isView = false;
    std::vector<ColumnInfo> columns;

    // Case-insensitive; -1 when missing.
    int IndexOf(const QString& column) const;
    const ColumnInfo* Column(const QString& column) const;
    QStringList KeyColumns() const;
    // The auto-increment column, or -1.
    int AutoIncrementIndex() const;
};

// One object of the administration catalogue (see DbConnection).
struct DbConnectionCatalogueObject
{
    QString name;
    QString type; // "U ", "V ", "S ", "IX", "TR", "P ", "FN"
    QDateTime created;
    QDateTime modified;
};

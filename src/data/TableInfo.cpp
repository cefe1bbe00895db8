/*
 * Translates between declared SQL types, column kinds and ADO type codes, and looks up columns in
 * a table's description. The column kind is the middle term: ParseDeclaredType derives it from a
 * declaration, and AdoType and KindOfAdoType convert it to and from the ADO code. Fixed-point
 * kinds carry their scale in the kind itself, so both ways into a kind go through DecimalKindFor.
 * The TableInfo look-ups search the column list anew on each call.
 */
#include "TableInfo.h"

#include <QRegularExpression>

bool IsDateKind(ColumnKind k) { return k == ColumnKind::Date || k == ColumnKind::DateTime; }

bool IsTextKind(ColumnKind k) { return k == ColumnKind::Text || k == ColumnKind::LongText; }

// Boolean is not numeric here, although SmallInt, which BIT and BOOL declarations become, is.
bool IsNumericKind(ColumnKind k)
{
    switch (k) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
    case ColumnKind::BigInt:
    case ColumnKind::Double:
    case ColumnKind::Decimal4:
    case ColumnKind::Decimal6:
    case ColumnKind::Decimal9:
        return true;
    default:
        return false;
    }
}

int DecimalScale(ColumnKind k)
{
    switch (k) {
    case ColumnKind::Decimal4: return 4;
    case ColumnKind::Decimal6: return 6;
    case ColumnKind::Decimal9: return 9;
    // No scale: the kind is not fixed-point. Zero could be mistaken for a real scale.
    default: return -1;
    }
}

// Takes the smallest kind that holds the scale: 5 gives Decimal6, whose DecimalScale is 6.
// Anything above 9 still gives Decimal9.
ColumnKind DecimalKindFor(int scale)
{
    if (scale <= 4)
        return ColumnKind::Decimal4;
    if (scale <= 6)
        return ColumnKind::Decimal6;
    return ColumnKind::Decimal9;
}

DeclaredType ParseDeclaredType(const QString& decl)
{
    DeclaredType t;
    const QString d = decl.trimmed().toUpper();
    if (d.isEmpty())
        return t;
    // Finds the first bracketed number or pair: "DECIMAL(18, 6)" gives a1 = 18 and a2 = 6,
    // "VARCHAR(50)" gives a1 = 50 and a2 = 0.
    static const QRegularExpression args(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = args.match(d);
    const int a1 = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int a2 = m.hasMatch() && m.capturedLength(2) > 0 ? m.captured(2).toInt() : 0;
    // The first test that matches decides, so the order below matters: DATETIME comes before DATE,
    // its prefix, and SMALLINT and BIGINT come before the search for INT anywhere. The TEXT
    // exclusion in the CHAR test keeps "TEXT CHARACTER SET x" a LongText. A declaration that
    // matches nothing keeps the default kind.
    auto starts = [&](const char* w) { return d.startsWith(QLatin1StringView(w)); };
    if (starts("DECIMAL") || starts("NUMERIC") || starts("DEC(") || starts("MONEY") || starts("NUMBER")) {
        // MONEY has a fixed scale of 4 and precision of 19, whatever stands in brackets. A bare
        // DECIMAL gets precision 18 and scale 0, hence Decimal4.
        t.scale = starts("MONEY") ? 4 : a2;
        t.precision = starts("MONEY") ? 19 : (a1 > 0 ? a1 : 18);
        t.kind = DecimalKindFor(t.scale);
    } else if (d.contains(QLatin1StringView("CHAR")) && !d.contains(QLatin1StringView("TEXT"))) {
        t.kind = ColumnKind::Text;
        t.size = a1;
    } else if (d.contains(QLatin1StringView("TEXT")) || d.contains(QLatin1StringView("CLOB"))) {
        t.kind = ColumnKind::LongText;
    } else if (starts("DATETIME") || starts("TIMESTAMP") || starts("SMALLDATETIME")) {
        t.kind = ColumnKind::DateTime;
    } else if (starts("DATE")) {
        t.kind = ColumnKind::Date;
    } else if (d.contains(QLatin1StringView("BLOB")) || d.contains(QLatin1StringView("BINARY")) || starts("IMAGE")) {
        t.kind = ColumnKind::Binary;
    } else if (starts("SMALLINT") || starts("TINYINT") || starts("BIT") || starts("BOOL")) {
        t.kind = ColumnKind::SmallInt;
    } else if (starts("BIGINT")) {
        t.kind = ColumnKind::BigInt;
    } else if (d.contains(QLatin1StringView("INT"))) {
        t.kind = ColumnKind::Integer;
    } else if (starts("DOUBLE") || starts("REAL") || starts("FLOAT")) {
        t.kind = ColumnKind::Double;
    }
    return t;
}

// The three decimal kinds share adNumeric, so the scale is lost here; the way back needs it as the
// numericScale of KindOfAdoType.
int AdoType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer: return adInteger;
    case ColumnKind::SmallInt: return adSmallInt;
    case ColumnKind::BigInt: return adBigInt;
    case ColumnKind::Boolean: return adBoolean;
    case ColumnKind::Double: return adDouble;
    case ColumnKind::Decimal4:
    case ColumnKind::Decimal6:
    case ColumnKind::Decimal9: return adNumeric;
    case ColumnKind::Text: return adVarChar;
    case ColumnKind::LongText: return adLongVarChar;
    case ColumnKind::Date: return adDBDate;
    case ColumnKind::DateTime: return adDBTimeStamp;
    case ColumnKind::Binary: return adLongVarBinary;
    case ColumnKind::Chapter: return adChapter;
    case ColumnKind::Unknown: break;
    }
    // Reached by Unknown. The switch has no default, so compilers that check enum switches can
    // point out a kind added later.
    return adVariant;
}

ColumnKind KindOfAdoType(int type, int numericScale)
{
    switch (type) {
    case adSmallInt:
    case adTinyInt:
    case adUnsignedTinyInt: return ColumnKind::SmallInt;
    case adInteger: return ColumnKind::Integer;
    case adBigInt: return ColumnKind::BigInt;
    case adSingle:
    case adDouble: return ColumnKind::Double;
    case adCurrency: return ColumnKind::Decimal4;
    // The only code that reads numericScale; adCurrency is always Decimal4.
    case adNumeric: return DecimalKindFor(numericScale);
    case adBoolean: return ColumnKind::Boolean;
    case adDBDate: return ColumnKind::Date;
    // adDate becomes DateTime, not Date; only adDBDate gives a pure date.
    case adDate:
    case adDBTimeStamp: return ColumnKind::DateTime;
    case adChar:
    case adWChar:
    case adVarChar:
    case adVarWChar: return ColumnKind::Text;
    case adLongVarChar:
    case adLongVarWChar: return ColumnKind::LongText;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return ColumnKind::Binary;
    case adChapter: return ColumnKind::Chapter;
    default: return ColumnKind::Unknown;
    }
}

int TableInfo::IndexOf(const QString& column) const
{
    // Names compare without regard to case, and the first match wins.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const ColumnInfo* TableInfo::Column(const QString& column) const
{
    const int i = IndexOf(column);
    // Points into columns, so the result holds only while that list is unchanged and the TableInfo
    // lives.
    return i < 0 ? nullptr : &columns[size_t(i)];
}

QStringList TableInfo::KeyColumns() const
{
    // The keys come in the order of the columns; the list is empty for a table without key
    // columns.
    QStringList keys;
    for (const ColumnInfo& c : columns)
        if (c.key)
            keys << c.name;
    return keys;
}

int TableInfo::AutoIncrementIndex() const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].autoIncrement)
            return int(i);
    // No auto-increment column; callers must test for -1 before using the index.
    return -1;
}

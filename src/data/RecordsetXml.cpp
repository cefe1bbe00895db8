/*
 * Saves recordsets as XML in the ADO persistence format, a schema followed by rows as attributes,
 * and reads them back. Writing plans the field names and child schemas first, relaxes nullability
 * to fit the rows, then emits schema and data from that one plan. Reading is a single forward
 * pass: Parser builds the schema, then uses it to check and convert every row. Chapters recurse on
 * both sides, as nested element types in the schema and nested elements in the data. Every token
 * passes through Next, which keeps the limits on what a file may hold.
 */
#include "RecordsetXml.h"
#include "TorvikLog.h"

#include "DataError.h"
#include "Fixed.h"
#include "RecordsetCore.h"
#include "TorvikError.h"
#include "Variant.h"
#include "XmlGuard.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>

namespace {

const QString Source = QStringLiteral("Recordset");

const QString NsSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString NsType = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString NsRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString NsRow = QStringLiteral("#RowsetSchema");

// The largest 32-bit signed number, written as the length of a column without a limit.
constexpr int LongLength = 2147483647;

// ---- data types

// How a field type is declared in the schema.
struct XmlType
{
    QString dt;
    QString dbtype;
    int maxLength = 0;
    int precision = 0;
    // Minus 1 means that no scale was declared, which differs from a declared scale of 0:
    // AdoTypeOf reads a "number" with a scale as numeric and one without as a double.
    int scale = -1;
    bool fixed = false;
    bool isLong = false;
};

// Chooses the declaration from the field's ADO type. Together with AdoTypeOf it forms a round
// trip, so a change to one needs its counterpart in the other.
XmlType TypeOf(const FieldInfo& f)
{
    int ado = f.type;
    // A field without a definite ADO type is declared by the kind of its values instead.
    if (ado == adVariant || ado == adEmpty)
        ado = AdoType(f.kind);
    // For types of a set length; length is the declared maxLength, and precision 0 means that none
    // is written.
    auto fixedType = [](const char* dt, int length, int precision, const char* dbtype = "") {
        XmlType t;
        t.dt = QLatin1String(dt);
        t.dbtype = QLatin1String(dbtype);
        t.maxLength = length;
        t.precision = precision;
        t.fixed = true;
        return t;
    };
    auto sized = [&f](const char* dt, const char* dbtype, bool fixed, bool forceLong) {
        XmlType t;
        t.dt = QLatin1String(dt);
        t.dbtype = QLatin1String(dbtype);
        // A width of 0 or less means no limit, so the field is declared long. The fixed flag is
        // then dropped, because a long column has no set length to pad to.
        t.isLong = forceLong || f.definedSize <= 0;
        t.maxLength = t.isLong ? LongLength : f.definedSize;
        t.fixed = fixed && !t.isLong;
        return t;
    };
    switch (ado) {
    case adSmallInt: return fixedType("i2", 2, 5);
    case adTinyInt: return fixedType("i1", 1, 3);
    case adUnsignedTinyInt: return fixedType("ui1", 1, 3);
    case adInteger: return fixedType("int", 4, 10);
    case adBigInt: return fixedType("i8", 8, 19);
    case adSingle: return fixedType("r4", 4, 7);
    case adDouble: return fixedType("float", 8, 15);
    case adCurrency: return fixedType("i8", 8, 19, "currency");
    case adNumeric: {
        XmlType t = fixedType("number", 19, f.precision > 0 ? f.precision : 19, "numeric");
        // The scale the field states comes first, then the one its kind implies. A kind without a
        // scale gives 0, never a negative number, so the column is still read back as numeric.
        t.scale = f.numericScale > 0 ? f.numericScale : qMax(0, DecimalScale(f.kind));
        return t;
    }
    case adBoolean: return fixedType("boolean", 2, 0);
    case adDate: return fixedType("dateTime", 16, 0, "variantdate");
    case adDBDate: return fixedType("date", 6, 0);
    case adDBTimeStamp: {
        XmlType t = fixedType("dateTime", 16, 19, "timestamp");
        // The scale is 0 because the text of a date and time is written without fractions of a
        // second.
        t.scale = 0;
        return t;
    }
    case adGUID: return fixedType("uuid", 16, 0);
    case adChar: return sized("string", "str", true, false);
    case adWChar: return sized("string", "", true, false);
    case adVarChar: return sized("string", "str", false, false);
    case adVarWChar: return sized("string", "", false, false);
    case adLongVarChar: return sized("string", "str", false, true);
    case adLongVarWChar: return sized("string", "", false, true);
    case adBinary: return sized("bin.hex", "", true, false);
    case adVarBinary: return sized("bin.hex", "", false, false);
    case adLongVarBinary: return sized("bin.hex", "", false, true);
    default: return sized("string", "", false, true); // an expression of unknown type: kept as text
    }
}

// The field type number a declaration stands for; nullopt for a dt:type the
// format does not have.
std::optional<int> AdoTypeOf(const XmlType& t)
{
    const QString dt = t.dt.toLower();
    const QString db = t.dbtype.toLower();
    if (dt == u"i1") return adTinyInt;
    if (dt == u"ui1") return adUnsignedTinyInt;
    if (dt == u"i2") return adSmallInt;
    if (dt == u"ui2" || dt == u"int" || dt == u"i4") return adInteger;
    if (dt == u"ui4" || dt == u"ui8") return adBigInt;
    // Currency and 64-bit integers share the type "i8" and are told apart by dbtype alone.
    if (dt == u"i8") return db == u"currency" ? adCurrency : adBigInt;
    if (dt == u"r4") return adSingle;
    if (dt == u"float" || dt == u"r8") return adDouble;
    if (dt == u"fixed.14.4") return adCurrency;
    if (dt == u"number") {
        if (db == u"currency") return adCurrency;
        if (db == u"numeric" || db == u"decimal" || t.scale >= 0) return adNumeric;
        return adDouble;
    }
    if (dt == u"boolean") return adBoolean;
    if (dt == u"date") return adDBDate;
    if (dt == u"datetime" || dt == u"datetime.tz") return db == u"timestamp" ? adDBTimeStamp : adDate;
    // Long is tested before fixed here and for the texts below, so a column flagged as both counts
    // as long.
    if (dt == u"bin.hex" || dt == u"bin.base64") return t.isLong ? adLongVarBinary : t.fixed ? adBinary : adVarBinary;
    if (dt.isEmpty() || dt == u"string" || dt == u"char") {
        if (db == u"str")
            return t.isLong ? adLongVarChar : t.fixed ? adChar : adVarChar;
        return t.isLong ? adLongVarWChar : t.fixed ? adWChar : adVarWChar;
    }
    // These have no field type of their own here; a GUID column saved by TypeOf therefore comes
    // back as text.
    if (dt == u"uuid" || dt == u"time" || dt == u"time.tz")
        return adVariant; // kept as text
    return std::nullopt;
}

// ---- values

QString TrimDecimals(QString t)
{
    // The point is tested first, so that "100" is not cut to "1". With one, "12.5000" becomes
    // "12.5" and "100.0000" becomes "100".
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

// The format has no AM or PM part, so hh runs from 00 to 23. Milliseconds are not written.
QString DateTimeText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")); }

// The attribute text of a value; nullopt for Null and Empty (no attribute).
std::optional<QString> ValueText(const QVariant& v, ColumnKind kind)
{
    if (!HasValue(v))
        return std::nullopt;
    // The column's kind decides before the value's type: a date column writes the day alone even
    // when the cell holds a date with a time.
    if (kind == ColumnKind::Date && (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime))
        return v.toDate().toString(Qt::ISODate);
    if (FixedScale(v) >= 0)
        return TrimDecimals(v.toString());
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return DateTimeText(v.toDateTime());
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::Double:
    // The shortest text that reads back as the same double, so 0.1 is saved as "0.1" and nothing
    // is lost.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return v.toString();
    }
}

// The common end of every complaint about a file's content. It never returns, which lets callers
// go on as if the condition held.
[[noreturn]] void Bad(const QString& origin, const QString& why)
{
    DataError::Throw(DataError::BadFile, Source,
                     QStringLiteral("Il file %1 non è un recordset salvato valido: %2")
                         .arg(origin.isEmpty() ? QStringLiteral("indicato") : origin, why));
}

// The reverse of ValueText: turns an attribute into a value of the field's kind. A nullopt means
// that the text does not fit, and ReadRow then refuses the file. Numbers, dates and binary data
// ignore blanks around them, while texts are taken exactly as they stand.
std::optional<QVariant> ParseValue(const QString& text, const FieldInfo& f)
{
    bool ok = false;
    switch (f.kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt: {
        const int i = text.trimmed().toInt(&ok);
        return ok ? std::optional<QVariant>(i) : std::nullopt;
    }
    case ColumnKind::BigInt: {
        const qlonglong i = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(i) : std::nullopt;
    }
    case ColumnKind::Boolean: {
        const QString t = text.trimmed().toLower();
        // Besides the words this writer uses, 1 and -1 are taken as true; the lower-casing above
        // makes "True" match.
        if (t == u"true" || t == u"1" || t == u"-1")
            return QVariant(true);
        if (t == u"false" || t == u"0")
            return QVariant(false);
        return std::nullopt;
    }
    case ColumnKind::Double: {
        const double d = text.trimmed().toDouble(&ok);
        // The text conversion also takes "inf" and "nan", which are not usable as field values.
        return ok && std::isfinite(d) ? std::optional<QVariant>(d) : std::nullopt;
    }
    case ColumnKind::Decimal4:
    case ColumnKind::Decimal6:
    case ColumnKind::Decimal9: {
        const QString t = text.trimmed();
        // The argument serves only to pass the scale S to the template; its value is not used.
        auto parse = [&t]<int S>(Fixed<S>) -> std::optional<QVariant> {
            if (const auto v = Fixed<S>::Parse(t))
                return QVariant::fromValue(*v);
            bool good = false;
            // Reached when the plain decimal form fails, as for "1.5E3", which becomes 1500. The
            // bound of 9.2e18 on the scaled value lies just under the largest signed 64-bit
            // integer, about 9.223e18.
            const double d = t.toDouble(&good); // an exponent form
            // A number beyond the field's range is a bad value, like any other.
            if (!good || !std::isfinite(d) || std::fabs(d) * double(Fixed<S>::Unit) >= 9.2e18)
                return std::nullopt;
            return QVariant::fromValue(Fixed<S>::FromDouble(d));
        };
        return f.kind == ColumnKind::Decimal4 ? parse(Fixed<4>()) : f.kind == ColumnKind::Decimal6 ? parse(Fixed<6>())
                                                                                                   : parse(Fixed<9>());
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        const QString t = text.trimmed();
        // The forms are tried from the fullest to the shortest: with milliseconds, without them,
        // then a bare date, which becomes midnight of that day.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            return std::nullopt;
        // A text with a zone or offset is moved to local time before the day is taken. At one hour
        // east of UTC, "2024-01-31T23:30:00Z" becomes half past midnight on 1 February, and a date
        // column holds that day.
        if (dt.timeSpec() != Qt::LocalTime)
            dt = dt.toLocalTime();
        return f.kind == ColumnKind::Date ? QVariant(dt.date()) : QVariant(DbDateTime(dt));
    }
    case ColumnKind::Binary: {
        const QByteArray raw = text.trimmed().toLatin1();
        // Checked beforehand because fromHex silently skips characters that are not hex digits.
        // The pattern wants whole pairs, so "0A1" is refused, while an empty text gives an empty
        // array.
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
        if (!hex.match(QString::fromLatin1(raw)).hasMatch())
            return std::nullopt;
        return QVariant(QByteArray::fromHex(raw));
    }
    case ColumnKind::Text:
    case ColumnKind::LongText:
    case ColumnKind::Unknown:
    case ColumnKind::Chapter: break;
    }
    return QVariant(text);
}

// ---- writing

bool IsXmlName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return re.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

// One rowset's schema as the writer declares it.
struct WriteRowset
{
    QString shapeName;
    std::vector<FieldInfo> fields;
    QStringList attrNames; // the XML name of each field
    std::vector<std::shared_ptr<WriteRowset>> chapters; // per field; null for plain fields
};

// Settles everything the schema and the rows must agree on before either is written. The three
// lists of the plan run in parallel, one entry per field, and a chapter entry holds the plan of
// its child rowset.
std::shared_ptr<WriteRowset> PlanRowset(const QString& shapeName, const std::vector<FieldInfo>& fields,
                                        const std::function<RecordsetPtr(int field)>& sampleChild)
{
    auto plan = std::make_shared<WriteRowset>();
    plan->shapeName = shapeName;
    plan->fields = fields;
    QSet<QString> used;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo& f = fields[i];
        QString name = f.name;
        // A name that is not plain XML, or that differs from an earlier one only in case, is
        // replaced by its position: an unusable third field becomes "c3". The real name is then
        // written beside it as rs:name.
        if (!IsXmlName(name) || used.contains(name.toLower()))
            name = QStringLiteral("c%1").arg(i + 1);
        used.insert(name.toLower());
        plan->attrNames << name;
        if (f.kind != ColumnKind::Chapter) {
            plan->chapters.push_back(nullptr);
            continue;
        }
        // A declared child schema is used as it is, without looking at the rows.
        if (f.chapter) {
            plan->chapters.push_back(PlanRowset(f.chapter->shapeName, f.chapter->fields, {}));
            continue;
        }
        // No declared child schema: the first child present tells it.
        const RecordsetPtr child = sampleChild ? sampleChild(int(i)) : nullptr;
        std::vector<FieldInfo> childFields;
        QString childShape = f.name;
        if (child) {
            for (int c = 0; c < child->FieldCount(); ++c)
                childFields.push_back(child->Info(c));
            if (!child->ReshapeName().isEmpty())
                childShape = child->ReshapeName();
        }
        // If no row holds an open child, the field list stays empty and the chapter is declared
        // without columns.
        plan->chapters.push_back(PlanRowset(childShape, childFields, {}));
    }
    return plan;
}

// Looks through the child plans too, since a chapter has no nullability of its own. It lets
// AllowNullsHeld skip its walk over the rows when there is nothing left to relax.
bool HasNotNullable(const WriteRowset& plan)
{
    for (size_t i = 0; i < plan.fields.size(); ++i)
        if (plan.chapters[i] ? HasNotNullable(*plan.chapters[i]) : !plan.fields[i].nullable)
            return true;
    return false;
}

// A column declared not nullable that holds a Null in the rows written is
// written as nullable: the reader refuses a row that lacks such a value.
void AllowNullsHeld(Recordset& rs, WriteRowset& plan)
{
    // This is also what ends the work early in chapters: once every column of a child plan has
    // become nullable, the child sets of later rows are not walked.
    if (!HasNotNullable(plan))
        return;
    const RecordsetPtr cursor = rs.Clone();
    const int cols = std::min(cursor->FieldCount(), int(plan.fields.size()));
    for (cursor->MoveFirst(); !cursor->Eof(); cursor->MoveNext())
        for (int i = 0; i < cols; ++i) {
            const QVariant v = cursor->Value(i);
            if (plan.chapters[size_t(i)]) {
                // All child sets of a chapter share one plan, so a Null in any of them makes the
                // column nullable for all.
                if (v.canConvert<RecordsetPtr>())
                    if (RecordsetPtr child = v.value<RecordsetPtr>(); child && child->IsOpen())
                        AllowNullsHeld(*child, *plan.chapters[size_t(i)]);
            } else if (!HasValue(v)) {
                plan.fields[size_t(i)].nullable = true;
            }
        }
}

// The relation of a chapter as the schema writes it: for each pair the
// ordinals (from 1) of the parent's and the child's field as little-endian
// 32-bit numbers in hexadecimal, then a zero.
QString RelationText(const std::vector<FieldInfo>& parent, const ChapterInfo& info)
{
    // Gives 0 for a name that is not found, a value no real ordinal can have because they count
    // from 1.
    auto ordinal = [](const std::vector<FieldInfo>& fields, const QString& name) -> quint32 {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return quint32(i + 1);
        return 0;
    };
    QByteArray bytes;
    auto put = [&bytes](quint32 v) {
        // The lowest byte goes first. Relating parent field 1 to child field 2 gives "01000000",
        // "02000000" and the closing "00000000", joined into 24 hex digits.
        for (int b = 0; b < 4; ++b)
            bytes.append(char((v >> (8 * b)) & 0xFF));
    };
    for (qsizetype i = 0; i < info.relateParent.size() && i < info.relateChild.size(); ++i) {
        const quint32 p = ordinal(parent, info.relateParent[i]);
        const quint32 c = ordinal(info.fields, info.relateChild[i]);
        // One unknown field drops the whole relation; the schema is then written without the
        // attribute, not with half of the pairs.
        if (p == 0 || c == 0)
            return QString();
        put(p);
        put(c);
    }
    if (bytes.isEmpty())
        return QString();
    put(0);
    return QString::fromLatin1(bytes.toHex());
}

// Writes one ElementType and, through recursion, those of its chapters. For the top rowset the
// last two arguments are null; for a chapter they give its field in the parent and the parent's
// fields, which the relation needs. The attributes of an element must all be written before its
// first child element, which fixes the order of the steps.
void WriteSchema(QXmlStreamWriter& w, const WriteRowset& plan, const QString& elementName, const FieldInfo* chapterField,
                 const std::vector<FieldInfo>* parentFields)
{
    w.writeStartElement(NsSchema, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), elementName);
    // Written only when the XML name is a substitute; without it the reader takes the element's
    // name as the field name.
    if (chapterField && elementName != chapterField->name)
        w.writeAttribute(NsRowset, QStringLiteral("name"), chapterField->name);
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    w.writeAttribute(NsRowset, QStringLiteral("updatable"), QStringLiteral("true"));
    if (!plan.shapeName.isEmpty())
        w.writeAttribute(NsRowset, QStringLiteral("ReshapeName"), plan.shapeName);
    if (chapterField && chapterField->chapter && parentFields) {
        const QString relation = RelationText(*parentFields, *chapterField->chapter);
        if (!relation.isEmpty())
            w.writeAttribute(NsRowset, QStringLiteral("relation"), relation);
    }
    for (size_t i = 0; i < plan.fields.size(); ++i) {
        const FieldInfo& f = plan.fields[i];
        // A chapter is declared at its own place among the columns. The reader appends fields as
        // it meets them, so this keeps the field order and with it the ordinals in the relation.
        if (plan.chapters[i]) {
            WriteSchema(w, *plan.chapters[i], plan.attrNames[int(i)], &f, &plan.fields);
            continue;
        }
        w.writeStartElement(NsSchema, QStringLiteral("AttributeType"));
        w.writeAttribute(QStringLiteral("name"), plan.attrNames[int(i)]);
        if (plan.attrNames[int(i)] != f.name)
            w.writeAttribute(NsRowset, QStringLiteral("name"), f.name);
        w.writeAttribute(NsRowset, QStringLiteral("number"), QString::number(i + 1));
        if (f.nullable)
            w.writeAttribute(NsRowset, QStringLiteral("nullable"), QStringLiteral("true"));
        w.writeAttribute(NsRowset, QStringLiteral("writeunknown"), QStringLiteral("true"));
        if (!f.baseTable.isEmpty())
            w.writeAttribute(NsRowset, QStringLiteral("basetable"), f.baseTable);
        if (!f.baseColumn.isEmpty())
            w.writeAttribute(NsRowset, QStringLiteral("basecolumn"), f.baseColumn);
        if (f.keyColumn)
            w.writeAttribute(NsRowset, QStringLiteral("keycolumn"), QStringLiteral("true"));
        if (f.autoIncrement)
            w.writeAttribute(NsRowset, QStringLiteral("autoincrement"), QStringLiteral("true"));
        const XmlType t = TypeOf(f);
        w.writeStartElement(NsSchema, QStringLiteral("datatype"));
        w.writeAttribute(NsType, QStringLiteral("type"), t.dt);
        if (!t.dbtype.isEmpty())
            w.writeAttribute(NsRowset, QStringLiteral("dbtype"), t.dbtype);
        w.writeAttribute(NsType, QStringLiteral("maxLength"), QString::number(t.maxLength));
        if (t.scale >= 0)
            w.writeAttribute(NsRowset, QStringLiteral("scale"), QString::number(t.scale));
        if (t.precision > 0)
            w.writeAttribute(NsRowset, QStringLiteral("precision"), QString::number(t.precision));
        if (t.fixed)
            w.writeAttribute(NsRowset, QStringLiteral("fixedlength"), QStringLiteral("true"));
        if (t.isLong)
            w.writeAttribute(NsRowset, QStringLiteral("long"), QStringLiteral("true"));
        // The counterpart of rs:nullable above: the reader takes a column as nullable unless this
        // says otherwise.
        if (!f.nullable)
            w.writeAttribute(NsRowset, QStringLiteral("maybenull"), QStringLiteral("false"));
        w.writeEndElement(); // datatype
        w.writeEndElement(); // AttributeType
    }
    // Closes the type with the base that the format expects; the reader here passes over it.
    w.writeEmptyElement(NsSchema, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement(); // ElementType
}

// Writes each row as one element and calls itself for the child sets. The caller gives the
// element's name and namespace: qualified for top rows, unqualified for child rows.
void WriteRows(QXmlStreamWriter& w, Recordset& rs, const WriteRowset& plan, const QString& elementNs,
               const QString& elementName)
{
    const RecordsetPtr cursor = rs.Clone();
    const int cols = std::min(cursor->FieldCount(), int(plan.fields.size()));
    for (cursor->MoveFirst(); !cursor->Eof(); cursor->MoveNext()) {
        // Children are gathered before the element is opened, because an element without content
        // is written in another form and takes no closing call. A chapter that is missing or
        // closed adds nothing.
        std::vector<std::pair<int, RecordsetPtr>> children;
        for (int i = 0; i < cols; ++i) {
            if (!plan.chapters[size_t(i)])
                continue;
            const QVariant v = cursor->Value(i);
            if (v.canConvert<RecordsetPtr>())
                if (RecordsetPtr child = v.value<RecordsetPtr>(); child && child->IsOpen())
                    children.emplace_back(i, std::move(child));
        }
        // Child rows are unqualified elements named after their chapter.
        if (children.empty())
            elementNs.isEmpty() ? w.writeEmptyElement(elementName) : w.writeEmptyElement(elementNs, elementName);
        else
            elementNs.isEmpty() ? w.writeStartElement(elementName) : w.writeStartElement(elementNs, elementName);
        // Attributes come first, since the writer accepts none once a child element has begun. A
        // Null gives no attribute at all, while an empty text gives an empty one, so the two stay
        // distinct in the file.
        for (int i = 0; i < cols; ++i) {
            if (plan.chapters[size_t(i)])
                continue;
            if (const auto text = ValueText(cursor->Value(i), plan.fields[size_t(i)].kind))
                w.writeAttribute(plan.attrNames[i], *text);
        }
        // Child rows go inside the parent's element, and that nesting is what ties them to it. The
        // relation in the schema is not needed to put them back.
        for (auto& [field, child] : children)
            WriteRows(w, *child, *plan.chapters[size_t(field)], QString(), plan.attrNames[field]);
        if (!children.empty())
            w.writeEndElement();
    }
}

// ---- reading

struct ReadRowset
{
    QString elementName;
    QString shapeName;
    std::vector<FieldInfo> fields;
    // A field stands in one of the two maps: plain fields are found by attribute name, chapters by
    // element name. Both give the position in fields.
    QHash<QString, int> byAttr;                        // XML name -> field
    QHash<QString, int> byElement;                     // chapter element name -> field
    std::vector<std::shared_ptr<ReadRowset>> chapters; // per field
};

// What a row's chapter costs beside its values, in values: each row holds a
// set of its own for each chapter (whether or not it has child rows), and
// each set a copy of the child's fields.
constexpr qint64 ChapterSetValues = 32;
constexpr qint64 FieldValues = 4;

// Accepts the spellings of true met in such files. A missing attribute reads as an empty text and
// so counts as false.
bool IsTrue(const QStringView v) { return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == u"1" || v == u"-1"; }

// Reads one document and is used once. The methods follow a single convention: each is called with
// the reader on a start element and returns with it on the matching end element. A new branch that
// handles an element must read or skip it to its end, or the surrounding loop would take that
// inner end for its own.
class Parser
{
public:
    // Read through a device, a piece at a time: the reader would otherwise
    // decode the whole text at once, twice its size again.
    Parser(const QByteArray& xml, const QString& origin) : m_origin(origin)
    {
        m_buffer.setData(xml);
        m_buffer.open(QIODevice::ReadOnly);
        // The reader keeps only a pointer to the buffer, so the buffer has to live as long as the
        // reader does.
        m_xml.setDevice(&m_buffer);
    }

    RecordsetPtr Run()
    {
        if (!NextStart() || m_xml.name() != u"xml")
            Fail(QStringLiteral("manca l'elemento radice \"xml\""));
        std::shared_ptr<ReadRowset> schema;
        RecordsetPtr result;
        // One schema, then at most one data part: anything else would be left unread.
        while (NextStart()) {
            // Elements are matched by namespace address, not by prefix, so a file may use prefixes
            // other than s and rs.
            if (m_xml.namespaceUri() == NsSchema && m_xml.name() == u"Schema") {
                if (schema)
                    Fail(QStringLiteral("lo schema è ripetuto"));
                schema = ReadSchema();
            } else if (m_xml.namespaceUri() == NsRowset && m_xml.name() == u"data") {
                if (!schema)
                    Fail(QStringLiteral("i dati precedono lo schema"));
                if (result)
                    Fail(QStringLiteral("i dati sono ripetuti"));
                result = ReadData(*schema);
            } else {
                FailUnexpected();
            }
        }
        // The loop also ends at a broken document, so the error is looked for before the text
        // after the root is examined.
        Check();
        // Nothing but white space after the root: a second document there would be left unread.
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType t = Next();
            if (t == QXmlStreamReader::EndDocument || t == QXmlStreamReader::Invalid)
                break;
            if (t != QXmlStreamReader::Characters || !m_xml.isWhitespace())
                Fail(QStringLiteral("contenuto dopo la fine dell'elemento radice \"xml\""));
        }
        Check();
        if (!schema)
            Fail(QStringLiteral("manca lo schema del rowset"));
        // A file with a schema and no data part is valid and gives an empty set with the declared
        // fields.
        if (!result)
            result = Finish(*schema, nullptr);
        return result;
    }

private:
    // Names where the reader stands: the end of the element just read.
    [[noreturn]] void Fail(const QString& why)
    {
        Bad(m_origin, QStringLiteral("%1 (riga %2, colonna %3)").arg(why).arg(m_xml.lineNumber()).arg(m_xml.columnNumber()));
    }
    [[noreturn]] void FailUnexpected()
    {
        const QString ns = m_xml.namespaceUri().toString();
        const QString where = ns.isEmpty() ? QString() : QStringLiteral(" nello spazio dei nomi \"%1\"").arg(ns);
        Fail(QStringLiteral("elemento non previsto <%1>%2").arg(m_xml.qualifiedName(), where));
    }

    void Check()
    {
        // A file cut short gets its own message, because the parser's general wording would not
        // tell the user that a part is missing.
        if (m_xml.hasError()) {
            const QString why = m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                    ? QStringLiteral("il file è incompleto")
                                    : XmlGuard::ParserError(m_xml, m_origin);
            Fail(why);
        }
    }

    // Every token goes through here: the elements and attributes are counted
    // to the kind's caps as they come, so that what is built stays within them.
    QXmlStreamReader::TokenType Next()
    {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // The count is taken before anything is built from the element, so an oversized file
            // stops at the element that passes the limit.
            if (const XmlGuard::Fault fault = m_counter.Start(m_xml); !fault.IsEmpty())
                Fail(fault.reason);
        } else if (t == QXmlStreamReader::EndElement) {
            m_counter.End();
        }
        return t;
    }

    // Past the end of the current element, its content counted.
    void Skip()
    {
        // The depth starts at 1 for the element already entered. After an error atEnd is true, so
        // the loop stops and the next Check reports it.
        for (int depth = 1; depth > 0 && !m_xml.atEnd();) {
            const QXmlStreamReader::TokenType t = Next();
            depth += t == QXmlStreamReader::StartElement ? 1 : t == QXmlStreamReader::EndElement ? -1 : 0;
        }
    }

    // The next start element inside the current one; false at its end.
    bool NextStart()
    {
        // Text, comments and other tokens between elements are passed over. Reaching the end of
        // the document before an end element means an error, which Check throws.
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType t = Next();
            if (t == QXmlStreamReader::StartElement)
                return true;
            if (t == QXmlStreamReader::EndElement)
                return false;
        }
        Check();
        return false;
    }

    std::shared_ptr<ReadRowset> ReadSchema()
    {
        std::shared_ptr<ReadRowset> top;
        while (NextStart()) {
            // The first row type is the one used. Any later one at this level is skipped, since
            // the data part has a single kind of top row.
            if (m_xml.namespaceUri() == NsSchema && m_xml.name() == u"ElementType" && !top)
                top = ReadElementType();
            else
                Skip();
        }
        Check();
        if (!top)
            Fail(QStringLiteral("lo schema non dichiara le righe"));
        return top;
    }

    // Reads a row type with its columns and, by calling itself, the chapters nested in it.
    // Elements it does not know are skipped, unlike in the data part, where an unknown element is
    // refused.
    std::shared_ptr<ReadRowset> ReadElementType()
    {
        auto rowset = std::make_shared<ReadRowset>();
        const QXmlStreamAttributes a = m_xml.attributes();
        rowset->elementName = a.value(QStringLiteral("name")).toString();
        rowset->shapeName = a.value(NsRowset, QStringLiteral("ReshapeName")).toString();
        if (rowset->elementName.isEmpty())
            Fail(QStringLiteral("un tipo di riga senza nome"));
        while (NextStart()) {
            if (m_xml.namespaceUri() != NsSchema) {
                Skip();
                continue;
            }
            if (m_xml.name() == u"AttributeType") {
                ReadAttributeType(*rowset);
            } else if (m_xml.name() == u"ElementType") {
                // These attributes are taken before the recursive call, which moves the reader to
                // the end of the child type, where they are no longer available.
                const QXmlStreamAttributes ca = m_xml.attributes();
                const QString relation = ca.value(NsRowset, QStringLiteral("relation")).toString();
                QString fieldName = ca.value(NsRowset, QStringLiteral("name")).toString();
                std::shared_ptr<ReadRowset> child = ReadElementType();
                if (fieldName.isEmpty())
                    fieldName = child->elementName;
                AddChapter(*rowset, fieldName, child, relation);
            } else {
                Skip();
            }
        }
        Check();
        return rowset;
    }

    void ReadAttributeType(ReadRowset& rowset)
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString attrName = a.value(QStringLiteral("name")).toString();
        if (attrName.isEmpty())
            Fail(QStringLiteral("un campo senza nome"));
        FieldInfo f;
        f.name = a.hasAttribute(NsRowset, QStringLiteral("name")) ? a.value(NsRowset, QStringLiteral("name")).toString()
                                                                  : attrName;
        f.baseTable = a.value(NsRowset, QStringLiteral("basetable")).toString();
        f.baseColumn = a.value(NsRowset, QStringLiteral("basecolumn")).toString();
        f.keyColumn = IsTrue(a.value(NsRowset, QStringLiteral("keycolumn")));
        f.autoIncrement = IsTrue(a.value(NsRowset, QStringLiteral("autoincrement")));
        // A column may hold Null unless its type says rs:maybenull="false".
        const bool settable = IsTrue(a.value(NsRowset, QStringLiteral("nullable")));
        bool maybeNull = true;
        XmlType t;
        // Runs once for the column's own attributes and once for those of its datatype child, as
        // the format allows either place. Only attributes that are present overwrite, so the
        // second run adds to the first instead of resetting it.
        auto takeType = [this, &t, &maybeNull, &f](const QXmlStreamAttributes& d) {
            if (d.hasAttribute(NsType, QStringLiteral("type"))) {
                t.dt = d.value(NsType, QStringLiteral("type")).toString();
                XmlType declared;
                declared.dt = t.dt;
                // Whether a type is known depends on dt alone, so testing it here, where the field
                // can be named, ensures that AdoTypeOf has a result when it is used without a test
                // below.
                if (!AdoTypeOf(declared))
                    Fail(QStringLiteral("il campo %1 ha un tipo di dato sconosciuto \"%2\"").arg(f.name, t.dt.left(40)));
            }
            if (d.hasAttribute(NsRowset, QStringLiteral("dbtype")))
                t.dbtype = d.value(NsRowset, QStringLiteral("dbtype")).toString();
            // Read as 64 bits and cut to the limit, because a declared length of 4294967295 does
            // not fit an int.
            if (d.hasAttribute(NsType, QStringLiteral("maxLength")))
                t.maxLength = int(qMin<qlonglong>(d.value(NsType, QStringLiteral("maxLength")).toLongLong(), LongLength));
            if (d.hasAttribute(NsRowset, QStringLiteral("precision")))
                t.precision = d.value(NsRowset, QStringLiteral("precision")).toInt();
            if (d.hasAttribute(NsRowset, QStringLiteral("scale")))
                t.scale = d.value(NsRowset, QStringLiteral("scale")).toInt();
            if (d.hasAttribute(NsRowset, QStringLiteral("fixedlength")))
                t.fixed = IsTrue(d.value(NsRowset, QStringLiteral("fixedlength")));
            if (d.hasAttribute(NsRowset, QStringLiteral("long")))
                t.isLong = IsTrue(d.value(NsRowset, QStringLiteral("long")));
            if (d.hasAttribute(NsRowset, QStringLiteral("maybenull")))
                maybeNull = IsTrue(d.value(NsRowset, QStringLiteral("maybenull")));
        };
        takeType(a);
        while (NextStart()) {
            if (m_xml.namespaceUri() == NsSchema && m_xml.name() == u"datatype")
                takeType(m_xml.attributes());
            // Moves to the end of the child element, so it has to follow the reading of the
            // attributes.
            Skip();
        }
        Check();
        // A length of 1073741824 or more is taken as unlimited even when the file lacks the
        // rs:long flag.
        if (t.maxLength >= (1 << 30))
            t.isLong = true;
        f.type = *AdoTypeOf(t);
        f.numericScale = t.scale > 0 ? t.scale : 0;
        f.kind = KindOfAdoType(f.type, f.numericScale);
        f.precision = t.precision;
        // Only limited text keeps a width; 0 tells ReadRow not to check the length.
        f.definedSize = IsTextKind(f.kind) && !t.isLong ? t.maxLength : 0;
        if (f.type == adVariant)
            f.kind = ColumnKind::Text;
        // Either statement is enough: a column marked nullable stays so even if its type says
        // maybenull="false". The writer never produces that pair, but files from other programs
        // may.
        const bool nullable = settable || maybeNull;
        f.nullable = nullable;
        f.attributes = adFldUpdatable | (nullable ? adFldIsNullable | adFldMayBeNull : 0) | (f.keyColumn ? adFldKeyColumn : 0);
        f.writable = true;
        // The field is recorded by its future position, the current count, so this has to come
        // before AddField appends it.
        if (t.dt.compare(QLatin1String("bin.base64"), Qt::CaseInsensitive) == 0)
            m_base64.insert(&rowset, int(rowset.fields.size()));
        AddField(rowset, attrName, std::move(f), nullptr);
    }

    void AddField(ReadRowset& rowset, const QString& xmlName, FieldInfo f, std::shared_ptr<ReadRowset> chapter)
    {
        // Names are compared without regard to case, so "Id" and "ID" in one rowset are a
        // duplicate and the file is refused.
        for (const FieldInfo& g : rowset.fields)
            if (g.name.compare(f.name, Qt::CaseInsensitive) == 0)
                Fail(QStringLiteral("il campo %1 è dichiarato due volte").arg(f.name));
        const int index = int(rowset.fields.size());
        if (chapter)
            rowset.byElement.insert(xmlName, index);
        else
            rowset.byAttr.insert(xmlName, index);
        rowset.fields.push_back(std::move(f));
        rowset.chapters.push_back(std::move(chapter));
    }

    // Adds the child rowset as a chapter field and restores the names of the related fields. It
    // runs after the child type was read in full, since both the field copy and the ordinals need
    // the finished list.
    void AddChapter(ReadRowset& rowset, const QString& fieldName, std::shared_ptr<ReadRowset> child,
                    const QString& relation)
    {
        auto info = std::make_shared<ChapterInfo>();
        info->shapeName = child->shapeName;
        info->fields = child->fields;
        // The relation's ordinals name fields already declared on both sides.
        const QByteArray bytes = QByteArray::fromHex(relation.toLatin1());
        // Each pair takes 8 bytes, two 32-bit numbers. One pair plus the closing zero makes 12
        // bytes: the pair is read at 0, and at 8 only 4 bytes remain, so the loop ends.
        for (qsizetype at = 0; at + 8 <= bytes.size(); at += 8) {
            auto number = [&bytes](qsizetype from) {
                quint32 v = 0;
                // Bytes are stored lowest first, so they are put together from the last one back:
                // 02 00 00 00 gives 2.
                for (int b = 3; b >= 0; --b)
                    v = (v << 8) | quint8(bytes[from + b]);
                return v;
            };
            const quint32 p = number(at), c = number(at + 4);
            // An ordinal must name a field already known; the parent's list holds only the columns
            // declared before this chapter. The first pair that does not fit ends the relation.
            if (p == 0 || c == 0 || p > rowset.fields.size() || c > child->fields.size())
                break;
            info->relateParent << rowset.fields[p - 1].name;
            info->relateChild << child->fields[c - 1].name;
        }
        FieldInfo f;
        f.name = fieldName;
        f.kind = ColumnKind::Chapter;
        f.type = adChapter;
        f.writable = true;
        f.chapter = info;
        const QString elementName = child->elementName;
        AddField(rowset, elementName, std::move(f), std::move(child));
    }

    // A set being read: its rows' values, a row after the other.
    struct Filling
    {
        // A plain pointer: the schema tree is owned by Run and outlives every filling.
        const ReadRowset* schema = nullptr;
        std::vector<QVariant> cells;
        int rows = 0;
    };

    // The set of the rows read. Each row of a parent has a set of its own for
    // each chapter: they are copies of a first one, sharing its index of
    // field names until one changes.
    RecordsetPtr Finish(const ReadRowset& schema, Filling* filled)
    {
        // A reference into the hash, valid only until another entry is added. Nothing in this
        // method inserts a second one, and that must stay so while it is in use.
        std::shared_ptr<const RecordsetCore>& first = m_emptySets[&schema];
        if (!first) {
            auto core = std::make_shared<RecordsetCore>();
            core->fields = schema.fields;
            core->Index();
            core->fabricated = true;
            core->updatable = true;
            core->reshapeName = schema.shapeName;
            first = core;
        }
        // Copying the prepared core saves rebuilding the name index for every parent row; a file
        // with 1000 rows and one chapter builds that child index once.
        auto core = std::make_shared<RecordsetCore>(*first);
        // Without a filling the set stays empty. With one, its cells are moved out, so a filling
        // can be finished only once.
        if (filled) {
            core->cells = std::move(filled->cells);
            core->rows = filled->rows;
            core->deleted.assign(size_t(filled->rows), 0);
        }
        return std::make_shared<Recordset>(core);
    }

    RecordsetPtr ReadData(const ReadRowset& schema)
    {
        Filling rows{&schema, {}, 0};
        // The test runs while the reader stands on the candidate element, so it can look at the
        // current name. Top rows must carry the row namespace.
        ReadRows([&]() -> Filling* {
            return m_xml.namespaceUri() == NsRow && m_xml.name() == schema.elementName ? &rows : nullptr;
        });
        return Finish(schema, &rows);
    }

    // The rows inside rs:data or a parent row: each element a row the schema
    // declares there, or rs:insert holding rows added before the set was saved,
    // or rs:delete holding rows removed (not part of the set). Anything else
    // would be left out, so the file is refused.
    // targetOf: the set a row element joins; none for an element that is not a row there.
    void ReadRows(const std::function<Filling*()>& targetOf)
    {
        while (NextStart()) {
            if (m_xml.namespaceUri() == NsRowset && m_xml.name() == u"insert") {
                // The rows inside go to the same set as those around them, so an inserted row ends
                // up at its place in the file.
                ReadRows(targetOf);
                continue;
            }
            if (m_xml.namespaceUri() == NsRowset && m_xml.name() == u"delete") {
                Skip();
                continue;
            }
            // Refused rather than skipped, because skipping would silently return data without the
            // changes the user had made.
            if (m_xml.namespaceUri() == NsRowset && m_xml.name() == u"update")
                Fail(QStringLiteral("il file contiene modifiche in sospeso (rs:update), che non si possono leggere"));
            Filling* const target = targetOf();
            if (!target)
                FailUnexpected();
            ReadRow(*target);
        }
        Check();
    }

    // What a row of the rowset costs, in values: one per field, given or not,
    // and a set of its own for each chapter, child rows or none, holding a copy
    // of the child's fields.
    static qint64 RowCost(const ReadRowset& schema)
    {
        // For 3 plain fields and a chapter of 5 fields this gives 4 + 32 + 5 * 4 = 56 values per
        // row.
        qint64 cost = qint64(schema.fields.size());
        for (const auto& chapter : schema.chapters)
            if (chapter)
                cost += ChapterSetValues + qint64(chapter->fields.size()) * FieldValues;
        return cost;
    }

    // Reads one row in a fixed order: cost, attributes, missing values, then children. The
    // attributes have to be used before the child rows are read, because reading those moves the
    // reader on.
    void ReadRow(Filling& set)
    {
        const ReadRowset& schema = *set.schema;
        // Charged before the cells are allocated, and summed over all rows and levels, so the
        // total memory is limited and not just that of one set.
        m_values += RowCost(schema);
        if (m_values > XmlGuard::RecordsetValues)
            Fail(XmlGuard::TooMany(XmlGuard::RecordsetValues, QStringLiteral("valori")));
        const size_t row = set.cells.size();
        // The whole row is set to Null first; a field without an attribute simply keeps that.
        // Cells are later addressed by row plus position, so the order of the attributes does not
        // matter.
        set.cells.resize(row + schema.fields.size(), Null());
        ++set.rows;
        std::vector<char> given(schema.fields.size(), 0);
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            // Attributes with a namespace are not field values. An unqualified one that the schema
            // does not know is an error, since its value would be lost.
            if (!a.namespaceUri().isEmpty())
                continue;
            const auto it = schema.byAttr.constFind(a.qualifiedName().toString());
            if (it == schema.byAttr.constEnd())
                Fail(QStringLiteral("il valore %1 non corrisponde a un campo dello schema").arg(a.qualifiedName()));
            const FieldInfo& f = schema.fields[size_t(*it)];
            std::optional<QVariant> v;
            // ParseValue reads binary text as hexadecimal, so columns declared as base64 have to
            // be decoded apart from it.
            if (m_base64.contains(&schema, *it))
                v = QVariant(QByteArray::fromBase64(a.value().toLatin1()));
            else
                v = ParseValue(a.value().toString(), f);
            if (!v)
                Fail(QStringLiteral("valore non valido \"%1\" per il campo %2").arg(a.value().left(40)).arg(f.name));
            if (IsTextKind(f.kind) && f.definedSize > 0 && v->toString().size() > f.definedSize)
                Fail(QStringLiteral("il valore del campo %1 supera la lunghezza dichiarata").arg(f.name));
            set.cells[row + size_t(*it)] = std::move(*v);
            given[size_t(*it)] = 1;
        }
        // The given flags tell a missing attribute from a present one. Chapters are exempt because
        // their content arrives as elements, not as attributes.
        for (size_t i = 0; i < schema.fields.size(); ++i)
            if (!given[i] && !schema.chapters[i] && !schema.fields[i].nullable)
                Fail(QStringLiteral("manca il valore del campo %1, che non ammette valori nulli").arg(schema.fields[i].name));
        // Child rows are unqualified elements named after their chapter.
        std::vector<std::unique_ptr<Filling>> children(schema.fields.size());
        ReadRows([&]() -> Filling* {
            // Child rows are also accepted in the row namespace, though the writer leaves them
            // unqualified.
            if (!m_xml.namespaceUri().isEmpty() && m_xml.namespaceUri() != NsRow)
                return nullptr;
            const auto it = schema.byElement.constFind(m_xml.name().toString());
            if (it == schema.byElement.constEnd())
                return nullptr;
            std::unique_ptr<Filling>& child = children[size_t(*it)];
            // Created at the first child row and shared by the later ones, so rows of two chapters
            // may alternate and each still joins its own set.
            if (!child)
                child = std::make_unique<Filling>(Filling{schema.chapters[size_t(*it)].get(), {}, 0});
            return child.get();
        });
        // Every chapter gets a set, even without child rows, when its filling is null and Finish
        // returns an empty one.
        for (size_t c = 0; c < schema.fields.size(); ++c)
            if (schema.chapters[c])
                set.cells[row + c] = QVariant::fromValue(Finish(*schema.chapters[c], children[c].get()));
    }

    QBuffer m_buffer;
    QXmlStreamReader m_xml;
    XmlGuard::Counter m_counter{XmlGuard::Recordset};
    QString m_origin;
    // Keyed by the address of a rowset's schema, as is the map below. The addresses stay valid
    // because Run holds the whole schema tree until it returns.
    QMultiHash<const ReadRowset*, int> m_base64; // fields written as base64
    QHash<const ReadRowset*, std::shared_ptr<const RecordsetCore>> m_emptySets;
    qint64 m_values = 0;                         // what the rows read so far cost, in values
};

} // namespace

namespace RecordsetXml {

// Produces the whole document in memory. The plan must be complete, nullability included, before
// the first element is written, because the schema stands ahead of the rows it describes.
QByteArray Write(Recordset& rs)
{
    if (!rs.IsOpen())
        DataError::Throw(DataError::NotOpen, Source, QStringLiteral("Operazione non consentita: il recordset è chiuso"));
    std::vector<FieldInfo> fields;
    for (int i = 0; i < rs.FieldCount(); ++i)
        fields.push_back(rs.Info(i));
    const RecordsetPtr probe = rs.Clone();
    // The sampler is called only for chapters without a declared schema. It walks the rows until
    // one holds an open child set, whose fields then stand for all the others.
    const auto plan = PlanRowset(rs.ReshapeName(), fields, [&probe](int field) -> RecordsetPtr {
        for (probe->MoveFirst(); !probe->Eof(); probe->MoveNext()) {
            const QVariant v = probe->Value(field);
            if (v.canConvert<RecordsetPtr>())
                if (RecordsetPtr child = v.value<RecordsetPtr>(); child && child->IsOpen())
                    return child;
        }
        return nullptr;
    });
    AllowNullsHeld(rs, *plan);

    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // tabs
    // Namespaces declared before the first element are placed on the root, so every prefix is
    // valid in the whole document.
    w.writeNamespace(NsSchema, QStringLiteral("s"));
    w.writeNamespace(NsType, QStringLiteral("dt"));
    w.writeNamespace(NsRowset, QStringLiteral("rs"));
    w.writeNamespace(NsRow, QStringLiteral("z"));
    w.writeStartElement(QStringLiteral("xml"));
    w.writeStartElement(NsSchema, QStringLiteral("Schema"));
    // Row elements refer to this id: their namespace is "#RowsetSchema", so the two texts have to
    // match.
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    WriteSchema(w, *plan, QStringLiteral("row"), nullptr, nullptr);
    w.writeEndElement(); // Schema
    w.writeStartElement(NsRowset, QStringLiteral("data"));
    WriteRows(w, rs, *plan, NsRow, QStringLiteral("row"));
    w.writeEndElement(); // data
    w.writeEndElement(); // xml
    return out;
}

void Save(Recordset& rs, const QString& path)
{
    // The text is built before the file is opened, so a recordset that cannot be written leaves
    // the disk untouched.
    const QByteArray xml = Write(rs);
    QSaveFile f(path);
    // QSaveFile writes beside the target and replaces it only on commit. If opening, writing or
    // committing fails, an existing file keeps its old content.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        DataError::Throw(DataError::FileAccess, Source,
                         QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, TorvikLog::FileError(f, TorvikLog::Access::Writing)));
}

RecordsetPtr Read(const QByteArray& xml, const QString& origin)
{
    // Chapters nest as deep as the file, and each row costs far more than its text: a
    // first look at the bytes, then the reading counts the depth, the rows, the
    // attributes and the values to the caps as it goes, in one pass.
    // Malformed text is left to the reading, which names what it expected there.
    if (const XmlGuard::Fault fault = XmlGuard::Scan(xml, XmlGuard::Recordset); !fault.IsEmpty())
        Bad(origin, fault.Text());
    return Parser(xml, origin).Run();
}

RecordsetPtr Open(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        DataError::Throw(DataError::FileAccess, Source,
                         QStringLiteral("Impossibile leggere il file %1: %2").arg(path, TorvikLog::FileError(f, TorvikLog::Access::Reading)));
    // The size is tested before readAll, so an oversized file is never loaded. Messages about the
    // content use the bare file name, while those about access give the full path.
    if (f.size() > XmlGuard::Recordset.bytes)
        Bad(QFileInfo(path).fileName(), XmlGuard::TooLarge(XmlGuard::Recordset.bytes));
    return Read(f.readAll(), QFileInfo(path).fileName());
}

} // namespace RecordsetXml

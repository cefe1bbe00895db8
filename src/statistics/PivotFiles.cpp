/*
 * Turns a pivot layout into a JSON map and back, and a whole cube with its layout into a
 * checksummed binary file and back. The map names columns and member values instead of indexes, so
 * reading one needs the cube it applies to; the binary file carries such a map as its last block.
 * While reading, any defect throws a Fault, which ReadMap and ReadCube turn into a DataError
 * naming the file. Results are built in local objects and handed over only when everything has
 * been accepted.
 */
#include "PivotFiles.h"
#include "TorvikLog.h"

#include "DataError.h"
#include "Fixed.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <functional>

namespace {

const QString Source = QStringLiteral("PivotFiles");
const QString MapFormat = QStringLiteral("torvik-pivot-map");
constexpr int MapVersion = 1;
// Exactly 16 characters with no terminating zero, so the length is passed along wherever it is
// used.
constexpr char CubeMagic[16] = {'T', 'V', 'K', 'P', 'I', 'V', 'O', 'T', 'C', 'U', 'B', 'E', '\r', '\n', '\x1a', '\n'};
constexpr quint32 CubeVersion = 1;
// Magic, version, payload length and checksum: 32 bytes before the payload.
constexpr int HeaderSize = 16 + 4 + 8 + 4;
// The cap on dimensions, and separately on measures, that a cube file may declare.
constexpr quint32 MaxFields = 4096;

// A fault found while reading; the caller turns it into the file's message.
struct Fault
{
    // The tail of the final message; BadMapText or BadCubeText puts the file name in front.
    QString reason;
};
// A Fault is not a DataError: code that can reach this has to run under ReadMap or ReadCube, which
// catch it.
[[noreturn]] void Refuse(const QString& reason) { throw Fault{reason}; }

QString DisplayName(const QString& path) { return QFileInfo(path).fileName(); }

// ---- members in JSON: ["z"], ["t", text], ["n", "1234.5"], ["d", "2024-03-01"], ["m", 3]
QJsonArray MemberJson(const PivotMember& m)
{
    switch (m.kind) {
    case PivotMember::Kind::Null: return QJsonArray{QStringLiteral("z")};
    case PivotMember::Kind::Text: return QJsonArray{QStringLiteral("t"), m.text};
    // A number travels as text because a JSON number is a double, which cannot hold every 64-bit
    // raw value exactly.
    case PivotMember::Kind::Number: return QJsonArray{QStringLiteral("n"), Quantity::FromRaw(m.value).ToString()};
    case PivotMember::Kind::Date:
        return QJsonArray{QStringLiteral("d"), QDate::fromJulianDay(m.value).toString(Qt::ISODate)};
    case PivotMember::Kind::Month: return QJsonArray{QStringLiteral("m"), int(m.value)};
    }
    return {};
}

// The inverse of MemberJson. It checks the form only; whether the cube has such a member is for
// the caller to look up with MemberId.
PivotMember MemberFromJson(const QJsonValue& v)
{
    const QString bad = QStringLiteral("valore di un membro non valido");
    if (!v.isArray())
        Refuse(bad);
    const QJsonArray a = v.toArray();
    if (a.isEmpty() || !a[0].isString())
        Refuse(bad);
    const QString tag = a[0].toString();
    PivotMember m;
    // The null is the one member without a value, so its array has one element; the other tags
    // need exactly two.
    if (tag == u"z" && a.size() == 1)
        return m;
    if (a.size() != 2)
        Refuse(bad);
    if (tag == u"t" && a[1].isString()) {
        m.kind = PivotMember::Kind::Text;
        m.text = a[1].toString();
    } else if (tag == u"n" && a[1].isString()) {
        const auto q = Quantity::Parse(a[1].toString());
        if (!q)
            Refuse(bad);
        m.kind = PivotMember::Kind::Number;
        m.value = q->Raw();
    } else if (tag == u"d" && a[1].isString()) {
        const QDate d = QDate::fromString(a[1].toString(), Qt::ISODate);
        if (!d.isValid())
            Refuse(bad);
        m.kind = PivotMember::Kind::Date;
        m.value = d.toJulianDay();
    } else if (tag == u"m" && a[1].isDouble()) {
        const double n = a[1].toDouble();
        if (n != double(int(n)) || n < 1 || n > 12)
            Refuse(bad);
        m.kind = PivotMember::Kind::Month;
        m.value = int(n);
    } else {
        Refuse(bad);
    }
    return m;
}

// A JSON object checked key by key: unknown keys and wrong types refuse it.
class Obj
{
public:
    // The keys must match in both directions, none extra and none missing. A key added to
    // MapObject therefore has to be listed in MapFrom too, or the maps written are refused on
    // reading.
    Obj(const QJsonValue& v, const QString& what, QStringList keys) : m_what(what)
    {
        if (!v.isObject())
            Refuse(QStringLiteral("'%1' non è un oggetto").arg(what));
        m_o = v.toObject();
        for (auto it = m_o.begin(); it != m_o.end(); ++it)
            if (!keys.contains(it.key()))
                Refuse(QStringLiteral("chiave sconosciuta '%1'").arg(it.key()));
        for (const QString& k : keys)
            if (!m_o.contains(k))
                Refuse(QStringLiteral("chiave '%1' mancante").arg(k));
    }
    // Without a type check, for a key that may hold more than one type: "sort" is either null or
    // an object.
    QJsonValue Value(const QString& k) const { return m_o.value(k); }
    QJsonValue Get(const QString& k, QJsonValue::Type type) const
    {
        const QJsonValue v = m_o.value(k);
        if (v.type() != type)
            Refuse(QStringLiteral("tipo errato per la chiave '%1'").arg(k));
        return v;
    }
    QString Text(const QString& k) const { return Get(k, QJsonValue::String).toString(); }
    bool Bool(const QString& k) const { return Get(k, QJsonValue::Bool).toBool(); }
    QJsonArray Array(const QString& k) const { return Get(k, QJsonValue::Array).toArray(); }
    // Both bounds are allowed. JSON numbers arrive as doubles, so a fraction such as 1.5 is
    // refused instead of being cut to 1.
    int Int(const QString& k, int lo, int hi) const
    {
        const double d = Get(k, QJsonValue::Double).toDouble();
        if (d != double(int(d)) || d < lo || d > hi)
            Refuse(QStringLiteral("valore fuori intervallo per la chiave '%1'").arg(k));
        return int(d);
    }

private:
    QJsonObject m_o;
    QString m_what;
};

// A position in flags is a member id, the same as in dim.members, so the flag at i speaks of the
// member at i. The shorter of the two vectors ends the loop.
QJsonArray Members(const PivotDimension& dim, const std::vector<char>& flags, char on)
{
    QJsonArray a;
    for (size_t i = 0; i < flags.size() && i < dim.members.size(); ++i)
        if (flags[i] == on)
            a.append(MemberJson(dim.members[i]));
    return a;
}

QJsonObject MapObject(const PivotCube& cube, const PivotLayout& in)
{
    // Works on a fitted copy: the loops below index the layout's states by the cube's dimensions
    // and measures, and the caller's layout stays as it is.
    PivotLayout l = in;
    l.Fit(cube);
    const auto& dims = cube.Dimensions();
    const auto& measures = cube.Measures();
    // The bars hold dimension indexes, but the file gets column names, so a map still applies when
    // the cube lists its dimensions in another order.
    auto columns = [&dims](const std::vector<int>& bar) {
        QJsonArray a;
        for (int d : bar)
            a.append(dims[size_t(d)].column);
        return a;
    };
    QJsonArray fields;
    for (size_t d = 0; d < dims.size(); ++d) {
        const PivotDimState& s = l.dims[d];
        fields.append(QJsonObject{{QStringLiteral("column"), dims[d].column},
                                  {QStringLiteral("descending"), s.descending},
                                  {QStringLiteral("hidden"), Members(dims[d], s.hidden, 1)},
                                  {QStringLiteral("expanded"), Members(dims[d], s.expanded, 1)}});
    }
    // Written in the order of l.measures, which MapFrom restores by appending in file order.
    QJsonArray ms;
    for (int m : l.measures)
        ms.append(QJsonObject{{QStringLiteral("column"), measures[size_t(m)].column},
                              {QStringLiteral("hidden"), bool(l.measureHidden[size_t(m)])}});
    QJsonValue sort = QJsonValue::Null;
    // Without a direction, without a measure, or with a path longer than the columns bar, "sort"
    // stays null, which reads back as no sort.
    if (l.sortDirection != 0 && l.sortMeasure >= 0 && l.sortColumnPath.size() <= l.colBar.size()) {
        QJsonArray path;
        // Step i of the path is a member id of the dimension at place i on the columns bar. With
        // colBar {2, 0} and a path {5}, the one entry written is member 5 of dimension 2.
        for (size_t i = 0; i < l.sortColumnPath.size(); ++i)
            path.append(MemberJson(dims[size_t(l.colBar[i])].members[size_t(l.sortColumnPath[i])]));
        sort = QJsonObject{{QStringLiteral("path"), path},
                           {QStringLiteral("measure"), measures[size_t(l.sortMeasure)].column},
                           {QStringLiteral("direction"), l.sortDirection}};
    }
    return QJsonObject{{QStringLiteral("format"), MapFormat},
                       {QStringLiteral("version"), MapVersion},
                       {QStringLiteral("dimensionsBar"), columns(l.dimBar)},
                       {QStringLiteral("columnsBar"), columns(l.colBar)},
                       {QStringLiteral("rowsBar"), columns(l.rowBar)},
                       {QStringLiteral("fields"), fields},
                       {QStringLiteral("measures"), ms},
                       {QStringLiteral("sort"), sort},
                       {QStringLiteral("columnTotals"), l.columnTotals},
                       {QStringLiteral("rowTotals"), l.rowTotals},
                       {QStringLiteral("style"), l.style},
                       {QStringLiteral("hideEmptyRows"), l.hideEmptyRows},
                       {QStringLiteral("hideEmptyColumns"), l.hideEmptyColumns}};
}

PivotLayout MapFrom(const QByteArray& bytes, const PivotCube& cube)
{
    // LoadMap has already checked the file's size; this also covers bytes passed in directly and
    // the map inside a cube file.
    if (bytes.size() > PivotFiles::MapCap)
        Refuse(QStringLiteral("il file supera la dimensione massima"));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        Refuse(QStringLiteral("JSON non valido alla posizione %1").arg(err.offset));
    // Format and version are looked at before the strict key check, so another kind of JSON or
    // another map version gets its own message and not one about an unknown key.
    const QJsonValue rootValue = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue();
    if (!rootValue.isObject() || rootValue.toObject().value(QStringLiteral("format")) != QJsonValue(MapFormat))
        Refuse(QStringLiteral("formato non riconosciuto"));
    if (rootValue.toObject().value(QStringLiteral("version")) != QJsonValue(MapVersion))
        Refuse(QStringLiteral("versione non supportata"));
    const Obj root(rootValue, QStringLiteral("mappa"),
                   {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("dimensionsBar"),
                    QStringLiteral("columnsBar"), QStringLiteral("rowsBar"), QStringLiteral("fields"),
                    QStringLiteral("measures"), QStringLiteral("sort"), QStringLiteral("columnTotals"),
                    QStringLiteral("rowTotals"), QStringLiteral("style"), QStringLiteral("hideEmptyRows"),
                    QStringLiteral("hideEmptyColumns")});
    PivotLayout l;
    l.Fit(cube);
    // The file lists the expanded members, so all start collapsed; a member the map does not
    // mention stays collapsed.
    for (PivotDimState& s : l.dims)
        std::fill(s.expanded.begin(), s.expanded.end(), 0);
    auto dimension = [&cube](const QJsonValue& v) {
        if (!v.isString())
            Refuse(QStringLiteral("tipo errato per il nome di una dimensione"));
        const int d = cube.DimensionIndex(v.toString());
        if (d < 0)
            Refuse(QStringLiteral("la dimensione '%1' non esiste nel cubo").arg(v.toString()));
        return d;
    };
    auto measure = [&cube](const QString& column) {
        const int m = cube.MeasureIndex(column);
        if (m < 0)
            Refuse(QStringLiteral("la misura '%1' non esiste nel cubo").arg(column));
        return m;
    };
    // Shared by the three calls of bar below, so a dimension on two different bars is refused just
    // like one listed twice on the same bar.
    QSet<int> placed;
    auto bar = [&](const QString& key, std::vector<int>& out) {
        for (const QJsonValue& v : root.Array(key)) {
            const int d = dimension(v);
            if (placed.contains(d))
                Refuse(QStringLiteral("la dimensione '%1' compare due volte").arg(v.toString()));
            placed.insert(d);
            out.push_back(d);
        }
    };
    bar(QStringLiteral("dimensionsBar"), l.dimBar);
    bar(QStringLiteral("columnsBar"), l.colBar);
    bar(QStringLiteral("rowsBar"), l.rowBar);

    // Separate from placed: a dimension normally appears once on a bar and once here.
    QSet<int> described;
    for (const QJsonValue& fv : root.Array(QStringLiteral("fields"))) {
        const Obj f(fv, QStringLiteral("fields"),
                    {QStringLiteral("column"), QStringLiteral("descending"), QStringLiteral("hidden"),
                     QStringLiteral("expanded")});
        const int d = dimension(f.Get(QStringLiteral("column"), QJsonValue::String));
        if (described.contains(d))
            Refuse(QStringLiteral("la dimensione '%1' compare due volte").arg(cube.Dimensions()[size_t(d)].column));
        described.insert(d);
        PivotDimState& s = l.dims[size_t(d)];
        s.descending = f.Bool(QStringLiteral("descending"));
        // Members that no longer exist drop out; new members stay shown.
        for (const QJsonValue& mv : f.Array(QStringLiteral("hidden")))
            if (const int id = cube.MemberId(d, MemberFromJson(mv)); id >= 0)
                s.hidden[size_t(id)] = 1;
        // MemberFromJson runs before the lookup, so a member that is well formed but absent from
        // the cube is skipped, while a malformed one still refuses the whole map.
        for (const QJsonValue& mv : f.Array(QStringLiteral("expanded")))
            if (const int id = cube.MemberId(d, MemberFromJson(mv)); id >= 0)
                s.expanded[size_t(id)] = 1;
    }
    QSet<int> listed;
    for (const QJsonValue& mv : root.Array(QStringLiteral("measures"))) {
        const Obj m(mv, QStringLiteral("measures"), {QStringLiteral("column"), QStringLiteral("hidden")});
        const int id = measure(m.Text(QStringLiteral("column")));
        if (listed.contains(id))
            Refuse(QStringLiteral("la misura '%1' compare due volte").arg(m.Text(QStringLiteral("column"))));
        listed.insert(id);
        // File order becomes the order of the measures in the layout.
        l.measures.push_back(id);
        l.measureHidden[size_t(id)] = m.Bool(QStringLiteral("hidden"));
    }
    const QJsonValue sortValue = root.Value(QStringLiteral("sort"));
    if (!sortValue.isNull()) {
        const Obj sort(sortValue, QStringLiteral("sort"),
                       {QStringLiteral("path"), QStringLiteral("measure"), QStringLiteral("direction")});
        const int m = measure(sort.Text(QStringLiteral("measure")));
        const int direction = sort.Int(QStringLiteral("direction"), 1, 2);
        const QJsonArray path = sort.Array(QStringLiteral("path"));
        // This relies on the columns bar having been read above, as each step is looked up in the
        // dimension at its place there. A shorter path is accepted; a longer one would index past
        // the bar.
        if (path.size() > qsizetype(l.colBar.size()))
            Refuse(QStringLiteral("ordinamento non valido"));
        std::vector<int> ids;
        // MemberId gives -1 for a member the cube lacks. A single -1 drops the whole sort, not
        // just that step, and the rest of the map still loads.
        for (qsizetype i = 0; i < path.size(); ++i)
            ids.push_back(cube.MemberId(l.colBar[size_t(i)], MemberFromJson(path[i])));
        // A column whose member no longer exists sorts nothing.
        if (std::find(ids.begin(), ids.end(), -1) == ids.end()) {
            l.sortColumnPath = ids;
            l.sortMeasure = m;
            l.sortDirection = direction;
        }
    }
    // The first and last enum values serve as the range, 0 to 2 here and for the style, so a value
    // added at the end of an enum needs the bound moved as well.
    l.columnTotals = root.Int(QStringLiteral("columnTotals"), pvgtDisabled, pvgtAtEnd);
    l.rowTotals = root.Int(QStringLiteral("rowTotals"), pvgtDisabled, pvgtAtEnd);
    l.style = root.Int(QStringLiteral("style"), stFlat, stWinXP);
    l.hideEmptyRows = root.Bool(QStringLiteral("hideEmptyRows"));
    l.hideEmptyColumns = root.Bool(QStringLiteral("hideEmptyColumns"));
    return l;
}

// ---- the binary cube
class Writer
{
public:
    void U8(quint8 v) { m_b.append(char(v)); }
    // Little endian whatever the machine, so the files can be exchanged: 258 is written as the
    // bytes 02 01 00 00.
    void U32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_b.append(b, 4);
    }
    void I64(qint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_b.append(b, 8);
    }
    // The length counts UTF-8 bytes, not characters: "però" has four letters and is stored as
    // length 5.
    void Str(const QString& s)
    {
        const QByteArray u = s.toUtf8();
        U32(quint32(u.size()));
        m_b.append(u);
    }
    // The same layout as Str, a length and then the bytes, which is why Reader::Str can build on
    // Reader::Bytes.
    void Bytes(const QByteArray& b)
    {
        U32(quint32(b.size()));
        m_b.append(b);
    }
    // Open to the caller so that the header can append the magic and the payload without a length
    // in front.
    QByteArray& Data() { return m_b; }

private:
    QByteArray m_b;
};

class Reader
{
public:
    // Keeps a reference and no copy: the buffer has to outlive the Reader, so pass a named
    // variable and not a temporary.
    explicit Reader(const QByteArray& b) : m_b(b) {}
    qsizetype Left() const { return m_b.size() - m_pos; }
    // Each read calls this before touching the buffer. The 64-bit parameter keeps a large unsigned
    // length, such as 4000000000, from turning negative.
    void Need(qint64 n) const
    {
        if (n < 0 || n > Left())
            Refuse(QStringLiteral("dati troncati"));
    }
    quint8 U8()
    {
        Need(1);
        return quint8(m_b[m_pos++]);
    }
    quint32 U32()
    {
        Need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_b.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    qint64 I64()
    {
        Need(8);
        const qint64 v = qFromLittleEndian<qint64>(m_b.constData() + m_pos);
        m_pos += 8;
        return v;
    }
    QByteArray Bytes()
    {
        const quint32 n = U32();
        Need(n);
        const QByteArray b = m_b.mid(m_pos, n);
        m_pos += n;
        return b;
    }
    QString Str()
    {
        const QByteArray b = Bytes();
        QString s = QString::fromUtf8(b);
        // fromUtf8 replaces invalid bytes with a substitute character instead of failing, so
        // encoding the text again and comparing is what reveals them.
        if (s.toUtf8() != b)
            Refuse(QStringLiteral("testo non valido"));
        return s;
    }
    // A count of elements of at least minSize bytes each, checked against what is left.
    quint32 Count(quint32 cap, qint64 minSize)
    {
        // Keeps a damaged count from reserving memory that the data could never fill. With 10
        // bytes left and elements of at least 4, a count of 3 is refused, since 12 exceeds 10. The
        // product is taken in 64 bits so that it does not wrap.
        const quint32 n = U32();
        if (n > cap || qint64(n) * minSize > Left())
            Refuse(QStringLiteral("conteggio fuori limite"));
        return n;
    }
    // Checks the upper end only; where an enum has gaps, the caller refuses the values between.
    quint8 Enum(quint8 maxValue)
    {
        const quint8 v = U8();
        if (v > maxValue)
            Refuse(QStringLiteral("valore fuori intervallo"));
        return v;
    }
    // Accepts 0 and 1 and refuses any other byte.
    bool Flag() { return Enum(1) != 0; }

private:
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};

// bad wraps a reason in the message of the file kind at hand, so maps and cubes share this
// function.
QByteArray ReadFile(const QString& path, qint64 cap, const std::function<QString(const QString&)>& bad)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        DataError::Throw(DataError::FileAccess, Source,
                         QStringLiteral("Impossibile aprire il file '%1': %2").arg(path, TorvikLog::FileError(f, TorvikLog::Access::Reading)));
    // Checked before reading, so an oversized file is not loaded into memory.
    if (f.size() > cap)
        DataError::Throw(DataError::BadFile, Source, bad(QStringLiteral("il file supera la dimensione massima")));
    return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure in
    // any of the three steps leaves an existing file as it was. A short write counts as a failure,
    // and commit is then not reached.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        DataError::Throw(DataError::FileAccess, Source,
                         QStringLiteral("Impossibile scrivere il file '%1': %2").arg(path, TorvikLog::FileError(f, TorvikLog::Access::Writing)));
}

} // namespace

quint32 PivotFiles::Crc32(const QByteArray& bytes)
{
    // The table is built once, at the first call: entry i is the remainder of the byte i after
    // eight single-bit steps of the reflected CRC-32 polynomial.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end is part of standard CRC-32; an empty input
    // gives 0.
    quint32 c = 0xFFFFFFFFu;
    // The low byte of the running value, combined with the next input byte, picks the table entry,
    // and the other bits move down by eight.
    for (const char ch : bytes)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString PivotFiles::BadMapText(const QString& name, const QString& reason)
{
    // Joined with + and not with arg, so a "%1" in a file name stays plain text.
    return QStringLiteral("Il file '") + name + QStringLiteral("' non è una mappa di statistica valida: ") + reason;
}

QString PivotFiles::BadCubeText(const QString& name, const QString& reason)
{
    return QStringLiteral("Il file '") + name + QStringLiteral("' non è un file dati cubo valido: ") + reason;
}

QByteArray PivotFiles::MapBytes(const PivotCube& cube, const PivotLayout& layout)
{
    // The same bytes serve as a map file and as the last block of a cube file.
    return QJsonDocument(MapObject(cube, layout)).toJson(QJsonDocument::Indented);
}

PivotLayout PivotFiles::ReadMap(const QByteArray& bytes, const PivotCube& cube, const QString& name)
{
    try {
        return MapFrom(bytes, cube);
    } catch (const Fault& f) {
        DataError::Throw(DataError::BadFile, Source, BadMapText(name, f.reason));
    }
}

void PivotFiles::SaveMap(const QString& path, const PivotCube& cube, const PivotLayout& layout)
{
    WriteFile(path, MapBytes(cube, layout));
}

PivotLayout PivotFiles::LoadMap(const QString& path, const PivotCube& cube)
{
    const QString name = DisplayName(path);
    const QByteArray bytes = ReadFile(path, MapCap, [&name](const QString& r) { return BadMapText(name, r); });
    return ReadMap(bytes, cube, name);
}

// The order of the writes is the format: ReadCube reads the same fields in the same order, with
// nothing in the file to tell them apart. A change here needs the same change there, and a new
// CubeVersion so that files already written are not misread.
QByteArray PivotFiles::CubeBytes(const PivotCube& cube, const PivotLayout& layout)
{
    Writer w;
    w.U8(quint8(cube.FactTableType));
    w.Str(cube.FactTableSQLText);
    w.Str(cube.Caption);
    w.U32(quint32(cube.m_dims.size()));
    for (const PivotDimension& d : cube.m_dims) {
        w.Str(d.column);
        w.Str(d.AliasName);
        w.U8(d.Enabled);
        w.U8(quint8(d.DimensionToolBar));
        w.U8(quint8(d.WrapTo));
        w.U8(d.ForecastingEnabled);
        w.Str(d.NullName);
    }
    w.U32(quint32(cube.m_measures.size()));
    for (const PivotMeasure& m : cube.m_measures) {
        w.Str(m.column);
        w.Str(m.AliasName);
        w.U8(quint8(m.CalcType));
        w.Str(m.FormatString);
        w.Str(m.WeightColumn);
        w.U8(quint8(m.scale));
    }
    // Members follow once all dimensions and measures are written. A member's id is its position
    // in this list, and the facts below refer to it by that number, so the order has to be kept.
    for (const PivotDimension& d : cube.m_dims) {
        w.U32(quint32(d.members.size()));
        for (const PivotMember& m : d.members) {
            w.U8(quint8(m.kind));
            // A null is its kind byte alone, a text carries a string, and the other kinds carry a
            // 64-bit value.
            if (m.kind == PivotMember::Kind::Text)
                w.Str(m.text);
            else if (m.kind != PivotMember::Kind::Null)
                w.I64(m.value);
        }
    }
    // One count covers both blocks below: it is followed by facts × dimensions ids and then by
    // facts × measures aggregates.
    w.U32(quint32(cube.m_factCount));
    for (int id : cube.m_facts)
        w.U32(quint32(id));
    for (const PivotAgg& a : cube.m_aggs) {
        w.I64(a.sum);
        w.I64(a.count);
        w.I64(a.wnum);
        w.I64(a.wden);
    }
    w.Bytes(MapBytes(cube, layout));

    // The header comes last in the code because it needs the length and the checksum of the
    // finished payload. The length leaves out the header itself.
    const QByteArray& payload = w.Data();
    Writer h;
    h.Data().append(CubeMagic, 16);
    h.U32(CubeVersion);
    h.I64(payload.size());
    h.U32(Crc32(payload));
    h.Data().append(payload);
    return h.Data();
}

void PivotFiles::ReadCube(const QByteArray& bytes, const QString& name, PivotCube& cubeOut, PivotLayout& layoutOut)
{
    try {
        if (bytes.size() > CubeCap)
            Refuse(QStringLiteral("il file supera la dimensione massima"));
        // The size is tested first, so the header reads that follow cannot run out of data.
        if (bytes.size() < HeaderSize || !bytes.startsWith(QByteArray(CubeMagic, 16)))
            Refuse(QStringLiteral("intestazione non riconosciuta"));
        Reader head(bytes);
        // The magic has already been compared; this only moves past it.
        for (int i = 0; i < 16; ++i)
            head.U8();
        // Tested before length and checksum, so a file of another version is reported as such and
        // not as damaged.
        const quint32 version = head.U32();
        if (version != CubeVersion)
            Refuse(QStringLiteral("versione %1 non supportata").arg(version));
        const qint64 length = head.I64();
        const quint32 crc = head.U32();
        // The length has to match exactly: a file of 100 bytes must declare 68, so both a cut file
        // and one with bytes appended are refused.
        if (length != bytes.size() - HeaderSize)
            Refuse(QStringLiteral("lunghezza errata"));
        const QByteArray payload = bytes.mid(HeaderSize);
        if (Crc32(payload) != crc)
            Refuse(QStringLiteral("somma di controllo errata"));

        // A matching checksum shows that the bytes are as they were written, not that they make a
        // consistent cube, so counts, ranges, ids and duplicates are still checked below.
        Reader r(payload);
        PivotCube cube;
        cube.FactTableType = r.Enum(fttSQL);
        cube.FactTableSQLText = r.Str();
        cube.Caption = r.Str();
        // The least a dimension takes: three string lengths and its later member count at 4 bytes
        // each, plus four single bytes, 20 in all.
        const quint32 nd = r.Count(MaxFields, 4 * 4 + 4);
        for (quint32 i = 0; i < nd; ++i) {
            PivotDimension d;
            d.column = r.Str();
            d.AliasName = r.Str();
            d.Enabled = r.Flag();
            d.DimensionToolBar = r.Enum(dtbRow);
            d.WrapTo = r.Enum(wtMonth);
            // Enum lets 0 to 2 through, but 1 is no TxWrapTo value.
            if (d.WrapTo == 1)
                Refuse(QStringLiteral("valore fuori intervallo"));
            d.ForecastingEnabled = r.Flag();
            d.NullName = r.Str();
            // Maps find dimensions by column, so a column has to be unique. The lookup goes before
            // push_back, while d is not yet in the list and its column has not been moved away.
            if (cube.DimensionIndex(d.column) >= 0)
                Refuse(QStringLiteral("la dimensione '%1' compare due volte").arg(d.column));
            cube.m_dims.push_back(std::move(d));
        }
        // The least a measure takes: four string lengths and two single bytes, 18 in all.
        const quint32 nm = r.Count(MaxFields, 4 * 4 + 2);
        for (quint32 i = 0; i < nm; ++i) {
            PivotMeasure m;
            m.column = r.Str();
            m.AliasName = r.Str();
            m.CalcType = r.Enum(ctWAverage);
            // Only 0, 2 and 5 are defined; 1, 3 and 4 pass Enum and are refused here.
            if (m.CalcType != ctSumma && m.CalcType != ctAverage && m.CalcType != ctWAverage)
                Refuse(QStringLiteral("valore fuori intervallo"));
            m.FormatString = r.Str();
            m.WeightColumn = r.Str();
            m.scale = r.Enum(9);
            if (cube.MeasureIndex(m.column) >= 0)
                Refuse(QStringLiteral("la misura '%1' compare due volte").arg(m.column));
            cube.m_measures.push_back(std::move(m));
        }
        for (PivotDimension& d : cube.m_dims) {
            // A null member takes one byte, hence the minimum of 1. The cap keeps every member id
            // within an int.
            const quint32 n = r.Count(0x7FFFFFFF, 1);
            d.members.reserve(n);
            QSet<QString> seen;
            for (quint32 i = 0; i < n; ++i) {
                PivotMember m;
                m.kind = PivotMember::Kind(r.Enum(quint8(PivotMember::Kind::Month)));
                if (m.kind == PivotMember::Kind::Text)
                    m.text = r.Str();
                else if (m.kind != PivotMember::Kind::Null)
                    m.value = r.I64();
                if (m.kind == PivotMember::Kind::Month && (m.value < 1 || m.value > 12))
                    Refuse(QStringLiteral("valore di un membro non valido"));
                if (m.kind == PivotMember::Kind::Date && !QDate::fromJulianDay(m.value).isValid())
                    Refuse(QStringLiteral("valore di un membro non valido"));
                // Repetition is judged as in PivotMember::operator==, by kind and Key(). The kind
                // goes in front so that members of different kinds with the same key text do not
                // collide.
                const QString key = QString::number(int(m.kind)) + u':' + m.Key();
                if (seen.contains(key))
                    Refuse(QStringLiteral("membro ripetuto"));
                seen.insert(key);
                d.members.push_back(std::move(m));
            }
        }
        // Four bytes per member id and 32 per aggregate, which is four 64-bit values: with 3
        // dimensions and 2 measures a fact takes 76 bytes. Without any fields the size would be 0,
        // so 1 is used and the count stays bounded by the data left.
        const qint64 factSize = qint64(nd) * 4 + qint64(nm) * 32;
        const quint32 nf = r.Count(0x7FFFFFFF, factSize > 0 ? factSize : 1);
        // Without dimensions every fact would have the same empty combination of members, so there
        // can be at most one.
        if (nd == 0 && nf > 1)
            Refuse(QStringLiteral("conteggio fuori limite"));
        cube.m_facts.resize(size_t(nf) * nd);
        QSet<QByteArray> grains;
        for (quint32 f = 0; f < nf; ++f) {
            for (quint32 d = 0; d < nd; ++d) {
                const quint32 id = r.U32();
                // Compared while still unsigned, before the cast to int. A dimension without
                // members accepts no id, so such a cube can have no facts.
                if (id >= cube.m_dims[d].members.size())
                    Refuse(QStringLiteral("identificativo di membro fuori intervallo"));
                cube.m_facts[size_t(f) * nd + d] = int(id);
            }
            // The ids of one fact, taken as raw bytes, serve as the key of its combination: (2, 0)
            // twice is refused, while (2, 0) and (0, 2) are two facts.
            const QByteArray grain(reinterpret_cast<const char*>(cube.m_facts.data() + size_t(f) * nd),
                                   qsizetype(nd * sizeof(int)));
            if (grains.contains(grain))
                Refuse(QStringLiteral("fatto ripetuto"));
            grains.insert(grain);
        }
        // The aggregates form one block after all the ids, fact by fact and measure by measure
        // within a fact, the order in which AggOf indexes them.
        cube.m_aggs.resize(size_t(nf) * nm);
        for (PivotAgg& a : cube.m_aggs) {
            a.sum = r.I64();
            a.count = r.I64();
            a.wnum = r.I64();
            a.wden = r.I64();
            // Only the count has a sign to respect; sums and weights may be negative.
            if (a.count < 0)
                Refuse(QStringLiteral("valore fuori intervallo"));
        }
        // Fits an int because Count capped nf at 0x7FFFFFFF.
        cube.m_factCount = int(nf);
        const QByteArray map = r.Bytes();
        // Reading has to end exactly at the end of the payload; leftover bytes mean that it was
        // not laid out as expected.
        if (r.Left() != 0)
            Refuse(QStringLiteral("dati in eccesso alla fine"));
        cube.Rank();
        // Records the definition just read as the one the data was built from, so version, source
        // and type agree between the two.
        cube.m_built = true;
        cube.m_builtVersion = cube.m_version;
        cube.m_builtSource = cube.FactTableSQLText;
        cube.m_builtType = cube.FactTableType;
        // Has to wait until the dimensions, measures and members are in place, because the map's
        // names and values are looked up in this cube. MapFrom is called directly and not through
        // ReadMap, so a defect in the map is reported as one of the cube file.
        PivotLayout layout = MapFrom(map, cube);
        // The caller's objects are touched only here, after the last check; a refusal anywhere
        // above leaves both unchanged.
        cubeOut = std::move(cube);
        layoutOut = std::move(layout);
    } catch (const Fault& f) {
        DataError::Throw(DataError::BadFile, Source, BadCubeText(name, f.reason));
    }
}

void PivotFiles::SaveCube(const QString& path, const PivotCube& cube, const PivotLayout& layout)
{
    WriteFile(path, CubeBytes(cube, layout));
}

void PivotFiles::LoadCube(const QString& path, PivotCube& cube, PivotLayout& layout)
{
    // Messages about bad content show the file name without its folder; the error for a file that
    // cannot be opened shows the full path.
    const QString name = DisplayName(path);
    const QByteArray bytes = ReadFile(path, CubeCap, [&name](const QString& r) { return BadCubeText(name, r); });
    ReadCube(bytes, name, cube, layout);
}

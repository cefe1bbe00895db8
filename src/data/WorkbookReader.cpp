#include "WorkbookReader.h"

#include "DataError.h"
#include "XmlGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cmath>
#include <optional>
#include <variant>

namespace {

const QString Source = QStringLiteral("Workbook");
const QString NsRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Why a part or the archive cannot be read; empty when it can.
struct ZipFault
{
    QString reason;
};

// The parts of a zip archive, the archive read whole into memory (the file
// cap keeps it small). Stored and deflated parts, without the 64-bit
// extension. Parts are inflated in steps, never past their declared size,
// and the declared and real sizes are held to the limits.
class ZipArchive
{
public:
    explicit ZipArchive(const WorkbookLimits& limits) : m_limits(limits) {}

    // An empty reason when the bytes are a zip archive within the limits.
    QString Open(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("non può essere aperto");
        if (f.size() > m_limits.maxFileBytes)
            return TooBig();
        m_bytes = f.readAll();
        return Open(m_bytes);
    }

    QString Open(const QByteArray& bytes)
    {
        m_bytes = bytes;
        if (m_bytes.size() > m_limits.maxFileBytes)
            return TooBig();
        if (m_bytes.size() < 22)
            return NotABook();
        // The end record: its signature, searched from the end past a comment.
        const qsizetype floor = qMax<qsizetype>(0, m_bytes.size() - 22 - 65535);
        qsizetype end = -1;
        for (qsizetype at = m_bytes.size() - 22; at >= floor; --at)
            if (U32(at) == 0x06054b50) {
                end = at;
                break;
            }
        if (end < 0)
            return NotABook();
        const quint32 count = U16(end + 10);
        qsizetype at = qsizetype(U32(end + 16));
        qint64 declared = 0;
        for (quint32 i = 0; i < count; ++i) {
            if (at < 0 || at + 46 > m_bytes.size() || U32(at) != 0x02014b50)
                return Damaged();
            Entry e;
            e.method = U16(at + 10);
            e.crc = U32(at + 16);
            e.packed = U32(at + 20);
            e.size = U32(at + 24);
            const quint16 nameLen = U16(at + 28), extraLen = U16(at + 30), commentLen = U16(at + 32);
            e.local = U32(at + 42);
            if (at + 46 + nameLen > m_bytes.size())
                return Damaged();
            if (qint64(e.size) > m_limits.maxPartBytes)
                return TooBig();
            declared += e.size;
            m_entries.insert(QString::fromUtf8(m_bytes.constData() + at + 46, nameLen), e);
            at += 46 + nameLen + extraLen + commentLen;
        }
        if (declared > m_limits.maxTotalBytes)
            return TooBig();
        return QString();
    }

    bool Contains(const QString& name) const { return m_entries.contains(name); }

    // The part's bytes, or the reason it cannot be read back intact.
    std::variant<QByteArray, ZipFault> Read(const QString& name)
    {
        const auto it = m_entries.constFind(name);
        if (it == m_entries.constEnd())
            return ZipFault{QStringLiteral("manca la parte %1").arg(name)};
        const Entry& e = *it;
        const ZipFault damaged{QStringLiteral("la parte %1 è danneggiata").arg(name)};
        const qsizetype local = qsizetype(e.local);
        if (local + 30 > m_bytes.size() || U32(local) != 0x04034b50)
            return damaged;
        const qsizetype data = local + 30 + U16(local + 26) + U16(local + 28);
        if (data + qsizetype(e.packed) > m_bytes.size())
            return damaged;
        if (m_inflated + qint64(e.size) > m_limits.maxTotalBytes)
            return ZipFault{TooBig()};
        QByteArray out;
        if (e.method == 0) {
            if (e.packed != e.size)
                return damaged;
            out = m_bytes.mid(data, qsizetype(e.packed));
        } else if (e.method == 8) {
            // In steps, up to the declared size and one byte beyond it: a part
            // that inflates to more than it declares is refused, not allocated.
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return damaged;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_bytes.constData() + data));
            z.avail_in = uInt(e.packed);
            constexpr qsizetype Step = 1 << 20;
            int rc = Z_OK;
            while (rc == Z_OK) {
                const qsizetype room = qMin<qsizetype>(Step, qsizetype(e.size) + 1 - out.size());
                if (room <= 0)
                    break;
                const qsizetype had = out.size();
                out.resize(had + room);
                z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
                z.avail_out = uInt(room);
                rc = inflate(&z, Z_NO_FLUSH);
                out.resize(had + room - qsizetype(z.avail_out));
                if (rc == Z_BUF_ERROR && z.avail_in == 0)
                    break;
            }
            inflateEnd(&z);
            if (rc != Z_STREAM_END || out.size() != qsizetype(e.size))
                return damaged;
        } else {
            return damaged;
        }
        if (crc32(0L, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())) != e.crc)
            return damaged;
        m_inflated += out.size();
        return out;
    }

    static QString TooBig() { return QStringLiteral("è troppo grande"); }
    static QString NotABook() { return QStringLiteral("non è una cartella di lavoro"); }
    static QString Damaged() { return QStringLiteral("l'archivio è danneggiato"); }

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 crc = 0, packed = 0, size = 0, local = 0;
    };
    quint32 U16(qsizetype at) const { return quint8(m_bytes[at]) | quint32(quint8(m_bytes[at + 1])) << 8; }
    quint32 U32(qsizetype at) const { return U16(at) | U16(at + 2) << 16; }

    WorkbookLimits m_limits;
    QByteArray m_bytes;
    QHash<QString, Entry> m_entries;
    qint64 m_inflated = 0;
};

// Every token of a part; a document type declaration refuses it, so that no
// entity is declared, let alone expanded.
struct DoctypeFound
{
};
QXmlStreamReader::TokenType Next(QXmlStreamReader& x)
{
    const auto t = x.readNext();
    if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
        throw DoctypeFound{};
    return t;
}

struct Style
{
    int numFmt = 0;
    bool bold = false;
    bool bordered = false;
    bool filled = false;
    quint32 fill = 0;
};

class Book
{
public:
    Book(const QString& path, const WorkbookLimits& limits) : m_path(path), m_limits(limits), m_zip(limits) {}

    // All sheets, or the first worksheet by position alone.
    std::vector<WorkbookSheet> Read(bool firstWorksheetOnly)
    {
        try {
            return ReadSheets(firstWorksheetOnly);
        } catch (const DoctypeFound&) {
            Fail(QStringLiteral("contiene una dichiarazione DOCTYPE"));
        }
    }

private:
    std::vector<WorkbookSheet> ReadSheets(bool firstWorksheetOnly)
    {
        if (const QString why = m_zip.Open(m_path); !why.isEmpty())
            Fail(why);
        if (m_zip.Contains(QStringLiteral("xl/workbook.bin")))
            Fail(QStringLiteral("il formato .xlsb non è supportato"));
        const QHash<QString, Relationship> targets =
            Relationships(Entry(QStringLiteral("xl/_rels/workbook.xml.rels"), true));
        const QByteArray workbook = Entry(QStringLiteral("xl/workbook.xml"), true);
        if (const auto strings = Entry(QStringLiteral("xl/sharedStrings.xml"), false); !strings.isEmpty())
            SharedStrings(strings);
        if (const auto styles = Entry(QStringLiteral("xl/styles.xml"), false); !styles.isEmpty())
            Styles(styles);
        std::vector<WorkbookSheet> sheets;
        QXmlStreamReader x(workbook);
        while (!x.atEnd()) {
            if (Next(x) != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"workbookPr") {
                const auto v = x.attributes().value(QStringLiteral("date1904"));
                m_date1904 = v == u"1" || v == u"true";
                continue;
            }
            if (x.name() != u"sheet")
                continue;
            WorkbookSheet sheet;
            sheet.name = x.attributes().value(QStringLiteral("name")).toString();
            const Relationship rel = targets.value(x.attributes().value(NsRelationships, QStringLiteral("id")).toString());
            QString target = rel.target;
            if (target.isEmpty())
                Fail(QStringLiteral("il foglio %1 non ha contenuto").arg(sheet.name));
            if (firstWorksheetOnly && !rel.type.endsWith(QLatin1String("/worksheet")))
                continue;
            target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            ReadSheet(Entry(target, true), sheet);
            sheets.push_back(std::move(sheet));
            if (firstWorksheetOnly)
                break;
        }
        Check(x, QStringLiteral("xl/workbook.xml"));
        if (firstWorksheetOnly && sheets.empty())
            Fail(QStringLiteral("non contiene fogli di lavoro"));
        return sheets;
    }

    [[noreturn]] void Fail(const QString& why) { throw WorkbookRefusal(QFileInfo(m_path).fileName(), why); }
    // part names a part of the archive; a sheet is named by its name instead.
    void Check(const QXmlStreamReader& x, const QString& part, bool sheet = false)
    {
        if (!x.hasError())
            return;
        const QString what = sheet ? QStringLiteral("il foglio %1").arg(part) : QStringLiteral("la parte %1").arg(part);
        const QString why = XmlGuard::ParserError(x, QStringLiteral("%1, %2").arg(QFileInfo(m_path).fileName(), part));
        Fail(QStringLiteral("%1 non è leggibile: %2 (riga %3, colonna %4)")
                 .arg(what, why).arg(x.lineNumber()).arg(x.columnNumber()));
    }
    // "B12" for (11, 1).
    static QString CellName(int row, int col)
    {
        QString letters;
        for (int c = col + 1; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        return letters + QString::number(row + 1);
    }

    QByteArray Entry(const QString& name, bool required)
    {
        if (!m_zip.Contains(name)) {
            if (required)
                Fail(QStringLiteral("manca la parte %1").arg(name));
            return {};
        }
        auto bytes = m_zip.Read(name);
        if (auto* fault = std::get_if<ZipFault>(&bytes))
            Fail(fault->reason);
        return std::get<QByteArray>(std::move(bytes));
    }

    struct Relationship
    {
        QString target, type;
    };
    QHash<QString, Relationship> Relationships(const QByteArray& xml)
    {
        QHash<QString, Relationship> out;
        QXmlStreamReader x(xml);
        while (!x.atEnd())
            if (Next(x) == QXmlStreamReader::StartElement && x.name() == u"Relationship")
                out.insert(x.attributes().value(QStringLiteral("Id")).toString(),
                           {x.attributes().value(QStringLiteral("Target")).toString(),
                            x.attributes().value(QStringLiteral("Type")).toString()});
        Check(x, QStringLiteral("xl/_rels/workbook.xml.rels"));
        return out;
    }

    // The text of the element the reader is on, its runs joined (phonetic runs left out).
    static QString Text(QXmlStreamReader& x)
    {
        QString text;
        int depth = 1;
        bool skip = false;
        while (depth > 0 && !x.atEnd()) {
            switch (Next(x)) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (x.name() == u"rPh")
                    skip = true;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                if (x.name() == u"rPh")
                    skip = false;
                break;
            case QXmlStreamReader::Characters:
                if (!skip)
                    text += x.text();
                break;
            default: break;
            }
        }
        return text;
    }

    void SharedStrings(const QByteArray& xml)
    {
        QXmlStreamReader x(xml);
        while (!x.atEnd())
            if (Next(x) == QXmlStreamReader::StartElement && x.name() == u"si")
                m_strings << Text(x);
        Check(x, QStringLiteral("xl/sharedStrings.xml"));
    }

    void Styles(const QByteArray& xml)
    {
        struct Border { int sides = 0; };
        std::vector<bool> bold;
        std::vector<std::pair<bool, quint32>> fills;
        std::vector<Border> borders;
        QString section; // the child of the style sheet being read
        int depth = 0;
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            const auto t = Next(x);
            if (t == QXmlStreamReader::EndElement)
                --depth;
            if (t != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            const auto n = x.name();
            const QXmlStreamAttributes a = x.attributes();
            if (depth == 2)
                section = n.toString();
            else if (section == u"numFmts" && n == u"numFmt")
                m_formats.insert(a.value(QStringLiteral("numFmtId")).toInt(), a.value(QStringLiteral("formatCode")).toString());
            else if (section == u"fonts" && n == u"font")
                bold.push_back(false);
            else if (section == u"fonts" && n == u"b" && !bold.empty())
                bold.back() = a.value(QStringLiteral("val")) != u"0" && a.value(QStringLiteral("val")) != u"false";
            else if (section == u"fills" && n == u"fill")
                fills.emplace_back(false, 0);
            else if (section == u"fills" && n == u"patternFill" && !fills.empty())
                fills.back().first = a.value(QStringLiteral("patternType")) == u"solid";
            else if (section == u"fills" && n == u"fgColor" && !fills.empty() && a.hasAttribute(QStringLiteral("rgb")))
                fills.back().second = a.value(QStringLiteral("rgb")).toUInt(nullptr, 16) & 0xFFFFFF;
            else if (section == u"borders" && n == u"border")
                borders.emplace_back();
            else if (section == u"borders" && (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")
                     && !borders.empty() && !a.value(QStringLiteral("style")).isEmpty()
                     && a.value(QStringLiteral("style")) != u"none")
                ++borders.back().sides;
            else if (section == u"cellXfs" && n == u"xf") {
                Style s;
                s.numFmt = a.value(QStringLiteral("numFmtId")).toInt();
                const size_t font = a.value(QStringLiteral("fontId")).toUInt();
                const size_t fill = a.value(QStringLiteral("fillId")).toUInt();
                const size_t border = a.value(QStringLiteral("borderId")).toUInt();
                s.bold = font < bold.size() && bold[font];
                s.filled = fill < fills.size() && fills[fill].first;
                s.fill = fill < fills.size() ? fills[fill].second : 0;
                s.bordered = border < borders.size() && borders[border].sides == 4;
                m_styles.push_back(s);
            }
        }
        Check(x, QStringLiteral("xl/styles.xml"));
    }

    QString FormatCode(int id) const
    {
        if (const auto it = m_formats.constFind(id); it != m_formats.constEnd())
            return *it;
        static const QHash<int, QString> builtIn{
            {0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
            {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")},
            {10, QStringLiteral("0.00%")}, {14, QStringLiteral("mm-dd-yy")}, {15, QStringLiteral("d-mmm-yy")},
            {16, QStringLiteral("d-mmm")}, {17, QStringLiteral("mmm-yy")}, {18, QStringLiteral("h:mm AM/PM")},
            {19, QStringLiteral("h:mm:ss AM/PM")}, {20, QStringLiteral("h:mm")}, {21, QStringLiteral("h:mm:ss")},
            {22, QStringLiteral("m/d/yy h:mm")}, {45, QStringLiteral("mm:ss")}, {46, QStringLiteral("[h]:mm:ss")},
            {47, QStringLiteral("mmss.0")}, {49, QStringLiteral("@")}};
        return builtIn.value(id, QStringLiteral("General"));
    }

    // A format that shows a number as a date or a time.
    static bool IsDateFormat(const QString& code)
    {
        bool quoted = false;
        int bracket = 0;
        for (QChar c : code) {
            if (c == u'"')
                quoted = !quoted;
            else if (!quoted && c == u'[')
                ++bracket;
            else if (!quoted && c == u']')
                bracket = qMax(0, bracket - 1);
            else if (!quoted && bracket == 0 && QStringLiteral("dmyhsDMYHS").contains(c))
                return code.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0;
        }
        return false;
    }

    QVariant FromSerial(double serial) const
    {
        if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
            return serial;
        const double days = std::floor(serial);
        const qint64 seconds = qRound64((serial - days) * 86400.0);
        const QDate date = (m_date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(qint64(days));
        if (seconds == 0)
            return date;
        return QDateTime(date, QTime(0, 0)).addSecs(seconds);
    }

    // "B12" -> (11, 1). A reference beyond the sheet's 1048576 rows and
    // 16384 columns is no reference.
    static bool CellRef(QStringView ref, int& row, int& col)
    {
        qint64 c = 0;
        qsizetype i = 0;
        while (i < ref.size() && ((ref[i] >= u'A' && ref[i] <= u'Z') || (ref[i] >= u'a' && ref[i] <= u'z'))) {
            c = c * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
            if (c > 16384)
                return false;
        }
        bool ok = false;
        const qint64 r = ref.mid(i).toLongLong(&ok);
        if (!ok || i == 0 || c < 1 || r < 1 || r > 1048576)
            return false;
        row = int(r - 1);
        col = int(c - 1);
        return true;
    }

    void ReadSheet(const QByteArray& xml, WorkbookSheet& sheet)
    {
        QXmlStreamReader x(xml);
        int nextRow = -1, lastCol = -1;
        while (!x.atEnd()) {
            if (Next(x) != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == u"col") {
                const int from = a.value(QStringLiteral("min")).toInt(), to = a.value(QStringLiteral("max")).toInt();
                for (int c = qMax(from, 1); c <= to && c <= m_limits.lastColumn + 1; ++c) {
                    if (sheet.columnWidths.size() < size_t(c))
                        sheet.columnWidths.resize(size_t(c), 0.0);
                    sheet.columnWidths[size_t(c - 1)] = a.value(QStringLiteral("width")).toDouble();
                }
            } else if (x.name() == u"row") {
                // Rows and cells may leave out their reference: they follow the previous one.
                nextRow = a.hasAttribute(QStringLiteral("r")) ? a.value(QStringLiteral("r")).toInt() - 1 : nextRow + 1;
                if (a.hasAttribute(QStringLiteral("r")) && (nextRow < 0 || nextRow >= 1048576))
                    Fail(QStringLiteral("riferimento di riga non valido \"%1\"").arg(a.value(QStringLiteral("r"))));
                lastCol = -1;
            } else if (x.name() == u"c") {
                int row = nextRow, col = lastCol + 1;
                if (a.hasAttribute(QStringLiteral("r")) && !CellRef(a.value(QStringLiteral("r")), row, col))
                    Fail(QStringLiteral("riferimento di cella non valido \"%1\"").arg(a.value(QStringLiteral("r"))));
                lastCol = col;
                // Outside the window: passed over, the rows never grow for it.
                if (row < 0 || row > m_limits.lastRow || col > m_limits.lastColumn) {
                    x.skipCurrentElement();
                    continue;
                }
                ReadCell(x, a, sheet, row, col);
            }
        }
        Check(x, sheet.name, true);
    }

    void ReadCell(QXmlStreamReader& x, const QXmlStreamAttributes& a, WorkbookSheet& sheet, int row, int col)
    {
        const QString type = a.value(QStringLiteral("t")).toString();
        const size_t styleIndex = a.value(QStringLiteral("s")).toUInt();
        const Style style = styleIndex < m_styles.size() ? m_styles[styleIndex] : Style{};
        QString v;
        bool hasValue = false;
        while (!x.atEnd()) {
            const auto t = Next(x);
            if (t == QXmlStreamReader::EndElement && x.name() == u"c")
                break;
            if (t == QXmlStreamReader::StartElement && (x.name() == u"v" || x.name() == u"is")) {
                v = Text(x);
                hasValue = true;
            }
        }
        if (sheet.rows.size() <= size_t(row))
            sheet.rows.resize(size_t(row) + 1);
        auto& cells = sheet.rows[size_t(row)];
        if (cells.size() <= size_t(col))
            cells.resize(size_t(col) + 1);
        WorkbookCell& cell = cells[size_t(col)];
        cell.numberFormat = FormatCode(style.numFmt);
        cell.bold = style.bold;
        cell.bordered = style.bordered;
        cell.filled = style.filled;
        cell.fill = style.fill;
        if (!hasValue)
            return;
        if (type == u"s") {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (v.trimmed().isEmpty())
                Fail(QStringLiteral("cella %1: manca il numero del testo condiviso").arg(CellName(row, col)));
            if (!ok || i < 0 || i >= m_strings.size())
                Fail(QStringLiteral("cella %1: il testo condiviso numero %2 non esiste").arg(CellName(row, col), v));
            cell.value = m_strings[i];
        } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
            cell.value = v;
        } else if (type == u"b") {
            cell.value = v.trimmed() == u"1";
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("cella %1: numero non valido \"%2\"").arg(CellName(row, col), v));
            cell.value = IsDateFormat(cell.numberFormat) ? FromSerial(d) : QVariant(d);
        }
    }

    QString m_path;
    WorkbookLimits m_limits;
    ZipArchive m_zip;
    bool m_date1904 = false;
    QStringList m_strings;
    QHash<int, QString> m_formats;
    std::vector<Style> m_styles;
};

} // namespace

int WorkbookSheet::ColumnCount() const
{
    size_t n = 0;
    for (const auto& r : rows)
        n = std::max(n, r.size());
    return int(n);
}

const WorkbookCell& WorkbookSheet::Cell(int row, int column) const
{
    static const WorkbookCell blank;
    if (row < 0 || column < 0 || size_t(row) >= rows.size() || size_t(column) >= rows[size_t(row)].size())
        return blank;
    return rows[size_t(row)][size_t(column)];
}

double WorkbookSheet::ColumnWidth(int column) const
{
    return column >= 0 && size_t(column) < columnWidths.size() ? columnWidths[size_t(column)] : 0.0;
}

WorkbookRefusal::WorkbookRefusal(const QString& fileName, const QString& reason)
    : TorvikError(DataError::BadFile, QStringLiteral("Workbook"),
                  QStringLiteral("Il file %1 non è una cartella di lavoro valida: %2").arg(fileName, reason)),
      m_reason(reason)
{
}

namespace WorkbookReader {

std::vector<WorkbookSheet> Read(const QString& path, const WorkbookLimits& limits)
{
    return Book(path, limits).Read(false);
}

WorkbookSheet ReadFirstWorksheet(const QString& path, const WorkbookLimits& limits)
{
    std::vector<WorkbookSheet> sheets = Book(path, limits).Read(true);
    return std::move(sheets.front());
}

} // namespace WorkbookReader

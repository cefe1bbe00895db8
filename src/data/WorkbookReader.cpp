#include "WorkbookReader.h"

#include "DataError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cmath>

namespace {

const QString Source = QStringLiteral("Workbook");
const QString NsRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The parts of a zip archive, read whole into memory (a workbook is small).
// Stored and deflated parts, without the 64-bit extension.
class ZipArchive
{
public:
    // False when the bytes are no zip archive.
    bool Open(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        m_bytes = f.readAll();
        // The end record: its signature, searched from the end past a comment.
        const qsizetype floor = qMax<qsizetype>(0, m_bytes.size() - 22 - 65535);
        qsizetype end = -1;
        for (qsizetype at = m_bytes.size() - 22; at >= floor; --at)
            if (U32(at) == 0x06054b50) {
                end = at;
                break;
            }
        if (end < 0)
            return false;
        const quint32 count = U16(end + 10);
        qsizetype at = qsizetype(U32(end + 16));
        for (quint32 i = 0; i < count; ++i) {
            if (at + 46 > m_bytes.size() || U32(at) != 0x02014b50)
                return false;
            Entry e;
            e.method = U16(at + 10);
            e.crc = U32(at + 16);
            e.packed = U32(at + 20);
            e.size = U32(at + 24);
            const quint16 nameLen = U16(at + 28), extraLen = U16(at + 30), commentLen = U16(at + 32);
            e.local = U32(at + 42);
            if (at + 46 + nameLen > m_bytes.size())
                return false;
            m_entries.insert(QString::fromUtf8(m_bytes.constData() + at + 46, nameLen), e);
            at += 46 + nameLen + extraLen + commentLen;
        }
        return true;
    }

    bool Contains(const QString& name) const { return m_entries.contains(name); }

    // The part's bytes; nullopt when it cannot be read back intact.
    std::optional<QByteArray> Read(const QString& name) const
    {
        const auto it = m_entries.constFind(name);
        if (it == m_entries.constEnd())
            return std::nullopt;
        const Entry& e = *it;
        const qsizetype local = qsizetype(e.local);
        if (local + 30 > m_bytes.size() || U32(local) != 0x04034b50)
            return std::nullopt;
        const qsizetype data = local + 30 + U16(local + 26) + U16(local + 28);
        if (data + qsizetype(e.packed) > m_bytes.size())
            return std::nullopt;
        QByteArray out;
        if (e.method == 0) {
            out = m_bytes.mid(data, qsizetype(e.packed));
        } else if (e.method == 8) {
            out.resize(qsizetype(e.size));
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return std::nullopt;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_bytes.constData() + data));
            z.avail_in = uInt(e.packed);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (rc != Z_STREAM_END || z.total_out != e.size)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (crc32(0L, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())) != e.crc)
            return std::nullopt;
        return out;
    }

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 crc = 0, packed = 0, size = 0, local = 0;
    };
    quint32 U16(qsizetype at) const { return quint8(m_bytes[at]) | quint32(quint8(m_bytes[at + 1])) << 8; }
    quint32 U32(qsizetype at) const { return U16(at) | U16(at + 2) << 16; }

    QByteArray m_bytes;
    QHash<QString, Entry> m_entries;
};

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
    explicit Book(const QString& path) : m_path(path) {}

    std::vector<WorkbookSheet> Read()
    {
        if (!m_zip.Open(m_path))
            Fail(QStringLiteral("non è una cartella di lavoro"));
        const QHash<QString, QString> targets = Relationships(Entry(QStringLiteral("xl/_rels/workbook.xml.rels"), true));
        if (const auto strings = Entry(QStringLiteral("xl/sharedStrings.xml"), false); !strings.isEmpty())
            SharedStrings(strings);
        if (const auto styles = Entry(QStringLiteral("xl/styles.xml"), false); !styles.isEmpty())
            Styles(styles);
        std::vector<WorkbookSheet> sheets;
        QXmlStreamReader x(Entry(QStringLiteral("xl/workbook.xml"), true));
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"sheet")
                continue;
            WorkbookSheet sheet;
            sheet.name = x.attributes().value(QStringLiteral("name")).toString();
            QString target = targets.value(x.attributes().value(NsRelationships, QStringLiteral("id")).toString());
            if (target.isEmpty())
                Fail(QStringLiteral("il foglio %1 non ha contenuto").arg(sheet.name));
            target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            ReadSheet(Entry(target, true), sheet);
            sheets.push_back(std::move(sheet));
        }
        Check(x, QStringLiteral("xl/workbook.xml"));
        return sheets;
    }

private:
    [[noreturn]] void Fail(const QString& why)
    {
        DataError::Throw(DataError::BadFile, Source,
                         QStringLiteral("Il file %1 non è una cartella di lavoro valida: %2").arg(QFileInfo(m_path).fileName(), why));
    }
    void Check(const QXmlStreamReader& x, const QString& part)
    {
        if (x.hasError())
            Fail(QStringLiteral("%1: %2").arg(part, x.errorString()));
    }

    QByteArray Entry(const QString& name, bool required)
    {
        if (!m_zip.Contains(name)) {
            if (required)
                Fail(QStringLiteral("manca la parte %1").arg(name));
            return {};
        }
        const std::optional<QByteArray> bytes = m_zip.Read(name);
        if (!bytes)
            Fail(QStringLiteral("la parte %1 è danneggiata").arg(name));
        return *bytes;
    }

    QHash<QString, QString> Relationships(const QByteArray& xml)
    {
        QHash<QString, QString> out;
        QXmlStreamReader x(xml);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
                out.insert(x.attributes().value(QStringLiteral("Id")).toString(),
                           x.attributes().value(QStringLiteral("Target")).toString());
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
            switch (x.readNext()) {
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
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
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
            const auto t = x.readNext();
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

    static QVariant FromSerial(double serial)
    {
        const double days = std::floor(serial);
        const qint64 seconds = qRound64((serial - days) * 86400.0);
        const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
        if (seconds == 0)
            return date;
        return QDateTime(date, QTime(0, 0)).addSecs(seconds);
    }

    // "B12" -> (11, 1)
    static bool CellRef(QStringView ref, int& row, int& col)
    {
        col = 0;
        qsizetype i = 0;
        while (i < ref.size() && ref[i].isLetter())
            col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
        bool ok = false;
        row = ref.mid(i).toInt(&ok) - 1;
        --col;
        return ok && col >= 0 && row >= 0 && i > 0;
    }

    void ReadSheet(const QByteArray& xml, WorkbookSheet& sheet)
    {
        QXmlStreamReader x(xml);
        int nextRow = -1, lastCol = -1;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == u"col") {
                const int from = a.value(QStringLiteral("min")).toInt(), to = a.value(QStringLiteral("max")).toInt();
                for (int c = from; c <= to && c <= 16384; ++c) {
                    if (sheet.columnWidths.size() < size_t(c))
                        sheet.columnWidths.resize(size_t(c), 0.0);
                    sheet.columnWidths[size_t(c - 1)] = a.value(QStringLiteral("width")).toDouble();
                }
            } else if (x.name() == u"row") {
                // Rows and cells may leave out their reference: they follow the previous one.
                nextRow = a.hasAttribute(QStringLiteral("r")) ? a.value(QStringLiteral("r")).toInt() - 1 : nextRow + 1;
                lastCol = -1;
            } else if (x.name() == u"c") {
                int row = nextRow, col = lastCol + 1;
                if (a.hasAttribute(QStringLiteral("r")) && !CellRef(a.value(QStringLiteral("r")), row, col))
                    Fail(QStringLiteral("riferimento di cella non valido \"%1\"").arg(a.value(QStringLiteral("r"))));
                ReadCell(x, a, sheet, row, col);
                lastCol = col;
            }
        }
        Check(x, sheet.name);
    }

    void ReadCell(QXmlStreamReader& x, const QXmlStreamAttributes& a, WorkbookSheet& sheet, int row, int col)
    {
        const QString type = a.value(QStringLiteral("t")).toString();
        const size_t styleIndex = a.value(QStringLiteral("s")).toUInt();
        const Style style = styleIndex < m_styles.size() ? m_styles[styleIndex] : Style{};
        QString v;
        bool hasValue = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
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
            if (!ok || i < 0 || i >= m_strings.size())
                Fail(QStringLiteral("testo condiviso %1 mancante").arg(v));
            cell.value = m_strings[i];
        } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
            cell.value = v;
        } else if (type == u"b") {
            cell.value = v.trimmed() == u"1";
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("numero non valido \"%1\"").arg(v));
            cell.value = IsDateFormat(cell.numberFormat) ? FromSerial(d) : QVariant(d);
        }
    }

    QString m_path;
    ZipArchive m_zip;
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

namespace WorkbookReader {

std::vector<WorkbookSheet> Read(const QString& path) { return Book(path).Read(); }

} // namespace WorkbookReader

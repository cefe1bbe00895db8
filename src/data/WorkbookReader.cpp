#include "WorkbookReader.h"

#include "DataError.h"
#include "XmlGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace {

const QString Source = QStringLiteral("Workbook");
const QString NsRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Why a part or the archive cannot be read.
struct PartFault
{
    QString reason;
};

QString Megabytes(qint64 bytes) { return QString::number(qMax<qint64>(1, bytes >> 20)); }

// One part of the archive where it lies in the file, with what its directory
// entry declares.
struct PartPlace
{
    QString name;
    const char* data = nullptr;
    quint16 method = 0;
    quint32 crc = 0, packed = 0, size = 0;
};

// A part inflated in steps as its reader asks: it is never held whole, never
// inflated past its declared size, and checked whole once read to its end.
class PartStream
{
public:
    explicit PartStream(const PartPlace& at) : m_at(at)
    {
        if (m_at.method == 8 && inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
            throw Damaged();
        m_open = m_at.method == 8;
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_at.data));
        m_z.avail_in = uInt(m_at.packed);
    }
    ~PartStream()
    {
        if (m_open)
            inflateEnd(&m_z);
    }
    PartStream(const PartStream&) = delete;
    PartStream& operator=(const PartStream&) = delete;

    bool AtEnd() const { return m_done; }

    // The next piece; empty once the part is read whole and found intact.
    QByteArray Next()
    {
        if (m_done)
            return {};
        if (m_ended) {
            m_done = true;
            return {};
        }
        constexpr qint64 Step = 1 << 20;
        QByteArray piece;
        if (m_at.method == 0) {
            if (m_at.packed != m_at.size)
                throw Damaged();
            const qint64 n = qMin<qint64>(Step, qint64(m_at.size) - m_read);
            piece = QByteArray(m_at.data + m_read, qsizetype(n));
            if (m_read + n == qint64(m_at.size))
                m_ended = true;
        } else if (m_at.method == 8) {
            // Up to the declared size and one byte beyond it: a part that
            // inflates to more than it declares is refused, not allocated.
            const qint64 room = qMin<qint64>(Step, qint64(m_at.size) + 1 - m_read);
            piece.resize(qsizetype(room));
            m_z.next_out = reinterpret_cast<Bytef*>(piece.data());
            m_z.avail_out = uInt(room);
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            piece.resize(qsizetype(room - m_z.avail_out));
            // Short of its end with nothing more to give: cut short.
            if (rc == Z_STREAM_END)
                m_ended = true;
            else if (rc != Z_OK || piece.isEmpty())
                throw Damaged();
        } else {
            throw Damaged();
        }
        m_read += piece.size();
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
        if (m_read > qint64(m_at.size) || (m_ended && (m_read != qint64(m_at.size) || m_crc != m_at.crc)))
            throw Damaged();
        if (piece.isEmpty())
            m_done = true;
        return piece;
    }

    // The rest of the part, only to find whether it is intact.
    void Drain()
    {
        while (!m_done)
            Next();
    }

    PartFault Damaged() const { return {QStringLiteral("la parte %1 è danneggiata").arg(m_at.name)}; }

private:
    PartPlace m_at;
    z_stream m_z{};
    bool m_open = false;
    bool m_ended = false; // the last byte inflated
    bool m_done = false;  // and handed out
    qint64 m_read = 0;
    uLong m_crc = crc32(0L, Z_NULL, 0);
};

// The parts of a zip archive, the archive read whole into memory (the file
// cap keeps it small; a mapped file would fault if cut short meanwhile) and
// its parts inflated from there as they are read. Stored and deflated parts,
// without the 64-bit extension. A part is held to the limits by the size its
// entry declares before anything of it is inflated.
class ZipArchive
{
public:
    explicit ZipArchive(const WorkbookLimits& limits) : m_limits(limits) {}

    // An empty reason when the file is a zip archive within the limits.
    QString Open(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("non può essere aperto");
        if (f.size() > m_limits.maxFileBytes)
            return WorkbookReader::FileTooLarge(m_limits);
        m_bytes = f.read(m_limits.maxFileBytes + 1);
        if (m_bytes.size() > m_limits.maxFileBytes)
            return WorkbookReader::FileTooLarge(m_limits);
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
            // No part the reader looks for has a longer name.
            if (nameLen <= MaxNameBytes)
                m_entries.insert(QString::fromUtf8(m_bytes.constData() + at + 46, nameLen), e);
            at += 46 + nameLen + extraLen + commentLen;
        }
        return QString();
    }

    bool Contains(const QString& name) const { return m_entries.contains(name); }

    // Where the part lies, checked against the file and the limits; its
    // declared size counts towards the total as soon as it is opened.
    PartPlace Place(const QString& name)
    {
        const auto it = m_entries.constFind(name);
        if (it == m_entries.constEnd())
            throw PartFault{QStringLiteral("manca la parte %1").arg(name)};
        const Entry& e = *it;
        const PartFault damaged{QStringLiteral("la parte %1 è danneggiata").arg(name)};
        if (qint64(e.size) > m_limits.maxPartBytes)
            throw PartFault{QStringLiteral("la parte %1 supera la dimensione massima di %2 MB")
                                .arg(name, Megabytes(m_limits.maxPartBytes))};
        if (m_inflated + qint64(e.size) > m_limits.maxTotalBytes)
            throw PartFault{QStringLiteral("le parti lette superano insieme la dimensione massima di %1 MB")
                                .arg(Megabytes(m_limits.maxTotalBytes))};
        const qsizetype local = qsizetype(e.local);
        if (local + 30 > m_bytes.size() || U32(local) != 0x04034b50)
            throw damaged;
        const qsizetype data = local + 30 + U16(local + 26) + U16(local + 28);
        if (data + qsizetype(e.packed) > m_bytes.size())
            throw damaged;
        m_inflated += e.size;
        return {name, m_bytes.constData() + data, e.method, e.crc, e.packed, e.size};
    }

    static QString NotABook() { return QStringLiteral("non è una cartella di lavoro"); }
    static QString Damaged() { return QStringLiteral("l'archivio è danneggiato"); }

private:
    static constexpr quint16 MaxNameBytes = 1024;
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

// Every token of a part, the part inflated as the parser needs more of it; a
// document type declaration refuses it, so that no entity is declared, let
// alone expanded.
struct DoctypeFound
{
};
class PartXml
{
public:
    explicit PartXml(const PartPlace& at) : m_stream(at) {}

    QXmlStreamReader::TokenType Next()
    {
        for (;;) {
            const auto t = m_x.readNext();
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
                throw DoctypeFound{};
            if (m_x.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_stream.AtEnd())
                return t;
            if (const QByteArray piece = m_stream.Next(); !piece.isEmpty())
                m_x.addData(piece);
        }
    }
    bool AtEnd() const { return m_x.atEnd(); }
    QXmlStreamReader& Xml() { return m_x; }
    // Passes over the element the reader is on, to its end.
    void Skip()
    {
        for (int depth = 1; depth > 0 && !AtEnd();) {
            const auto t = Next();
            depth += t == QXmlStreamReader::StartElement ? 1 : t == QXmlStreamReader::EndElement ? -1 : 0;
        }
    }
    // Read to its end: the rest of the part only to find whether it is intact.
    void Finish() { m_stream.Drain(); }

private:
    PartStream m_stream;
    QXmlStreamReader m_x;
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
    Book(const QString& path, const WorkbookLimits& limits) : m_path(path), m_limits(limits), m_zip(limits) {}

    // All sheets, or the first worksheet by position alone.
    std::vector<WorkbookSheet> Read(bool firstWorksheetOnly)
    {
        try {
            return ReadSheets(firstWorksheetOnly);
        } catch (const DoctypeFound&) {
            Fail(QStringLiteral("contiene una dichiarazione DOCTYPE"));
        } catch (const PartFault& f) {
            Fail(f.reason);
        }
    }

private:
    std::vector<WorkbookSheet> ReadSheets(bool firstWorksheetOnly)
    {
        if (const QString why = m_zip.Open(m_path); !why.isEmpty())
            Fail(why);
        if (m_zip.Contains(QStringLiteral("xl/workbook.bin")))
            Fail(QStringLiteral("il formato .xlsb non è supportato"));
        const QString workbookPart = QStringLiteral("xl/workbook.xml");
        const QHash<QString, Relationship> targets = Relationships(Part(QStringLiteral("xl/_rels/workbook.xml.rels")));
        if (!m_zip.Contains(workbookPart))
            Fail(QStringLiteral("manca la parte %1").arg(workbookPart));
        if (m_zip.Contains(QStringLiteral("xl/sharedStrings.xml")))
            SharedStrings(Part(QStringLiteral("xl/sharedStrings.xml")));
        if (m_zip.Contains(QStringLiteral("xl/styles.xml")))
            Styles(Part(QStringLiteral("xl/styles.xml")));
        std::vector<WorkbookSheet> sheets;
        PartXml book(Part(workbookPart));
        QXmlStreamReader& x = book.Xml();
        while (!book.AtEnd()) {
            if (book.Next() != QXmlStreamReader::StartElement)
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
            ReadSheet(Part(target), sheet);
            sheets.push_back(std::move(sheet));
            Count(qsizetype(sheets.size()), MaxEntries, workbookPart, "fogli");
            if (firstWorksheetOnly)
                break;
        }
        Check(book, workbookPart);
        if (firstWorksheetOnly && sheets.empty())
            Fail(QStringLiteral("non contiene fogli di lavoro"));
        return sheets;
    }

    [[noreturn]] void Fail(const QString& why) { throw WorkbookRefusal(QFileInfo(m_path).fileName(), why); }
    // part names a part of the archive; a sheet is named by its name instead.
    // A part read to its end is checked whole first: a damaged part says so,
    // not what its damage did to the XML.
    void Check(PartXml& xml, const QString& part, bool sheet = false)
    {
        xml.Finish();
        const QXmlStreamReader& x = xml.Xml();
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

    PartPlace Part(const QString& name) { return m_zip.Place(name); }

    // More entries of a kind than any workbook has refuse the part.
    void Count(qsizetype n, qint64 cap, const QString& part, const char* what)
    {
        if (n > cap)
            Fail(QStringLiteral("la parte %1 supera il limite di %2 %3").arg(part).arg(cap).arg(QLatin1String(what)));
    }

    struct Relationship
    {
        QString target, type;
    };
    QHash<QString, Relationship> Relationships(const PartPlace& at)
    {
        QHash<QString, Relationship> out;
        PartXml xml(at);
        QXmlStreamReader& x = xml.Xml();
        while (!xml.AtEnd())
            if (xml.Next() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
                out.insert(x.attributes().value(QStringLiteral("Id")).toString(),
                           {x.attributes().value(QStringLiteral("Target")).toString(),
                            x.attributes().value(QStringLiteral("Type")).toString()});
                Count(out.size(), MaxEntries, at.name, "relazioni");
            }
        Check(xml, at.name);
        return out;
    }

    // The text of the element the reader is on, its runs joined (phonetic runs left out).
    static QString Text(PartXml& xml)
    {
        const QXmlStreamReader& x = xml.Xml();
        QString text;
        int depth = 1;
        bool skip = false;
        while (depth > 0 && !xml.AtEnd()) {
            switch (xml.Next()) {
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

    // No more texts than a sheet may hold cells.
    void SharedStrings(const PartPlace& at)
    {
        PartXml xml(at);
        while (!xml.AtEnd())
            if (xml.Next() == QXmlStreamReader::StartElement && xml.Xml().name() == u"si") {
                m_strings << Text(xml);
                Count(m_strings.size(), m_limits.maxCells, at.name, "testi");
            }
        Check(xml, at.name);
    }

    void Styles(const PartPlace& at)
    {
        struct Border { int sides = 0; };
        std::vector<bool> bold;
        std::vector<std::pair<bool, quint32>> fills;
        std::vector<Border> borders;
        QString section; // the child of the style sheet being read
        int depth = 0;
        PartXml xml(at);
        QXmlStreamReader& x = xml.Xml();
        while (!xml.AtEnd()) {
            const auto t = xml.Next();
            if (t == QXmlStreamReader::EndElement)
                --depth;
            if (t != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            const auto n = x.name();
            const QXmlStreamAttributes a = x.attributes();
            if (depth == 2)
                section = n.toString();
            else if (section == u"numFmts" && n == u"numFmt") {
                m_formats.insert(a.value(QStringLiteral("numFmtId")).toInt(), a.value(QStringLiteral("formatCode")).toString());
                Count(m_formats.size(), MaxEntries, at.name, "formati");
            }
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
                Count(qsizetype(m_styles.size()), MaxEntries, at.name, "stili");
            }
        }
        Check(xml, at.name);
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

    // The rows and the cells a sheet holds are counted as they are read, and
    // the sheet refused as soon as it passes a cap.
    void ReadSheet(const PartPlace& at, WorkbookSheet& sheet)
    {
        PartXml xml(at);
        QXmlStreamReader& x = xml.Xml();
        int nextRow = -1, lastCol = -1, lastWidth = 0;
        qint64 rows = 0;
        while (!xml.AtEnd()) {
            if (xml.Next() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == u"col") {
                // In the order of the columns; one that goes back is passed over.
                const int from = qMax(a.value(QStringLiteral("min")).toInt(), lastWidth + 1);
                const int to = qMin(a.value(QStringLiteral("max")).toInt(), m_limits.lastColumn + 1);
                if (from > to)
                    continue;
                if (sheet.columnWidths.size() < size_t(to))
                    sheet.columnWidths.resize(size_t(to), 0.0);
                std::fill(sheet.columnWidths.begin() + (from - 1), sheet.columnWidths.begin() + to,
                          a.value(QStringLiteral("width")).toDouble());
                lastWidth = to;
            } else if (x.name() == u"row") {
                // Rows and cells may leave out their reference: they follow the previous one.
                nextRow = a.hasAttribute(QStringLiteral("r")) ? a.value(QStringLiteral("r")).toInt() - 1 : nextRow + 1;
                if (a.hasAttribute(QStringLiteral("r")) && (nextRow < 0 || nextRow >= 1048576))
                    Fail(QStringLiteral("riferimento di riga non valido \"%1\"").arg(a.value(QStringLiteral("r"))));
                if (++rows > m_limits.maxRows)
                    Fail(WorkbookReader::TooManyRows(m_limits, sheet.name));
                lastCol = -1;
            } else if (x.name() == u"c") {
                int row = nextRow, col = lastCol + 1;
                if (a.hasAttribute(QStringLiteral("r")) && !CellRef(a.value(QStringLiteral("r")), row, col))
                    Fail(QStringLiteral("riferimento di cella non valido \"%1\"").arg(a.value(QStringLiteral("r"))));
                lastCol = col;
                // Outside the window: passed over, the rows never grow for it.
                if (row < 0 || row > m_limits.lastRow || col > m_limits.lastColumn) {
                    xml.Skip();
                    continue;
                }
                ReadCell(xml, a, sheet, row, col);
            }
        }
        Check(xml, sheet.name, true);
    }

    // The blanks before a cell, and the rows before a row, cost memory as
    // cells do: they count towards the cap of the whole workbook.
    void Hold(const WorkbookSheet& sheet, qint64 more)
    {
        m_held += more;
        if (m_held > m_limits.maxCells)
            Fail(WorkbookReader::TooManyCells(m_limits, sheet.name));
    }

    void ReadCell(PartXml& xml, const QXmlStreamAttributes& a, WorkbookSheet& sheet, int row, int col)
    {
        const QXmlStreamReader& x = xml.Xml();
        const QString type = a.value(QStringLiteral("t")).toString();
        const size_t styleIndex = a.value(QStringLiteral("s")).toUInt();
        const Style style = styleIndex < m_styles.size() ? m_styles[styleIndex] : Style{};
        QString v;
        bool hasValue = false;
        while (!xml.AtEnd()) {
            const auto t = xml.Next();
            if (t == QXmlStreamReader::EndElement && x.name() == u"c")
                break;
            if (t == QXmlStreamReader::StartElement && (x.name() == u"v" || x.name() == u"is")) {
                v = Text(xml);
                hasValue = true;
            }
        }
        if (sheet.rows.size() <= size_t(row)) {
            Hold(sheet, qint64(row) + 1 - qint64(sheet.rows.size()));
            sheet.rows.resize(size_t(row) + 1);
        }
        auto& cells = sheet.rows[size_t(row)];
        if (cells.size() <= size_t(col)) {
            Hold(sheet, qint64(col) + 1 - qint64(cells.size()));
            cells.resize(size_t(col) + 1);
        }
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
    qint64 m_held = 0; // cells and rows of all sheets read
    // Far more relationships, formats, styles or sheets than a workbook has.
    static constexpr qint64 MaxEntries = 65536;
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

QString FileTooLarge(const WorkbookLimits& limits)
{
    return QStringLiteral("supera la dimensione massima di %1 MB").arg(Megabytes(limits.maxFileBytes));
}

QString TooManyRows(const WorkbookLimits& limits, const QString& sheet)
{
    return QStringLiteral("il foglio %1 supera il limite di %2 righe").arg(sheet).arg(limits.maxRows);
}

QString TooManyCells(const WorkbookLimits& limits, const QString& sheet)
{
    return QStringLiteral("supera il limite di %1 celle (nel foglio %2)").arg(limits.maxCells).arg(sheet);
}

} // namespace WorkbookReader

#pragma once

#include <QByteArray>
#include <QString>

class QXmlStreamReader;

// The one check every XML reader of the program makes before it builds
// anything: a document larger than its kind of file can reasonably be, or
// nested deeper than any file of the program, is refused in one streaming
// pass, before a tree that would take minutes to build. The same pass finds
// a document that is not well formed (content after the root included) and
// says why in Italian; the parser's own words go to the detail log.
namespace XmlGuard {

// Far above the program's own files, which nest a handful of levels.
inline constexpr int MaxDepth = 256;

// What a document of one kind of file may hold. A tree costs far more than
// its text (a small element and its attribute take kilobytes once built), so
// the elements and the attributes are capped as well as the bytes: any file
// within all of them is read or refused within 2 s and 256 MB.
struct Limits
{
    qint64 bytes = 0;
    qint64 elements = 0;
    qint64 attributes = 0;
    // In one element: the parser compares each attribute with every other
    // one of its element, so a crowd of them in one element takes minutes.
    qint64 attributesPerElement = 256;
    int depth = MaxDepth;
};

// Each kind far above the program's own files: a menu of 130 elements and 490
// attributes (15 KB), settings of a dozen elements, a schema of 250 elements
// and 700 attributes (85 KB), report templates of 170 elements (11 KB). At
// the caps a tree takes some tens of megabytes, a schema about a hundred.
inline constexpr Limits Menu{1LL << 20, 20000, 60000};
inline constexpr Limits Settings{1LL << 20, 20000, 60000};
inline constexpr Limits Schema{8LL << 20, 20000, 60000};
inline constexpr Limits ReportTemplate{4LL << 20, 40000, 120000};
// Saved recordsets (bill-of-materials files) hold a row per element and a
// value per attribute; a firm's whole set of bills is some tens of thousands
// of rows of about twenty fields (some ten megabytes). Their reader also caps
// the values its rows hold (one for each field of each row, given or not),
// each taking some tens of bytes once read.
inline constexpr Limits Recordset{24LL << 20, 200000, 1000000, 128};
inline constexpr qint64 RecordsetValues = 2500000;

// Why a document cannot be read: an Italian reason and, where the parser
// knows it, the line and the column (0 when not known).
struct Fault
{
    enum Cause { None, TooLarge, TooDeep, TooMany, NotWellFormed };
    QString reason;
    qint64 line = 0;
    qint64 column = 0;
    Cause cause = None;

    bool IsEmpty() const { return reason.isEmpty(); }
    // A cap of the kind of file, not a fault of the text.
    bool OverLimit() const { return cause == TooLarge || cause == TooDeep || cause == TooMany; }
    // "reason (riga l, colonna c)", or the reason alone.
    QString Text() const;
};

// The caps seen on the bytes alone, before any parser takes them, in a
// moment: the size, the attributes of one element, the nesting (a first look:
// entities are not expanded). An empty fault when within them.
Fault Scan(const QByteArray& xml, const Limits& limits);

// The caps counted token by token, by Check or by a reader that builds as it
// reads: Start at each start element, End at each end element.
class Counter
{
public:
    explicit Counter(const Limits& limits) : m_limits(limits) {}
    // An empty fault while the document is within the caps.
    Fault Start(const QXmlStreamReader& reader);
    void End() { --m_depth; }

private:
    Limits m_limits;
    int m_depth = 0;
    qint64 m_elements = 0;
    qint64 m_attributes = 0;
};

// An empty fault when the document is within the limits and well formed: the
// scan, then one pass of the parser counting. file names the document in the
// detail log.
Fault Check(const QByteArray& xml, const Limits& limits, const QString& file);

// Reads the file whole into bytes (nothing when it is over the byte cap) and checks it.
Fault ReadFile(const QString& path, const Limits& limits, QByteArray& bytes);

// The Italian text for the error the reader stopped on; its own text goes to the detail log.
QString ParserError(const QXmlStreamReader& reader, const QString& file);

// The reasons of the caps: size, depth, and how many elements, attributes
// or values (what: "elementi", "attributi", "valori") the file holds.
QString TooLarge(qint64 maxBytes);
QString TooDeep(int maxDepth);
QString TooMany(qint64 max, const QString& what);
QString TooCrowded(qint64 maxAttributes);

} // namespace XmlGuard

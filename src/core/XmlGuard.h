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

// What each kind of file may weigh.
inline constexpr qint64 MenuBytes = 4LL << 20;
inline constexpr qint64 SettingsBytes = 4LL << 20;
inline constexpr qint64 SchemaBytes = 64LL << 20;
inline constexpr qint64 RecordsetBytes = 1LL << 30;

// Why a document cannot be read: an Italian reason and, where the parser
// knows it, the line and the column (0 when not known).
struct Fault
{
    enum Cause { None, TooLarge, TooDeep, NotWellFormed };
    QString reason;
    qint64 line = 0;
    qint64 column = 0;
    Cause cause = None;

    bool IsEmpty() const { return reason.isEmpty(); }
    // "reason (riga l, colonna c)", or the reason alone.
    QString Text() const;
};

// An empty fault when the document is within the limits and well formed.
// file names the document in the detail log.
Fault Check(const QByteArray& xml, qint64 maxBytes, const QString& file, int maxDepth = MaxDepth);

// Reads the file whole into bytes (nothing when it is over maxBytes) and checks it.
Fault ReadFile(const QString& path, qint64 maxBytes, QByteArray& bytes, int maxDepth = MaxDepth);

// The Italian text for the error the reader stopped on; its own text goes to the detail log.
QString ParserError(const QXmlStreamReader& reader, const QString& file);

// The reasons of the size and the depth caps.
QString TooLarge(qint64 maxBytes);
QString TooDeep(int maxDepth);

} // namespace XmlGuard

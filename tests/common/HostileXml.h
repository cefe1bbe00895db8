#pragma once

#include <QByteArray>

// XML that a reader must refuse quickly: elements nested without end, and
// documents far larger than their kind of file.
namespace hostile {

// open + depth times "<e>" + depth times "</e>" + close: at 100,000 levels, about 1.4 MB.
inline QByteArray Nested(const QByteArray& open, const QByteArray& close, int depth = 100000,
                         const QByteArray& element = "e")
{
    const QByteArray start = '<' + element + '>', end = "</" + element + '>';
    QByteArray out = open;
    out.reserve(open.size() + close.size() + depth * (start.size() + end.size()));
    for (int i = 0; i < depth; ++i)
        out += start;
    for (int i = 0; i < depth; ++i)
        out += end;
    return out + close;
}

// open + a comment of the given size + close: well formed, only too large.
inline QByteArray Oversized(const QByteArray& open, const QByteArray& close, qint64 bytes)
{
    return open + "<!--" + QByteArray(bytes, 'x') + "-->" + close;
}

} // namespace hostile

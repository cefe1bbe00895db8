#pragma once

#include <QString>
#include <QStringList>

// SQLite: a set of codes bound as one JSON array, read back by json_each.
// "x IN (SELECT value FROM json_each(?))" is one statement text, prepared
// once, with one bound value whatever the number of codes (a list of "?"
// is a new statement for every count, and each value bound costs); the
// comparison keeps x's collation, as an IN list does.
namespace JsonCodes {

inline constexpr const char* InSelect = "SELECT value FROM json_each(?)";

// ["A","B"]: quotes, backslashes and control characters escaped.
inline QString Array(const QStringList& codes)
{
    qsizetype size = 2;
    for (const QString& c : codes)
        size += c.size() + 3;
    QString s;
    s.reserve(size);
    s += u'[';
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (i)
            s += u',';
        s += u'"';
        for (const QChar ch : codes[i]) {
            if (ch == u'"' || ch == u'\\') {
                s += u'\\';
                s += ch;
            } else if (ch.unicode() < 0x20) {
                s += QStringLiteral("\\u%1").arg(int(ch.unicode()), 4, 16, QLatin1Char('0'));
            } else {
                s += ch;
            }
        }
        s += u'"';
    }
    s += u']';
    return s;
}

} // namespace JsonCodes

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Set reads bind their codes in chunks, well inside what both backends accept
// as bound values per statement.
namespace InChunks {

inline constexpr int Size = 500;

// "?,?,?" for n values.
inline QString Marks(qsizetype n)
{
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) {
        if (i)
            s += u',';
        s += u'?';
    }
    return s;
}

// "(?,?),(?,?)" for rows of columns values: a multi-row INSERT's VALUES.
inline QString RowMarks(int columns, qsizetype rows)
{
    const QString row = u'(' + Marks(columns) + u')';
    QString s;
    s.reserve((row.size() + 1) * rows);
    for (qsizetype i = 0; i < rows; ++i) {
        if (i)
            s += u',';
        s += row;
    }
    return s;
}

// fn(marks, params) for every chunk of codes; params start with head.
template <class Fn>
void ForEach(const QStringList& codes, const QVariantList& head, Fn&& fn)
{
    for (qsizetype at = 0; at < codes.size(); at += Size) {
        const QStringList part = codes.mid(at, Size);
        QVariantList params = head;
        for (const QString& c : part)
            params << c;
        fn(Marks(part.size()), params);
    }
}

} // namespace InChunks

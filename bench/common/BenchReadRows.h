#pragma once

#include "Recordset.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

namespace bench {

// Folds one row's values (value(i) for each of its fields) into a checksum
// so that none of them is optimised away.
template <class Value>
void FoldRow(quint64& check, int fields, Value&& value)
{
    for (int i = 0; i < fields; ++i) {
        const QVariant v = value(i);
        check += v.isNull() ? 0u : quint64(v.typeId()) + 1u;
    }
}

// Reads every row of a plain reference the way a plain reader of the rows does:
// each field's value once. Returns the number of rows.
inline int ReadRows(Recordset& rs)
{
    int rows = 0;
    quint64 check = 0;
    const int fields = rs.FieldCount();
    for (; !rs.Eof(); rs.MoveNext(), ++rows)
        FoldRow(check, fields, [&](int i) { return rs.Value(i); });
    benchmark::DoNotOptimize(check);
    return rows;
}

// The same over an executed query's rows.
inline int ReadRows(QSqlQuery& q)
{
    int rows = 0;
    quint64 check = 0;
    const int fields = q.record().count();
    for (; q.next(); ++rows)
        FoldRow(check, fields, [&](int i) { return q.value(i); });
    benchmark::DoNotOptimize(check);
    return rows;
}

} // namespace bench

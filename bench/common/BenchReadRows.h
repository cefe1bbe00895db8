#pragma once

#include "Recordset.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

namespace bench {

// Reads every row of a plain reference the way a plain reader of the rows does:
// each field's value once, folded into a checksum so none of it is optimised away.
// Returns the number of rows.
inline int ReadRows(Recordset& rs)
{
    int rows = 0;
    quint64 check = 0;
    const int fields = rs.FieldCount();
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < fields; ++i) {
            const QVariant v = rs.Value(i);
            check += v.isNull() ? 0u : quint64(v.typeId()) + 1u;
        }
        ++rows;
    }
    benchmark::DoNotOptimize(check);
    return rows;
}

// The same over an executed query's rows.
inline int ReadRows(QSqlQuery& q)
{
    int rows = 0;
    quint64 check = 0;
    const int fields = q.record().count();
    while (q.next()) {
        for (int i = 0; i < fields; ++i) {
            const QVariant v = q.value(i);
            check += v.isNull() ? 0u : quint64(v.typeId()) + 1u;
        }
        ++rows;
    }
    benchmark::DoNotOptimize(check);
    return rows;
}

} // namespace bench

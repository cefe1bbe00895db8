#pragma once

#include "Recordset.h"
#include "TableInfo.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class DbConnection;

// Reads a query into a recordset: the rows in one pass over a forward-only
// query, each value turned into its column's canonical type (the column types
// come from the catalogue of the table read, or from the driver), and for a
// write-through set the base table, key and audit columns it writes with.
struct LoadRequest
{
    QString sql;
    QVariantList params;
    std::vector<ColumnKind> paramKinds;
    // The table or view the caller reads; empty: the one after the statement's FROM.
    QString source;
    bool updatable = false;
    // Stop after this many rows (-1: all).
    int maxRows = -1;
};

RecordsetPtr LoadRecordset(const std::shared_ptr<DbConnection>& conn, const LoadRequest& request);

// One forward-only pass over a statement without a recordset: the columns
// (names and kinds, as the driver types them) first, then each row's values,
// turned into their columns' canonical types. The row callback may move the
// values out; they are read again for the next row.
struct ReadColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Unknown;
    int scale = 0; // decimals of a DECIMAL column
};
using ReadColumnsFn = std::function<void(const std::vector<ReadColumn>&)>;
using ReadRowFn = std::function<void(std::vector<QVariant>&)>;
void ReadForward(DbConnection& conn, const QString& sql, const QVariantList& params, const ReadColumnsFn& columns,
                 const ReadRowFn& row);

// Views whose recordsets write through a base table by its key columns.
// LMSG (BMSG1 by MSGID), LODAHdPos (DODA2 by DOCID, POSID) and LPROPMAT (MMAT2
// by RECID) are known from the start; later areas may add their own.
void RegisterWriteThrough(const QString& view, const QString& table, const QStringList& keys);

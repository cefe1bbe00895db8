#pragma once

#include "Recordset.h"
#include "TableInfo.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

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

// Views whose recordsets write through a base table by its key columns.
// LMSG (BMSG1 by MSGID), LODAHdPos (DODA2 by DOCID, POSID) and LPROPMAT (MMAT2
// by RECID) are known from the start; later areas may add their own.
void RegisterWriteThrough(const QString& view, const QString& table, const QStringList& keys);

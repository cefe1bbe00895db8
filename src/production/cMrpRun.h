#pragma once

#include "cMrpStore.h"

#include <QString>

#include <functional>

class clsDB;

// The material requirements planning run: the open documents' totals per
// item, the stock, the minimum stock and the gross explosion of the produced
// items' bills, stored as a new run in DMRP1-DMRP3.
//
// One read of the inputs, the work in memory, and the whole run written in
// one immediate transaction: a failure anywhere (a read, an insert, a cyclic
// or damaged bill) rolls everything back and leaves the earlier runs as they
// were; a deadlock, a lock wait or a busy database runs it again from its
// first read. Nothing is netted: the proposal is the result view's.
class cMrpRun
{
public:
    explicit cMrpRun(clsDB& db);

    static inline const QString Place = QStringLiteral("Modulo di classe cProdStock->Main_MRP");

    // A full run ("") or the run of one item; the new run's id. Throws the
    // failure that stopped it.
    qint32 Run(const QString& material);

    // Called after each chunk of result rows is written (a test seam).
    std::function<void(qsizetype written)> afterResultChunk;

    // Of the last run: statements sent (explosions included) and rows written.
    qint64 Statements() const { return m_statements; }
    qint64 RowsWritten() const { return m_rows; }
    // The time the last run spent writing, deletes included.
    double WriteMs() const { return double(m_writeNs) / 1e6; }

private:
    qint32 Attempt(const QString& material);

    clsDB& m_db;
    qint64 m_statements = 0;
    qint64 m_rows = 0;
    qint64 m_writeNs = 0;
};

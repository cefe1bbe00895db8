#pragma once

#include "cInvoiceData.h"

#include <QList>
#include <QString>

class clsDB;

// The one writer of the invoice tables (DFAT1 to DFAT4), without windows: it
// saves an invoice in one unit (one immediate transaction, run again whole on
// a deadlock, a lock wait or a busy database) and throws on every failure
// without a box, so that the flows that make invoices write through it too.
// The inputs are never changed: after the commit the caller applies the
// outcome to its model with Apply.
class cInvoiceStore
{
public:
    explicit cInvoiceStore(clsDB& db) : m_db(db) {}

    // What a save gave: the document id, the state stored, and for each role
    // row of the input the RECID it has now (0 for a row that is gone).
    struct Saved
    {
        qint32 docid = 0;
        QString state;
        QList<qint32> roleIds;
    };

    // A new invoice, unnumbered, in state "OP" ("WT" when the model's state
    // says so), DOCYE the model's year or else that of its document date.
    Saved SaveNew(const InvoiceDoc& doc);
    // A stored invoice: type, class, kind, year and number are never written.
    // A waiting invoice returns to "OP" once ready (InvoiceData::ReadyToOpen).
    // A changed row that is gone fails the save with Modified().
    Saved Update(qint32 docid, const InvoiceDoc& doc);

    // The invoice as stored; a missing header or terms row throws RowNotFound.
    InvoiceDoc Load(qint32 docid);

    // The model after a committed save: flags cleared, deleted rows gone,
    // every row stored, the role ids and the state taken over.
    static void Apply(InvoiceDoc& doc, const Saved& saved);

    // The refusal of a save that another workstation overtook.
    static QString Modified();

private:
    void WritePositions(qint32 docid, const InvoiceDoc& doc, QList<qint32>& notes);
    QList<qint32> WriteRoles(qint32 docid, const InvoiceDoc& doc);
    void ReopenNotes(const QList<qint32>& notes);

    clsDB& m_db;
};

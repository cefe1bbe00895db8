#pragma once

#include "cInvoiceData.h"

#include <QList>
#include <QString>

#include <functional>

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

    // What a save gave: the document id, the state stored, for each role row
    // of the input the RECID it has now (0 for a row that is gone), for each
    // position of the input its number now (a new row's as the store gave
    // it), and the header's sums as stored.
    struct Saved
    {
        qint32 docid = 0;
        QString state;
        QList<qint32> roleIds;
        QList<qint32> posids;
        // For each position of the input its stamp now (-1 for a row gone),
        // and the header's and the terms' (see InvoiceHeader::stamp).
        QList<qint32> stamps;
        qint32 stamp = -1, termsStamp = -1;
        InvoiceTotals totals;
        // The stored invoice holds rows the input did not show (added,
        // changed or deleted by another workstation and kept): the caller
        // shows the stored invoice again.
        bool others = false;
    };

    // A new invoice, unnumbered, in state "OP" ("WT" when the model's state
    // says so), DOCYE the model's year or else that of its document date.
    Saved SaveNew(const InvoiceDoc& doc);
    // A stored invoice, written only over what loaded (the invoice as its
    // window read it or last saved it) holds: the stored header and terms,
    // and each stored row the save rewrites or deletes, are still as loaded,
    // or nothing is written and the save throws DataError::ChangedElsewhere.
    // While the header keeps the loaded stamp the writes check the stamps
    // themselves; once another write raised it (another save, or any other
    // statement that wrote a row: the rows' triggers raise the header's
    // stamp), the stored invoice is read and compared with loaded, and the
    // header's sums and the waiting rule are taken from the stored rows.
    // Rows stored meanwhile by another workstation that this save does not
    // touch are kept; new rows are numbered after the highest stored number;
    // the header's sums are the stored rows' sums. Type, class, kind, year
    // and number are never written. A waiting invoice returns to "OP" once
    // ready (InvoiceData::ReadyToOpen).
    Saved Update(qint32 docid, const InvoiceDoc& doc, const InvoiceDoc& loaded);
    // Inside the caller's unit: the header locked to the caller's commit and
    // the whole invoice (header with its sums, terms, every position and
    // role) still as loaded; otherwise DataError::ChangedElsewhere.
    void CheckUnchanged(qint32 docid, const InvoiceDoc& loaded);

    // The invoice as stored; a missing header or terms row throws RowNotFound.
    InvoiceDoc Load(qint32 docid);

    // The model after a committed save: flags cleared, deleted rows gone,
    // every row stored and numbered, the role ids, the state and the sums
    // taken over.
    static void Apply(InvoiceDoc& doc, const Saved& saved);
    // The loaded image made what is stored once doc (before Apply) was saved
    // over it: the columns the save wrote from doc, the others as they were.
    // Only the rows the save wrote are touched, so that keeping the image of
    // a long invoice costs what the save changed.
    static void Keep(InvoiceDoc& loaded, const InvoiceDoc& doc, const Saved& saved);

    // The refusal of a save that another workstation overtook.
    static QString Modified();

private:
    struct Stored;
    Stored LockHeader(qint32 docid, const QList<qint32>& rows);
    // The highest number of the invoice's rows, read under the header's lock.
    qint32 LastRow(qint32 docid);
    void CheckTerms(const Stored& stored, const InvoiceHeader& loaded);
    QList<InvoicePosition> ReadPositions(qint32 docid, const QList<qint32>& posids);
    QList<InvoiceRole> ReadRoles(qint32 docid);
    // The stored roles the save rewrites or deletes still as loaded (else it
    // is refused); whether the invoice has as many roles as loaded.
    bool RolesAsLoaded(qint32 docid, const InvoiceDoc& doc, const InvoiceDoc& loaded);
    // The stored rows' sums, and whether a waiting invoice of those rows
    // would be ready to open (InvoiceData::ReadyToOpen).
    struct StoredRows
    {
        InvoiceTotals totals;
        bool ready = true;
    };
    StoredRows StoredSums(qint32 docid);
    // The stamp a stored row must still have to be rewritten or deleted;
    // none for a new invoice.
    using StampOf = std::function<qint32(qint32 posid)>;
    // The rows inserted and deleted: each raised the header's stamp (its
    // triggers raise it for every writer).
    int WritePositions(qint32 docid, const InvoiceDoc& doc, qint32 last, Saved& out, QList<qint32>& notes,
                       const StampOf& stampOf = {});
    QList<qint32> WriteRoles(qint32 docid, const InvoiceDoc& doc);
    void ReopenNotes(const QList<qint32>& notes);

    clsDB& m_db;
};

#pragma once

#include "Fixed.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class cDocs;

// One position of an invoice as the window edits it. Flag: "" as loaded, "I"
// added, "U" a loaded row changed, "D" a loaded row to delete.
struct InvoicePosition
{
    QString flag;
    bool stored = false; // read from DFAT2 (a row added in the window is not)
    qint32 posid = 0;
    QString state;       // POSST
    QString item;        // MATID
    QString itemText;    // MATXT
    Quantity qty;        // ORQTY
    QString unit;        // UMQTY
    Currency netPrice;   // NETPR
    Currency listPrice;  // LISPR
    Rate discount;       // SCOPR: 0 when none
    QString list;        // LISID
    QString vatCode;     // IVAID
    Rate vatPercent;     // the code's rate, not stored
    Currency net, vat, total; // NETVL, IVAVL, TOTVL: net + vat = total
    QString note;        // PTEXT
    // The source, kept as read (a position made from a delivery note).
    QString refType;     // RFTYP
    qint32 refDoc = 0;   // RFDOC
    std::optional<qint32> refPos; // POSRF
    // CHGNR as read: raised by every write of the row; -1 not read.
    qint32 stamp = -1;
};

// One partner role row: flag as for positions; RECID once stored.
struct InvoiceRole
{
    QString flag;
    qint32 recid = 0;
    qint32 parid = 0;   // PARID
    QString role;       // PARCD
    QString roleText, name, city, street, phone, email;
};

struct InvoiceHeader
{
    QString docType;    // DOCTP: FAT, NAD, NAC
    QString fType;      // FTYPE: C sales, V purchase
    QString cType;      // CTYPE: N, D, C
    QString state;      // DOCST as stored (trimmed); empty for a new invoice
    qint32 number = 0;  // DOCNR as read
    qint32 year = 0;    // DOCYE as read
    qint32 partner = 0; // BPSID
    QDate docDate;      // ORDDT
    QDate invoiceDate;  // CONDT
    QDate requestedDate; // REQDT
    QString reference;  // ORDNR
    QString text;       // HTEXT
    QString refType;    // RFTYP
    qint32 refDoc = 0;  // RFDOC
    std::optional<qint32> payment; // DFAT3.PAYID
    std::optional<qint32> bank;    // DFAT3.BNKID
    Currency net, vat, total;      // as read
    // CHGNR of the header and of its terms row as read: raised by every
    // write of the row; -1 not read, so that no stored row matches it.
    qint32 stamp = -1;
    qint32 termsStamp = -1;
};

struct InvoiceDoc
{
    InvoiceHeader header;
    QList<InvoicePosition> positions;
    QList<InvoiceRole> roles;
    qint32 counter = 0; // the highest position number given so far
};

struct InvoiceTotals
{
    Currency net, vat, total;
};

namespace InvoiceData {

// The invoice kinds: 0 "FAT"/"N", 1 "NAD"/"D", 2 "NAC"/"C"; empty for another kind.
QString KindCode(qint32 kind);
QString NoteKind(qint32 kind);

// The totals of an invoice, the one rule whatever made the invoice: over the
// rows not flagged "D", net is the sum of each row's net rounded to the cent,
// VAT the same for the VAT, total = net + VAT.
InvoiceTotals Totals(const QList<InvoicePosition>& rows);
// One row added to (sign 1) or taken from (sign -1) sums by the same rule,
// whatever its flag.
void Count(InvoiceTotals& t, const InvoicePosition& row, int sign = 1);

// A position's amounts by the documents' position arithmetic, kept at the
// amount scale; the total is net + VAT also for a row without VAT code.
void Compute(cDocs& docs, InvoicePosition& pos);

// The next position appended to the document: number = counter + 1, flag "I".
InvoicePosition& Append(InvoiceDoc& doc, InvoicePosition pos);
// A row is edited: "U" unless it is new.
void MarkChanged(InvoicePosition& pos);
// Deletes a row: a new one leaves the list, any other is flagged "D".
void Delete(InvoiceDoc& doc, int index);
// The same for a partner role row.
void DeleteRole(InvoiceDoc& doc, int index);

// The first refusal of a save, as the box shows it; empty when it may be saved.
QString Refusal(const InvoiceDoc& doc);

// Whether a waiting invoice may return to open: its total is not negative
// and every row that will be stored has a VAT code.
bool ReadyToOpen(const InvoiceDoc& doc);

} // namespace InvoiceData

/*
 * Applies the editing rules of an invoice to the model in memory. Compute fills a position's
 * amounts, and Totals sums the rows through Count. Append, MarkChanged and the deletes leave a
 * flag on the row, from which the store later picks insert, update or delete.
 */
#include "cInvoiceData.h"

#include "cDocs.h"

namespace InvoiceData {

QString KindCode(qint32 kind)
{
    static const char* const codes[] = {"FAT", "NAD", "NAC"};
    return kind >= 0 && kind < 3 ? QLatin1String(codes[kind]) : QString();
}

QString NoteKind(qint32 kind)
{
    static const char* const kinds[] = {"N", "D", "C"};
    return kind >= 0 && kind < 3 ? QLatin1String(kinds[kind]) : QString();
}

InvoiceTotals Totals(const QList<InvoicePosition>& rows)
{
    InvoiceTotals t;
    for (const InvoicePosition& p : rows)
        if (p.flag.size() != 1 || p.flag.front() != u'D')
            Count(t, p);
    return t;
}

// Rounds per row before summing: two nets of 10.004 give 20.00, not 20.01. The store's update
// subtracts a loaded row with sign -1, then adds its edited form.
void Count(InvoiceTotals& t, const InvoicePosition& row, int sign)
{
    if (sign < 0) {
        t.net -= row.net.Rounded(2);
        t.vat -= row.vat.Rounded(2);
    } else {
        t.net += row.net.Rounded(2);
        t.vat += row.vat.Rounded(2);
    }
    t.total = t.net + t.vat;
}

void Compute(cDocs& docs, InvoicePosition& pos)
{
    DocItemAmounts a;
    a.Qty = pos.qty;
    a.Price = pos.netPrice;
    a.DiscPerc = pos.discount;
    a.IvaID = pos.vatCode.trimmed();
    a.IvaPerc = pos.vatPercent;
    docs.CalcDocItem(a);
    pos.net = a.NetVal;
    pos.vat = a.IvaVal;
    // The rate goes in and is read back, so the row shows the one the calculation ended with.
    pos.vatPercent = a.IvaPerc;
    // The stored row always adds up, with or without a VAT code.
    pos.total = a.NetVal + a.IvaVal;
}

InvoicePosition& Append(InvoiceDoc& doc, InvoicePosition pos)
{
    pos.flag = QStringLiteral("I");
    pos.stored = false;
    // Counts on from the highest number given, not the list size: after deleting new row 3, the
    // next is 4.
    pos.posid = ++doc.counter;
    doc.positions.push_back(std::move(pos));
    return doc.positions.back();
}

void MarkChanged(InvoicePosition& pos)
{
    if (pos.flag != QLatin1String("I"))
        pos.flag = QStringLiteral("U");
}

void Delete(InvoiceDoc& doc, int index)
{
    if (index < 0 || index >= doc.positions.size())
        return;
    // Removal shifts later indexes; a flagged row keeps its place until the save deletes it.
    if (doc.positions[index].flag == QLatin1String("I"))
        doc.positions.removeAt(index);
    else
        doc.positions[index].flag = QStringLiteral("D");
}

void DeleteRole(InvoiceDoc& doc, int index)
{
    if (index < 0 || index >= doc.roles.size())
        return;
    // Without a record id there is no stored row to delete, whatever the flag.
    if (doc.roles[index].flag == QLatin1String("I") || doc.roles[index].recid <= 0)
        doc.roles.removeAt(index);
    else
        doc.roles[index].flag = QStringLiteral("D");
}

QString Refusal(const InvoiceDoc& doc)
{
    if (doc.header.partner <= 0)
        return QStringLiteral("Non è stato selezionato nessun business partner!");
    if (doc.counter == 0)
        return QStringLiteral("Non è stata inserita nessuna posizione!");
    if (doc.header.fType == QLatin1String("V") && doc.header.reference.trimmed().isEmpty())
        return QStringLiteral("Indicare il riferimento al documento di acquisto,");
    return QString();
}

bool ReadyToOpen(const InvoiceDoc& doc)
{
    // A total of exactly zero passes.
    if (Totals(doc.positions).total < Currency())
        return false;
    for (const InvoicePosition& p : doc.positions)
        if (p.flag != QLatin1String("D") && p.vatCode.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace InvoiceData

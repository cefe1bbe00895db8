#pragma once

#include "TorvikError.h"
#include "cDueDates.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class clsDB;

// A posting or accounting write refused for a reason the user is told in
// plain words (the invoice already posted, changed meanwhile...): shown as a
// warning, not as an error box.
class cFIRefusal : public TorvikError
{
public:
    // informs: told with the information icon, as the invoice's own checks are.
    explicit cFIRefusal(const QString& message, bool informs = false);
    bool Informs() const { return m_informs; }

private:
    bool m_informs = false;
};

// One invoice position as the posting reads it.
struct cInvoiceLine
{
    QString vatCode; // "" for a position without one
    Currency net, vat, total;
};

// What the posting reads of an invoice (DFAT1-DFAT3).
struct cInvoiceFacts
{
    qint64 id = 0;
    QString cls;   // FTYPE: "C" sales, "V" purchase
    QString type;  // DOCTP, trimmed
    QString state; // DOCST
    std::optional<Currency> total;
    Currency net, vat;
    QDate date; // CONDT
    QVariant year, number; // DOCYE, DOCNR as stored
    QString partnerRef;    // ORDNR
    QVariant partner;      // BPSID
    QString text;          // HTEXT
    qint64 payid = 0;      // DFAT3.PAYID, 0 for none
    QVector<cInvoiceLine> lines; // by POSID
};

// The posting of one invoice as the user confirmed it: the values the due
// dates were computed from, and the due dates themselves. Empty for an
// invoice of total 0, which posts nothing.
struct cPostingPlan
{
    qint64 invoiceId = 0;
    QString cls;
    bool empty = false;
    Currency total;
    QDate date;
    qint64 payid = 0;
    QVector<cDueDate> rows;
};

// One VAT line of a posted invoice.
struct cVatLine
{
    QString vatCode;
    Currency net, vat;
};

// The accounting SQL of the posting and of the documents' numbers, over one
// connection: no window, so tests and other workstations' threads reach it.
namespace modFIPosting {

// The texts the posting refuses with.
inline const QString AlreadyPosted = QStringLiteral("La fattura risulta già contabilizzata.");
inline const QString ChangedMeanwhile =
    QStringLiteral("La fattura è stata modificata dopo la proposta delle scadenze: ripetere la contabilizzazione.");
inline const QString MissingDate = QStringLiteral("Data fattura mancante: impossibile contabilizzare.");
inline const QString TotalsDisagree =
    QStringLiteral("Gli importi della fattura non corrispondono alle sue posizioni: contabilizzazione annullata.");
inline const QString SharesAbove100 = QStringLiteral(
    "Le percentuali delle rate della condizione di pagamento superano il 100%: correggere la condizione.");
// An invoice whose payment condition no longer exists has none.
inline const QString NoPaymentCondition = QStringLiteral("Non sono state indicate le condizioni di pagamento");

// The invoice with its positions by POSID and its payment condition; a
// refusal when there is no such invoice.
cInvoiceFacts ReadInvoice(clsDB& db, qint64 invoiceId);
// The refusal text for an invoice that cannot be posted as it stands (no
// date, totals that disagree with each other or with the positions); empty
// when it can.
QString InvoiceFault(const cInvoiceFacts& invoice);
// Per VAT code in the order of first appearance: the rows' net and VAT, each
// rounded to the cent, summed.
QVector<cVatLine> VatLines(const QVector<cInvoiceLine>& lines);
// The instalments of a payment condition, in number order.
QVector<cInstalment> ReadInstalments(clsDB& db, qint64 payid);
// The same for many conditions at once, in one read per chunk: condition ->
// its instalments (none for a condition without rows; 0 is left out).
QHash<qint64, QVector<cInstalment>> ReadInstalmentsSet(clsDB& db, const QList<qint64>& payids);
// Replaces the instalments of a payment condition with rows, numbered 1..n
// in their order, in one transaction: a failure keeps the stored ones. The
// condition is locked first and its stored instalments must still be loaded,
// those its window read: DataError::ChangedElsewhere otherwise (also for a
// condition deleted meanwhile), nothing written. The instalments as stored now.
QVector<cInstalment> SaveInstalments(clsDB& db, qint64 payid, const QVector<cInstalment>& rows,
                                     const QVector<cInstalment>& loaded);
// The proposed due dates of the invoice; a refusal when a row would fall
// below zero (shares above 100 before the last instalment).
QVector<cDueDate> ProposeDueDates(clsDB& db, const cInvoiceFacts& invoice);
// The posting of an invoice of class cls as accounting proposes it, before
// the user sees its due dates: marked empty for a total of zero; a refusal
// for an invoice that cannot be posted as it stands, one whose payment
// condition no longer exists among them (NoPaymentCondition). Of shown when
// given (the invoice as its window shows it, stored with the posting), else
// of the stored invoice.
cPostingPlan ProposePlan(clsDB& db, qint64 invoiceId, const QString& cls, const cInvoiceFacts* shown = nullptr);

// The next accounting number of the year, taken inside the caller's write
// transaction (one series for every kind).
qint32 TakeDocNumber(clsDB& db, int year);
// The same as a plain read, for display: nothing is held.
qint32 PeekDocNumber(clsDB& db, int year);

// Who holds the invoice when its posting is written: this unit, which claims
// it open ("OP"), or the invoice's own posting command, which claimed and
// closed it ("CL") earlier in the same unit. One claim per unit either way.
enum class InvoiceClaim { Here, ByCaller };

// Writes the accounting document of the invoice from the plan inside the
// caller's transaction: the invoice held as claim says and unposted, still
// as the plan saw it, then header, positions, VAT lines and due dates.
// Throws at the first failure; changes nothing outside the database.
// The new document's id (0 for an empty plan).
qint64 WriteInvoicePosting(clsDB& db, const cPostingPlan& plan, InvoiceClaim claim = InvoiceClaim::Here);

// Deletes one accounting document with its payments, due dates, VAT lines
// and positions, its header locked first; nothing when it is gone.
void DeleteDocument(clsDB& db, qint64 docid);
// Deletes the accounting documents posted from the invoice.
void RemoveInvoicePosting(clsDB& db, qint64 invoiceId);

} // namespace modFIPosting

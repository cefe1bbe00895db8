#pragma once

#include "Fixed.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

class clsDB;

// One due date as a payment reads it.
struct cDueDateRow
{
    qint64 recid = 0;
    qint64 docid = 0;
    QDate date;
    Currency amount;  // IMPTT
    Currency settled; // IMPSL
    QString state;    // POSST, trimmed
    QString text;     // SCATX
};

// A payment or collection as the user confirmed it.
struct cPaymentInput
{
    qint64 docid = 0;
    qint64 recid = 0;  // the due date paid
    QString side;      // "A" collection, anything else payment
    QDate payDate;
    Currency amount;
    QString method;    // CTPAY.TPYID
    QString account;   // BCODE, "COMP" for the compensation
    QString note;
};

// The writes of payments and collections, over one connection. Each runs
// inside the caller's unit and locks the document's header first, so that
// the units of one document queue in one order.
namespace modFIPayments {

inline const QString AlreadySettled = QStringLiteral("La scadenza risulta già saldata.");
// The compensation method: no own account.
inline constexpr int CompensationMethod = 8;

// The due date of the document on that date (the lowest RECID of two on one
// day); none when there is none.
std::optional<cDueDateRow> FindDueDate(clsDB& db, qint64 docid, const QDate& date);

// Adds the payment to its due date by one atomic update, then the due date's
// state, the payment row with its kind and the document's state from the
// amount the update left. The new payment's id. Refuses a due date settled
// meanwhile (cFIRefusal AlreadySettled) and throws for one that is gone.
// An amount not above 0 is refused (ValueBounds) before anything is written.
qint64 RegisterPayment(clsDB& db, const cPaymentInput& in);

// RegisterPayment on the due date as the user's dialog showed it: under the
// document's lock the due date must still hold shown's amount, settled amount
// and state. One another workstation paid, settled, reopened or replaced
// since is refused (DataError::ChangedElsewhere), nothing written.
qint64 RegisterPaymentAsShown(clsDB& db, const cPaymentInput& in, const cDueDateRow& shown);

// Deletes one payment of the document: its due date's settled amount less the
// payment ("OP" at 0, else "SP"), the row, then the document's state. Throws
// when the payment or its due date is gone.
void DeletePayment(clsDB& db, qint64 payNr, qint64 docid);

// The document commands of the accounting document, each inside the caller's
// unit.
// Deletes the document with its rows and payments and, for a posted one, sets
// its invoice back to "OP". A customer or supplier document without its
// invoice reference is refused before anything is deleted.
void DeleteDocumentReopening(clsDB& db, qint64 docid);
// "CL", and every due date "SL" with its settled amount left as it is.
void CloseDocument(clsDB& db, qint64 docid);
// Links the purchase documents to an accounting document: RFTYP "P" and a
// "CN" state becomes "FT"; one linked meanwhile is left alone. The rows changed.
int LinkPurchaseDocuments(clsDB& db, const QVector<qint64>& ids);
// After a payment from the document window: "CL" when the document is
// settled; true when it was closed.
bool CloseWhenSettled(clsDB& db, qint64 docid);

} // namespace modFIPayments

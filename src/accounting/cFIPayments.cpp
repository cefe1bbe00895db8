/*
 * Books payments against the due dates in DFIN4 and reverses them, keeping the payment rows in
 * DFIN5 and the document state in DFIN1 in step. A payment moves from the checked input through
 * the header lock to the due date's settled amount, and the states are then worked out from what
 * that update left. Deleting a payment walks the same path backwards. Nothing here opens or
 * commits a transaction, so a throw halfway relies on the caller's unit to undo the earlier
 * statements. The remaining functions close, delete or link whole documents.
 */
#include "cFIPayments.h"

#include "DataError.h"
#include "Recordset.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cFIPosting.h"
#include "cSalesUnit.h"
#include "clsDB.h"
#include "modEnvironment.h"

namespace {

const QString kSource = QStringLiteral("modFIPayments");

Currency Amount(const QVariant& v) { return HasValue(v) ? v.value<Currency>() : Currency(); }

[[noreturn]] void Gone(const QString& what)
{
    DataError::Throw(DataError::RowNotFound, kSource, what);
}

// Writing DOCST to itself changes no state but takes the row's write lock until the caller's unit
// ends. The row count doubles as the existence test, so callers may read the header afterwards
// without checking for an empty result.
void LockDocument(clsDB& db, qint64 docid)
{
    if (db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = DOCST WHERE DOCID = ?"), {docid}) == 0)
        Gone(QStringLiteral("Il documento contabile %1 non esiste più").arg(docid));
}

// The caller's where text and params must agree in their placeholders. Only the first row by RECID
// is returned, and locking is appended after ORDER BY, where a locking clause belongs. The column
// order of the SELECT is the index order used below.
std::optional<cDueDateRow> ReadDueDate(clsDB& db, const QString& where, const QVariantList& params,
                                       const QString& locking = QString())
{
    const RecordsetPtr rs = db.GetRS(
        QStringLiteral("SELECT RECID, DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX FROM DFIN4 WHERE ") + where +
            QStringLiteral(" ORDER BY RECID") + locking,
        params);
    if (rs->Eof())
        return std::nullopt;
    cDueDateRow r;
    r.recid = rs->Value(0).toLongLong();
    r.docid = rs->Value(1).toLongLong();
    r.date = rs->Value(2).toDate();
    r.amount = Amount(rs->Value(3));
    r.settled = Amount(rs->Value(4));
    // Trimmed so that a padded column still compares equal to the plain codes and to the state a
    // dialog holds.
    r.state = HasValue(rs->Value(5)) ? rs->Value(5).toString().trimmed() : QString();
    r.text = HasValue(rs->Value(6)) ? rs->Value(6).toString() : QString();
    return r;
}

// The document's state from all its due dates: done when every one is in
// state, otherwise "SP".
void SetDocumentState(clsDB& db, qint64 docid, const char* state)
{
    // A plain read that throws: a refused read must roll the unit back.
    const bool all = db.GetFieldVal(QStringLiteral("DFIN4"), QStringLiteral("COUNT(*)"),
                                    QStringLiteral("DOCID = ? AND POSST <> ?"), QString(),
                                    {docid, QString::fromLatin1(state)})
                         .toInt() == 0;
    // One due date in another state is enough for "SP": with "SL" asked for, SL, SL, SP counts 1
    // and gives "SP", while SL, SL counts 0 and gives "SL". A document with no due dates also
    // counts 0 and takes the state asked for.
    db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
            {all ? QString::fromLatin1(state) : QStringLiteral("SP"), db.AuditUser(), modEnvironment::Now(), docid});
}

} // namespace

namespace modFIPayments {

std::optional<cDueDateRow> FindDueDate(clsDB& db, qint64 docid, const QDate& date)
{
    return ReadDueDate(db, QStringLiteral("DOCID = ? AND DTSCA = ?"), {docid, date});
}

namespace {

// A payment settles: an amount of 0 or below would undo one.
void CheckAmount(const cPaymentInput& in)
{
    ValueBounds::Check(in.amount, ValueBounds::Bound::AboveZero, QStringLiteral("Importo Saldo"));
}

// RegisterPayment's writes, the document locked by the caller.
qint64 PayLocked(clsDB& db, const cPaymentInput& in)
{
    // The addition is done by the database on the current value, so no amount read earlier can
    // overwrite another payment. The POSST condition makes the settled test part of the same
    // statement.
    const int changed = db.Exec(QStringLiteral("UPDATE DFIN4 SET IMPSL = IMPSL + ? WHERE RECID = ? AND DOCID = ? "
                                               "AND POSST <> 'SL'"),
                                {QVariant::fromValue(in.amount), in.recid, in.docid});
    // No row changed has two causes, and this second read tells them apart: the due date is still
    // there but settled, or it is gone.
    if (changed == 0) {
        if (ReadDueDate(db, QStringLiteral("RECID = ? AND DOCID = ?"), {in.recid, in.docid}))
            throw cFIRefusal(AlreadySettled);
        Gone(QStringLiteral("La scadenza non esiste più"));
    }
    // Read again after the update, because the state, the kind and the payment's DTDOC below all
    // come from the stored row and not from the input.
    const std::optional<cDueDateRow> due = ReadDueDate(db, QStringLiteral("RECID = ?"), {in.recid});
    if (!due)
        Gone(QStringLiteral("La scadenza non esiste più"));
    // Both the kind and the state come from the amount the update left.
    const bool settles = due->settled == due->amount;
    // With 100.00 due and 40.00 already settled, a payment of 60.00 leaves 100.00 and gives "SL";
    // one of 50.00 leaves 90.00 and gives "SP".
    db.Exec(QStringLiteral("UPDATE DFIN4 SET POSST = ? WHERE RECID = ?"),
            {settles ? QStringLiteral("SL") : QStringLiteral("SP"), in.recid});
    const bool collection = in.side == QLatin1String("A");
    const QString kind = collection ? (settles ? QStringLiteral("IN") : QStringLiteral("IP"))
                                    : (settles ? QStringLiteral("PG") : QStringLiteral("PP"));
    // DTDOC takes the due date's own date, while the day of payment goes to DTPAY; DeletePayment
    // reads DTDOC to find the due date again. Empty method, account, side and note are stored as
    // NULL.
    const QVariant id = db.ExecInsert(
        QStringLiteral("INSERT INTO DFIN5 (RDDOC, DTDOC, DTPAY, IMPSL, PAYID, TPYID, BCODE, FICID, PAYTX) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {in.docid, due->date, in.payDate, QVariant::fromValue(in.amount), kind,
         in.method.isEmpty() ? QVariant() : QVariant(in.method.toLongLong()),
         in.account.isEmpty() ? QVariant() : QVariant(in.account), in.side.isEmpty() ? QVariant() : QVariant(in.side),
         in.note.isEmpty() ? QVariant() : QVariant(in.note)});
    if (!HasValue(id))
        DataError::Throw(DataError::Refused, kSource, QStringLiteral("Pagamento senza identificativo"));
    // Must follow the POSST update above, since it counts the stored states of the due dates.
    SetDocumentState(db, in.docid, "SL");
    return id.toLongLong();
}

} // namespace

qint64 RegisterPayment(clsDB& db, const cPaymentInput& in)
{
    CheckAmount(in);
    LockDocument(db, in.docid);
    return PayLocked(db, in);
}

qint64 RegisterPaymentAsShown(clsDB& db, const cPaymentInput& in, const cDueDateRow& shown)
{
    CheckAmount(in);
    // The header first, then the due date, as every writer of the document.
    LockDocument(db, in.docid);
    // Read with the locking suffix so that the row compared is still the same when PayLocked
    // updates it. The date is compared too, but a changed text alone does not refuse the payment.
    const std::optional<cDueDateRow> now =
        ReadDueDate(db, QStringLiteral("RECID = ? AND DOCID = ?"), {in.recid, in.docid}, SalesUnit::LockingRead(db));
    if (!now || now->date != shown.date || now->amount != shown.amount || now->settled != shown.settled ||
        now->state != shown.state)
        DataError::ThrowChangedElsewhere(kSource);
    return PayLocked(db, in);
}

void DeletePayment(clsDB& db, qint64 payNr, qint64 docid)
{
    LockDocument(db, docid);
    // Both keys must match, so a payment number belonging to another document is reported as gone.
    const RecordsetPtr pay =
        db.GetRS(QStringLiteral("SELECT DTDOC, IMPSL FROM DFIN5 WHERE DOCID = ? AND RDDOC = ?"), {payNr, docid});
    if (pay->Eof())
        Gone(QStringLiteral("Il pagamento %1 non esiste più").arg(payNr));
    const QDate date = pay->Value(0).toDate();
    const Currency amount = Amount(pay->Value(1));
    const std::optional<cDueDateRow> due = FindDueDate(db, docid, date);
    if (!due)
        Gone(QStringLiteral("La scadenza del pagamento non esiste più"));
    db.Exec(QStringLiteral("UPDATE DFIN4 SET IMPSL = IMPSL - ? WHERE RECID = ?"),
            {QVariant::fromValue(amount), due->recid});
    const std::optional<cDueDateRow> after = ReadDueDate(db, QStringLiteral("RECID = ?"), {due->recid});
    // The state follows the amount left: 100.00 settled by 60.00 and 40.00 goes to "SP" when the
    // 40.00 is deleted, and to "OP" when the 60.00 follows.
    db.Exec(QStringLiteral("UPDATE DFIN4 SET POSST = ? WHERE RECID = ?"),
            {after && after->settled.IsZero() ? QStringLiteral("OP") : QStringLiteral("SP"), due->recid});
    if (db.Exec(QStringLiteral("DELETE FROM DFIN5 WHERE DOCID = ?"), {payNr}) != 1)
        Gone(QStringLiteral("Il pagamento %1 non esiste più").arg(payNr));
    // The document returns to "OP" only when no due date is in another state; one still "SL" or
    // "SP" keeps it at "SP".
    SetDocumentState(db, docid, "OP");
}

void DeleteDocumentReopening(clsDB& db, qint64 docid)
{
    LockDocument(db, docid);
    // Read before the deletion, which removes this row and with it the reference to the invoice.
    const RecordsetPtr h = db.GetRS(QStringLiteral("SELECT FIDOC, TYDOC, RFDOC FROM DFIN1 WHERE DOCID = ?"), {docid});
    const QString kind = HasValue(h->Value(0)) ? h->Value(0).toString().trimmed() : QString();
    const QVariant invoice = h->Value(2);
    const bool posted = HasValue(h->Value(1)) && h->Value(1).toString().trimmed() == QLatin1String("F");
    if (kind != QLatin1String("G") && !HasValue(invoice))
        DataError::Throw(DataError::Refused, kSource,
                         QStringLiteral("Il documento contabile %1 non ha la fattura di origine").arg(docid));
    modFIPosting::DeleteDocument(db, docid);
    // Reopens the invoice only for TYDOC "F" with a reference above 0; a "G" document has no
    // invoice to reopen and needs no reference to be deleted.
    if (posted && kind != QLatin1String("G") && invoice.toLongLong() > 0)
        db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'OP', USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
                {db.AuditUser(), modEnvironment::Now(), invoice});
}

void CloseDocument(clsDB& db, qint64 docid)
{
    // Once the due dates are "SL", PayLocked refuses further payments on them, even where the
    // settled amount is below the amount due.
    LockDocument(db, docid);
    db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = 'CL', USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
            {db.AuditUser(), modEnvironment::Now(), docid});
    db.Exec(QStringLiteral("UPDATE DFIN4 SET POSST = 'SL' WHERE DOCID = ?"), {docid});
}

int LinkPurchaseDocuments(clsDB& db, const QVector<qint64>& ids)
{
    int changed = 0;
    // COALESCE lets a NULL RFTYP count as not linked. A row already "P" adds 0 to the result, and
    // an empty list returns 0.
    for (qint64 id : ids)
        changed += db.Exec(QStringLiteral("UPDATE DODA1 SET RFTYP = 'P', DOCST = CASE WHEN DOCST = 'CN' THEN 'FT' "
                                          "ELSE DOCST END WHERE DOCID = ? AND COALESCE(RFTYP, '') <> 'P'"),
                           {id});
    return changed;
}

bool CloseWhenSettled(clsDB& db, qint64 docid)
{
    // Test and write are one statement, so the state cannot change between them. False covers both
    // a document not in "SL" and one that does not exist.
    return db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = 'CL' WHERE DOCID = ? AND DOCST = 'SL'"), {docid}) == 1;
}

} // namespace modFIPayments

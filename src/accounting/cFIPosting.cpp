/*
 * Turns an invoice into an accounting document with its positions, VAT rows and due dates. The
 * invoice is first read into plain facts, checked for consistent totals and spread over the
 * instalments of its payment condition, which gives a plan that writes nothing. Writing the plan
 * locks the invoice, reads it again and refuses when it no longer matches, so the plan may be
 * shown and confirmed in between. That write and the deletions run in the caller's unit, whereas
 * saving a condition's instalments runs its own. Business refusals are thrown as cFIRefusal,
 * changed instalments as a DataError.
 */
#include "cFIPosting.h"

#include "DataError.h"
#include "InChunks.h"
#include "RetryingUnit.h"
#include "Recordset.h"
#include "Variant.h"
#include "cSalesUnit.h"
#include "clsDB.h"
#include "modEnvironment.h"

#include <algorithm>

namespace {

const QString kSource = QStringLiteral("modFIPosting");

// NULL reads as zero here. Where an absent amount must stay distinct, as for the invoice total,
// the caller tests HasValue itself.
Currency Amount(const QVariant& v) { return HasValue(v) ? v.value<Currency>() : Currency(); }

QString Text(const QVariant& v) { return HasValue(v) ? v.toString() : QString(); }

QVariant OrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QVariant Money(Currency c) { return QVariant::fromValue(c); }

// Causal and side by the invoice's class and type; empty for an unknown type.
std::pair<QString, QString> CausalOf(const QString& cls, const QString& type)
{
    // Any class but "C" takes the second pair. Within a class, "NAC" turns round the side that
    // "FAT" gives and "NAD" keeps it: for "C" the sides are A, D and A for FAT, NAC and NAD.
    const bool sales = cls == QLatin1String("C");
    if (type == QLatin1String("FAT"))
        return sales ? std::pair{QStringLiteral("FC"), QStringLiteral("A")}
                     : std::pair{QStringLiteral("FV"), QStringLiteral("D")};
    if (type == QLatin1String("NAC"))
        return sales ? std::pair{QStringLiteral("FP"), QStringLiteral("D")}
                     : std::pair{QStringLiteral("FA"), QStringLiteral("A")};
    if (type == QLatin1String("NAD"))
        return sales ? std::pair{QStringLiteral("FA"), QStringLiteral("A")}
                     : std::pair{QStringLiteral("FP"), QStringLiteral("D")};
    // The empty pair does not stop a posting: OrNull stores both columns as NULL.
    return {};
}

// Class "C" is named by the invoice's own number and year, any other class by the partner's
// reference. Number 12 of year 2024 dated 5 March 2024 gives "12.2024 del 05/03/2024" after the
// prefix.
QString HeaderText(const cInvoiceFacts& inv)
{
    const QString date = inv.date.toString(QStringLiteral("dd/MM/yyyy"));
    if (inv.cls == QLatin1String("C"))
        return QStringLiteral("Fattura n° ") + Text(inv.number) + QLatin1Char('.') + Text(inv.year) +
               QStringLiteral(" del ") + date;
    return QStringLiteral("Fattura n° ") + inv.partnerRef + QStringLiteral(" del ") + date;
}

// A condition other than none that is not (or no longer) in CPAYM.
void RefuseMissingCondition(clsDB& db, qint64 payid)
{
    // A payid of 0 means no condition and passes without a query.
    if (payid != 0 && db.GetFieldVal(QStringLiteral("CPAYM"), QStringLiteral("COUNT(*)"), QStringLiteral("PAYID = ?"),
                                     QString(), {payid})
                              .toInt() == 0)
        throw cFIRefusal(modFIPosting::NoPaymentCondition, true);
}

} // namespace

cFIRefusal::cFIRefusal(const QString& message, bool informs)
    : TorvikError(DataError::Refused, kSource, message), m_informs(informs)
{
}

namespace modFIPosting {

cInvoiceFacts ReadInvoice(clsDB& db, qint64 invoiceId)
{
    cInvoiceFacts inv;
    const RecordsetPtr h = db.GetRS(
        QStringLiteral("SELECT DOCID, FTYPE, DOCTP, DOCST, TOTVL, NETVL, IVAVL, CONDT, DOCYE, DOCNR, ORDNR, BPSID, "
                       "HTEXT FROM DFAT1 WHERE DOCID = ?"),
        {invoiceId});
    if (h->Eof())
        throw cFIRefusal(QStringLiteral("La fattura %1 non esiste.").arg(invoiceId));
    inv.id = invoiceId;
    // The codes are trimmed because they are compared exactly with short literals later on.
    inv.cls = Text(h->Value(QStringLiteral("FTYPE"))).trimmed();
    inv.type = Text(h->Value(QStringLiteral("DOCTP"))).trimmed();
    inv.state = Text(h->Value(QStringLiteral("DOCST"))).trimmed();
    // A NULL total leaves inv.total unset. InvoiceFault and ProposePlan treat that like zero, but
    // WriteInvoicePosting refuses it for a plan that is not empty.
    const QVariant total = h->Value(QStringLiteral("TOTVL"));
    if (HasValue(total))
        inv.total = total.value<Currency>();
    inv.net = Amount(h->Value(QStringLiteral("NETVL")));
    inv.vat = Amount(h->Value(QStringLiteral("IVAVL")));
    const QVariant date = h->Value(QStringLiteral("CONDT"));
    // A NULL date stays an invalid QDate, which InvoiceFault reports as MissingDate when there is
    // a total to post.
    if (HasValue(date))
        inv.date = date.toDate();
    inv.year = h->Value(QStringLiteral("DOCYE"));
    inv.number = h->Value(QStringLiteral("DOCNR"));
    inv.partnerRef = Text(h->Value(QStringLiteral("ORDNR")));
    inv.partner = h->Value(QStringLiteral("BPSID"));
    inv.text = Text(h->Value(QStringLiteral("HTEXT")));

    const RecordsetPtr p = db.GetRS(
        QStringLiteral("SELECT IVAID, NETVL, IVAVL, TOTVL FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"), {invoiceId});
    for (; !p->Eof(); p->MoveNext())
        inv.lines.append({Text(p->Value(0)).trimmed(), Amount(p->Value(1)), Amount(p->Value(2)), Amount(p->Value(3))});

    const QVariant payid = db.GetFieldVal(QStringLiteral("DFAT3"), QStringLiteral("PAYID"), QStringLiteral("DOCID = ?"),
                                          QString(), {invoiceId});
    inv.payid = HasValue(payid) ? payid.toLongLong() : 0;
    return inv;
}

// Sums the lines per VAT code, in the order in which the codes first appear. Each line is rounded
// before it is added: two nets of 10.004 give 10.00 + 10.00 = 20.00, where rounding their sum
// would give 20.01.
QVector<cVatLine> VatLines(const QVector<cInvoiceLine>& lines)
{
    QVector<cVatLine> out;
    for (const cInvoiceLine& l : lines) {
        auto it = std::find_if(out.begin(), out.end(), [&](const cVatLine& v) { return v.vatCode == l.vatCode; });
        if (it == out.end()) {
            out.append({l.vatCode, Currency(), Currency()});
            // Appending can move the vector's storage, so the iterator is taken again before it is
            // used.
            it = out.end() - 1;
        }
        it->net += l.net.Rounded(2);
        it->vat += l.vat.Rounded(2);
    }
    return out;
}

QString InvoiceFault(const cInvoiceFacts& inv)
{
    // Without a total there is nothing to post, so no fault is reported, whatever the date and the
    // lines hold.
    if (!inv.total || inv.total->IsZero())
        return QString();
    if (!inv.date.isValid())
        return MissingDate;
    // Both comparisons are exact, with no tolerance. Net 100.00 and VAT 22.00 need a total of
    // 122.00, and the lines must add up to the same two figures: line VAT of 13.20 and 8.80
    // passes, 13.20 and 8.79 makes 21.99 and is refused.
    if (inv.net + inv.vat != *inv.total)
        return TotalsDisagree;
    Currency net, vat;
    for (const cVatLine& v : VatLines(inv.lines)) {
        net += v.net;
        vat += v.vat;
    }
    if (net != inv.net || vat != inv.vat)
        return TotalsDisagree;
    return QString();
}

// One CPAYR row from its columns PAYNR, PDAYS, PPART, EMONT, PTEXT at first.
static cInstalment InstalmentAt(Recordset& rs, int first)
{
    // ReadInstalments passes first as 0; ReadInstalmentsSet passes 1 because its rows begin with
    // PAYID. Both queries must keep the five columns in this order.
    cInstalment i;
    i.number = rs.Value(first).toInt();
    i.days = rs.Value(first + 1).toInt();
    i.share = Amount(rs.Value(first + 2));
    i.endOfMonth = HasValue(rs.Value(first + 3)) && rs.Value(first + 3).toInt() != 0;
    i.text = Text(rs.Value(first + 4));
    return i;
}

QVector<cInstalment> ReadInstalments(clsDB& db, qint64 payid)
{
    QVector<cInstalment> rows;
    if (payid == 0)
        return rows;
    const RecordsetPtr rs = db.GetRS(
        QStringLiteral("SELECT PAYNR, PDAYS, PPART, EMONT, PTEXT FROM CPAYR WHERE PAYID = ? ORDER BY PAYNR"), {payid});
    for (; !rs->Eof(); rs->MoveNext())
        rows.append(InstalmentAt(*rs, 0));
    return rows;
}

QHash<qint64, QVector<cInstalment>> ReadInstalmentsSet(clsDB& db, const QList<qint64>& payids)
{
    QHash<qint64, QVector<cInstalment>> out;
    QStringList codes;
    for (qint64 id : payids) {
        if (id == 0 || out.contains(id))
            continue;
        // The empty entry gives a condition without rows a place in the result, and makes the test
        // above skip a repeated id. An id of 0 gets no entry.
        out.insert(id, {});
        codes << QString::number(id);
    }
    // The chunk helper works on strings, so the ids are turned back into numbers before they are
    // bound.
    InChunks::ForEach(codes, {}, [&](const QString& marks, const QVariantList& params) {
        QVariantList ids;
        for (const QVariant& v : params)
            ids << v.toLongLong();
        const RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT PAYID, PAYNR, PDAYS, PPART, EMONT, PTEXT FROM CPAYR "
                                                        "WHERE PAYID IN (%1) ORDER BY PAYID, PAYNR")
                                             .arg(marks),
                                         ids);
        for (; !rs->Eof(); rs->MoveNext())
            out[rs->Value(0).toLongLong()].append(InstalmentAt(*rs, 1));
    });
    return out;
}

// Replaces all the rows of a condition, provided the stored ones still equal loaded. Returns the
// rows as stored, which can serve as loaded for the next save. An empty rows list clears the
// condition.
QVector<cInstalment> SaveInstalments(clsDB& db, qint64 payid, const QVector<cInstalment>& rows,
                                     const QVector<cInstalment>& loaded)
{
    QVector<cInstalment> stored;
    RetryingUnit::Run(db, [&] {
        // The condition first, then its rows, as its deletion takes them.
        if (!db.GetRS(QStringLiteral("SELECT PAYID FROM CPAYM WHERE PAYID = ?") + SalesUnit::LockingRead(db), {payid})
                 ->Eof()) {
            // Read after the condition's row has been locked, so that savers of the same condition
            // compare one after the other.
            const QVector<cInstalment> now = ReadInstalments(db, payid);
            const auto same = [](const cInstalment& a, const cInstalment& b) {
                return a.number == b.number && a.days == b.days && a.share == b.share &&
                       a.endOfMonth == b.endOfMonth && a.text == b.text;
            };
            // The form with both end iterators also compares the lengths, so a row added or
            // removed elsewhere counts as a difference.
            if (std::equal(now.begin(), now.end(), loaded.begin(), loaded.end(), same)) {
                db.Exec(QStringLiteral("DELETE FROM CPAYR WHERE PAYID = ?"), {payid});
                int n = 0;
                // Rows are numbered from 1 in the order given and their own number is ignored:
                // rows numbered 1 and 3 are stored as 1 and 2.
                for (const cInstalment& r : rows)
                    db.Exec(QStringLiteral(
                                "INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) VALUES (?, ?, ?, ?, ?, ?)"),
                            {payid, ++n, r.days, QVariant::fromValue(r.share), OrNull(r.text), r.endOfMonth ? 1 : 0});
                stored = ReadInstalments(db, payid);
                return;
            }
        }
        // Reached when the condition is gone or its rows differ; the successful path has already
        // returned from the lambda. Throwing inside the unit leaves the stored rows as they were.
        DataError::ThrowChangedElsewhere(kSource);
    });
    return stored;
}

QVector<cDueDate> ProposeDueDates(clsDB& db, const cInvoiceFacts& inv)
{
    const QVector<cDueDate> rows =
        modDueDates::FromInstalments(inv.total.value_or(Currency()), inv.date, ReadInstalments(db, inv.payid));
    // One negative amount refuses the whole proposal. WriteInvoicePosting applies the same limit
    // to the rows it is given.
    for (const cDueDate& r : rows)
        if (r.amount < Currency())
            throw cFIRefusal(SharesAbove100);
    return rows;
}

// With shown, the caller's facts are used and the invoice is not read again. The condition is
// checked before the total, so even an invoice with nothing to post is refused when its condition
// is missing.
cPostingPlan ProposePlan(clsDB& db, qint64 invoiceId, const QString& cls, const cInvoiceFacts* shown)
{
    const cInvoiceFacts inv = shown ? *shown : ReadInvoice(db, invoiceId);
    RefuseMissingCondition(db, inv.payid);
    cPostingPlan plan;
    plan.invoiceId = invoiceId;
    plan.cls = cls;
    if (!inv.total || inv.total->IsZero()) {
        // An empty plan carries only the invoice id and the class; WriteInvoicePosting answers it
        // with 0 and writes nothing.
        plan.empty = true;
        return plan;
    }
    if (const QString fault = InvoiceFault(inv); !fault.isEmpty())
        throw cFIRefusal(fault);
    plan.rows = ProposeDueDates(db, inv);
    // Total, date and condition are kept beside the rows so that the write can tell whether the
    // invoice still matches what the rows were computed from.
    plan.total = *inv.total;
    plan.date = inv.date;
    plan.payid = inv.payid;
    return plan;
}

qint32 TakeDocNumber(clsDB& db, int year)
{
    return qint32(RetryingUnit::NextNumber(db, QStringLiteral("DFIN1"), QStringLiteral("DOCNR"),
                                           QStringLiteral("DOCYE = ?"), {year}));
}

// Reserves nothing: two callers can see the same number, and the one finally used comes from
// TakeDocNumber. A highest number of 41 gives 42, a year without documents gives 1.
qint32 PeekDocNumber(clsDB& db, int year)
{
    const QVariant max = db.GetFieldVal(QStringLiteral("DFIN1"), QStringLiteral("MAX(DOCNR)"),
                                        QStringLiteral("DOCYE = ?"), QString(), {year});
    return HasValue(max) ? qint32(max.toLongLong() + 1) : 1;
}

qint64 WriteInvoicePosting(clsDB& db, const cPostingPlan& plan, InvoiceClaim claim)
{
    if (plan.empty)
        return 0;
    // The invoice row stays locked to the commit, so a second workstation
    // posting it waits here (or on the caller's claim) and then finds it
    // posted. Claimed by the caller, the row is already ours and "CL".
    const QString held = claim == InvoiceClaim::Here ? QStringLiteral("OP") : QStringLiteral("CL");
    const int claimed = db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = DOCST WHERE DOCID = ? AND DOCST = ?"),
                                {plan.invoiceId, held});
    // Refuses an invoice that is missing or not in the expected state, and also one in the right
    // state that already has an accounting document.
    if (claimed == 0 || db.GetFieldVal(QStringLiteral("DFIN1"), QStringLiteral("COUNT(*)"),
                                       QStringLiteral("TYDOC = 'F' AND RFDOC = ?"), QString(), {plan.invoiceId})
                                .toInt() > 0)
        throw cFIRefusal(AlreadyPosted);

    // Read again after the lock, so the checks and the inserts below use the same facts.
    const cInvoiceFacts inv = ReadInvoice(db, plan.invoiceId);
    RefuseMissingCondition(db, inv.payid);
    if (!inv.total || *inv.total != plan.total || inv.date != plan.date || inv.payid != plan.payid ||
        inv.cls != plan.cls)
        throw cFIRefusal(ChangedMeanwhile);
    // Needed even when the plan matches, because the invoice's lines, net or VAT can change while
    // its total stays the same.
    if (const QString fault = InvoiceFault(inv); !fault.isEmpty())
        throw cFIRefusal(fault);
    // The due dates must cover the total exactly: for 122.00, rows of 61.00 and 61.00 pass, while
    // 61.00 and 60.99 are refused. A row of 0 is allowed.
    Currency due;
    for (const cDueDate& r : plan.rows) {
        if (!r.date.isValid() || r.amount < Currency())
            throw cFIRefusal(ChangedMeanwhile);
        due += r.amount;
    }
    if (due != plan.total)
        throw cFIRefusal(ChangedMeanwhile);

    // The numbering year comes from the invoice's date, not from its DOCYE, and the same year is
    // used to take the number and to store it.
    const int year = inv.date.year();
    const qint32 number = TakeDocNumber(db, year);
    const auto [causal, side] = CausalOf(inv.cls, inv.type);
    const QString user = db.AuditUser();
    const QDateTime now = modEnvironment::Now();
    // TYDOC 'F' with the invoice id in RFDOC is the link that the duplicate test above and
    // RemoveInvoicePosting search by.
    const QVariant id = db.ExecInsert(
        QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, FITYP, FICID, HTEXT, ETEXT, "
                       "IMPTT, IVATT, IMPNT, TYDOC, RFDOC, USRADD, DTADD) "
                       "VALUES (?, ?, ?, ?, 'OP', ?, ?, ?, ?, ?, ?, ?, ?, 'F', ?, ?, ?)"),
        {inv.cls, year, number, inv.date, inv.partner, OrNull(causal), OrNull(side), HeaderText(inv), OrNull(inv.text),
         Money(*inv.total), Money(inv.vat), Money(inv.net), inv.id, OrNull(user), now});
    if (!HasValue(id))
        throw TorvikError(DataError::Refused, kSource, QStringLiteral("Documento contabile senza identificativo"));
    const qint64 docid = id.toLongLong();

    const bool sales = inv.cls == QLatin1String("C");
    // There are two positions whatever the number of VAT codes: 1 holds the net and 2 the VAT,
    // even when that is 0.
    const QString pos = QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, POSTX, PICID, USRADD, DTADD) "
                                       "VALUES (?, ?, ?, ?, '', NULL, ?, ?)");
    db.Exec(pos, {docid, 1, sales ? QStringLiteral("VENDIT") : QStringLiteral("ACQUIS"), Money(inv.net), OrNull(user),
                  now});
    db.Exec(pos, {docid, 2, sales ? QStringLiteral("IVAVEN") : QStringLiteral("IVAACQ"), Money(inv.vat), OrNull(user),
                  now});

    // One row per VAT code, from the same grouping InvoiceFault has just checked, so these rows
    // add up to the header's net and VAT.
    int n = 0;
    for (const cVatLine& v : VatLines(inv.lines))
        db.Exec(QStringLiteral("INSERT INTO DFIN3 (DOCID, POSID, IVAID, IVATT, IMPNT) VALUES (?, ?, ?, ?, ?)"),
                {docid, ++n, v.vatCode, Money(v.vat), Money(v.net)});

    // The settled amount starts as 0 and not NULL, since payments are added to it in SQL and NULL
    // plus an amount would stay NULL.
    for (const cDueDate& r : plan.rows)
        db.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES (?, ?, ?, ?, 'OP', ?)"),
                {docid, r.date, Money(r.amount), Money(Currency()), OrNull(r.text)});
    return docid;
}

// A document that no longer exists is no error here: the function returns without deleting
// anything.
void DeleteDocument(clsDB& db, qint64 docid)
{
    // The header first: the units of one document queue on it in one order.
    if (db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = DOCST WHERE DOCID = ?"), {docid}) == 0)
        return;
    // Payments point to their document through RDDOC; DOCID in DFIN5 is the payment's own id. The
    // dependent rows go before the header they belong to.
    db.Exec(QStringLiteral("DELETE FROM DFIN5 WHERE RDDOC = ?"), {docid});
    db.Exec(QStringLiteral("DELETE FROM DFIN4 WHERE DOCID = ?"), {docid});
    db.Exec(QStringLiteral("DELETE FROM DFIN3 WHERE DOCID = ?"), {docid});
    db.Exec(QStringLiteral("DELETE FROM DFIN2 WHERE DOCID = ?"), {docid});
    db.Exec(QStringLiteral("DELETE FROM DFIN1 WHERE DOCID = ?"), {docid});
}

void RemoveInvoicePosting(clsDB& db, qint64 invoiceId)
{
    // The ids are collected first, so that no deletion runs while the query is still being read.
    // An invoice without documents leaves the list empty, and the invoice's own state is not
    // touched.
    QVector<qint64> ids;
    db.ReadRows(QStringLiteral("SELECT DOCID FROM DFIN1 WHERE TYDOC = 'F' AND RFDOC = ?"), {invoiceId},
                [&](const QVariantList& row) { ids.append(row.at(0).toLongLong()); });
    for (qint64 id : ids)
        DeleteDocument(db, id);
}

} // namespace modFIPosting

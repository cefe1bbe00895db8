// The save of the imported purchase invoices: one unit per invoice.
#include "cImpFI.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "cDueDates.h"
#include "cFIPosting.h"
#include "clsDB.h"
#include "modEnvironment.h"

namespace {

QVariant OrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant Money(Currency c) { return QVariant::fromValue(c); }

// A document that has been paid, wholly or in part, or moved on from open.
bool IsPaid(clsDB& db, qint64 docid)
{
    const auto count = [&](const QString& table, const QString& where) {
        return db.GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), {docid}).toInt();
    };
    return count(QStringLiteral("DFIN5"), QStringLiteral("RDDOC = ?")) > 0 ||
           count(QStringLiteral("DFIN4"), QStringLiteral("DOCID = ? AND (POSST <> 'OP' OR IMPSL <> 0)")) > 0 ||
           count(QStringLiteral("DFIN1"), QStringLiteral("DOCID = ? AND DOCST <> 'OP'")) > 0;
}

struct Written
{
    qint64 docid = 0;
    QVector<cDueDate> due;
};

// One invoice, inside the unit's transaction.
Written WriteInvoice(clsDB& db, const cImpInvoice& inv)
{
    const int year = inv.data.year();
    const QString fityp = modImpFI::TypeOf(inv.imp);
    const QString ficid = inv.imp > Currency() ? QStringLiteral("D") : QStringLiteral("A");
    const Currency net = inv.imp.Abs(), vat = inv.iva.Abs();
    const Currency total = net + vat;
    const QString htext = (inv.docnum + u' ' + inv.forname).left(60);
    const QString user = db.AuditUser();
    const QDateTime now = modEnvironment::Now();

    Written w;
    w.due = modDueDates::FromInstalments(total, inv.data, modFIPosting::ReadInstalments(db, inv.cdpag));
    for (const cDueDate& d : w.due)
        if (d.amount < Currency())
            throw cFIRefusal(modFIPosting::SharesAbove100);

    w.docid = modImpFI::EarlierImport(db, inv.bpsid, year, fityp, inv.docrif);
    if (w.docid) {
        // The header first: two units rewriting one document queue on it.
        db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = DOCST WHERE DOCID = ?"), {w.docid});
        if (IsPaid(db, w.docid))
            throw cFIRefusal(modImpFI::AlreadyPaid);
        db.Exec(QStringLiteral("UPDATE DFIN1 SET FIDOC = 'G', DOCDT = ?, DOCST = 'OP', BPSID = ?, FITYP = ?, FICID = ?, "
                               "HTEXT = ?, ETEXT = NULL, IMPTT = ?, IVATT = ?, IMPNT = ?, PAYID = ?, TYDOC = 'X', "
                               "RFDOC = NULL, RFEXT = ?, USRMOD = ?, DTMOD = ? WHERE DOCID = ?"),
                {inv.data, inv.bpsid, fityp, ficid, OrNull(htext), Money(total), Money(vat), Money(net),
                 inv.cdpag ? QVariant(inv.cdpag) : QVariant(), inv.docrif, OrNull(user), now, w.docid});
        db.Exec(QStringLiteral("DELETE FROM DFIN2 WHERE DOCID = ?"), {w.docid});
        db.Exec(QStringLiteral("DELETE FROM DFIN4 WHERE DOCID = ?"), {w.docid});
    } else {
        const qint32 number = modFIPosting::TakeDocNumber(db, year);
        const QVariant id = db.ExecInsert(
            QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, FITYP, FICID, HTEXT, ETEXT, "
                           "IMPTT, IVATT, IMPNT, PAYID, TYDOC, RFDOC, RFEXT, USRADD, DTADD) "
                           "VALUES ('G', ?, ?, ?, 'OP', ?, ?, ?, ?, NULL, ?, ?, ?, ?, 'X', NULL, ?, ?, ?)"),
            {year, number, inv.data, inv.bpsid, fityp, ficid, OrNull(htext), Money(total), Money(vat), Money(net),
             inv.cdpag ? QVariant(inv.cdpag) : QVariant(), inv.docrif, OrNull(user), now});
        if (id.isNull())
            throw TorvikError(DataError::Refused, QStringLiteral("cImpFI"),
                              QStringLiteral("Documento contabile senza identificativo"));
        w.docid = id.toLongLong();
    }
    const QString line = QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, POSTX, USRADD, DTADD) "
                                        "VALUES (?, ?, ?, ?, '', ?, ?)");
    db.Exec(line, {w.docid, 1, QStringLiteral("ACQUIS"), Money(net), OrNull(user), now});
    if (vat > Currency())
        db.Exec(line, {w.docid, 2, QStringLiteral("IVAACQ"), Money(vat), OrNull(user), now});
    for (const cDueDate& d : w.due)
        db.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES (?, ?, ?, 0, 'OP', ?)"),
                {w.docid, d.date, Money(d.amount), OrNull(d.text)});
    return w;
}

} // namespace

namespace modImpFI {

QString CheckBeforeSave(const cImportLists& lists)
{
    for (const cImpInvoice& i : lists.invoices)
        if (!i.docnum.isEmpty() && (!i.forflag || !i.pagflag))
            return NotAssociated;
    QStringList incomplete;
    for (const cImpInvoice& i : lists.invoices)
        if (!i.docnum.isEmpty() && (!i.data.isValid() || i.cnt == 0 || i.docrif.isEmpty()))
            incomplete << i.docnum;
    if (incomplete.isEmpty())
        return QString();
    return Incomplete + incomplete.mid(0, 10).join(QStringLiteral(", "));
}

cSaveResult SaveInvoices(clsDB& db, cImportLists& lists, const InvoiceHook& hook)
{
    cSaveResult result;
    for (size_t k = 0; k < lists.invoices.size(); ++k) {
        cImpInvoice& inv = lists.invoices[k];
        if (inv.docnum.isEmpty())
            continue;
        Written w;
        int attempts = 0;
        try {
            RetryingUnit::Run(db, [&] {
                ++attempts;
                w = WriteInvoice(db, inv);
                if (hook)
                    hook(int(k), inv);
            });
        } catch (const TorvikError& e) {
            result.retries += qMax(0, attempts - 1);
            result.failed << inv.docnum.trimmed() + QStringLiteral(": ") + e.Description();
            continue;
        }
        result.retries += attempts - 1;
        ++result.saved;
        inv.docid = w.docid;
        QStringList dates;
        for (const cDueDate& d : w.due)
            dates << d.date.toString(QStringLiteral("dd/MM/yyyy"));
        inv.scad = dates.join(QStringLiteral(", ")).left(100);
    }

    // The office's codes on the partners, and a payment condition where none is set.
    try {
        RetryingUnit::Run(db, [&] {
            for (const cImpPartner& p : lists.partners) {
                if (p.cvid.trimmed().isEmpty() || p.bpsid.isEmpty())
                    continue;
                QString code = p.cvid;
                while (code.endsWith(u' '))
                    code.chop(1);
                db.Exec(QStringLiteral("UPDATE MBPS1 SET ZIPC2 = ? WHERE BPSID = ?"), {code, p.bpsid.toLongLong()});
                if (!p.cdpag.isEmpty())
                    db.Exec(QStringLiteral("UPDATE MBPS1 SET PAYID = ? WHERE BPSID = ? AND (PAYID IS NULL OR PAYID = 0)"),
                            {p.cdpag.toLongLong(), p.bpsid.toLongLong()});
            }
        });
    } catch (const TorvikError& e) {
        result.partnersFault = e.Description();
    }
    return result;
}

QString SaveMessage(const cSaveResult& result)
{
    QString partners;
    if (!result.partnersFault.isEmpty())
        partners = QStringLiteral("\nFornitori non aggiornati: ") + result.partnersFault;
    if (result.failed.isEmpty())
        return QStringLiteral("Importazione conclusa") + partners;
    return QStringLiteral("Importazione conclusa: %1 documenti importati, %2 non importati:\n")
               .arg(result.saved)
               .arg(result.failed.size()) +
           result.failed.join(u'\n') + partners;
}

} // namespace modImpFI

// The save of the imported purchase invoices: one unit per invoice.
#include "cImpFI.h"

#include "DataError.h"
#include "InChunks.h"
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

// What the save reads once for all its invoices, before their units: the
// payment conditions' instalments and the earlier imports of the years met.
// The earlier imports are only a first guess: a unit confirms a document
// under the header's lock, and the import key refuses the new document of a
// guess that missed one (the unit then runs again and looks it up).
struct SaveInputs
{
    bool read = false; // false: the set reads failed, each unit reads its own
    QHash<qint64, QVector<cInstalment>> instalments;
    QHash<QString, qint64> earlier; // ImportKey -> DOCID

    static QString ImportKey(qint64 bpsid, int year, const QString& fityp, const QString& reference)
    {
        return QStringLiteral("%1|%2|%3|").arg(bpsid).arg(year).arg(fityp.toUpper()) + reference.toUpper();
    }

    void Read(clsDB& db, const cImportLists& lists)
    {
        QList<qint64> payids;
        QStringList years;
        for (const cImpInvoice& i : lists.invoices) {
            if (i.docnum.isEmpty())
                continue;
            payids << i.cdpag;
            const QString y = QString::number(i.data.year());
            if (!years.contains(y))
                years << y;
        }
        try {
            instalments = modFIPosting::ReadInstalmentsSet(db, payids);
            InChunks::ForEach(years, {}, [&](const QString& marks, const QVariantList& params) {
                QVariantList ys;
                for (const QVariant& v : params)
                    ys << v.toInt();
                db.ReadRows(QStringLiteral("SELECT DOCID, BPSID, DOCYE, FITYP, RFEXT FROM DFIN1 WHERE TYDOC = 'X' "
                                           "AND RFEXT IS NOT NULL AND DOCYE IN (%1)")
                                .arg(marks),
                            ys, [&](const QVariantList& r) {
                                const QString key = ImportKey(r.at(1).toLongLong(), r.at(2).toInt(),
                                                              r.at(3).toString(), r.at(4).toString());
                                const qint64 id = r.at(0).toLongLong();
                                const auto it = earlier.constFind(key);
                                if (it == earlier.constEnd() || id < *it)
                                    earlier.insert(key, id);
                            });
            });
            read = true;
        } catch (const TorvikError&) {
            // Each unit then reads its own, and reports its own failure.
            instalments.clear();
            earlier.clear();
        }
    }
};

// Locks the header of a guessed earlier import when it still is that
// invoice's earlier import: two units rewriting one document queue on it.
bool ClaimEarlier(clsDB& db, qint64 docid, const cImpInvoice& inv, int year, const QString& fityp)
{
    return db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = DOCST WHERE DOCID = ? AND TYDOC = 'X' AND BPSID = ? "
                                  "AND DOCYE = ? AND FITYP = ? AND RFEXT = ?"),
                   {docid, inv.bpsid, year, fityp, inv.docrif}) > 0;
}

// One invoice, inside the unit's transaction; useGuess on the unit's first
// attempt only.
Written WriteInvoice(clsDB& db, const cImpInvoice& inv, const SaveInputs& inputs, bool useGuess)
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
    w.due = modDueDates::FromInstalments(total, inv.data,
                                         inputs.read ? inputs.instalments.value(inv.cdpag)
                                                     : modFIPosting::ReadInstalments(db, inv.cdpag));
    for (const cDueDate& d : w.due)
        if (d.amount < Currency())
            throw cFIRefusal(modFIPosting::SharesAbove100);

    // The earlier import: the save's guess on the first attempt, confirmed
    // under the header's lock (a guess of none is guarded by the import
    // key); looked up here on a later attempt or when the guess went stale.
    bool lookUp = !(useGuess && inputs.read);
    if (!lookUp && inv.bpsid != 0 && !inv.docrif.isEmpty()) {
        const qint64 guess = inputs.earlier.value(SaveInputs::ImportKey(inv.bpsid, year, fityp, inv.docrif));
        if (guess && ClaimEarlier(db, guess, inv, year, fityp))
            w.docid = guess;
        else
            lookUp = guess != 0;
    }
    if (lookUp) {
        w.docid = modImpFI::EarlierImport(db, inv.bpsid, year, fityp, inv.docrif);
        // The header first: two units rewriting one document queue on it.
        if (w.docid)
            db.Exec(QStringLiteral("UPDATE DFIN1 SET DOCST = DOCST WHERE DOCID = ?"), {w.docid});
    }
    if (w.docid) {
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
    // The lines and the due dates, each in one statement.
    QString lines = QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, POSTX, USRADD, DTADD) "
                                   "VALUES (?, ?, ?, ?, '', ?, ?)");
    QVariantList values{w.docid, 1, QStringLiteral("ACQUIS"), Money(net), OrNull(user), now};
    if (vat > Currency()) {
        lines += QStringLiteral(", (?, ?, ?, ?, '', ?, ?)");
        values << w.docid << 2 << QStringLiteral("IVAACQ") << Money(vat) << OrNull(user) << now;
    }
    db.Exec(lines, values);
    if (!w.due.isEmpty()) {
        QStringList rows;
        QVariantList dues;
        for (const cDueDate& d : w.due) {
            rows << QStringLiteral("(?, ?, ?, 0, 'OP', ?)");
            dues << w.docid << d.date << Money(d.amount) << OrNull(d.text);
        }
        db.Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST, SCATX) VALUES ")
                    + rows.join(QStringLiteral(", ")),
                dues);
    }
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
    SaveInputs inputs;
    inputs.Read(db, lists);
    for (size_t k = 0; k < lists.invoices.size(); ++k) {
        cImpInvoice& inv = lists.invoices[k];
        if (inv.docnum.isEmpty())
            continue;
        Written w;
        int attempts = 0;
        try {
            RetryingUnit::Run(db, [&] {
                ++attempts;
                w = WriteInvoice(db, inv, inputs, attempts == 1);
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
        // A later row of the same invoice finds the document just written.
        if (inv.bpsid != 0 && !inv.docrif.isEmpty())
            inputs.earlier.insert(
                SaveInputs::ImportKey(inv.bpsid, inv.data.year(), modImpFI::TypeOf(inv.imp), inv.docrif), w.docid);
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

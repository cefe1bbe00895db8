// Posting an invoice to accounting, and posting it again. The accounting side
// sits above sales: it comes in through the hooks of the sales service.
#include "cDocInvoice.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cCalendar.h"
#include "cDocNumbering.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cInvoiceStore.h"
#include "cSalesDelivery.h"
#include "cSalesUnit.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "controls/cPickCombo.h"
#include "windows/DocWindows.h"
#include "windows/frmFatDoc.h"

#include <QLineEdit>

namespace {

const QString Source = QStringLiteral("cDocInvoice");

// A refusal found inside the posting's unit: rolled back, then shown as a message.
const QString& RefusedInUnit = cSalesDelivery::Hooks::PostingRefused;

void Inform(const QString& text)
{
    modMessage::MsgBox(text, modMessage::Information | modMessage::OkOnly, modMessage::UserTitle);
}

bool HooksFilled(const cSalesDelivery* sd)
{
    return sd && sd->InvoicePostingAvailable();
}

} // namespace

QString cDocInvoice::DateOrderRefusal(clsDB& db, const QString& fType, qint32 year, qint32 number, const QDate& date)
{
    // Read through the closed invoices' date key (IX_DFAT1_DATE), so that only
    // the invoices dated after this one are looked at. Inside the posting the
    // unit holds its series, so the postings before it have committed and
    // none can follow until it does.
    const QString sql = db.Dialect().LimitRows(
        QStringLiteral("SELECT CONDT FROM DFAT1 WHERE FTYPE = ? AND DOCYE = ? AND DOCST = 'CL' AND CONDT > ? "
                       "AND DOCNR > 0 AND DOCNR < ? ORDER BY CONDT DESC"),
        1);
    QDate later;
    db.ReadRows(sql, {fType, year, date, number}, [&later](const QVariantList& r) {
        if (HasValue(r.value(0)))
            later = r[0].toDate();
    });
    if (!later.isValid())
        return QString();
    return QStringLiteral("La data fattura non può essere inferiore alla data: ") + cCalendar::DateText(later);
}

cDocInvoice::Numbered cDocInvoice::NumberInvoice(cApplication& app, qint32 docid)
{
    clsDB& db = *app.DB();
    if (db.TransactionDepth() == 0)
        DataError::Throw(DataError::Refused, Source, QStringLiteral("La fattura va numerata dentro la sua transazione"));
    Numbered n;
    bool found = false;
    QString fType;
    // The header is locked before the series: the lock order of every unit
    // that writes an invoice.
    db.ReadRows(QStringLiteral("SELECT DOCNR, DOCYE, FTYPE, CONDT FROM DFAT1 WHERE DOCID = ?") + SalesUnit::LockingRead(db),
                {docid},
                [&](const QVariantList& r) {
                    found = true;
                    n.number = HasValue(r[0]) ? qint32(r[0].toLongLong()) : 0;
                    n.year = HasValue(r[1]) ? qint32(r[1].toLongLong()) : 0;
                    fType = modDBMain::NullToStr(r[2]).trimmed();
                    n.date = HasValue(r[3]) ? r[3].toDate() : QDate();
                });
    if (!found)
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("La fattura %1 non esiste").arg(docid));
    if (!n.date.isValid())
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Manca la data della fattura %1").arg(docid));
    const bool numbered = n.number > 0;
    if (!numbered)
        n.year = n.date.year();
    // The series is held from here to the commit, numbered or not, so that
    // postings of one year pass their date checks one after the other.
    const qint32 next = app.SD()->GetNextDocIDInv(QString::number(n.year), cDocNumbering::kInvoice, fType);
    if (!numbered) {
        if (db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCNR = ?, DOCYE = ? WHERE DOCID = ? AND DOCNR = 0"),
                    {next, n.year, docid})
            != 1)
            SalesUnit::ThrowChanged(QStringLiteral("DFAT1"));
        n.number = next;
    }
    return n;
}

cDocInvoice::Numbered cDocInvoice::PostInvoice(cApplication& app, qint32 docid, const QString& fType, qint32 sourceId,
                                               const std::shared_ptr<void>& plan)
{
    clsDB& db = *app.DB();
    Numbered n;
    RetryingUnit::Run(db, [&] {
        n = NumberInvoice(app, docid);
        const QString late = DateOrderRefusal(db, fType, n.year, n.number, n.date);
        if (!late.isEmpty())
            DataError::Throw(DataError::Refused, RefusedInUnit, late);
        SalesUnit::ClaimState(db, QStringLiteral("DFAT1"), docid, QStringLiteral("OP"), QStringLiteral("CL"));
        app.SD()->hooks().WriteInvoicePosting(fType, docid, plan);
        if (sourceId > 0 && fType == QLatin1String("C"))
            // A note whose lines all left the invoice stays to be billed.
            db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CL' WHERE DOCID = ? AND EXISTS (SELECT 1 FROM DFAT2 "
                                   "WHERE DFAT2.DOCID = ? AND DFAT2.RFDOC = ? AND (DFAT2.RFTYP = 'C' OR "
                                   "DFAT2.RFTYP IS NULL OR DFAT2.RFTYP = ''))"),
                    {sourceId, docid, sourceId});
        else if (sourceId > 0)
            db.Exec(QStringLiteral("UPDATE DODA1 SET DOCST = 'CL' WHERE DOCID = ?"), {sourceId});
    });
    return n;
}

bool cDocInvoice::DocToFI()
{
    if (!HooksFilled(m_app.SD())) {
        cApplication::ShowNotAvailable();
        return false;
    }
    // Checked and asked on what the window shows: a refusal stores nothing.
    bool save = false;
    if (!pShown(save))
        return false;
    const std::shared_ptr<void> plan = pPostingPlan();
    return plan && pPost(plan, save, false);
}

bool cDocInvoice::pShown(bool& save)
{
    save = m_window && DocWindows::ShowsUnsaved(*m_window);
    return !save || (m_mode == EditMode && Validate());
}

std::shared_ptr<void> cDocInvoice::pPostingPlan()
{
    try {
        clsDB& db = *m_app.DB();
        // A window another workstation overtook is told so before it is asked anything.
        cInvoiceStore(db).CheckUnchanged(m_docid, m_loaded);
        const QString fType = m_doc.header.fType;
        const QDate date = m_doc.header.invoiceDate;
        if (!date.isValid())
            DataError::Throw(DataError::InvalidArgument, Place("DocToFI"), QStringLiteral("Manca la data della fattura"));
        if (fType == QLatin1String("C") || m_sourceDelivery > 0) {
            if (m_sourceDelivery > 0) {
                QDate ddt;
                db.ReadRows(QStringLiteral("SELECT DTDEL FROM DDEL3 WHERE DOCID = ?"), {m_sourceDelivery},
                            [&ddt](const QVariantList& r) {
                                if (HasValue(r.value(0)))
                                    ddt = r[0].toDateTime().date();
                            });
                if (ddt.isValid() && ddt > date) {
                    Inform(QStringLiteral("La data fattura non può essere inferiore alla data DDT: ")
                           + cCalendar::DateText(ddt));
                    return nullptr;
                }
            }
            qint32 number = m_docNumber;
            qint32 year = m_docNumber > 0 ? m_docYear.toInt() : date.year();
            if (number == 0)
                // The number it would receive, read without a lock: it only
                // places the date check, which the posting's unit makes again
                // with the number it takes.
                number = cDocNumbering::Peek(db, year, cDocNumbering::kInvoice, fType);
            const QString refusal = DateOrderRefusal(db, fType, year, number, date);
            if (!refusal.isEmpty()) {
                Inform(refusal);
                return nullptr;
            }
        }
        const QString payment =
            m_window ? modServices::ControlTag(m_window->cmbCPag).trimmed()
                     : (m_doc.header.payment ? QString::number(*m_doc.header.payment) : QString());
        if (payment.isEmpty() || payment == QLatin1String("0")) {
            Inform(QStringLiteral("Non sono state indicate le condizioni di pagamento"));
            return nullptr;
        }
        const Currency total = m_window ? Currency::ParseDisplay(m_window->txtTotVal->text().trimmed()).value_or(Currency())
                                        : InvoiceData::Totals(m_doc.positions).total;
        if (total.IsZero()
            && modMessage::MsgBox(QStringLiteral("Attenzione. Contabilizzare il documento con importo = 0."),
                                  modMessage::YesNo, QStringLiteral("Richiesta conferma"))
                   != modMessage::Yes)
            return nullptr;

        // The due dates are chosen before the series is held, on the invoice
        // the window shows.
        return m_app.SD()->hooks().PrepareInvoicePosting(fType, m_docid, &m_doc);
    } catch (...) {
        SalesUnit::ReportFailure(Place("DocToFI"));
    }
    return nullptr;
}

bool cDocInvoice::pPost(const std::shared_ptr<void>& plan, bool save, bool correction)
{
    try {
        const QString fType = m_doc.header.fType;
        const QString source = m_window ? modServices::ControlTag(m_window->txtDocRif).trimmed()
                                        : (m_doc.header.refDoc > 0 ? m_doc.header.refType + QStringLiteral("-")
                                                                         + QString::number(m_doc.header.refDoc)
                                                                   : QString());
        const qint32 sourceId = source.isEmpty() ? 0 : source.section(u'-', 1).trimmed().toInt();
        clsDB& db = *m_app.DB();
        cInvoiceStore::Saved saved;
        Numbered n;
        {
            cHGlass hourglass;
            // One unit: a refusal anywhere leaves the invoice, its accounting
            // and the window's changes as they were.
            RetryingUnit::Run(db, [&] {
                cInvoiceStore store(db);
                store.CheckUnchanged(m_docid, m_loaded);
                if (save)
                    saved = store.Update(m_docid, m_doc, m_loaded);
                if (correction) {
                    SalesUnit::ClaimState(db, QStringLiteral("DFAT1"), m_docid, m_loaded.header.state,
                                          QStringLiteral("OP"));
                    m_app.SD()->hooks().RemoveInvoicePosting(m_docid);
                }
                n = PostInvoice(m_app, m_docid, fType, sourceId, plan);
            });
        }
        if (save) {
            cInvoiceStore::Keep(m_loaded, m_doc, saved);
            cInvoiceStore::Apply(m_doc, saved);
        }
        m_doc.header.state = QStringLiteral("CL");
        m_doc.header.number = m_docNumber = n.number;
        m_doc.header.year = n.year;
        m_docYear = QString::number(n.year);
        m_invoiceDate = m_doc.header.invoiceDate;
        m_loaded.header.state = m_doc.header.state;
        m_loaded.header.number = n.number;
        m_loaded.header.year = n.year;
        m_toFI = false;
        if (m_window) {
            m_window->OK = false;
            m_window->hide();
        }
        return true;
    } catch (...) {
        const TorvikError e = TorvikError::FromCurrent();
        if (e.Number() == DataError::Refused && e.Source() == RefusedInUnit)
            Inform(e.Description());
        else if (correction)
            modMessage::ReportErrorEn(QStringLiteral("ReplaceFI of Modulo di classe cDocInvoice"), e);
        else
            SalesUnit::ReportFailure(Place("DocToFI"));
    }
    return false;
}

void cDocInvoice::Load(qint32 docid)
{
    pTakeLoaded(docid, cInvoiceStore(*m_app.DB()).Load(docid));
    m_mode = EditMode;
}

bool cDocInvoice::ReplaceFI()
{
    if (!HooksFilled(m_app.SD())) {
        cApplication::ShowNotAvailable();
        return false;
    }
    try {
        const QString question =
            QStringLiteral("Attenzione: questa operazione elimina e ricrea la contabilizzazione della fattura.\n"
                           "Sarà eliminato il documento contabile e tutti gli eventuali pagamenti/incassi\n"
                           "L'azione non può essere annullata. Si è sicuri di volere continuare?");
        if (modMessage::MsgBox(question, modMessage::YesNo | modMessage::Information, modMessage::UserTitle)
            != modMessage::Yes)
            return false;
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("ReplaceFI of Modulo di classe cDocInvoice"), TorvikError::FromCurrent());
        return false;
    }
    // The new posting is checked and its due dates chosen on what the window
    // shows before anything is written; the removal of the old posting, the
    // window's changes and the new posting are then one unit, so that a
    // correction refused anywhere leaves the invoice and its accounting as
    // they were.
    bool save = false;
    if (!pShown(save))
        return false;
    const std::shared_ptr<void> plan = pPostingPlan();
    return plan && pPost(plan, save, true);
}

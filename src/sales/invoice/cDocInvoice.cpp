/*
 * Runs the window of one invoice from creation or opening to saving. Position changes go into
 * m_doc first, and the grid and totals are then drawn again from it; header fields travel the
 * other way, read from the window just before a check or a save. NewDoc and OpenDoc show the
 * window again as long as a confirmed save fails. An update hands the store both m_doc and
 * m_loaded, the image of the last read or save, so m_loaded may change only along with what is
 * stored.
 */
#include "cDocInvoice.h"

#include "DataError.h"
#include "Recordset.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cInvoiceStore.h"
#include "cMaterials.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "controls/cPickCombo.h"
#include "windows/frmFatDoc.h"
#include "windows/frmFatItem.h"
#include "windows/DocWindows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

cDocInvoice::cDocInvoice(cApplication& app) : m_app(app) {}

// Defined here, where frmFatDoc is a complete type: the header only forward-declares it, and the
// unique_ptr member cannot destroy an incomplete one.
cDocInvoice::~cDocInvoice() = default;

QString cDocInvoice::Place(const char* member) const
{
    return QStringLiteral("Modulo di classe cDocInvoice->") + QLatin1String(member);
}

QString cDocInvoice::pGetTypeTxt() const
{
    return m_doc.header.fType == QLatin1String("C") ? QStringLiteral(" di vendita") : QStringLiteral(" d'acquisto");
}

// The window's text comes first, so a partner entered but not saved already counts; empty or
// non-numeric text gives 0.
qint32 cDocInvoice::PartnerID() const
{
    if (m_window)
        return m_window->txtBPSID->text().trimmed().toInt();
    return m_doc.header.partner;
}

// DiscountDoc: cDocInvoice_Discount.cpp; the posting: cDocInvoice_Posting.cpp.

bool cDocInvoice::NewDoc(qint32& eType, const QString& /*sBPSID: chosen in the window*/, QString& fType)
{
    try {
        m_mode = NewMode;
        m_ordType = eType;
        const QString code = InvoiceData::KindCode(eType);
        if (code.isEmpty())
            DataError::Throw(DataError::InvalidArgument, Place("NewDoc"),
                             QStringLiteral("Tipo di fattura sconosciuto: %1").arg(eType));
        m_doc = InvoiceDoc();
        m_doc.header.docType = code;
        m_doc.header.cType = InvoiceData::NoteKind(eType);
        m_doc.header.fType = fType.trimmed();
        m_window = std::make_unique<frmFatDoc>(m_app);
        frmFatDoc& w = *m_window;
        if (m_doc.header.fType == QLatin1String("V"))
            w.fre1->setTitle(QStringLiteral("Informazioni fornitore"));
        w.setWindowTitle(QStringLiteral("Nuovo documento: ") + (m_app.Docs() ? m_app.Docs()->GetDocTypeText(code) : code)
                         + pGetTypeTxt());
        w.txtDocState->setText(QStringLiteral("Nuovo"));
        const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : cCalendar::DateText(modEnvironment::Today());
        w.cmbDtOrd->setEditText(today);
        w.cmbDtCons->setEditText(today);
        w.InitForm(this);
        pSumTotal();
        // Shown again after a failed save, with everything the user entered.
        for (;;) {
            // Cleared before each showing, or the true left by a confirmed but failed save could
            // turn a later cancel into another save.
            w.OK = false;
            modModal::ShowModal(w);
            if (!w.OK || pSaveNew())
                break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("NewDoc"));
    }
    m_window.reset();
    return false;
}

void cDocInvoice::OpenDoc(const QString& lDocID, bool& bEdit)
{
    try {
        bool ok = false;
        const qint32 docid = lDocID.trimmed().toInt(&ok);
        if (!ok || docid <= 0)
            DataError::Throw(DataError::TypeMismatch, Place("OpenDoc"),
                             QStringLiteral("Id di fattura non valido: '%1'").arg(lDocID));
        // Loaded before the rights check, because the stored class decides which right is asked.
        // Until the check passes the invoice stays in a local, so a refusal leaves the members
        // untouched.
        InvoiceDoc doc = cInvoiceStore(*m_app.DB()).Load(docid);
        const bool sales = doc.header.fType == QLatin1String("C");
        if (!m_app.CheckAuth(sales ? QStringLiteral("TSAL3") : QStringLiteral("TPUR0"))) {
            cUserManage::ShowNoRights();
            return;
        }
        if (bEdit)
            bEdit = m_app.CheckAuth(sales ? QStringLiteral("TSAL1") : QStringLiteral("TPUR1"));
        m_mode = bEdit ? EditMode : ViewMode;
        pTakeLoaded(docid, std::move(doc));
        const InvoiceHeader& h = m_doc.header;
        pDescribe();

        m_window = std::make_unique<frmFatDoc>(m_app);
        frmFatDoc& w = *m_window;
        if (h.fType == QLatin1String("V"))
            w.fre1->setTitle(QStringLiteral("Informazioni fornitore"));
        cDocs* docs = m_app.Docs();
        w.setWindowTitle(QStringLiteral("Documento ") + (docs ? docs->GetDocTypeText(h.docType) : h.docType) + pGetTypeTxt());
        w.txtDocState->setText(docs ? docs->GetDocStateText(h.state) : h.state);
        w.txtDocProg->setText(QString::number(docid));
        // Number 12 of 2024 shows as "12.2024"; with number and year both 0 it reads "0.".
        w.txtDocNum->setText(QString::number(h.number) + u'.' + m_docYear);
        w.txtEText->setPlainText(h.text);
        w.cmbDtOrd->setEditText(h.docDate.isValid() ? cCalendar::DateText(h.docDate) : QString());
        w.cmbDtCons->setEditText(h.invoiceDate.isValid() ? cCalendar::DateText(h.invoiceDate) : QString());
        w.txtOrdAcq->setText(h.reference);
        w.txtValNet->setText(h.net.ToDisplay(2));
        w.txtIVA->setText(h.vat.ToDisplay(2));
        w.txtTotVal->setText(h.total.ToDisplay(2));
        if (docs)
            docs->SetUIDocRif(h.refType, h.refDoc > 0 ? QString::number(h.refDoc) : QString(), w.lblDocRif, w.txtDocRif);
        w.pSetPartner(h.partner);
        w.InitForm(this);
        const QString pay = h.payment ? QString::number(*h.payment) : QString();
        // The tag holds the id, the edit text its description. Posting takes the payment terms
        // from this tag and refuses when it is empty or "0".
        modServices::SetControlTag(w.cmbCPag, pay);
        w.cmbCPag->setEditText(m_app.Base() && !pay.isEmpty() ? m_app.Base()->GetPaymentText(pay) : QString());
        const QString bank = h.bank ? QString::number(*h.bank) : QString();
        modServices::SetControlTag(w.cmbBank, bank);
        w.cmbBank->setEditText(m_app.BPartner() && !bank.isEmpty() ? m_app.BPartner()->GetBPBankText(bank) : QString());
        w.ShowPositions();
        w.ShowRoles();
        w.txtNPos->setText(QString::number(m_doc.counter));
        if (m_mode == ViewMode)
            modServices::SetFormViewOnly(w);
        // Last step of the filling, so that the values just put in do not count as unsaved
        // changes.
        DocWindows::MarkStored(w);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenDoc"));
        m_window.reset();
        return;
    }
    frmFatDoc& w = *m_window;
    for (;;) {
        w.OK = false;
        modModal::ShowModal(w);
        // A view never stores. In EditMode a failed pUpdate brings the window back with its
        // entries. A posting made from the open window clears OK and hides it, so the loop ends
        // without a second save.
        if (!w.OK || m_mode != EditMode || pUpdate())
            break;
    }
    m_window.reset();
}

// Shared by OpenDoc and the windowless Load. m_loaded is copied before pDescribe adds its texts,
// so it holds just what the store returned. Reference type "C" with document 57 gives source
// delivery 57; any other type gives 0.
void cDocInvoice::pTakeLoaded(qint32 docid, InvoiceDoc doc)
{
    m_loaded = doc;
    m_doc = std::move(doc);
    m_docid = docid;
    const InvoiceHeader& h = m_doc.header;
    m_toFI = h.state == QLatin1String("OP");
    m_sourceDelivery = h.refType == QLatin1String("C") ? h.refDoc : 0;
    m_docNumber = h.number;
    m_docYear = h.year > 0 ? QString::number(h.year) : QString();
    m_invoiceDate = h.invoiceDate;
}

// Has to follow each load that feeds the window. A position without a VAT code keeps the rate it
// has, and without a partner service the role texts stay as they are.
void cDocInvoice::pDescribe()
{
    // The role rows' texts from their addresses.
    if (cBPartner* bp = m_app.BPartner())
        for (InvoiceRole& r : m_doc.roles) {
            AddressBlock b;
            bp->GetBPRoleAddress(b, QString::number(r.parid));
            r.roleText = b.caption;
            r.name = b.name.trimmed();
            r.city = b.city;
            r.street = b.streetLine;
            r.phone = b.phone;
            r.email = b.email;
        }
    if (m_app.Base())
        for (InvoicePosition& p : m_doc.positions)
            if (!p.vatCode.isEmpty())
                p.vatPercent = m_app.Base()->GetCIVAPerc(p.vatCode);
}

// Keep comes before Apply so that it sees the model as it was handed to the store. The reload goes
// into a local first: if it throws, m_loaded still holds the earlier image.
void cDocInvoice::pTakeSaved(const cInvoiceStore::Saved& saved)
{
    if (!saved.others)
        cInvoiceStore::Keep(m_loaded, m_doc, saved);
    cInvoiceStore::Apply(m_doc, saved);
    if (saved.others) {
        // Rows another workstation stored stay: the window shows them, so
        // that what follows never works on other data than it shows.
        InvoiceDoc stored = cInvoiceStore(*m_app.DB()).Load(m_docid);
        m_loaded = stored;
        m_doc = std::move(stored);
        pDescribe();
    }
    // The posting reads these as stored.
    m_invoiceDate = m_doc.header.invoiceDate;
}

// The sums come from the positions and go to the window only; the header's own net, VAT and total
// are not touched. txtNPos shows m_doc.counter, not the length of the list.
void cDocInvoice::pSumTotal()
{
    if (!m_window)
        return;
    const InvoiceTotals t = InvoiceData::Totals(m_doc.positions);
    m_window->txtNPos->setText(QString::number(m_doc.counter));
    m_window->txtValNet->setText(t.net.ToDisplay(2));
    m_window->txtIVA->setText(t.vat.ToDisplay(2));
    m_window->txtTotVal->setText(t.total.ToDisplay(2));
}

// Compute runs before the row joins the model, so that pSumTotal already counts its amounts.
// Without cDocs the row keeps the amounts it came with.
void cDocInvoice::AppendPosition(InvoicePosition pos)
{
    if (m_app.Docs())
        InvoiceData::Compute(*m_app.Docs(), pos);
    InvoiceData::Append(m_doc, std::move(pos));
    if (m_window)
        m_window->ShowPositions();
    pSumTotal();
}

void cDocInvoice::AddPos()
{
    try {
        frmFatItem dlg(m_app, m_window.get());
        dlg.txtPos->setText(QStringLiteral("***"));
        dlg.setWindowTitle(QStringLiteral("Nuova posizione fattura"));
        dlg.FType = m_doc.header.fType;
        dlg.BPSID = QString::number(PartnerID());
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        InvoiceData::Append(m_doc, dlg.Read());
        if (m_window)
            m_window->ShowPositions();
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddPos"));
    }
}

void cDocInvoice::OpenItem(int row)
{
    try {
        // The window maps its grid rows to the model; without one, row counts from 1, so row 1 is
        // index 0. An index outside the list is ignored.
        const int index = m_window ? m_window->ModelRow(row) : row - 1;
        if (index < 0 || index >= m_doc.positions.size())
            return;
        frmFatItem dlg(m_app, m_window.get());
        dlg.FType = m_doc.header.fType;
        dlg.BPSID = QString::number(PartnerID());
        dlg.Fill(m_doc.positions[index]);
        dlg.setWindowTitle(QStringLiteral("Modifica posizione di fattura"));
        if (m_mode != NewMode)
            dlg.sDocID = QString::number(m_docid);
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        InvoicePosition p = dlg.Read();
        InvoiceData::MarkChanged(p);
        m_doc.positions[index] = std::move(p);
        if (m_window)
            m_window->ShowPositions();
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenItem"));
    }
}

void cDocInvoice::DelItem(int row)
{
    try {
        const int index = m_window ? m_window->ModelRow(row) : row - 1;
        InvoiceData::Delete(m_doc, index);
        if (m_window)
            m_window->ShowPositions();
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("DelItem"));
    }
}

// Reads the window's header into the model before checking, so the model keeps those entries even
// after a refusal. An exception is reported and counts as a refusal.
bool cDocInvoice::Validate()
{
    try {
        if (m_window)
            m_window->ReadHeader(m_doc.header);
        const QString refusal = InvoiceData::Refusal(m_doc);
        if (refusal.isEmpty())
            return true;
        modMessage::MsgBox(refusal, modMessage::Exclamation, modMessage::UserTitle);
    } catch (...) {
        modMessage::ReportCurrentError(Place("Validate"));
    }
    return false;
}

// Needs the window, which NewDoc has open when it calls. m_docid is set only once the store has
// returned, so a failed save leaves it unchanged.
bool cDocInvoice::pSaveNew()
{
    try {
        m_window->ReadHeader(m_doc.header);
        const cInvoiceStore::Saved s = cInvoiceStore(*m_app.DB()).SaveNew(m_doc);
        cInvoiceStore::Apply(m_doc, s);
        m_docid = s.docid;
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSaveNew"));
        return false;
    }
}

bool cDocInvoice::SavedForAction()
{
    return !m_window || DocWindows::SavedForAction(*m_window, Place("OpenDoc"), [this] { return pSaveShown(); });
}

bool cDocInvoice::pSaveShown()
{
    bool readBack = false;
    // readBack is tested last, because pUpdate also returns true for a save that was stored but
    // could not be read back. The window must not be filled again then, and the action does not go
    // ahead.
    if (m_mode != EditMode || !Validate() || !pUpdate(&readBack) || !readBack)
        return false;
    frmFatDoc& w = *m_window;
    w.ShowPositions();
    w.ShowRoles();
    pSumTotal();
    w.txtDocState->setText(m_app.Docs() ? m_app.Docs()->GetDocStateText(m_doc.header.state) : m_doc.header.state);
    return true;
}

// An exception up to the commit is reported and gives false, so OpenDoc shows the window again.
// Once stored, the result is true even if reading back fails; false would make that loop save the
// same changes again.
bool cDocInvoice::pUpdate(bool* readBack)
{
    std::optional<cInvoiceStore::Saved> saved;
    try {
        m_window->ReadHeader(m_doc.header);
        saved = cInvoiceStore(*m_app.DB()).Update(m_docid, m_doc, m_loaded);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenDoc"));
        return false;
    }
    // Committed: a failure from here on is no failed save.
    const bool read = DocWindows::ReadBackSaved(*m_window, [&] { pTakeSaved(*saved); });
    if (readBack)
        *readBack = read;
    return true;
}

/*
 * Carries out the accounting commands: editing and searching code tables, opening document and
 * list windows, registering and deleting payments, posting invoices. The table methods pass a
 * short description to shared helpers, while payments and postings go to modFIPayments and
 * modFIPosting for their SQL. Posting takes two steps, a plan the user confirms in a dialog and
 * then a write from that plan, so the dialog is closed before the writing unit starts. Nothing is
 * kept between calls except the application reference, which supplies the connection. The write
 * and removal steps show nothing and let exceptions reach the caller's transaction.
 */
#include "cFinancial.h"

#include "RetryingUnit.h"
#include "Recordset.h"
#include "TransactionScope.h"
#include "Variant.h"
#include "DataError.h"
#include "cApplication.h"
#include "cDocFI.h"
#include "cFIPayments.h"
#include "cConditions.h"
#include "windows/frmFIList.h"
#include "controls/modFormat.h"
#include "modEnvironment.h"
#include "windows/frmPay.h"
#include <QLineEdit>
#include "cRsFields.h"
#include "clsDB.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmPayRate.h"
#include "windows/frmRating.h"

#include <QComboBox>

namespace {

// One field of a code table. The entries are filled by position, so the order of these members
// must match the brace lists in the Define methods.
struct Column
{
    const char* name;
    const char* label;
    float width;
    int length;
    bool editable, visible, key, required;
};

// bEdit switches adding, changing and deleting together, while each column keeps its own editable
// flag. Headings and labels are read as UTF-8 because they may hold accented letters; table and
// field names are plain Latin-1.
void CodeTable(bool bEdit, const char* heading, const char* table, std::initializer_list<Column> columns)
{
    MasterDef def;
    def.sHeading = QString::fromUtf8(heading);
    def.sTable = QLatin1String(table);
    def.bAllowDel = bEdit;
    def.bAllowAdd = bEdit;
    def.bAllowEdit = bEdit;
    cRsFields fields;
    for (const Column& c : columns)
        fields.Add(QLatin1String(c.name), QString(), QString::fromUtf8(c.label), c.editable, c.width, c.length,
                   c.visible, c.key, c.required);
    modServices::DefineMasterData(def, &fields);
}

// The fixed part of a pick list; the rest of the MatchDef comes from the caller.
struct Picker
{
    const char* table;
    const char* codeField;
    const char* textField;
    const char* heading;
    bool textOnly;
};

// Fills the caller's def and shows the list. False means either cancelled or failed, and the
// failure has already been reported under place. The control is written only after a choice, so
// cancelling leaves its text alone.
bool Pick(MatchDef& def, const Picker& p, QWidget* ctl, const QString& place)
{
    try {
        def.sSource = QLatin1String(p.table);
        if (def.sSubTitle.isEmpty())
            def.sSubTitle = QString::fromUtf8(p.heading);
        def.sCodeField = QLatin1String(p.codeField);
        def.sTextField = QLatin1String(p.textField);
        def.iPicMode = 1;
        def.lPicIndex = 2;
        def.bShowPic = true;
        // Only ever switched on here: a caller that set bTextOnly itself keeps it for the other
        // lists too.
        if (p.textOnly)
            def.bTextOnly = true;
        const bool ok = modServices::ShowMatchList(def);
        if (ok && ctl)
            modServices::SetControlText(ctl, def.sText);
        return ok;
    } catch (...) {
        modMessage::ReportCurrentError(place);
        return false;
    }
}

// Table and field names are joined into the SQL text, so they must be fixed names from this code;
// the code value is bound to the placeholder. An empty code returns without a query.
QString LookUp(clsDB& db, const char* table, const char* textField, const char* codeField, const QString& code)
{
    if (code.isEmpty())
        return QString();
    const QVariant v = db.GetFieldVal(QLatin1String(table), QLatin1String(textField),
                                      QLatin1String(codeField) + QStringLiteral(" = ?"), QString(), {code});
    return HasValue(v) ? v.toString() : QString();
}

// A date typed as "dd/mm/yyyy" (one digit allowed); a type mismatch otherwise.
QDate ReadDateText(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    // "5/3/2024" gives 5 March 2024, while "31/2/2024" has the right shape but is no real day and
    // throws. It is a TorvikError and not a cFIRefusal, so callers report it as an error, not as a
    // warning.
    if (!d.isValid())
        throw TorvikError(DataError::TypeMismatch, QStringLiteral("cFinancial"),
                          QStringLiteral("La data %1 non è valida").arg(text));
    return d;
}

// Shows a refusal in its own words, with the icon that Informs() selects. Handlers must catch
// cFIRefusal before the catch-all, or the user would get the error report instead.
void Refused(const cFIRefusal& r)
{
    modMessage::MsgBox(r.Description(),
                       modMessage::OkOnly | (r.Informs() ? modMessage::Information : modMessage::Exclamation),
                       modMessage::UserTitle);
}

} // namespace

// Throws instead of returning null when no database is open. Methods that call it outside a try
// block, such as the text lookups, pass that error on to their caller.
clsDB& cFinancial::DB() const
{
    if (!m_app.DB())
        throw TorvikError(DataError::NotOpen, QStringLiteral("cFinancial"), QStringLiteral("Nessun database aperto"));
    return *m_app.DB();
}

QString cFinancial::Place(const char* member) { return QStringLiteral("Modulo di classe cFinancial->") + QLatin1String(member); }

// The question is asked before the unit starts, so no write waits for the answer. False covers
// both a refusal by the user and a failure already shown.
bool cFinancial::DelPay(qint32 PayNr, const QString&, qint32 Docid)
{
    const auto answer = modMessage::MsgBox(
        QStringLiteral("Attenzione: questa operazione elimina definitivamente \r\nil pagamento/incasso selezionato.\r\n"
                       "Si è sicuri di volere continuare?"),
        modMessage::YesNo | modMessage::Information, modMessage::UserTitle);
    if (answer != modMessage::Yes)
        return false;
    try {
        // The payment's own due date: one whose date changed meanwhile is gone.
        RetryingUnit::Run(DB(), [&] { modFIPayments::DeletePayment(DB(), PayNr, Docid); });
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("DelPay"));
        return false;
    }
}

void cFinancial::DefineFIDocType(bool bEdit)
{
    CodeTable(bEdit, "Definizione causali pagamento", "MFITP",
              {{"FITYP", "Cod.", 400, 2, true, true, true, true},
               {"STEXT", "Desc. Breve", 1600, 20, true, true, false, true},
               {"MTEXT", "Desc. media", 1900, 40, true, true, false, false}});
}

void cFinancial::DefineCoGe(bool bEdit)
{
    CodeTable(bEdit, "Definizione conti di gestione", "MCOGE",
              {{"COGEID", "Cod.", 800, 6, true, true, true, true},
               {"MTEXT", "Desc. media", 1600, 20, true, true, false, true},
               {"LTEXT", "Desc. lunga", 1900, 40, true, true, false, false}});
}

// TPYID is the key but is hidden, not editable and not required, so the user fills in only the two
// texts, of which ETEXT is compulsory.
void cFinancial::DefineMPay(bool bEdit)
{
    CodeTable(bEdit, "Definizione medodi di pagamento", "CTPAY",
              {{"TPYID", "Cod.", 0, 6, false, false, true, false},
               {"ETEXT", "Desc. media", 1600, 20, true, true, false, true},
               {"MTEXT", "Desc. lunga", 1900, 40, true, true, false, false}});
}

void cFinancial::DefinePayRate(bool)
{
    frmPayRate frm(m_app);
    modModal::ShowModal(frm);
}

// LTEXT is not a required column in DefineCoGe, so an existing account can also give an empty
// text.
QString cFinancial::GetCOGEText(const QString& sCogeId) { return LookUp(DB(), "MCOGE", "LTEXT", "COGEID", sCogeId); }

QString cFinancial::GetFinTypeText(const QString& sFiTId) { return LookUp(DB(), "MFITP", "MTEXT", "FITYP", sFiTId); }

void cFinancial::showDoc(const QString& sDocID, bool bEdit)
{
    cDocFI doc(m_app);
    doc.OpenDoc(sDocID, bEdit);
}

QVariant cFinancial::NewDoc()
{
    cDocFI doc(m_app);
    return doc.NewDoc();
}

// kind indexes both tables, also in the error path, so it must be 0, 1 or 2. The list is limited
// to documents whose FIDOC equals the letter of that kind.
frmFIList* cFinancial::ShowList(qint32 kind)
{
    static const char* const captions[] = {"Partite Clienti", "Partite Fornitori", "Contabilità Generale"};
    static const char* const places[] = {"ShowCustList", "ShowVendList", "ShowGenList"};
    try {
        auto* frm = new frmFIList(m_app);
        frm->setWindowTitle(QString::fromUtf8(captions[kind]));
        cConditions cond;
        cond.Add(QStringLiteral("FIDOC"), frmFIList::KindLetter(kind), opEqual, relAnd, QString(), QVariant(), true);
        frm->InitList(0, cond, kind);
        modServices::ShowForm(*frm);
        return frm;
    } catch (...) {
        modMessage::ReportCurrentError(Place(places[kind]));
        return nullptr;
    }
}

void cFinancial::ShowCustList() { ShowList(0); }
void cFinancial::ShowVendList() { ShowList(1); }
void cFinancial::ShowGenList() { ShowList(2); }
// Returns the new payment's id, or 0 when the user cancels, the payment is refused or something
// fails. The due date is found by document and date, and its row is kept through the dialog to be
// compared at the write.
qint32 cFinancial::PayRate(qint32 Docid, const QString& DtRate, const QString& CodDA)
{
    try {
        const QDate dueDate = ReadDateText(DtRate);
        const std::optional<cDueDateRow> due = modFIPayments::FindDueDate(DB(), Docid, dueDate);
        if (!due)
            throw TorvikError(DataError::RowNotFound, QStringLiteral("cFinancial"),
                              QStringLiteral("Scadenza del %1 non trovata").arg(DtRate));
        frmPay frm(m_app);
        frm.txtdtSca->setText(DtRate);
        frm.txtImp->setText(modFormat::FormatStandard(due->amount));
        // The part still open: an amount of 100 with 30 settled shows 70.
        frm.txtTot->setText(modFormat::FormatStandard(due->amount - due->settled));
        frm.cmbDtPay->setEditText(modEnvironment::Today().toString(QStringLiteral("dd/MM/yyyy")));
        frm.txtPText->setText(due->text);
        modModal::ShowModal(frm);
        if (!frm.OK)
            return 0;
        cPaymentInput in;
        in.docid = Docid;
        in.recid = due->recid;
        in.side = CodDA;
        // Read after the dialog closes but before the unit starts, so a bad date ends here with
        // nothing written.
        in.payDate = ReadDateText(frm.cmbDtPay->currentText());
        in.amount = frm.Amount().value_or(Currency());
        in.method = modServices::ControlTag(frm.cmbMPay);
        // A disabled account box means no account was chosen, and the fixed code COMP is stored in
        // its place.
        in.account = frm.cmbCont->isEnabled() ? frm.cmbCont->currentText() : QStringLiteral("COMP");
        in.note = frm.txtPText->text();
        // Declared outside the lambda so that the id outlives the unit that sets it.
        qint64 id = 0;
        // The payment stands on the due date as the dialog showed it.
        RetryingUnit::Run(DB(), [&] { id = modFIPayments::RegisterPaymentAsShown(DB(), in, *due); });
        return qint32(id);
    } catch (const cFIRefusal& r) {
        Refused(r);
    } catch (...) {
        modMessage::ReportCurrentError(Place("PayRate"));
    }
    return 0;
}

// No plan means cancelled or refused, which Prepare has already shown. An empty plan counts as
// success without opening a transaction. The refusal handler below serves the write, since Prepare
// handles its own.
bool cFinancial::DocFatToFI(const QString& FTYPE, qint32 DOCID)
{
    try {
        const std::optional<cPostingPlan> plan = PrepareInvoicePosting(FTYPE, DOCID);
        if (!plan)
            return false;
        if (plan->empty)
            return true;
        RetryingUnit::Run(DB(), [&] { WriteInvoicePosting(FTYPE, DOCID, *plan); });
        return true;
    } catch (const cFIRefusal& r) {
        Refused(r);
    } catch (...) {
        modMessage::ReportCurrentError(Place("DocFatToFI"));
    }
    return false;
}

qint32 cFinancial::GetNextDocID(const QString& sYear)
{
    try {
        bool whole = false;
        const int year = sYear.trimmed().toInt(&whole);
        // Text that is not a whole number gives 1 without touching the database: "2024" is looked
        // up, "abc" or an empty text is not.
        if (!whole)
            return 1;
        return modFIPosting::PeekDocNumber(DB(), year);
    } catch (...) {
        modMessage::ReportCurrentError(Place("GetNextDocID"));
        return 0;
    }
}

void cFinancial::SetContCombo(QComboBox& ocombo, bool AllText)
{
    try {
        DB().ReadRows(QStringLiteral("SELECT BCODE FROM MBPS3 WHERE BPSID = 0 AND BCODE IS NOT NULL AND BCODE <> '' "
                                     "ORDER BY BNKID"),
                      {}, [&](const QVariantList& row) { ocombo.addItem(row.at(0).toString()); });
        // Added after the accounts so that it stands last; a failed read skips it.
        if (AllText)
            ocombo.addItem(QStringLiteral("..Tutti"));
    } catch (...) {
        modMessage::ReportCurrentError(Place("SetContCombo"));
    }
}

bool cFinancial::GetCogeID(MatchDef& def, QWidget* ctl)
{
    static const Picker p{"MCOGE", "COGEID", "MTEXT", "Seleziona il conto di gestione", false};
    return Pick(def, p, ctl, Place("GetCogeID"));
}

bool cFinancial::GetFinTypeID(MatchDef& def, QWidget* ctl)
{
    static const Picker p{"MFITP", "FITYP", "MTEXT", "Seleziona causale contabile", false};
    return Pick(def, p, ctl, Place("GetFinTypeID"));
}

bool cFinancial::GetMpayID(MatchDef& def, QWidget* ctl)
{
    static const Picker p{"CTPAY", "TPYID", "MTEXT", "Seleziona modalità pagamento", true};
    return Pick(def, p, ctl, Place("GetMpayID"));
}

// Catches refusals only. Other errors, such as a lost connection, go through to the caller, which
// must be ready to report them.
std::optional<cPostingPlan> cFinancial::PrepareInvoicePosting(const QString& FTYPE, qint32 DOCID,
                                                              const cInvoiceFacts* shown)
{
    try {
        cPostingPlan plan = modFIPosting::ProposePlan(DB(), DOCID, FTYPE, shown);
        // Returned before the dialog, as there are no due dates to confirm.
        if (plan.empty)
            return plan;
        frmRating frm(m_app);
        frm.SetDocumentAmount(plan.total);
        for (const cDueDate& r : plan.rows)
            frm.AddDueDate(r);
        modModal::ShowModal(frm);
        if (!frm.OK)
            return std::nullopt;
        // The rows as confirmed replace the proposed ones; the total, date and payment condition
        // in the plan stay those the proposal was computed from.
        plan.rows = frm.DueDates();
        return plan;
    } catch (const cFIRefusal& r) {
        Refused(r);
        return std::nullopt;
    }
}

void cFinancial::WriteInvoicePosting(const QString& FTYPE, qint32 DOCID, const cPostingPlan& plan,
                                     modFIPosting::InvoiceClaim claim)
{
    // A plan belongs to one invoice and class. Passing another pair throws before anything is
    // written, so one invoice's due dates cannot land on another.
    if (plan.invoiceId != DOCID || plan.cls != FTYPE)
        throw cFIRefusal(modFIPosting::ChangedMeanwhile);
    modFIPosting::WriteInvoicePosting(DB(), plan, claim);
}

// Opens no transaction and catches nothing: the caller must hold one and roll it back if this
// throws.
void cFinancial::RemoveInvoicePosting(qint32 DOCID) { modFIPosting::RemoveInvoicePosting(DB(), DOCID); }

/*
 * Carries one accounting document between the store and its modal window. OpenDoc and NewDoc build
 * and fill the window, then loop on the modal call until the user leaves or pUpdateDoc or pSaveNew
 * succeeds. m_positions and m_dues run parallel to the two grids, grid row n being index n - 1, so
 * vector and grid have to change together. m_loaded is the document as last read or stored; the
 * checks before an update, payment, closing or deletion compare against it, so it must follow each
 * change this window makes itself. The units started here go through RunUnit, which turns an
 * exception into a message and a false result.
 */
#include "cDocFI.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cFIPayments.h"
#include "cFIPosting.h"
#include "cFinancial.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/frmFIDoc.h"
#include "windows/frmFIItem.h"
#include "windows/frmRating.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString Standard(Currency c) { return modFormat::FormatStandard(c); }

void Refused(const cFIRefusal& r)
{
    modMessage::MsgBox(r.Description(),
                       modMessage::OkOnly | (r.Informs() ? modMessage::Information : modMessage::Exclamation),
                       modMessage::UserTitle);
}

// One unit of a document command: a refusal in plain words, any other
// failure in the standard box with the place. True after the commit.
template <class F>
bool RunUnit(clsDB& db, const QString& place, F&& unit)
{
    try {
        // The unit may run more than once, so a lambda passed here must overwrite the variables it
        // captures by reference, as pSaveNew does with id and number. Adding to a captured value
        // would count twice after a retry.
        RetryingUnit::Run(db, unit);
        return true;
    } catch (const cFIRefusal& r) {
        Refused(r);
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
    return false;
}

// Returns false in every case, so that Validate can show the message and fail in a single return
// statement.
bool Warn(const char* text)
{
    modMessage::MsgBox(QString::fromUtf8(text), modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    return false;
}

} // namespace

cDocFI::cDocFI(cApplication& app) : m_app(app) {}

// Defined here because the header only forward-declares frmFIDoc, and unique_ptr needs the
// complete type to delete it.
cDocFI::~cDocFI() = default;

cDocFI::PurchasePicker& cDocFI::LinkPicker()
{
    // One picker shared by all cDocFI objects, created empty on the first call. The reference lets
    // the caller assign the function; AddRifDoc tests it for emptiness before calling it.
    static PurchasePicker picker;
    return picker;
}

// Turns a missing connection into an exception, so callers get a reference and need no null test
// of their own.
clsDB& cDocFI::DB() const
{
    if (!m_app.DB())
        throw TorvikError(DataError::NotOpen, QStringLiteral("cDocFI"), QStringLiteral("Nessun database aperto"));
    return *m_app.DB();
}

QString cDocFI::Place(const char* member) { return QStringLiteral("Modulo di classe cDocFI->") + QLatin1String(member); }

void cDocFI::CreateWindow()
{
    m_frm = std::make_unique<frmFIDoc>(m_app);
}

// ---- Opening ------------------------------------------------------------------------

void cDocFI::OpenDoc(const QString& lDocID, bool bEdit)
{
    cFIDocData doc;
    try {
        bool whole = false;
        // The whole text must be a positive number: " 42 " gives 42, while "12a", an empty text,
        // "0" and "-5" are refused.
        const qint64 id = lDocID.trimmed().toLongLong(&whole);
        if (!whole || id <= 0)
            throw TorvikError(DataError::TypeMismatch, QStringLiteral("cDocFI"),
                              QStringLiteral("Numero di documento non valido: '%1'").arg(lDocID));
        // Everything is read before any window: a document read in part is never shown.
        doc = cFIDocStore(DB()).Load(id);
    } catch (...) {
        // A failed load returns before any member is touched and before a window exists.
        modMessage::ReportCurrentError(Place("OpenDoc"));
        return;
    }
    const cFIHeader& h = doc.header;
    m_loaded = doc;
    try {
        // View mode is the starting point, and only kinds "C" and "G" in state "OP" leave it. A
        // "V" document in state "OP" therefore opens for viewing even when bEdit is true; bEdit
        // decides about saving, not about the mode.
        m_mode = ViewMode;
        m_docid = h.docid;
        m_state = h.state;
        m_year = h.year;
        CreateWindow();
        frmFIDoc& f = *m_frm;
        if (h.kind == QLatin1String("C")) {
            m_kind = Customer;
            f.setWindowTitle(QStringLiteral("Documento contabilità cliente"));
            if (h.causal == QLatin1String("FC") || h.causal == QLatin1String("SF")) {
                f.cmdSF->setVisible(true);
                f.cmdSF->setText(frmFIDoc::ToggleCaption(h.causal));
            }
            if (m_state == QLatin1String("OP"))
                m_mode = EditMode;
        } else if (h.kind == QLatin1String("V")) {
            m_kind = Vendor;
            f.setWindowTitle(QStringLiteral("Documento contabilità fornitore"));
            f.fre1->setTitle(QStringLiteral("Informazioni Fornitore"));
        } else if (h.kind == QLatin1String("G")) {
            m_kind = General;
            f.setWindowTitle(QStringLiteral("Documento contabilità generale"));
            f.txtHtext->setReadOnly(false);
            if (m_state == QLatin1String("OP"))
                m_mode = EditMode;
        } else {
            // An unknown kind counts as a customer document but keeps the form's own title and
            // stays in view mode.
            m_kind = Customer;
        }
        cDocs* docs = m_app.Docs();
        // Docs() and FI() may be null; the raw code is then shown in place of its description.
        f.txtDocState->setText(docs ? docs->GetDocStateText(m_state) : m_state);
        f.txtDocProg->setText(QString::number(h.docid));
        f.txtDocNum->setText(QString::number(h.number) + u'.' + QString::number(h.year));
        f.txtEText->setPlainText(h.etext);
        f.txtHtext->setText(h.htext);
        f.SetDocDate(h.date);
        // A missing amount leaves its field empty instead of showing a zero, while m_total below
        // still gets a usable zero.
        f.txtValNet->setText(h.net ? Standard(*h.net) : QString());
        f.txtIVA->setText(h.vat ? Standard(*h.vat) : QString());
        f.txtTotVal->setText(h.total ? Standard(*h.total) : QString());
        // The stored total is taken as it is. It is recomputed from the positions only once one of
        // them is edited, added or deleted.
        m_total = h.total.value_or(Currency());
        // Starts at the number of positions and is then raised to the highest posid, so the next
        // number lies above both. Positions 10 and 20 give max(2, 10, 20) = 20, and AddPos goes on
        // with 21.
        m_maxPos = int(doc.positions.size());
        if (docs)
            docs->SetUIDocRif(h.tydoc, h.rfdoc.isNull() ? QString() : h.rfdoc.toString(), f.lblDocRif, f.txtDocRif);
        if (h.bpsid > 0)
            f.pLoadPartner(h.bpsid);
        f.InitForm(this);
        modServices::SetControlTag(f.cmbFIDoc, h.causal);
        f.cmbFIDoc->setEditText(m_app.FI() ? m_app.FI()->GetFinTypeText(h.causal) : h.causal);
        // Index 0 stands for "A" and index 1 for the other side. pSumTotal, EditPosition and
        // AddPos rely on the same order.
        f.cmbDa->setCurrentIndex(h.side == QLatin1String("A") ? 0 : 1);
        cFinancial* fi = m_app.FI();
        // p is a copy: the account text looked up for display goes into m_positions and stays out
        // of m_loaded.
        for (cFIPosition p : doc.positions) {
            m_maxPos = std::max(m_maxPos, p.posid);
            p.cogeText = fi ? fi->GetCOGEText(p.cogeid) : QString();
            // The vector grows before the grid row is filled, because ShowPosition reads the
            // values back from m_positions at row - 1.
            m_positions.append(p);
            f.grdDet->AddRow();
            ShowPosition(f.grdDet->Rows());
        }
        for (const cFIDue& d : doc.dues) {
            m_dues.append(d);
            f.grdRate->AddRow();
            ShowDue(f.grdRate->Rows());
        }
        if (m_mode == ViewMode)
            modServices::SetFormViewOnly(f);
        if (m_state == QLatin1String("CL"))
            f.cmdPay->setVisible(false);
        // Read by SavedForAction: without it, unsaved changes cannot be stored and the action that
        // needed them stored is given up.
        m_saves = bEdit && m_mode == EditMode;
        // Comes after all fields and grids are filled, so that the filling itself does not count
        // as an unsaved change.
        DocWindows::MarkStored(f);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenDoc"));
        // A window filled only in part is dropped here and never reaches the modal loop.
        m_frm.reset();
        return;
    }
    // pUpdateDoc is the last operand, so it runs only after "Conferma" on an editable document.
    // When it returns false the same window is shown again with the user's input still in it.
    for (;;) {
        modModal::ShowModal(*m_frm);
        // Only a document opened for editing and still editable is saved.
        if (!m_frm->OK || !bEdit || m_mode != EditMode || pUpdateDoc())
            break;
    }
    m_frm.reset();
}

bool cDocFI::NewDoc()
{
    try {
        m_mode = NewMode;
        m_state = QStringLiteral("OP");
        m_kind = General;
        m_docid = 0;
        m_maxPos = 0;
        CreateWindow();
        frmFIDoc& f = *m_frm;
        f.setWindowTitle(QStringLiteral("Nuovo documento di contabilità generale"));
        f.txtDocState->setText(QStringLiteral("Nuovo"));
        f.txtDocProg->setText(QStringLiteral("***"));
        f.txtDocNum->setText(QStringLiteral("***"));
        f.txtHtext->setReadOnly(false);
        // Without a calendar the system date is used. Both branches yield text, which ReadDate
        // turns into the window's date.
        const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : cCalendar::DateText(QDate::currentDate());
        f.SetDocDate(cCalendar::ReadDate(today));
        f.InitForm(this);
        // With no positions yet the balance is 0, so this shows a zero total and selects index 0
        // as the side.
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("NewDoc"));
        m_frm.reset();
        return false;
    }
    bool saved = false;
    // Leaving without OK ends the loop with saved still false; a failed or cancelled save goes
    // round again on the same window.
    for (;;) {
        modModal::ShowModal(*m_frm);
        if (!m_frm->OK)
            break;
        if (pSaveNew()) {
            saved = true;
            break;
        }
    }
    m_frm.reset();
    return saved;
}

// ---- The grids -------------------------------------------------------------------------

void cDocFI::ShowPosition(int row)
{
    // row counts from 1 and must already exist in m_positions, since at() does not tolerate an
    // index out of range.
    const cFIPosition& p = m_positions.at(row - 1);
    cGrid& g = *m_frm->grdDet;
    g.SetCellText(row, frmFIDoc::DetFlag, p.flag);
    g.SetCellText(row, frmFIDoc::DetPos, QString::number(p.posid));
    g.SetCellText(row, frmFIDoc::DetCoge, p.cogeid);
    g.SetCellText(row, frmFIDoc::DetCogeText, p.cogeText);
    g.SetCellDetails(row, frmFIDoc::DetAmount, Standard(p.amount), 2, -1, cGrid::DefaultColor);
    g.SetCellText(row, frmFIDoc::DetText, p.text);
    g.SetCellText(row, frmFIDoc::DetSide, p.side);
    // A position flagged "D" keeps its grid row, only hidden. Removing the row would shift the
    // following ones against their indexes in m_positions.
    g.SetRowVisible(row, p.flag != QLatin1String("D"));
}

void cDocFI::ShowDue(int row)
{
    const cFIDue& d = m_dues.at(row - 1);
    cGrid& g = *m_frm->grdRate;
    g.SetCellText(row, frmFIDoc::RateDate, cCalendar::DateText(d.date));
    g.SetCellText(row, frmFIDoc::RateText, d.text);
    g.SetCellDetails(row, frmFIDoc::RateAmount, Standard(d.amount), 2, -1, cGrid::DefaultColor);
    g.SetCellText(row, frmFIDoc::RateStateText, d.stateText);
    // A due date without a payment has an invalid payDate and gets an empty cell.
    g.SetCellText(row, frmFIDoc::RatePayDate, d.payDate.isValid() ? cCalendar::DateText(d.payDate) : QString());
    g.SetCellDetails(row, frmFIDoc::RateSettled, Standard(d.settled), 2, -1, cGrid::DefaultColor);
    g.SetCellText(row, frmFIDoc::RateState, d.state);
}

void cDocFI::SumTotal() { pSumTotal(); }

// Side "A" adds and any other side subtracts; the total is the absolute balance and the side box
// shows its sign. A 100, A 50 and D 30 give 120 on index 0; A 30 and D 100 give -70, shown as 70
// on index 1. A side chosen by hand is thus replaced whenever the positions change. Failures are
// reported here and do not reach the caller.
void cDocFI::pSumTotal()
{
    try {
        Currency balance;
        for (const cFIPosition& p : m_positions) {
            if (p.flag == QLatin1String("D"))
                continue;
            if (p.side == QLatin1String("A"))
                balance += p.amount;
            else
                balance -= p.amount;
        }
        m_total = balance.Abs();
        m_frm->txtTotVal->setText(Standard(m_total));
        m_frm->cmbDa->setCurrentIndex(balance < Currency() ? 1 : 0);
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSumTotal"));
    }
}

// Works on the dialog alone and leaves m_positions untouched; OpenItem and AddPos decide what
// becomes of the result. None means cancelled or view only.
std::optional<cFIPosition> cDocFI::EditPosition(const cFIPosition& p, const QString& caption, bool viewOnly,
                                                 bool fresh)
{
    frmFIItem dlg(m_app);
    dlg.setWindowTitle(caption);
    dlg.txtPos->setText(QString::number(p.posid));
    modServices::SetControlTag(dlg.cmbCoge, p.cogeid);
    dlg.cmbCoge->setEditText(p.cogeText);
    // A fresh position starts with an empty amount, so that the user does not have to clear a zero
    // first.
    dlg.txtImp->setText(fresh ? QString() : Standard(p.amount));
    dlg.txtPText->setText(p.text);
    dlg.cmbDa->setCurrentIndex(p.side == QLatin1String("A") ? 0 : 1);
    dlg.NotEditable = viewOnly;
    if (viewOnly)
        modServices::SetFormViewOnly(dlg);
    modModal::ShowModal(dlg);
    if (!dlg.OK || viewOnly)
        return std::nullopt;
    const std::optional<Currency> amount = dlg.Amount();
    // An unreadable amount is thrown and not returned as none, which the callers would take for a
    // silent cancel. They report it and leave the positions as they were.
    if (!amount)
        throw TorvikError(DataError::TypeMismatch, QStringLiteral("cDocFI"),
                          QStringLiteral("Importo non valido: '%1'").arg(dlg.txtImp->text()));
    // Starting from p keeps what the dialog does not edit, above all posid and flag.
    cFIPosition out = p;
    out.cogeid = modServices::ControlTag(dlg.cmbCoge);
    out.cogeText = dlg.cmbCoge->currentText();
    out.amount = *amount;
    out.text = dlg.txtPText->text().trimmed();
    out.side = dlg.cmbDa->currentIndex() == 0 ? QStringLiteral("A") : QStringLiteral("D");
    return out;
}

void cDocFI::OpenItem(int row)
{
    try {
        if (!m_frm || row < 1 || row > m_positions.size())
            return;
        const cFIPosition& p = m_positions.at(row - 1);
        const bool view = m_mode == ViewMode;
        const std::optional<cFIPosition> edited = EditPosition(
            p, view ? QStringLiteral("Visualizza posizione contabile") : QStringLiteral("Modifica posizione contabile"),
            view, false);
        if (!edited)
            return;
        cFIPosition changed = *edited;
        // A position added in this window stays "I" when edited again, since the stored document
        // has no such row to update yet. One that came from the store becomes "U".
        if (changed.flag != QLatin1String("I"))
            changed.flag = QStringLiteral("U");
        m_positions[row - 1] = changed;
        ShowPosition(row);
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenItem"));
    }
}

void cDocFI::AddPos()
{
    try {
        if (!m_frm)
            return;
        cFIPosition p;
        // The number is only tried here; m_maxPos moves after the confirmation. With 3 as the
        // highest, a cancelled dialog uses nothing up and the next attempt gets 4 again.
        p.posid = m_maxPos + 1;
        // The new position proposes the side the document shows at the moment; the dialog can
        // change it.
        p.side = m_frm->cmbDa->currentIndex() == 0 ? QStringLiteral("A") : QStringLiteral("D");
        const std::optional<cFIPosition> added = EditPosition(p, QStringLiteral("Nuova posizione contabile"), false, true);
        if (!added)
            return;
        m_maxPos = p.posid;
        cFIPosition row = *added;
        row.flag = QStringLiteral("I");
        m_positions.append(row);
        m_frm->grdDet->AddRow();
        ShowPosition(m_frm->grdDet->Rows());
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddPos"));
    }
}

void cDocFI::DelPos(int row)
{
    if (!m_frm || row < 1 || row > m_positions.size())
        return;
    // A new document has nothing stored to delete, so vector entry and grid row go together.
    // m_maxPos is not lowered: after deleting position 3 of 3, the next one added is 4.
    if (m_mode == NewMode) {
        m_positions.removeAt(row - 1);
        m_frm->grdDet->RemoveRow(row);
    } else {
        // The entry stays in m_positions so that the flag reaches the store with the next update;
        // pSumTotal already skips it.
        m_positions[row - 1].flag = QStringLiteral("D");
        ShowPosition(row);
    }
    SumTotal();
}

// ---- Checking and saving -------------------------------------------------------------

QDate cDocFI::WindowDate() const { return m_frm->docDate; }

QString cDocFI::WindowSide() const
{
    // The first letter of the box's text is the side code: "Avere/Entrate" gives "A",
    // "Dare/Uscite" gives "D". An empty box gives an empty side.
    const QString text = m_frm->cmbDa->currentText();
    return text.isEmpty() ? QString() : text.left(1);
}

bool cDocFI::Validate()
{
    try {
        frmFIDoc& f = *m_frm;
        // The control's tag holds the causal code, while the visible text is its description, so
        // the tag is what gets tested.
        if (modServices::ControlTag(f.cmbFIDoc).trimmed().isEmpty())
            return Warn("Attenzione: selezionare la causale contabile");
        if (f.cmbDa->currentText().isEmpty())
            return Warn("Attenzione: selezionare Dare o Avere");
        // A zero total alone is accepted: A 100 against D 100 balances to 0 but has two rows. Only
        // a zero total with an empty grid is stopped.
        if (m_total.IsZero() && f.grdDet->Rows() == 0)
            return Warn("Attenzione: inserire degli importi");
        // A stored document keeps its number, so its date stays in its year.
        if (m_mode == EditMode && WindowDate().year() != m_year) {
            modMessage::MsgBox(QStringLiteral("La data del documento deve restare nell'anno ") +
                                   QString::number(m_year) + u'.',
                               modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
            return false;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("Validate"));
        return false;
    }
}

cFIHeader cDocFI::HeaderFromWindow() const
{
    const frmFIDoc& f = *m_frm;
    // Not a complete header: kind, state, number, year, net and VAT keep their defaults, because
    // they are not read from the window. The stored values are in m_loaded.header.
    cFIHeader h;
    h.docid = m_docid;
    h.date = WindowDate();
    bool whole = false;
    const qint64 partner = f.txtBPSID->currentText().trimmed().toLongLong(&whole);
    // Text that is not a positive number becomes 0, meaning no partner, which matches the bpsid >
    // 0 test in OpenDoc.
    h.bpsid = whole && partner > 0 ? partner : 0;
    h.causal = modServices::ControlTag(f.cmbFIDoc).trimmed();
    h.side = WindowSide();
    h.htext = f.txtHtext->text();
    h.etext = f.txtEText->toPlainText();
    h.total = m_total;
    return h;
}

std::optional<QVector<cDueDate>> cDocFI::AskDueDates(const QVector<cDueDate>& rows)
{
    frmRating grid(m_app);
    // The grid receives the document total as its reference amount, so m_total must be current
    // before this call.
    grid.SetDocumentAmount(m_total);
    grid.AllowRowChanges(true);
    for (const cDueDate& r : rows)
        grid.AddDueDate(r);
    modModal::ShowModal(grid);
    // None means cancelled and is distinct from a confirmed empty list. Both callers turn it into
    // false, which brings the document window back.
    if (!grid.OK)
        return std::nullopt;
    return grid.DueDates();
}

bool cDocFI::pSaveNew()
{
    try {
        // Proposes a single due date: the whole total on the document's date, with no text.
        const std::optional<QVector<cDueDate>> dues = AskDueDates({cDueDate{WindowDate(), QString(), m_total}});
        if (!dues)
            return false;
        const cFIHeader h = HeaderFromWindow();
        const QVector<cFIPosition> positions = m_positions;
        qint64 id = 0;
        qint32 number = 0;
        clsDB& db = DB();
        // The number is taken again on every run of the unit.
        if (!RunUnit(db, Place("pSaveNew"), [&] { id = cFIDocStore(db).SaveNew(h, positions, *dues, &number); }))
            return false;
        // Taken over only after the commit, so a failed save leaves the document without a number
        // and still new.
        m_docid = id;
        // The positions now match what was stored, so their change flags no longer apply.
        for (cFIPosition& p : m_positions)
            p.flag.clear();
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSaveNew"));
        return false;
    }
}

bool cDocFI::pUpdateDoc(bool* readBack)
{
    try {
        clsDB& db = DB();
        const QVector<cFIPosition> positions = m_positions;
        const cFIDocData loaded = m_loaded;
        // A window another workstation has overtaken is told so before its
        // due dates are asked; the unit checks again under the lock.
        cFIDocStore(db).CheckStored(loaded, positions, false);
        // Only date, text and amount go to the due-date grid; recid, state and settled amount
        // remain in m_dues and in the loaded image.
        QVector<cDueDate> rows;
        for (const cFIDue& d : m_dues)
            rows.append(cDueDate{d.date, d.text, d.amount});
        const std::optional<QVector<cDueDate>> dues = AskDueDates(rows);
        if (!dues)
            return false;
        const cFIHeader h = HeaderFromWindow();
        // Declared outside the unit, so that it holds the result of the run that was committed.
        cFIDocData stored;
        if (!RunUnit(db, Place("pUpdateDoc"), [&] { stored = cFIDocStore(db).Update(h, positions, *dues, loaded); }))
            return false;
        // Committed: the account texts are read for the window, and a failure is no failed save.
        const bool read = DocWindows::ReadBackSaved(*m_frm, [&] { pShowStored(stored); });
        // Written only after a commit. On the earlier returns it keeps the caller's value, which
        // is why SavedForAction sets it to false first.
        if (readBack)
            *readBack = read;
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pUpdateDoc"));
        return false;
    }
}

bool cDocFI::SavedForAction()
{
    // Without a window there is nothing unsaved, so the action may go on.
    return !m_frm || DocWindows::SavedForAction(*m_frm, Place("pUpdateDoc"),
                                                [this] {
                                                    bool readBack = false;
                                                    // readBack is required as well as the save: the
                                                    // action that follows works on m_loaded and the
                                                    // rows, which must show the stored document by then.
                                                    return m_saves && Validate() && pUpdateDoc(&readBack) && readBack;
                                                });
}

void cDocFI::pShowStored(const cFIDocData& doc)
{
    // Replaced before the account texts are looked up, so the image already matches the committed
    // document if a lookup throws halfway through the grids.
    m_loaded = doc;
    frmFIDoc& f = *m_frm;
    cFinancial* fi = m_app.FI();
    // Each vector is emptied together with its grid and refilled in step with it. The header
    // fields of the window are left as they are.
    m_positions.clear();
    m_maxPos = int(doc.positions.size());
    f.grdDet->setRowCount(0);
    for (cFIPosition p : doc.positions) {
        m_maxPos = std::max(m_maxPos, p.posid);
        p.cogeText = fi ? fi->GetCOGEText(p.cogeid) : QString();
        m_positions.append(p);
        f.grdDet->AddRow();
        ShowPosition(f.grdDet->Rows());
    }
    m_dues.clear();
    f.grdRate->setRowCount(0);
    for (const cFIDue& d : doc.dues) {
        m_dues.append(d);
        f.grdRate->AddRow();
        ShowDue(f.grdRate->Rows());
    }
}

bool cDocFI::SetCausal(const QString& causal)
{
    // The causal is set on the stored document.
    if (!m_frm || !SavedForAction())
        return false;
    clsDB& db = DB();
    // Read after SavedForAction, since that save may have replaced m_loaded.
    const QString from = m_loaded.header.causal;
    if (!RunUnit(db, Place("SetCausal"), [&] { cFIDocStore(db).SetCausal(m_docid, from, causal); }))
        return false;
    // Keeps the image in step with the store: after a change from "FC" to "SF", the next toggle
    // has to start from "SF".
    m_loaded.header.causal = causal;
    return true;
}

// ---- The document commands ---------------------------------------------------------

void cDocFI::ToPay(int lrow)
{
    try {
        if (!m_frm || lrow < 1 || lrow > m_dues.size())
            return;
        // The payment is registered on the stored due date.
        if (!SavedForAction())
            return;
        const cFIDue due = m_dues.at(lrow - 1);
        if (due.state == QLatin1String("SL")) {
            modMessage::MsgBox(modFIPayments::AlreadySettled, modMessage::OkOnly | modMessage::Critical,
                               modMessage::UserTitle);
            return;
        }
        cFinancial* fi = m_app.FI();
        if (!fi) {
            cApplication::ShowNotAvailable();
            return;
        }
        cFIDocStore store(DB());
        // A due date is paid as this window shows it.
        store.CheckStored(m_loaded, {}, false);
        const qint32 pay = fi->PayRate(qint32(m_docid), cCalendar::DateText(due.date), WindowSide());
        // No payment was registered, so rows and image stay as they are.
        if (pay <= 0)
            return;
        // Read again from the store, because the payment may have changed the due date's state and
        // settled amount.
        std::optional<cFIDue> now = store.LoadDue(m_docid, due.date);
        // What the payment changed is this window's own: its image follows.
        m_loaded.header.state = store.State(m_docid);
        if (now) {
            now->payDate = store.PaymentDate(pay);
            m_dues[lrow - 1] = *now;
            // The image's row is found by recid. Without this copy the next CheckStored could take
            // this window's own payment for a change made elsewhere.
            for (cFIDue& d : m_loaded.dues)
                if (d.recid == now->recid)
                    d = *now;
            ShowDue(lrow);
            DocWindows::MarkStored(*m_frm);
        }
        // One due date that is not "SL" is enough to keep the document open.
        for (const cFIDue& d : m_dues)
            if (d.state != QLatin1String("SL"))
                return;
        clsDB& db = DB();
        bool closed = false;
        // The rows above are just an early test: CloseWhenSettled decides on the database, and
        // closed stays false when it does not close the document.
        if (!RunUnit(db, Place("ToPay"), [&] { closed = modFIPayments::CloseWhenSettled(db, m_docid); }) || !closed)
            return;
        m_state = m_loaded.header.state = QStringLiteral("CL");
        m_frm->txtDocState->setText(m_app.Docs() ? m_app.Docs()->GetDocStateText(m_state) : m_state);
        DocWindows::MarkStored(*m_frm);
        modMessage::MsgBox(QStringLiteral("Il documento contabile è stato pareggiato."),
                           modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ToPay"));
    }
}

// The question first, with no transaction open; on Yes the one unit.
template <class F>
bool cDocFI::AskAndRun(const QString& question, const char* member, bool saveFirst, F&& unit)
{
    try {
        // Short-circuit order matters: the save is attempted only after a Yes, and only when
        // saveFirst asks for it.
        if (modMessage::MsgBox(question, modMessage::YesNo | modMessage::Information, modMessage::UserTitle) !=
                modMessage::Yes
            || (saveFirst && !SavedForAction()))
            return false;
        clsDB& db = DB();
        return RunUnit(db, Place(member), [&] { unit(db); });
    } catch (...) {
        modMessage::ReportCurrentError(Place(member));
        return false;
    }
}

// Unsaved changes are not stored first, as they would be deleted along with the document.
bool cDocFI::DelDoc()
{
    return AskAndRun(QStringLiteral("Attenzione: questa operazione elimina definitivamente\r\n"
                                    "il documento corrente e tutti gli eventuali pagamenti/incassi\r\n"
                                    "Si è sicuri di volere continuare?"),
                     "DelDoc", false, [this](clsDB& db) {
                         // Checked inside the unit, so a document that changed since it was loaded
                         // is refused before anything is deleted. The empty list says that no
                         // edited positions are involved.
                         cFIDocStore(db).CheckStored(m_loaded, {}, true);
                         modFIPayments::DeleteDocumentReopening(db, m_docid);
                     });
}

bool cDocFI::CloseDoc()
{
    return AskAndRun(QStringLiteral("Attenzione: questa operazione chiude definitivamente\r\n"
                                    "il documento corrente e tutte le scadenze ancora aperte\r\n"
                                    "Si è sicuri di volere continuare?"),
                     "CloseDoc", true, [this](clsDB& db) {
                         // m_loaded is read through this when the unit runs, after the save that
                         // may have replaced it. A copy captured before the question could be out
                         // of date.
                         cFIDocStore(db).CheckStored(m_loaded, {}, true);
                         modFIPayments::CloseDocument(db, m_docid);
                     });
}

void cDocFI::AddRifDoc(const QString& BPSID)
{
    const QString place = QStringLiteral("Modulo di classe cDocFi->AddRifDoc");
    try {
        if (m_mode == ViewMode)
            return;
        if (!LinkPicker()) {
            cApplication::ShowNotAvailable();
            return;
        }
        const std::optional<QVector<qint64>> ids = LinkPicker()(BPSID);
        // None is a cancelled pick and an empty list a pick without documents; neither starts a
        // unit.
        if (!ids || ids->isEmpty())
            return;
        clsDB& db = DB();
        // The result is not needed: RunUnit has already shown any refusal or failure, and nothing
        // in this window depends on the links.
        RunUnit(db, place, [&] { modFIPayments::LinkPurchaseDocuments(db, *ids); });
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

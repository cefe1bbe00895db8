/*
 * Runs the window of one delivery note: it creates or loads the note, shows it, takes edits back
 * and has it saved. The model m_note is the link between the steps: the position dialogs and grid
 * deletions change it at once, while the boxes of the main window reach it only through
 * pReadWindow, just before a save or an action. Grids are rebuilt from the model after a change,
 * and their row order must match the model's lists. Saving goes through Write to cDeliveryStore,
 * and the model takes the result only when nothing can roll it back any more. NewDoc and OpenDoc
 * keep showing the window until a save succeeds or the user cancels.
 */
#include "cDocDelivery.h"

#include "DataError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDeliveryStore.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "controls/modFormat.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDelItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

namespace {

// An invalid date becomes an empty box, which ReadBoxDate turns back into an invalid date, so "no
// date" survives the round trip.
QString DateBox(const QDate& d) { return d.isValid() ? cCalendar::DateText(d) : QString(); }
// Code 0 stands for "nothing chosen" and becomes an empty tag; CodeOf reads an empty tag back as
// 0.
QString CodeText(qint32 code) { return code != 0 ? QString::number(code) : QString(); }

// The code itself travels in the control's tag and the edit text is only its caption, so CodeOf
// gets the code back even where no caption was found.
void SetCode(cPickCombo* box, qint32 code, const QString& text)
{
    modServices::SetControlTag(box, CodeText(code));
    box->setEditText(text);
}

// Reads the tag, not the visible text; a tag that is empty or not a number counts as 0, no choice.
qint32 CodeOf(const QWidget* box)
{
    bool ok = false;
    const qint32 v = modServices::ControlTag(box).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Only an empty box means "no date". Validate does not look at the dates, so any other text is
// first interpreted here, while pReadWindow runs.
QDate ReadBoxDate(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QDate() : cCalendar::ReadDate(t);
}

void Warn(const QString& text) { modMessage::MsgBox(text, modMessage::Exclamation, modMessage::UserTitle); }

// The package count as the box holds it: a whole number from 0 to 32767.
std::optional<qint32> Packages(const QString& text)
{
    // An empty box is a valid count of 0; nullopt is kept for entries that Validate must refuse.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const std::optional<Quantity> q = Quantity::ParseDisplay(t);
    // Comparing with the value rounded to no decimals refuses fractions: 12 passes, 12.5 and 32768
    // do not.
    if (!q || *q < Quantity() || *q > Quantity::FromInt(32767) || q->Rounded(0) != *q)
        return std::nullopt;
    // Raw is a scaled integer, so dividing by the raw value of one gives the plain count whatever
    // the scale; the division is exact because fractions were refused above.
    return qint32(q->Raw() / Quantity::FromInt(1).Raw());
}

// Empty means zero, and unreadable or negative text gives nullopt. Unlike Packages it accepts
// decimals and sets no upper limit.
std::optional<Quantity> Weight(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Quantity();
    const std::optional<Quantity> q = Quantity::ParseDisplay(t);
    if (!q || *q < Quantity())
        return std::nullopt;
    return q;
}

} // namespace

cDocDelivery::cDocDelivery(cApplication& app) : m_app(app) {}

cDocDelivery::~cDocDelivery() = default;

QString cDocDelivery::Place(const char* member) const
{
    return QStringLiteral("Modulo di classe cDocDelivery->") + QLatin1String(member);
}

// May be called before NewDoc, which carries both fields over into its fresh note. A document id
// that is not a number is kept as 0.
void cDocDelivery::SetSourceRef(const QString& kind, const QString& doc)
{
    m_note.header.rfTyp = kind.trimmed();
    bool ok = false;
    const qint32 id = doc.trimmed().toInt(&ok);
    m_note.header.rfDoc = ok ? id : 0;
}

// ---- Creating and opening ------------------------------------------------------

bool cDocDelivery::NewDoc(qint32& eType, const QString& /*sBPSID: a new note starts without a recipient*/)
{
    try {
        m_mode = NewMode;
        m_ordType = eType;
        // Only kinds 0 to 3 can be created here; kind 4, the grouped note, ends in the same error
        // as an unknown number.
        const QString code = eType >= 0 && eType <= 3 ? cDeliveryStore::TypeCode(eType) : QString();
        if (code.isEmpty())
            DataError::Throw(DataError::InvalidArgument, Place("NewDoc"),
                             QStringLiteral("Tipo di documento di consegna sconosciuto: %1").arg(eType));
        // Set aside because the next assignment replaces the whole note, and the source reference
        // may have been set beforehand.
        const QString rfTyp = m_note.header.rfTyp;
        const qint32 rfDoc = m_note.header.rfDoc;
        // Starting from an empty model also drops a goods-issue date set earlier, so
        // SetGoodsIssueDate has an effect only after this point.
        m_note = cDeliveryNote();
        m_note.header.docType = code;
        m_note.header.state = QStringLiteral("OP");
        m_note.header.rfTyp = rfTyp;
        m_note.header.rfDoc = rfDoc;
        pNewWindow(code);
        m_window->InitForm(this);
        pRefreshGrids();
        pSumTotal();
        pShowNew(code);
    } catch (...) {
        modMessage::ReportCurrentError(Place("NewDoc"));
    }
    // Reached after a save, a cancel and a reported failure alike: the window goes, the note stays
    // in the model, where Docid and Note can still read it.
    m_window.reset();
    return false;
}

void cDocDelivery::OpenDoc(const QString& lDocID, bool& bEdit)
{
    try {
        bool ok = false;
        const qint32 id = lDocID.trimmed().toInt(&ok);
        // Checked before the database is asked, since toInt gives 0 for text that is no number.
        if (!ok || id <= 0)
            DataError::Throw(DataError::TypeMismatch, Place("OpenDoc"),
                             QStringLiteral("Id di documento non valido: '%1'").arg(lDocID));
        cDeliveryStore(*m_app.DB()).Load(id, m_note);
        // The rights can only take the edit request away: a false bEdit stays false without a
        // check, a true one survives with "ALL" or "IMAT4".
        if (bEdit)
            bEdit = m_app.CheckAuth(QStringLiteral("ALL")) || m_app.CheckAuth(QStringLiteral("IMAT4"));
        const QString s = m_note.header.state.trimmed();
        static const QStringList closed = {QStringLiteral("CL"), QStringLiteral("CN"), QStringLiteral("NF"),
                                           QStringLiteral("RG")};
        // A note in a closed state opens for editing only with "ALL". With "IMAT4" alone, a "CN"
        // note opens in ViewMode.
        m_mode = bEdit && (!closed.contains(s) || m_app.CheckAuth(QStringLiteral("ALL"))) ? EditMode : ViewMode;
        // Depends on the state and the granted request, not on the mode: the "CN" note that
        // "IMAT4" opens in ViewMode is still reversible.
        m_reversible = s == QLatin1String("CN") && bEdit;
        m_editGranted = bEdit;
        const qint32 kind = cDeliveryStore::KindOf(m_note.header.docType);
        if (kind >= 0)
            m_ordType = kind;
        m_window = std::make_unique<frmDelDoc>(m_app);
        pFillWindow();
        m_window->InitForm(this);
        frmDelDoc& w = *m_window;
        pFillTerms();
        // The loaded roles get their names and addresses here, before pRefreshGrids copies those
        // fields into the address grid.
        for (DeliveryRole& r : m_note.roles)
            pFillRole(r);
        pRefreshGrids();
        if (m_mode == ViewMode)
            modServices::SetFormViewOnly(w);
        // Comes after the last box and grid is filled, so that the values just loaded are what
        // counts as stored; pEdits later asks DocWindows whether the window shows anything
        // unsaved.
        DocWindows::MarkStored(w);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenDoc"));
        m_window.reset();
        return;
    }
    frmDelDoc& w = *m_window;
    for (;;) {
        // Cleared each round, otherwise the OK of a failed save would still be set when the user
        // then closes the window.
        w.OK = false;
        modModal::ShowModal(w);
        // The order of the tests matters: a cancel or an OK outside EditMode leaves without
        // saving, and only then does pUpdate run. A failed save returns to the same window with
        // the entries still in it.
        if (!w.OK || m_mode != EditMode || pUpdate())
            break;
    }
    m_window.reset();
}

void cDocDelivery::pFillWindow()
{
    frmDelDoc& w = *m_window;
    const DeliveryHeader& h = m_note.header;
    cDocs* docs = m_app.Docs();
    w.setWindowTitle(QStringLiteral("Documento ") + (docs ? docs->GetDocTypeText(h.docType) : h.docType));
    w.txtDocState->setText(docs ? docs->GetDocStateText(h.state.trimmed()) : h.state.trimmed());
    w.txtDocProg->setText(QString::number(m_note.docid));
    w.txtDocNum->setText(modDBMain::AddText(h.number != 0 ? QString::number(h.number) : QString(), QStringLiteral("."),
                                            h.year != 0 ? QString::number(h.year) : QString()));
    w.txtEText->setPlainText(h.text);
    w.cmbDtOrd->setEditText(DateBox(h.orderDate));
    w.cmbDtCons->setEditText(DateBox(h.deliveryDate));
    w.txtOrdAcq->setText(h.customerOrder);
    w.txtNPos->setText(QString::number(m_note.positions.size()));
    if (docs)
        docs->SetUIDocRif(h.rfTyp, h.rfDoc > 0 ? QString::number(h.rfDoc) : QString(), w.lblDocRif, w.txtDocRif);
    pLoadBPS(QString::number(h.partner), w);
}

// Each caption is looked up only for a code other than 0 and when its lookup object exists.
// Without one the caption is empty but the code is still in the tag, so the next save keeps it.
void cDocDelivery::pFillTerms()
{
    frmDelDoc& w = *m_window;
    cBase* base = m_app.Base();
    cBPartner* bp = m_app.BPartner();
    const DeliveryTerms& t = m_note.terms;
    SetCode(w.cmbSped, t.carrier, bp && t.carrier != 0 ? bp->GetBPDescription(t.carrier) : QString());
    SetCode(w.cmbReason, t.reason, base && t.reason != 0 ? base->GetTRReasonText(CodeText(t.reason)) : QString());
    SetCode(w.cmbTrap, t.transport, base && t.transport != 0 ? base->GetTRTypeText(CodeText(t.transport)) : QString());
    SetCode(w.cmbPack, t.pack, base && t.pack != 0 ? base->GetPackText(CodeText(t.pack)) : QString());
    w.txtNrPack->setText(QString::number(t.packages));
    w.txtPakWe->setText(modFormat::FormatStandard(t.weight));
    w.txtDtStart->setText(t.start);
    // Only the day is shown; the time stays in the model, and pReadWindow keeps it as long as the
    // day is not changed.
    w.cmbDtDDT->setEditText(t.dtdel.isValid() ? cCalendar::DateText(t.dtdel.date()) : QString());
}

// Load overwrites m_note, so edits not yet stored would be lost: call it only after a successful
// save, as SavedForAction does.
void cDocDelivery::pShowStored()
{
    cDeliveryStore(*m_app.DB()).Load(m_note.docid, m_note);
    pFillWindow();
    pFillTerms();
    for (DeliveryRole& r : m_note.roles)
        pFillRole(r);
    pRefreshGrids();
}

// The record stays in the window's rsBPS besides filling its controls. An id that is not a number
// is looked up as 0.
void cDocDelivery::pLoadBPS(const QString& bpsid, frmDelDoc& w)
{
    w.rsBPS = m_app.DB()->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {bpsid.trimmed().toInt()}, 0);
    modServices::SetFieldData(w, w.rsBPS, QString(), QStringLiteral("fre1"));
}

// Fills only the descriptive fields and leaves the role's flag alone, so looking up an address
// does not mark the role as changed. Without a partner id, or without the partner object, the role
// stays as it is.
void cDocDelivery::pFillRole(DeliveryRole& r)
{
    cBPartner* bp = m_app.BPartner();
    if (!bp || r.parid == 0)
        return;
    AddressBlock b;
    // An agent row (copied from a sales order) holds the agent's partner id.
    if (r.parcd.trimmed() == QLatin1String("A"))
        bp->getBPAddress(b, QString::number(r.parid));
    else
        bp->GetBPRoleAddress(b, QString::number(r.parid));
    r.roleText = b.caption;
    r.name = b.name.trimmed();
    r.city = b.city;
    r.street = b.streetLine;
    r.phone = b.phone;
    r.email = b.email;
}

qint32 cDocDelivery::pGetPosOrdType(const QString& posid)
{
    // For kinds 0 to 3 the note's own kind holds for every position; only a grouped note needs the
    // lookup below.
    if (m_ordType != 4)
        return m_ordType;
    clsDB& db = *m_app.DB();
    qint32 source = 0;
    // Reads the stored position, not the model: a position not yet saved has no row, source stays
    // 0 and the answer is 4. A null RFDOC gives the same.
    db.ReadRows(QStringLiteral("SELECT RFDOC FROM DDEL2 WHERE DOCID = ? AND POSID = ?"),
                {m_note.docid, posid.trimmed().toInt()}, [&source](const QVariantList& row) {
                    if (!row.isEmpty() && HasValue(row.front()))
                        source = row.front().toInt();
                });
    if (source < 1)
        return 4;
    QString type;
    db.ReadRows(QStringLiteral("SELECT DOCTP FROM DDEL1 WHERE DOCID = ?"), {source},
                [&type](const QVariantList& row) { type = modDBMain::NullToStr(row.value(0)); });
    // A source note that is gone or has an unknown type code falls back to kind 0; one of type
    // "CON" gives 0 as well.
    const qint32 kind = cDeliveryStore::KindOf(type);
    return kind < 0 ? 0 : kind;
}

// ---- Grids ------------------------------------------------------------------------

void cDocDelivery::pRefreshGrids()
{
    if (!m_window)
        return;
    cGrid& det = *m_window->grdDet;
    det.SetRedraw(false);
    det.clearSelection();
    det.setRowCount(0);
    // Deleted positions get a row too, hidden below. Leaving them out would shift the rows after
    // them, and pPositionIndex would then point at the wrong position.
    for (const DeliveryPosition& p : m_note.positions) {
        const int r = det.AddRow();
        det.SetCellText(r, frmDelDoc::dcState, p.flag);
        det.SetCellText(r, frmDelDoc::dcPos, QString::number(p.posid));
        det.SetCellText(r, frmDelDoc::dcPosState, p.state);
        det.SetCellText(r, frmDelDoc::dcItem, p.matId);
        det.SetCellText(r, frmDelDoc::dcText, p.text);
        det.SetCellDetails(r, frmDelDoc::dcQty, modFormat::FormatQuantity(p.qty), 2, -1, -1);
        det.SetCellDetails(r, frmDelDoc::dcUnit, p.unit, 1, -1, -1);
        det.SetCellText(r, frmDelDoc::dcNote, p.note);
        det.SetCellText(r, frmDelDoc::dcPrintText, p.printText);
        det.SetCellText(r, frmDelDoc::dcSerials, p.serials);
        det.SetRowVisible(r, p.flag != QLatin1String("D"));
    }
    det.SetRedraw(true);
    cGrid& addr = *m_window->grdAddr;
    addr.clearSelection();
    addr.setRowCount(0);
    for (const DeliveryRole& role : m_note.roles) {
        const int r = addr.AddRow();
        // The order of these cells is the order of grid columns 1 to 9; a role added or moved here
        // must match the columns of the address grid.
        const QString cells[] = {role.flag,  role.roleText, role.name,  role.city,
                                 role.street, role.phone,   role.email, role.parcd,
                                 role.parid != 0 ? QString::number(role.parid) : QString()};
        for (int c = 0; c < int(std::size(cells)); ++c)
            addr.SetCellText(r, c + 1, cells[c]);
        // Hidden rather than skipped for the same reason as in the positions grid: DelRole takes
        // row - 1 as the index.
        addr.SetRowVisible(r, role.flag != QLatin1String("D"));
    }
}

void cDocDelivery::pSumTotal()
{
    try {
        if (m_window)
            m_window->txtNPos->setText(QString::number(m_note.counter));
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSumTotal"));
    }
}

// Grid rows count from 1, list indices from 0. With three positions, row 1 gives 0, row 3 gives 2,
// and rows 0 and 4 give -1, on which callers do nothing.
int cDocDelivery::pPositionIndex(int row) const
{
    return row >= 1 && row <= m_note.positions.size() ? row - 1 : -1;
}

// ---- Positions ----------------------------------------------------------------------

namespace {

// The dialog's entries as a position; the quantity as the box shows it.
DeliveryPosition ReadItem(const frmDelItem& dlg)
{
    // Number, flag and state are not read from the dialog and keep their defaults; AddPosition and
    // ChangePosition receive the position without them.
    DeliveryPosition p;
    p.matId = dlg.cmbMatID->currentText().trimmed();
    p.text = dlg.txtPText->text();
    const std::optional<Quantity> q = Quantity::ParseDisplay(dlg.txtQty->text().trimmed());
    // Throws before the caller touches the model, so after an unreadable quantity the note is as
    // it was.
    if (!q)
        DataError::Throw(DataError::TypeMismatch, QStringLiteral("Form frmDelItem"),
                         QStringLiteral("Quantità non valida: '%1'").arg(dlg.txtQty->text()));
    p.qty = *q;
    // The unit's code comes from the tag; the box text shows its description.
    p.unit = modServices::ControlTag(dlg.cmbUM).trimmed();
    p.note = dlg.txtEText->toPlainText();
    p.printText = dlg.txtCtext->toPlainText();
    p.serials = dlg.txtSN->text().trimmed();
    return p;
}

} // namespace

void cDocDelivery::AddPos()
{
    try {
        const QString partner = m_window ? m_window->txtBPSID->text().trimmed() : QString();
        // Only kind 1 needs the partner first; for the other kinds the dialog opens with an empty
        // partner, and Validate asks for it at the save.
        if (partner.isEmpty() && m_ordType == 1) {
            Warn(QStringLiteral("E' necessario selezionare prima il fornitore!"));
            return;
        }
        frmDelItem dlg(m_window.get());
        dlg.cDoc = this;
        dlg.sBPSID = partner;
        dlg.txtPos->setText(QStringLiteral("***"));
        dlg.setWindowTitle(QStringLiteral("Nuova posizione di consegna"));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // The model changes only after OK and after every entry was read, so a cancel or a failed
        // read adds nothing.
        DeliveryPosition p = ReadItem(dlg);
        m_note.AddPosition(std::move(p));
        pRefreshGrids();
        pSumTotal();
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddPos"));
    }
}

void cDocDelivery::OpenItem(int row)
{
    try {
        const int i = pPositionIndex(row);
        if (i < 0)
            return;
        // A reference into the model's list, used only to fill the dialog; once the dialog has
        // run, the position is addressed by its index.
        const DeliveryPosition& p = m_note.positions[i];
        frmDelItem dlg(m_window.get());
        dlg.cDoc = this;
        dlg.sBPSID = m_window ? m_window->txtBPSID->text().trimmed() : QString();
        dlg.txtPos->setText(QString::number(p.posid));
        dlg.cmbMatID->setEditText(p.matId);
        cMaterials* mat = m_app.MatMan();
        dlg.lblMatText->setText(mat ? mat->GetMaterialAttr(0, p.matId).toString() : QString());
        dlg.txtPText->setText(p.text);
        dlg.txtQty->setText(modFormat::FormatQuantity(p.qty));
        modServices::SetControlTag(dlg.cmbUM, p.unit);
        dlg.cmbUM->setEditText(m_app.Base() ? m_app.Base()->GetUnitDescription(p.unit) : p.unit);
        dlg.txtEText->setPlainText(p.note);
        dlg.txtCtext->setPlainText(p.printText);
        dlg.txtSN->setText(p.serials);
        dlg.setWindowTitle(QStringLiteral("Modifica posizione di consegna"));
        if (m_mode == ViewMode)
            modServices::SetFormViewOnly(dlg);
        modModal::ShowModal(dlg);
        // In ViewMode even an OK changes nothing, so the dialog can serve for looking only.
        if (!dlg.OK || m_mode == ViewMode)
            return;
        m_note.ChangePosition(i, ReadItem(dlg));
        pRefreshGrids();
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenItem"));
    }
}

void cDocDelivery::DelItem(int row)
{
    const int i = pPositionIndex(row);
    if (i < 0)
        return;
    // The second argument tells the model whether the note is still new, in which case no stored
    // row needs deleting. A position flagged "D" stays in the list and is hidden by pRefreshGrids.
    m_note.DeletePosition(i, m_mode == NewMode);
    pRefreshGrids();
}

void cDocDelivery::DelRole(int row)
{
    if (row < 1 || row > m_note.roles.size())
        return;
    m_note.DeleteRole(row - 1, m_mode == NewMode);
    pRefreshGrids();
}

// ---- Checking and saving ------------------------------------------------------------

bool cDocDelivery::Validate()
{
    try {
        // Checks the boxes without writing to the model, and stops at the first entry it refuses,
        // with one warning.
        frmDelDoc& w = *m_window;
        if (w.txtBPSID->text().trimmed().isEmpty()) {
            Warn(QStringLiteral("Non è stato selezionato nessun codice cliente!"));
            return false;
        }
        if (m_note.counter == 0) {
            Warn(QStringLiteral("Non è stata inserita nessuna posizione!"));
            return false;
        }
        if (!Packages(w.txtNrPack->text())) {
            Warn(QStringLiteral("Il numero di colli non è valido."));
            return false;
        }
        if (!Weight(w.txtPakWe->text())) {
            Warn(QStringLiteral("Il peso non è valido."));
            return false;
        }
        // Exactly 250 characters still pass, 251 are refused. The size is counted in UTF-16 units,
        // so a character outside the basic plane counts twice.
        if (w.txtEText->toPlainText().size() > 250) {
            Warn(QStringLiteral("Il testo del documento supera i 250 caratteri."));
            return false;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("Validate"));
        return false;
    }
}

// The one way from the main window's boxes into the model. It changes m_note field by field and
// may throw halfway, so callers copy the note first and put it back on failure.
void cDocDelivery::pReadWindow()
{
    const frmDelDoc& w = *m_window;
    DeliveryHeader& h = m_note.header;
    h.partner = w.txtBPSID->text().trimmed().toInt();
    h.orderDate = ReadBoxDate(w.cmbDtOrd->currentText());
    h.deliveryDate = ReadBoxDate(w.cmbDtCons->currentText());
    h.customerOrder = w.txtOrdAcq->text();
    h.text = w.txtEText->toPlainText();
    DeliveryTerms& t = m_note.terms;
    t.carrier = CodeOf(w.cmbSped);
    t.reason = CodeOf(w.cmbReason);
    t.transport = CodeOf(w.cmbTrap);
    t.pack = CodeOf(w.cmbPack);
    // The fallbacks to 0 here and for the weight would hide a bad entry, which is why Validate
    // must have refused it before.
    t.packages = Packages(w.txtNrPack->text()).value_or(0);
    t.weight = Weight(w.txtPakWe->text()).value_or(Quantity());
    t.start = w.txtDtStart->text();
    // With 10 March 14:30 stored, a box still showing 10 March keeps 14:30, a box showing 11 March
    // gives 11 March 00:00, and an empty box clears the date.
    const QDate ddt = ReadBoxDate(w.cmbDtDDT->currentText());
    // The time of a stored date stays when the day is unchanged.
    if (!ddt.isValid())
        t.dtdel = QDateTime();
    else if (!t.dtdel.isValid() || t.dtdel.date() != ddt)
        t.dtdel = QDateTime(ddt, QTime(0, 0));
}

DeliverySaved cDocDelivery::Write(clsDB& db, cDeliveryNote& note, cDeliveryStore::Check check)
{
    const DeliverySaved s = cDeliveryStore(db).Save(note, check);
    // At depth 0 the save has committed its own unit, so the note can take the result. Deeper, the
    // caller may still roll back, and accepting now would leave the model claiming rows that were
    // never stored.
    if (db.TransactionDepth() == 0)
        note.Accept(s);
    return s;
}

bool cDocDelivery::pSave(const char* place)
{
    clsDB& db = *m_app.DB();
    // Taken before pReadWindow, so that a failure in reading or in saving brings back the same
    // note.
    const cDeliveryNote before = m_note;
    try {
        pReadWindow();
        cHGlass hourglass;
        const DeliverySaved s = Write(db, m_note);
        // Write has not accepted the result inside an outer transaction; it waits here until
        // AcceptPending is called after the commit.
        if (db.TransactionDepth() > 0)
            m_pending = s;
    } catch (...) {
        // The object as it was: the window comes back with the entries.
        m_note = before;
        modMessage::ReportCurrentError(Place(place));
        return false;
    }
    return true;
}

// Does nothing when no save is pending, and clears the result so that a second call cannot apply
// it twice.
void cDocDelivery::AcceptPending()
{
    if (m_pending)
        m_note.Accept(*m_pending);
    m_pending.reset();
}

bool cDocDelivery::pSaveNew(const QString& typeCode)
{
    // Set before pSave takes its copy, so type and state survive the restore after a failed
    // attempt.
    m_note.header.docType = typeCode;
    m_note.header.state = QStringLiteral("OP");
    return pSave("pSaveNew");
}

bool cDocDelivery::pUpdate() { return pSave("pUpdate"); }

bool cDocDelivery::SavedForAction()
{
    // Without a window there are no entries that could be unsaved, so the answer is true at once.
    return !m_window || DocWindows::SavedForAction(*m_window, Place("OpenDoc"), [this] {
        // Runs in this order because pUpdate relies on values Validate has accepted; a new or
        // view-only note is refused before either.
        if (m_mode != EditMode || !Validate() || !pUpdate())
            return false;
        // Rows another workstation added were kept: the window shows them too.
        return DocWindows::ReadBackSaved(*m_window, [this] { pShowStored(); });
    });
}

// True with edited empty means the note is as read, true with edited filled means there are
// changes to store, and false means Validate refused and has told the user.
bool cDocDelivery::pEdits(std::optional<cDeliveryNote>& edited)
{
    edited.reset();
    if (!m_window || m_mode == ViewMode || !DocWindows::ShowsUnsaved(*m_window))
        return true;
    if (!Validate())
        return false;
    const cDeliveryNote before = m_note;
    try {
        pReadWindow();
    } catch (...) {
        m_note = before;
        // Passed on instead of reported, unlike in pSave: the caller has to handle it.
        throw;
    }
    // The model was only borrowed to read the boxes. After the move its content is unspecified, so
    // the next line must put the old note back; it stays as read until pAcceptShown.
    edited = std::move(m_note);
    m_note = before;
    return true;
}

// Changes no member and neither of its notes, so the action's unit can run it again after a
// rollback. Call it before the unit's other writes, since Guard must check the note as it was
// read.
std::optional<DeliverySaved> cDocDelivery::pStoreShown(clsDB& db, const cDeliveryNote& note,
                                                       const std::optional<cDeliveryNote>& edited)
{
    if (edited)
        return cDeliveryStore(db).Save(*edited, cDeliveryStore::Check::Whole);
    cDeliveryStore(db).Guard(note, cDeliveryStore::Check::Whole);
    // With nothing edited the Guard only locks and compares; the empty result tells pAcceptShown
    // that there is no save to take over.
    return std::nullopt;
}

void cDocDelivery::pAcceptShown(std::optional<cDeliveryNote>& edited, const std::optional<DeliverySaved>& saved)
{
    if (!edited || !saved)
        return;
    // The edits become the model first, then Accept applies the save to them; the other way round
    // the move would overwrite what Accept had set.
    m_note = std::move(*edited);
    m_note.Accept(*saved);
    edited.reset();
}

void cDocDelivery::pNewWindow(const QString& code)
{
    m_window = std::make_unique<frmDelDoc>(m_app);
    frmDelDoc& w = *m_window;
    cDocs* docs = m_app.Docs();
    w.setWindowTitle(QStringLiteral("Nuovo documento: ") + (docs ? docs->GetDocTypeText(code) : code));
    w.txtDocState->setText(QStringLiteral("Nuovo"));
    const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : cCalendar::DateText(modEnvironment::Today());
    w.cmbDtOrd->setEditText(today);
    w.cmbDtCons->setEditText(today);
}

bool cDocDelivery::pShowNew(const QString& code)
{
    frmDelDoc& w = *m_window;
    // Shown again after a failed save, with everything the user entered.
    for (;;) {
        // Still true from the previous round after a failed save, so it must be cleared before the
        // window is shown again.
        w.OK = false;
        modModal::ShowModal(w);
        if (!w.OK)
            return false;
        if (pSaveNew(code))
            return true;
    }
}

// ---- What the state actions and the subcontractor flow bring ------------------------
// ChangeState, pCreateUM and DelGrp: cDocDelivery_Actions.cpp; ActToUM: cDocDelivery_Subcontract.cpp.

/*
 * Runs a sales document through its window: creates a new one or loads a stored one, shows it
 * modally and writes it back through cOrderStore. The header, terms and partners live in the
 * window's controls between load and save, the positions in m_positions, from which the grid and
 * the totals are redrawn after a change. pReadWindow gathers both into the one input that pSaveNew
 * and pUpdate store, so edits of positions reach the database only with the whole document. m_mode
 * decides whether OK saves an opened document, while m_ordType and m_docState decide the state it
 * is stored with. Editing needs a document lock, held from OpenDoc until its window is closed;
 * without it the document opens for viewing.
 */
#include "cDocOrder.h"

#include "ApiExtender.h"
#include "DataError.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocLock.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/frmOdvDoc.h"
#include "windows/frmOdvItem.h"
#include "controls/modFormat.h"
#include "cMaterials.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QHash>
#include <QPushButton>

namespace {

// The class under which document locks are set and removed. OpenDoc also uses it as the RFTYP
// value when it looks for production orders of a document, so the two uses change together.
const QString LockClass = QStringLiteral("O");

// Keeps the blanks of the stored value: callers trim codes and ids themselves, while free texts
// such as HTEXT are shown as stored.
QString Str(const Recordset& rs, const char* field)
{
    return modDBMain::NullToStr(rs.Value(QLatin1String(field)));
}

// A stored date as the date boxes show it; empty for none.
QString DateBox(const QVariant& v)
{
    return HasValue(v) ? cCalendar::DateText(v.toDate()) : QString();
}

// A stored amount in the format "standard"; empty for none.
QString Standard(const QVariant& v)
{
    return HasValue(v) ? v.value<Currency>().ToDisplay(2) : QString();
}

// The code goes into the control's tag and the text into the box. pReadWindow saves the tag, so
// the text is for display and may be empty without losing the code.
void SetTerm(cPickCombo* box, const QString& code, const QString& text)
{
    modServices::SetControlTag(box, code);
    box->setEditText(text);
}

} // namespace

cDocOrder::cDocOrder(cApplication& app) : m_app(app)
{
    // A recordset built in memory with the single date field DTCON; it starts without rows.
    m_deliveryDates = Recordset::Create();
    m_deliveryDates->Fields().Append(QStringLiteral("DTCON"), adDBDate);
    m_deliveryDates->Open();
}

// Defaulted here, where the window's class is complete, because deleting the window held by
// m_window needs its full definition.
cDocOrder::~cDocOrder() = default;

QString cDocOrder::Place(const char* member) const
{
    return QStringLiteral("Modulo di classe cDocOrder->") + QLatin1String(member);
}

// The array position is the kind, so the order of the codes must not change: kind 2 gives "ODC". A
// kind outside 0 to 3 gives an empty string, which NewDoc turns into an error.
QString cDocOrder::TypeCode(qint32 kind)
{
    static const char* const codes[] = {"ODV", "OFF", "ODC", "OCL"};
    return kind >= 0 && kind < 4 ? QLatin1String(codes[kind]) : QString();
}

// The reverse of TypeCode, ignoring case and outer blanks: " odc " gives 2. An unknown or empty
// code gives -1.
qint32 cDocOrder::KindOf(const QString& typeCode)
{
    for (qint32 k = 0; k < 4; ++k)
        if (typeCode.trimmed().compare(TypeCode(k), Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// A code that KindOf does not know leaves m_ordType at its previous value.
void cDocOrder::pSetOrdType(const QString& typeCode)
{
    const qint32 kind = KindOf(typeCode);
    if (kind >= 0)
        m_ordType = kind;
}

// An id of 0 means not yet known. The box is then read on each call, and text that is no number
// counts as 0 again; the first other number is kept in m_customerId and returned from then on.
qint32 cDocOrder::CustomerID()
{
    if (m_customerId == 0 && m_window)
        m_customerId = m_window->txtBPSID->text().trimmed().toInt();
    return m_customerId;
}

// ---- Creating and opening ------------------------------------------------------

bool cDocOrder::NewDoc(qint32 eType, const QString& /*sBPSID: the customer is chosen in the window*/)
{
    try {
        m_mode = NewMode;
        m_ordType = eType;
        const QString code = TypeCode(eType);
        if (code.isEmpty())
            DataError::Throw(DataError::InvalidArgument, Place("NewDoc"),
                             QStringLiteral("Tipo di documento di vendita sconosciuto: %1").arg(eType));
        m_window = std::make_unique<frmOdvDoc>(m_app);
        frmOdvDoc& w = *m_window;
        // The reason's code goes into the tag first, because the text set further down is looked
        // up from that tag. Kind 3 starts with reason 2, the other kinds with 1.
        modServices::SetControlTag(w.cmbReason, eType == 3 ? QStringLiteral("2") : QStringLiteral("1"));
        w.setWindowTitle(QStringLiteral("Nuovo documento: ") + (m_app.Docs() ? m_app.Docs()->GetDocTypeText(code) : code));
        w.txtDocState->setText(QStringLiteral("Nuovo"));
        w.InitForm(this);
        w.cmbPrio->setCurrentIndex(1);
        const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : cCalendar::DateText(modEnvironment::Today());
        for (QComboBox* d : {w.cmbDtOrd, w.cmbDtCons, w.cmbDtConsRic})
            d->setEditText(today);
        if (m_app.Base())
            w.cmbReason->setEditText(m_app.Base()->GetTRReasonText(modServices::ControlTag(w.cmbReason)));
        // Sets the position count and the three totals as well as the grid, so the window does not
        // open with these boxes unset.
        pRefreshPos();
        // Shown again after a failed save, with everything the user entered.
        for (;;) {
            // Reset before each showing: after a failed save the flag is still true from the last
            // round, and closing the window without OK would otherwise try to save again.
            w.OK = false;
            modModal::ShowModal(w);
            if (!w.OK || pSaveNew(code))
                break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("NewDoc"));
    }
    m_window.reset();
    return false;
}

// Works in two stages. Loading, locking and filling happen first, and a failure there is reported,
// gives the lock back and ends the call. Only then is the window shown, and from there a failed
// save brings it up again instead of ending the call.
void cDocOrder::OpenDoc(const QString& lDocID, bool bEdit)
{
    bool locked = false;
    QString id;
    try {
        const std::optional<qint32> docid = cDocLock::DocumentId(lDocID);
        if (!docid || *docid <= 0)
            DataError::Throw(DataError::TypeMismatch, Place("OpenDoc"),
                             QStringLiteral("Id di documento non valido: '%1'").arg(lDocID));
        // The id is rebuilt from the parsed number, so setting the lock, removing it and the box
        // txtDocProg all use the same spelling.
        id = QString::number(*docid);
        const cOrderStore::Loaded doc = cOrderStore(*m_app.DB()).Load(*docid);
        const QString docType = Str(*doc.header, "DOCTP").trimmed();
        pSetOrdType(docType);
        if (!bEdit) {
            m_mode = ViewMode;
        } else {
            // Without the document service, or when the lock is not granted, the document still
            // opens, but for viewing. EditMode is thus set here only with a lock held, which is
            // why the release after the dialog can use Docs() without testing it.
            locked = m_app.Docs() && m_app.Docs()->InsertLock(LockClass, id, docType);
            m_mode = locked ? EditMode : ViewMode;
        }
        m_docid = *docid;
        m_window = std::make_unique<frmOdvDoc>(m_app);
        // Must be set before pFillWindow, which reads the customer's card row by m_customerId and
        // not from the header.
        m_customerId = modDBMain::NullToLng(doc.header->Value(QStringLiteral("BPSID")));
        pFillWindow(doc, id);
        // The final flag; a final made-to-order document without production
        // orders is waiting again.
        frmOdvDoc& w = *m_window;
        m_docState = Str(*doc.header, "DOCST").trimmed();
        const bool final = modDBMain::NullToBool(doc.header->Value(QStringLiteral("ORDGO")));
        // A final flag already stored is shown checked and locked, so the user cannot take it back
        // here; otherwise the box stays open and checking it makes the document final at the next
        // save.
        w.chkOk->setChecked(final);
        w.chkOk->setEnabled(!final);
        if (final && bEdit && m_docState == QLatin1String("OW")) {
            clsDB& db = *m_app.DB();
            // The table is checked first, since asking for a record in a table that does not exist
            // would fail. A missing table counts as no production orders.
            const bool orders = db.TableInfoOf(QStringLiteral("DODP1"))
                                && db.RecordExist(QStringLiteral("DODP1"), QStringLiteral("RFTYP = ? AND RFDOC = ?"),
                                                  {LockClass, *docid});
            // Changes only the window and m_docState, not the database. With state OW and no
            // orders, the document continues as WT with an unchecked box; checking it again lets
            // pUpdate go from WT to OW, which calls pCreateODP for the kinds 2 and 3.
            if (!orders) {
                w.chkOk->setChecked(false);
                w.chkOk->setEnabled(true);
                m_docState = QStringLiteral("WT");
            }
        }
        w.InitForm(this);
        pFillRest(doc);
        if (m_mode == ViewMode)
            modServices::SetFormViewOnly(w);
        DocWindows::MarkStored(w);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenDoc"));
        // locked can be true only if Docs() was there when the lock was taken, so the pointer
        // needs no test.
        if (locked)
            m_app.Docs()->RemoveLock(LockClass, id);
        m_window.reset();
        return;
    }
    frmOdvDoc& w = *m_window;
    for (;;) {
        w.OK = false;
        modModal::ShowModal(w);
        // In view mode OK simply closes the window; nothing is written.
        if (!w.OK || m_mode != EditMode)
            break;
        // pUpdate lets its exceptions through, unlike pSaveNew. Catching them inside the loop
        // keeps the window and its entries, so the user can correct them and try again.
        try {
            if (pUpdate())
                break;
        } catch (...) {
            modMessage::ReportCurrentError(Place("OpenDoc"));
        }
    }
    if (m_mode == EditMode)
        m_app.Docs()->RemoveLock(LockClass, id);
    m_window.reset();
}

// Fills the header part from the loaded document, both on opening and when SavedForAction reads
// the document back. It needs m_window and m_customerId to be set and touches neither m_positions
// nor the partner grid.
void cDocOrder::pFillWindow(const cOrderStore::Loaded& doc, const QString& lDocID)
{
    frmOdvDoc& w = *m_window;
    Recordset& h = *doc.header;
    cDocs* docs = m_app.Docs();
    const QString type = Str(h, "DOCTP").trimmed();
    w.setWindowTitle(QStringLiteral("Documento ") + (docs ? docs->GetDocTypeText(type) : type));
    w.txtDocState->setText(docs ? docs->GetDocStateText(Str(h, "DOCST").trimmed()) : Str(h, "DOCST").trimmed());
    w.txtDocProg->setText(lDocID);
    // Number and year joined by a point: DOCNR 12 and DOCYE 2026 show as "12.2026".
    w.txtDocNum->setText(Str(h, "DOCNR").trimmed() + QLatin1Char('.') + Str(h, "DOCYE"));
    w.txtEText->setPlainText(Str(h, "HTEXT"));
    w.cmbDtOrd->setEditText(DateBox(h.Value(QStringLiteral("ORDDT"))));
    w.cmbDtCons->setEditText(DateBox(h.Value(QStringLiteral("CONDT"))));
    w.cmbDtConsRic->setEditText(DateBox(h.Value(QStringLiteral("REQDT"))));
    w.txtOrdAcq->setText(Str(h, "ORDNR"));
    // The stored totals and the row count below are a first display: pFillRest calls pRefreshPos,
    // which overwrites them with figures taken from the positions.
    w.txtValNet->setText(Standard(h.Value(QStringLiteral("NETVL"))));
    w.txtIVA->setText(Standard(h.Value(QStringLiteral("IVAVL"))));
    w.txtTotVal->setText(Standard(h.Value(QStringLiteral("TOTVL"))));
    w.txtNPos->setText(QString::number(doc.positions->RecordCount()));
    const long prio = modDBMain::NullToLng(h.Value(QStringLiteral("PRIID")));
    // PRIID is used directly as the index in the box. A value outside the entries falls back to
    // the first one: with three entries, 2 selects the last and 3 selects index 0.
    w.cmbPrio->setCurrentIndex(prio >= 0 && prio < w.cmbPrio->count() ? int(prio) : 0);
    if (docs)
        docs->SetUIDocRif(Str(h, "RFTYP").trimmed(), Str(h, "RFDOC").trimmed(), w.lblDocRif, w.txtDocRif);
    // The customer's card row, shown through the bound boxes of fre1.
    w.rsBPS = m_app.DB()->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = ?"), {m_customerId}, 0);
    modServices::SetFieldData(w, w.rsBPS, QString(), QStringLiteral("fre1"));
}

// The order matters: pLoadItem fills m_positions, from which pRefreshPos draws. The header must
// already be in the window, because pLoadItem reads the planned delivery date from its box.
void cDocOrder::pFillRest(const cOrderStore::Loaded& doc)
{
    pFillTerms(*doc.terms);
    pLoadItem(*doc.positions);
    pRefreshPos();
    pFillPartners(*doc.partners);
}

// Gives true at once when there is no window, as nothing can then be pending in it. Otherwise the
// lambda handed over does the saving: it refuses in view mode, then validates, updates and finally
// loads the document again into the open window.
bool cDocOrder::SavedForAction()
{
    return !m_window || DocWindows::SavedForAction(*m_window, Place("OpenDoc"), [this] {
        if (m_mode != EditMode || !Validate() || !pUpdate())
            return false;
        // The window shows the document as stored: positions and partner
        // rows without their pending flags.
        return DocWindows::ReadBackSaved(*m_window, [this] {
            const cOrderStore::Loaded doc = cOrderStore(*m_app.DB()).Load(m_docid);
            pFillWindow(doc, QString::number(m_docid));
            const bool final = modDBMain::NullToBool(doc.header->Value(QStringLiteral("ORDGO")));
            m_window->chkOk->setChecked(final);
            m_window->chkOk->setEnabled(!final);
            // Both are emptied before the refill: m_positions so that no record or flag from
            // before the save remains, the address grid because pFillPartners appends rows and
            // would list each partner twice.
            m_positions = cPositionSet();
            m_window->grdAddr->setRowCount(0);
            pFillRest(doc);
        });
    });
}

// A document without a terms row gives empty codes, which clear the boxes and their tags. If a
// service is absent the text stays empty, but the tag still carries the stored code, so a later
// save does not lose it.
void cDocOrder::pFillTerms(Recordset& terms)
{
    frmOdvDoc& w = *m_window;
    auto code = [&terms](const char* column) {
        return terms.Eof() ? QString() : Str(terms, column).trimmed();
    };
    cBase* base = m_app.Base();
    cBPartner* bp = m_app.BPartner();
    const QString carrier = code("DELID"), payment = code("PAYID"), bank = code("BNKID"), reason = code("TYDID"),
                  transport = code("TRAID");
    SetTerm(w.cmbSped, carrier, bp && !carrier.isEmpty() ? bp->GetBPDescription(carrier) : QString());
    SetTerm(w.cmbCPag, payment, base ? base->GetPaymentText(payment) : QString());
    SetTerm(w.cmbBank, bank, bp ? bp->GetBPBankText(bank) : QString());
    SetTerm(w.cmbReason, reason, base ? base->GetTRReasonText(reason) : QString());
    SetTerm(w.cmbTrap, transport, base ? base->GetTRTypeText(transport) : QString());
}

// Appends one row per partner to whatever the grid already holds, so a caller that refills must
// empty it first.
void cDocOrder::pFillPartners(Recordset& partners)
{
    cGrid& grid = *m_window->grdAddr;
    cBPartner* bp = m_app.BPartner();
    for (partners.MoveFirst(); !partners.Eof(); partners.MoveNext()) {
        const QString parid = Str(partners, "PARID").trimmed();
        const QString role = Str(partners, "PARCD").trimmed();
        AddressBlock b;
        if (bp) {
            // An agent row holds the agent's partner id, any other a role address.
            if (role == QLatin1String("A"))
                bp->getBPAddress(b, parid);
            else
                bp->GetBPRoleAddress(b, parid);
        }
        const int r = grid.AddRow();
        // Index 0 goes to column 1, so the type or role lands in column 8 and PARID in column 9.
        // pReadWindow reads columns 1, 8 and 9 back for saving; moving a cell here means changing
        // it there too.
        const QString cells[] = {QString(), b.caption, b.name.trimmed(), b.city, b.streetLine, b.phone,
                                 b.email,   bp ? b.partnerType.trimmed() : role, parid};
        for (int c = 0; c < int(std::size(cells)); ++c)
            grid.SetCellText(r, c + 1, cells[c]);
    }
}

void cDocOrder::pLoadItem(Recordset& rows)
{
    // Without its own handler: a failure stops the opening that called it.
    const QString planned = m_window->cmbDtCons->currentText().trimmed();
    // An empty box is passed on as an invalid QDate instead of being parsed as a date.
    cOrderStore::FillPositions(rows, m_positions, planned.isEmpty() ? QDate() : cCalendar::ReadDate(planned));
}

void cDocOrder::pRefreshPos()
{
    try {
        // Position methods may run without a window; the positions are then changed and there is
        // simply nothing to redraw.
        if (!m_window)
            return;
        frmOdvDoc& w = *m_window;
        cGrid& grid = *w.grdDet;
        cDocs* docs = m_app.Docs();
        Recordset& rs = m_positions.Rs();
        // Any filter left on the recordset is dropped, so that the loop meets all records and
        // decides by itself which ones to show.
        rs.SetFilter(QString());
        grid.SetRedraw(false);
        grid.clearSelection();
        QList<QStringList> rows;
        rows.reserve(rs.RecordCount());
        // One state text per distinct state and redraw.
        QHash<QString, QString> stateTexts;
        // The columns by position, looked up once per redraw.
        const auto field = [&rs](const char* name) { return rs.FieldIndex(QLatin1String(name)); };
        const int fState = field("STATE"), fPstat = field("PSTAT"), fPos = field("POSID"), fMat = field("MATID"),
                  fText = field("MTEXT"), fQty = field("QTY"), fUnit = field("UMQTY"), fPrice = field("PRZNET"),
                  fDisc = field("VALSCO"), fTotal = field("VALTOT"), fDel = field("QTYDEL"), fDate = field("DTCON");
        const auto text = [&rs](int f) { return modDBMain::NullToStr(rs.Value(f)); };
        const auto amount = [&rs](int f) {
            const QVariant v = rs.Value(f);
            return HasValue(v) ? modFormat::FormatAmount(v.value<Currency>()) : QString();
        };
        // One alignment per cell of the rows built below, twelve each in the same order; a new
        // column needs an entry in both.
        static const QList<qint32> aligns = {0, 0, 0, 0, 0, 2, 1, 2, 0, 2, 2, 0};
        int shown = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Records with state D stay in the recordset but are not listed. With three records,
            // one of them D, the grid gets two rows and txtNPos shows 2, although RecordCount is
            // 3.
            if (text(fState).trimmed() == QLatin1String("D"))
                continue;
            ++shown;
            const QString state = text(fPstat).trimmed();
            auto it = stateTexts.find(state);
            if (it == stateTexts.end())
                it = stateTexts.insert(state, docs ? docs->GetDocStateText(state) : state);
            const QVariant qty = rs.Value(fQty);
            const QVariant disc = rs.Value(fDisc);
            const QVariant del = rs.Value(fDel);
            // The second cell must remain POSID, since pSeekRow takes the position number from
            // column 2 of the grid to find the record again.
            rows.append({QString(), text(fPos), *it, text(fMat), text(fText),
                         HasValue(qty) ? modFormat::FormatQuantity(qty.value<Quantity>()) : QString(), text(fUnit),
                         amount(fPrice), HasValue(disc) ? modFormat::FormatStandard(disc.value<Rate>()) : QString(),
                         amount(fTotal), HasValue(del) ? modFormat::FormatStandard(del.value<Quantity>()) : QString(),
                         DateBox(rs.Value(fDate))});
        }
        grid.SetRows(rows, aligns);
        grid.SetRedraw(true);
        // Taken from the records and not by adding up the formatted cells, so rounding for display
        // does not enter the totals.
        const cPositionSet::Totals t = m_positions.ComputeTotals();
        w.txtNPos->setText(QString::number(shown));
        w.txtValNet->setText(t.net.ToDisplay(2));
        w.txtIVA->setText(t.vat.ToDisplay(2));
        w.txtTotVal->setText(t.total.ToDisplay(2));
    } catch (...) {
        // A failure after drawing was switched off would otherwise leave the grid frozen.
        if (m_window)
            m_window->grdDet->SetRedraw(true);
        modMessage::ReportCurrentError(Place("pRefreshPos"));
    }
}

// ---- Positions ----------------------------------------------------------------------

bool cDocOrder::pSeekRow(int row)
{
    // Grid rows count from 1. On success the recordset stands on the position of that row, and the
    // callers work on this current record.
    if (!m_window || row < 1 || row > m_window->grdDet->Rows())
        return false;
    // The row number itself cannot address the record, because D records are not shown: with
    // positions 1, 2 (deleted) and 3, grid row 2 is position 3. A cell that holds no number gives
    // false.
    const QString posid = m_window->grdDet->CellText(row, 2).trimmed();
    bool ok = false;
    const qint32 n = posid.toInt(&ok);
    return ok && m_positions.Seek(n);
}

void cDocOrder::AddPos()
{
    try {
        frmOdvItem dlg(m_window.get());
        // Stands in for a position number, which the record gets only when it is appended after
        // OK.
        dlg.txtPos->setText(QStringLiteral("***"));
        dlg.DocOrder = this;
        dlg.SetPosState(QStringLiteral("OP"));
        dlg.setWindowTitle(QStringLiteral("Nuova posizione di vendita"));
        // A new position starts with the requested delivery date of the header, not with the
        // planned one.
        dlg.cmbDtCons->setEditText(m_window ? m_window->cmbDtConsRic->currentText() : QString());
        dlg.BPSID = QString::number(CustomerID());
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // The whole record first: a value that cannot be read adds nothing.
        const OdvPosition pos = dlg.ReadPosition();
        // pSetItem writes to the current record, so the new one must be appended first. If it
        // fails it has already reported the error, and the record is removed again so that no
        // empty position stays behind.
        m_positions.AppendNew();
        if (!pSetItem(pos))
            m_positions.DeleteCurrent();
        pRefreshPos();
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddPos"));
    }
}

// Copies the current record into the dialog, so the caller must have sought the position. List,
// unit and VAT code go into the controls' tags, with only their description in the box; without
// the matching service the code itself is shown.
void cDocOrder::pFillItem(frmOdvItem& dlg)
{
    Recordset& rs = m_positions.Rs();
    cBase* base = m_app.Base();
    cMaterials* mat = m_app.MatMan();
    auto amount = [&rs](const char* field) {
        const QVariant v = rs.Value(QLatin1String(field));
        return HasValue(v) ? modFormat::FormatAmount(v.value<Currency>()) : QString();
    };
    auto standard = [&rs](const char* field) {
        const QVariant v = rs.Value(QLatin1String(field));
        return HasValue(v) ? modFormat::FormatStandard(v.value<Rate>()) : QString();
    };
    const QString item = Str(rs, "MATID").trimmed();
    dlg.txtPos->setText(Str(rs, "POSID"));
    dlg.cmbMatID->setEditText(item);
    dlg.lblMatText->setText(mat ? mat->GetMaterialAttr(0, item).toString() : QString());
    dlg.txtPText->setText(Str(rs, "MTEXT"));
    const QVariant qty = rs.Value(QStringLiteral("QTY"));
    dlg.txtQty->setText(HasValue(qty) ? modFormat::FormatQuantity(qty.value<Quantity>()) : QString());
    const QString unit = Str(rs, "UMQTY").trimmed();
    modServices::SetControlTag(dlg.cmbUM, unit);
    dlg.cmbUM->setEditText(base ? base->GetUnitDescription(unit) : unit);
    dlg.txtPrz->setText(amount("PRZNET"));
    dlg.txtDiscount->setText(standard("VALSCO"));
    const QString list = Str(rs, "LISID").trimmed();
    modServices::SetControlTag(dlg.cmbList, list);
    dlg.cmbList->setEditText(mat ? mat->GetListText(list, QStringLiteral("S")) : list);
    const QVariant listPrice = rs.Value(QStringLiteral("PRZLST"));
    dlg.txtPrzList->setText(HasValue(listPrice) ? modFormat::FormatStandard(listPrice.value<Currency>()) : QString());
    const QString vat = Str(rs, "GRIVA").trimmed();
    modServices::SetControlTag(dlg.cmbGIVA, vat);
    dlg.cmbGIVA->setEditText(base ? base->GetCIVAText(vat) : vat);
    // A position without VAT code, or a missing base service, counts with a rate of zero.
    const Rate rate = base && !vat.isEmpty() ? base->GetCIVAPerc(vat) : Rate();
    // The tag keeps the bare figure, while the box shows it with a percent sign.
    modServices::SetControlTag(dlg.txtIvaPerc, rate.ToString());
    dlg.txtIvaPerc->setText(rate.ToPlainDisplay() + QLatin1Char('%'));
    // The stored amounts after the inputs: what the dialog shows on opening.
    dlg.txtTotVal->setText(amount("VALTOT"));
    dlg.txtIVA->setText(amount("VALIVA"));
    dlg.txtValNet->setText(amount("VALNET"));
    dlg.txtEText->setPlainText(Str(rs, "ETEXT"));
    dlg.txtCtext->setPlainText(Str(rs, "CTEXT"));
}

void cDocOrder::OpenItem(int row)
{
    try {
        if (!pSeekRow(row))
            return;
        Recordset& rs = m_positions.Rs();
        frmOdvItem dlg(m_window.get());
        dlg.DocOrder = this;
        pFillItem(dlg);
        dlg.SetPosState(Str(rs, "PSTAT"));
        dlg.cmbDtCons->setEditText(DateBox(rs.Value(QStringLiteral("DTCON"))));
        dlg.BPSID = QString::number(CustomerID());
        // The delivered quantity appears only for documents in state CP or CN, where it can be
        // corrected. The box and the OK button are switched on explicitly, whatever SetPosState
        // did before.
        const bool delivered = m_docState == QLatin1String("CP") || m_docState == QLatin1String("CN");
        dlg.lblCons->setVisible(delivered);
        dlg.txtCons->setVisible(delivered);
        if (delivered) {
            const QVariant del = rs.Value(QStringLiteral("QTYDEL"));
            dlg.txtCons->setText(HasValue(del) ? modFormat::FormatQuantity(del.value<Quantity>()) : QString());
            dlg.txtCons->setReadOnly(false);
            dlg.txtCons->setEnabled(true);
            dlg.cmdOk->setVisible(true);
        }
        // Remembered before the dialog opens, because the dialog works with this object and the
        // current record may be another one when it closes.
        const qint32 posid = rs.Value(QStringLiteral("POSID")).toInt();
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        const OdvPosition pos = dlg.ReadPosition();
        // Back to the edited position before anything is written; if it can no longer be found,
        // the input is dropped and no other record is touched.
        if (!m_positions.Seek(posid))
            return;
        m_positions.MarkChanged();
        pSetItem(pos);
        pRefreshPos();
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenItem"));
    }
}

void cDocOrder::DelItem(int row)
{
    try {
        if (!pSeekRow(row))
            return;
        m_positions.DeleteCurrent();
        if (m_window)
            m_window->grdDet->clearSelection();
        pRefreshPos();
    } catch (...) {
        modMessage::ReportCurrentError(Place("DelItem"));
    }
}

// Writes the dialog's values into the current record of m_positions as one update; the database is
// not involved. The caller chooses the record by seeking or appending it, and a false result means
// that the error has been reported.
bool cDocOrder::pSetItem(const OdvPosition& pos)
{
    Recordset& rs = m_positions.Rs();
    try {
        auto set = [&rs](const char* field, const QVariant& v) { rs.SetValue(QLatin1String(field), v); };
        QString state = pos.state;
        set("MATID", pos.matId);
        set("MTEXT", pos.text);
        set("QTY", QVariant::fromValue(pos.qty));
        set("UMQTY", pos.unit);
        set("PRZNET", QVariant::fromValue(pos.price));
        set("VALSCO", QVariant::fromValue(pos.discount));
        set("VALTOT", QVariant::fromValue(pos.total));
        set("LISID", pos.list);
        set("PRZLST", QVariant::fromValue(pos.listPrice));
        set("GRIVA", pos.vat);
        set("VALIVA", QVariant::fromValue(pos.vatAmount));
        set("VALNET", QVariant::fromValue(pos.net));
        set("ETEXT", pos.etext);
        set("CTEXT", pos.ctext);
        set("DTCON", pos.delivery.isValid() ? QVariant(pos.delivery) : QVariant());
        // Set only when the dialog supplies a delivered quantity. An empty stored value counts as
        // zero, so entering 0 there is no change and the position keeps the dialog's state.
        if (pos.delivered) {
            const QVariant was = rs.Value(QStringLiteral("QTYDEL"));
            const Quantity before = HasValue(was) ? was.value<Quantity>() : Quantity();
            if (*pos.delivered != before) {
                set("QTYDEL", QVariant::fromValue(*pos.delivered));
                // A changed delivered quantity overrides the state from the dialog. For an ordered
                // quantity of 10, changing the delivered one from 4 to 6 gives CP, and to 10 or
                // more gives CN.
                state = pos.qty <= *pos.delivered ? QStringLiteral("CN") : QStringLiteral("CP");
            }
        }
        set("PSTAT", state);
        rs.Update();
        return true;
    } catch (...) {
        // Drops the half-written fields. A failure of the cancel itself is swallowed, so that the
        // message below still reports the first error, which is the current one again once the
        // inner handler is left.
        try {
            rs.CancelUpdate();
        } catch (...) {
        }
        modMessage::ReportCurrentError(Place("pSetItem"));
        return false;
    }
}

// ---- Saving ------------------------------------------------------------------------

bool cDocOrder::Validate()
{
    // Tells the user about the first condition that fails, customer before positions, and writes
    // nothing. An error during the check counts as not valid, so SavedForAction does not go on to
    // save.
    try {
        if (m_window->txtBPSID->text().trimmed().isEmpty()) {
            modMessage::MsgBox(QStringLiteral("Non è stato selezionato nessun codice cliente!"), modMessage::Exclamation,
                               modMessage::UserTitle);
            return false;
        }
        if (m_positions.Counter() == 0) {
            modMessage::MsgBox(QStringLiteral("Non è stata inserita nessuna posizione!"), modMessage::Exclamation,
                               modMessage::UserTitle);
            return false;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("Validate"));
        return false;
    }
}

// The state is decided by the caller, since saving a new document and updating a stored one derive
// it differently. Nothing in the object changes here.
OrderInput cDocOrder::pReadWindow(const QString& state)
{
    const frmOdvDoc& w = *m_window;
    OrderInput in;
    OrderHeader& h = in.header;
    h.docType = TypeCode(m_ordType);
    h.state = state;
    h.customer = w.txtBPSID->text().trimmed();
    h.orderDate = w.cmbDtOrd->currentText().trimmed();
    h.deliveryDate = w.cmbDtCons->currentText().trimmed();
    h.requestedDate = w.cmbDtConsRic->currentText().trimmed();
    h.customerOrder = w.txtOrdAcq->text();
    h.text = w.txtEText->toPlainText();
    // The totals the boxes show, computed from the positions, not read back from their text.
    const cPositionSet::Totals t = m_positions.ComputeTotals();
    h.net = t.net;
    h.vat = t.vat;
    h.total = t.total;
    // A box without selection has index -1 and is stored as priority 0.
    h.priority = w.cmbPrio->currentIndex() < 0 ? 0 : w.cmbPrio->currentIndex();
    h.final = w.chkOk->isChecked();
    // The order is carrier, payment, bank, reason, transport, matching the columns pFillTerms
    // reads; swapping two tags would store a code in the wrong field.
    in.terms = {modServices::ControlTag(w.cmbSped), modServices::ControlTag(w.cmbCPag),
                modServices::ControlTag(w.cmbBank), modServices::ControlTag(w.cmbReason),
                modServices::ControlTag(w.cmbTrap)};
    // A pointer to the object's own positions, not a copy, so the input must be used before
    // m_positions is replaced.
    in.positions = &m_positions;
    const cGrid& grid = *w.grdAddr;
    for (int r = 1; r <= grid.Rows(); ++r)
        in.partners.append({grid.CellText(r, 1), grid.CellText(r, 8), grid.CellText(r, 9)});
    return in;
}

bool cDocOrder::pSaveNew(const QString& typeCode)
{
    const bool final = m_window->chkOk->isChecked();
    // An unchecked document is WT whatever its kind. A checked one becomes OP for the kinds 0 and
    // 1 and OW for 2 and 3, the kinds for which pCreateODP runs after the save.
    const QString state = final ? (m_ordType >= 2 ? QStringLiteral("OW") : QStringLiteral("OP")) : QStringLiteral("WT");
    try {
        OrderInput in = pReadWindow(state);
        in.header.docType = typeCode;
        cHGlass hourglass;
        const cOrderStore::Number n = cOrderStore(*m_app.DB()).SaveNew(in);
        // Only a committed save changes the object.
        m_docid = n.docid;
        m_docState = state;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSaveNew"));
        return false;
    }
    // After the commit: their own failures do not undo the saved document.
    if (m_ordType >= 2 && final)
        pCreateODP();
    return true;
}

// Returns false when the lock no longer allows the save, and lets exceptions through to the
// caller. In both cases m_docState keeps its old value, so the next attempt starts from the same
// state.
bool cDocOrder::pUpdate()
{
    QString state = m_docState;
    // The checkbox matters only while the document is WT. In any other state it is saved again
    // with the state it has.
    if (state == QLatin1String("WT") && m_window->chkOk->isChecked())
        state = m_ordType >= 2 ? QStringLiteral("OW") : QStringLiteral("OP");
    const OrderInput in = pReadWindow(state);
    cUserSession* session = m_app.Session();
    const LockOwner owner{session ? session->UserName() : QString(), ApiExtender::ComputerName()};
    cHGlass hourglass;
    const cOrderStore::Outcome out = cOrderStore(*m_app.DB()).Update(m_docid, in, owner);
    // Tested before m_docState is changed, because a refused update has stored nothing.
    if (pLockRefused(out))
        return false;
    // Has to be worked out before m_docState is overwritten. It is true for the step from WT to
    // OW, so saving a document that is already OW does not call pCreateODP a second time.
    const bool madeFinal = state != m_docState && state == QLatin1String("OW");
    m_docState = state;
    if (m_ordType >= 2 && madeFinal)
        pCreateODP();
    return true;
}

// Turns the lock outcome of an update into a message. A lock held by someone else and one that has
// been removed both count as refused; any other outcome gives false without a message.
bool cDocOrder::pLockRefused(const cOrderStore::Outcome& out)
{
    if (out.lock == cOrderStore::Lock::HeldByOther) {
        modMessage::MsgBox(cDocLock::LockedText(out.holder), modMessage::Exclamation | modMessage::OkOnly,
                           modMessage::ErrorTitle);
        return true;
    }
    if (out.lock == cOrderStore::Lock::Gone) {
        modMessage::MsgBox(QStringLiteral("Il blocco del documento è stato rimosso: le modifiche non sono state salvate."),
                           modMessage::Exclamation, modMessage::UserTitle);
        return true;
    }
    return false;
}

// ---- What the later steps of the sales documents bring ------------------------------
// ChangeState, CloseDoc and pDelivery: cDocOrder_Actions.cpp.
// DiscountDoc: cDocOrder_Discount.cpp; pCreateODP: cDocOrder_Production.cpp.

/*
 * Runs the hand entry of warehouse documents and the read-only display of saved ones. NewDoc opens
 * a modal window whose commands add, change and remove entries in m_positions; grid row n shows
 * m_positions[n - 1]. After OK, pSaveNew checks the quantities, pShowAction shows the effect on
 * stock for confirmation, and Write stores headers, positions and stock changes in one retried
 * unit. A refusal or failure in these steps brings the same window back with its positions.
 * OpenDoc fills the same members from the database and locks the window. mDocForm holds the
 * window, so methods such as Validate, pHeader and AddPos must run while it exists.
 */
#include "cDocMovM.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "StockKind.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cMovPosting.h"
#include "cProdStock.h"
#include "cStockRows.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmListDet.h"
#include "windows/frmMovDoc.h"
#include "windows/frmMovItem.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <map>
#include <tuple>

namespace {

const QString kSource = QStringLiteral("cDocMovM");

QString Place(const char* procedure) { return QStringLiteral("Modulo di classe cDocMovM->") + QLatin1String(procedure); }

// Qt tells a null QString from an empty one. The text columns get the empty one, so an untouched
// field is not handed over as a null value.
QString NotNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
// Position uses 0 for "no partner"; the database row gets a null instead of a 0 that names no
// partner.
QVariant OrNull(qint32 v) { return v > 0 ? QVariant(v) : QVariant(); }

void Warn(const QString& text) { modMessage::MsgBox(text, modMessage::Exclamation, modMessage::UserTitle); }

// The partner a position's quantity belongs to: only the contract-work kinds have one.
qint32 KindPartner(const QString& kind, qint32 bpsid)
{
    // Both tests belong to the condition: a kind that PartnerKind refuses gives 0 even with bpsid
    // 7, and a partner kind without a partner gives 0 too. Stock reads that need the partner's own
    // row go through this, not through bpsid directly.
    return StockKinds::PartnerKind(StockKinds::Parse(kind)) && bpsid > 0 ? bpsid : 0;
}

// Indexed by Kind, so the order must stay Inventory, Movement, Transfer.
const QString kCaptions[] = {QStringLiteral("Nuovo documento inventariale"), QStringLiteral("Nuovo movimento di magazzino"),
                             QStringLiteral("Nuovo Trasferimento di magazzino")};

} // namespace

// Keeps a reference to the application, which must outlive this object.
cDocMovM::cDocMovM(cApplication& app) : m_app(app) {}

// Defaulted here and not in the header, because unique_ptr needs the full type of frmMovDoc to
// delete it and the header only declares that class.
cDocMovM::~cDocMovM() = default;

// The text goes into DMOV1.DOCTP, and OpenDoc compares the stored value with the same three texts
// to choose the title. A change here must be made there too, and documents already stored keep the
// old text.
QString cDocMovM::DocType(qint32 kind)
{
    switch (kind) {
    case Inventory: return QStringLiteral("INV");
    case Movement: return QStringLiteral("MVM");
    case Transfer: return QStringLiteral("TRM");
    default: return QStringLiteral("");
    }
}

// One hook for the whole process, shared by all documents and empty until someone sets it, so
// Write tests it before each call. An exception thrown by the hook leaves the write like any other
// failure there.
std::function<void(int)>& cDocMovM::AfterPosition()
{
    static std::function<void(int)> hook;
    return hook;
}

// The header is not kept in the document while it is edited; it is read from the window's controls
// each time. pShowAction and the later Write therefore each take their own reading, with the same
// window still in place.
cDocMovM::Header cDocMovM::pHeader() const
{
    Header h;
    h.movId = mDocForm->Reason();
    h.date = mDocForm->MovDate();
    h.sourceStore = mDocForm->SourceStore();
    h.htext = mDocForm->txtHtext->text();
    h.etext = mDocForm->txtEText->toPlainText();
    return h;
}

// ---- New document, check, positions ---------------------------------------------------

bool cDocMovM::NewDoc(qint32 kind)
{
    try {
        // Validate, AddPos, OpenItem and the save all branch on this value, so it is set before
        // the window can send a command.
        mMovType = kind;
        mDocForm = std::make_unique<frmMovDoc>(this);
        frmMovDoc& frm = *mDocForm;
        frm.SetMovDate(m_app.Cal() ? cCalendar::ReadDate(m_app.Cal()->GetToday()) : modEnvironment::Today());
        // Keeps the index inside kCaptions; a kind outside 0 to 2 leaves the window's own title.
        if (kind >= Inventory && kind <= Transfer)
            frm.setWindowTitle(kCaptions[kind]);
        // An inventory has one fixed reason. The choice is hidden and the reason set here, which
        // also satisfies the reason check in Validate.
        if (kind == Inventory) {
            frm.cmbTMov->setVisible(false);
            frm.lblMov->setVisible(false);
            frm.SetReason(QStringLiteral("MGIN"), QString());
        } else if (kind == Transfer) {
            // This reason goes on the receipt side of the transfer. Write adds the issue side
            // itself, as a second header with "TRUM".
            frm.SetReason(QStringLiteral("TREM"), QString());
            frm.cmbTMov->setVisible(false);
            frm.lblMov->setVisible(false);
            // The source store takes the place of the hidden reason field. Validate requires it
            // for a transfer.
            frm.cmbStore->move(frm.cmbTMov->pos());
            frm.lblStore->move(frm.lblMov->pos());
            frm.cmbStore->setVisible(true);
            frm.lblStore->setVisible(true);
        }
        // The next position gets number 1. The counter only rises while the window is open, so a
        // number freed by RemovePos is not given out again.
        mPosCount = 0;
        // OK counts for this showing only: a close box after a failed save
        // saves nothing.
        for (;;) {
            frm.OK = false;
            modModal::ShowModal(frm);
            // The short circuit matters: pSaveNew runs only after OK. Closing the window ends the
            // loop without saving, a completed save ends it too, and a failed or declined save
            // shows the same window again.
            if (!frm.OK || pSaveNew())
                break;
        }
        mDocForm.reset();
    } catch (...) {
        modMessage::ReportCurrentError(Place("NewDoc"));
    }
    return false;
}

// The checks stop at the first failure, so the user sees one message at a time. Quantities are not
// looked at here; CheckQuantities does that at the start of pSaveNew. An error during the checks
// counts as a refusal.
bool cDocMovM::Validate()
{
    try {
        if (mDocForm->Reason().isEmpty()) {
            Warn(QStringLiteral("E' necessario selezionare un tipo movimento"));
            return false;
        }
        // Store 0 means none chosen. Only a transfer reads the source store, so the other kinds
        // pass without it.
        if (MovType() == Transfer && mDocForm->SourceStore() == 0) {
            Warn(QStringLiteral("E' necessario selezionare il magazzino di partenza"));
            return false;
        }
        if (m_positions.empty()) {
            Warn(QStringLiteral("E' necessario indicare almeno una posizione materiale"));
            return false;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("Validate"));
        return false;
    }
}

// Rewrites every cell of one grid row from its position. Rows count from 1 and the vector from 0,
// so row 3 shows m_positions[2]. The grid row must already exist: callers use AddRow first for a
// new position.
void cDocMovM::pShowRow(int row)
{
    const Position& p = m_positions[size_t(row - 1)];
    cGrid& g = *mDocForm->grdDet;
    g.SetCellText(row, frmMovDoc::colRiga, QString::number(p.posId));
    g.SetCellText(row, frmMovDoc::colMat, p.matId);
    // Store 0 and partner 0 mean "none" and are shown as empty cells, not as a zero.
    g.SetCellText(row, frmMovDoc::colStoreId, p.store ? QString::number(p.store) : QString());
    g.SetCellText(row, frmMovDoc::colStore, p.storeText);
    g.SetCellText(row, frmMovDoc::colQty, p.qty.ToPlainDisplay());
    g.SetCellText(row, frmMovDoc::colUM, p.um);
    g.SetCellText(row, frmMovDoc::colText, p.text);
    g.SetCellText(row, frmMovDoc::colLot, p.lot);
    g.SetCellText(row, frmMovDoc::colLotMat, QString());
    g.SetCellText(row, frmMovDoc::colKind, p.kind);
    g.SetCellText(row, frmMovDoc::colBpsid, p.bpsid > 0 ? QString::number(p.bpsid) : QString());
}

void cDocMovM::AddPos()
{
    try {
        // The dialog lives on the stack with the window as parent. It is destroyed on leaving this
        // method, before its parent, so Qt does not delete it a second time.
        frmMovItem dlg(mDocForm.get());
        dlg.lblTitle->setText(QStringLiteral("Nuova posizione documento materiale"));
        // The reason's sign only preselects a button: 1 gives plus, anything else, or no base
        // data, gives minus. In a movement the user can still switch it. The other kinds hide the
        // buttons, so there the preselected sign is the one that counts.
        const qint32 sign = m_app.Base() ? m_app.Base()->GetTMovSign(mDocForm->Reason()) : 0;
        (sign == 1 ? dlg.optPlus : dlg.optMinus)->setChecked(true);
        if (MovType() != Movement) {
            dlg.optPlus->setVisible(false);
            dlg.optMinus->setVisible(false);
        }
        dlg.mDoc = this;
        dlg.cmbStock->setCurrentIndex(0);
        dlg.StockChanged();
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        Position p;
        p.kind = dlg.StockKind();
        p.matId = dlg.MatId();
        p.store = dlg.StoreId();
        p.storeText = dlg.StoreText();
        // A quantity the dialog cannot supply counts as 0. The row is accepted here; at saving,
        // CheckQuantities refuses 0 for a movement or a transfer and takes it for an inventory.
        const Quantity qty = dlg.Qty().value_or(Quantity(0));
        // The dialog keeps size and direction apart, while the position holds both in one signed
        // value: 5 with minus becomes -5.
        p.qty = dlg.Plus() ? qty : -qty;
        p.um = dlg.Unit();
        p.text = dlg.PText();
        p.lot = dlg.Lot();
        p.bpsid = dlg.PartnerId();
        // An early warning for this position alone, which the user may override. Earlier positions
        // that draw on the same stock are not counted here; pShowAction adds them up before the
        // save.
        if (!dlg.Plus() && m_app.PeS()) {
            // Every batch of the store counts; the partner-0 row for the contract-work kinds.
            const Quantity onHand = m_app.PeS()->GetGiacMat(p.matId, QString::number(p.store), p.kind, QString(), 0);
            if (qty > onHand
                && modMessage::MsgBox(QStringLiteral("Attenzione: il materiale '") + p.matId
                                          + QStringLiteral("' è privo di disponibilità a magazzino.\n Si vuole aggiungere "
                                                           "comunque la posizione?"),
                                      modMessage::Information | modMessage::YesNo, modMessage::UserTitle)
                       == modMessage::No)
                return;
        }
        // Numbered only after the last way out above, so a cancelled or declined position uses up
        // no number.
        p.posId = ++mPosCount;
        m_positions.push_back(p);
        mDocForm->grdDet->AddRow();
        pShowRow(int(m_positions.size()));
    } catch (...) {
        modMessage::ReportCurrentError(Place("AddPos"));
    }
}

void cDocMovM::OpenItem(int row)
{
    try {
        if (row < 1 || row > int(m_positions.size()))
            return;
        // The reference is held across the modal dialog and written after it. Nothing may add or
        // remove positions in that time, as a change to the vector could leave it dangling.
        Position& p = m_positions[size_t(row - 1)];
        bool plus = p.qty > Quantity(0);
        // A row of quantity 0 without sign buttons takes the reason's sign, as a new one does.
        if (p.qty == Quantity(0) && MovType() != Movement && !mDocForm->ViewMode && m_app.Base())
            plus = m_app.Base()->GetTMovSign(mDocForm->Reason()) == 1;
        frmMovItem dlg(mDocForm.get());
        dlg.lblTitle->setText(QStringLiteral("Posizione documento materiale N°") + QString::number(p.posId));
        (plus ? dlg.optPlus : dlg.optMinus)->setChecked(true);
        if (MovType() != Movement) {
            dlg.optPlus->setVisible(false);
            dlg.optMinus->setVisible(false);
        }
        dlg.cmbMatID->setEditText(p.matId);
        if (m_app.MatMan())
            dlg.lblMatDes->setText(modDBMain::NullToStr(m_app.MatMan()->GetMaterialAttr(0, p.matId)));
        dlg.SetStore(p.store, p.storeText);
        // Shows the size only, since the buttons carry the sign: -5 appears as 5 with minus set,
        // and OK turns it back into -5.
        dlg.txtQty->setText((p.qty < Quantity(0) ? -p.qty : p.qty).ToPlainDisplay());
        dlg.SetUnit(p.um, m_app.Base() ? m_app.Base()->GetUnitDescription(p.um) : QString());
        dlg.txtPText->setText(p.text);
        dlg.txtLotto->setText(p.lot);
        if (!p.lot.isEmpty()) {
            dlg.txtLotto->setVisible(true);
            dlg.lblLotto->setVisible(true);
        }
        if (mDocForm->ViewMode) {
            modServices::LockAllControls(dlg);
            dlg.cmdCancel->setText(QStringLiteral("Chiudi"));
            dlg.cmdOk->setVisible(false);
        }
        dlg.SetStockKind(p.kind);
        if (p.bpsid > 0)
            dlg.SetPartner(p.bpsid, m_app.BPartner() ? m_app.BPartner()->GetBPDescription(p.bpsid) : QString());
        dlg.mDoc = this;
        modModal::ShowModal(dlg);
        // The position is changed only below this point, so Cancel leaves it as it was. A saved
        // document is not changed even if the dialog reports OK.
        if (!dlg.OK || mDocForm->ViewMode)
            return;
        p.matId = dlg.MatId();
        p.store = dlg.StoreId();
        p.storeText = dlg.StoreText();
        const Quantity qty = dlg.Qty().value_or(Quantity(0));
        p.qty = dlg.Plus() ? qty : -qty;
        p.um = dlg.Unit();
        p.text = dlg.PText();
        p.kind = dlg.StockKind();
        if (!dlg.Lot().isEmpty())
            p.lot = dlg.Lot();
        p.bpsid = dlg.PartnerId();
        pShowRow(row);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenItem"));
    }
}

// The vector and the grid must lose the same row, or the later rows would open the wrong position.
// With positions 1, 2 and 3, removing row 2 leaves 1 and 3, and the next new one gets number 4.
// From then on grid row and posId differ.
void cDocMovM::RemovePos(int row)
{
    if (row < 1 || row > int(m_positions.size()))
        return;
    m_positions.erase(m_positions.begin() + (row - 1));
    mDocForm->grdDet->RemoveRow(row);
}

// ---- Confirmation of the stock effect ------------------------------------------------

bool cDocMovM::pShowAction()
{
    try {
        clsDB* db = m_app.DB();
        cProdStock* pes = m_app.PeS();
        if (!db || !pes)
            throw TorvikError(DataError::NotOpen, kSource, QStringLiteral("Nessuna connessione al database"));
        // The earlier issues count where the line's own stock is read: per
        // store, kind, batch and the partner of the contract-work kinds.
        std::map<qint32, RecordsetPtr> totals;
        auto prevQty = [&](const QString& mat, qint32 store, Quantity qty, const QString& kind, const QString& lot,
                           qint32 partner) {
            // The map entry is null at first, so each store gets its own running set on first use.
            // It is kept by reference so that later positions of that store find the same set.
            RecordsetPtr& t = totals[store];
            if (!t)
                t = pes->GetRsTOTM();
            return pes->FindPrevQty(*t, mat, qty, kind, lot, partner);
        };
        frmDoc2Mov frm(mDocForm.get());
        // The lines cannot be changed here: the document is written from its own positions.
        QObject::disconnect(frm.grdMov, &QTableWidget::cellDoubleClicked, &frm, nullptr);
        {
            // The inner block ends the hourglass before the confirmation window opens and waits
            // for the user.
            cHGlass hourglass;
            frm.lblTitle->setText(mDocForm->windowTitle());
            const Header head = pHeader();
            const QString sourceText = m_app.Base() ? m_app.Base()->GetStoreDescription(QString::number(head.sourceStore))
                                                    : QString();
            for (const Position& p : m_positions) {
                // The preview shows the size here and the direction in the sign column.
                const Quantity qty = p.qty < Quantity(0) ? -p.qty : p.qty;
                const qint32 partner = KindPartner(p.kind, p.bpsid);
                MovPosting::Line l;
                l.row = p.posId;
                l.state = QStringLiteral("");
                l.matId = p.matId;
                l.text = m_app.MatMan() ? modDBMain::NullToStr(m_app.MatMan()->GetMaterialAttr(0, p.matId)) : QString();
                l.store = p.store;
                l.storeText = m_app.Base() ? m_app.Base()->GetStoreDescription(QString::number(p.store)) : QString();
                l.qty = qty;
                l.um = p.um;
                l.kind = p.kind;
                l.kindText = pes->GetQtyTypeDesc(p.kind);
                l.lot = p.lot;
                l.posRif = p.posId;
                l.bpsid = p.bpsid;
                l.bpText = p.bpsid > 0 && m_app.BPartner() ? m_app.BPartner()->GetBPDescription(p.bpsid) : QString();
                // An inventory line counts stock and takes nothing out, so it is not an issue even
                // below 0. For a transfer this line is the receipt; the amount taken from the
                // source store is tested further down.
                const bool issue = MovType() != Inventory && p.qty < Quantity(0);
                l.sign = issue ? QStringLiteral("-") : QStringLiteral("+");
                const Quantity prev = issue ? prevQty(p.matId, p.store, qty, p.kind, p.lot, partner) : Quantity(0);
                auto check = [&](MovPosting::Line& line, const Quantity& onHand) {
                    line.dispo = onHand;
                    // With 10 on hand and an issue of 6, prev is 0 and the line passes. A second
                    // issue of 6 has prev 6: 12 is above 10, so the line is marked short and shows
                    // 10 - 6 = 4 as still available.
                    if (qty + prev > onHand) {
                        line.dispo = onHand - prev;
                        line.isShort = true;
                        line.note = QStringLiteral("Manca Disponibilità");
                        line.state = QStringLiteral("ND");
                    }
                };
                const Quantity onHand = MovPosting::OnHand(*db, p.matId, p.store, p.kind, p.lot, partner);
                if (issue)
                    check(l, onHand);
                else
                    l.dispo = onHand;
                // "Pos" shows the document's own position number.
                const int row = frm.AddLine(l);
                frm.grdMov->SetCellText(row, frmDoc2Mov::colPos, QString::number(p.posId));
                if (MovType() == Inventory)
                    frm.grdMov->SetCellIcon(row, frmDoc2Mov::colPos, 6);
                if (MovType() == Transfer) {
                    // The issue from the source store: the partner's own row
                    // for the contract-work kinds.
                    MovPosting::Line out = l;
                    // The copy brings along the state of the receipt line, so the shortage marks
                    // are cleared before the source store gets its own test.
                    out.state = QStringLiteral("");
                    out.isShort = false;
                    out.note.clear();
                    out.sign = QStringLiteral("-");
                    out.store = head.sourceStore;
                    out.storeText = sourceText;
                    out.bpsid = 0;
                    out.bpText.clear();
                    // The running set is that of the source store, so several positions that leave
                    // it add up even when they go to different stores.
                    const Quantity outPrev = prevQty(p.matId, head.sourceStore, qty, p.kind, p.lot, partner);
                    const Quantity outHand = MovPosting::OnHand(*db, p.matId, head.sourceStore, p.kind, p.lot, partner);
                    out.dispo = outHand;
                    if (qty + outPrev > outHand) {
                        out.dispo = outHand - outPrev;
                        out.isShort = true;
                        out.note = QStringLiteral("Manca Disponibilità");
                        out.state = QStringLiteral("ND");
                    }
                    frm.grdMov->SetCellText(frm.AddLine(out), frmDoc2Mov::colPos, QString::number(p.posId));
                }
            }
            frm.UpdateConfirm();
            frm.cmdMag->setVisible(false);
            frm.LotMat = false;
            frm.cmdLotMat->setVisible(false);
        }
        // Cleared just before showing, so that only the user's confirmation in this window can
        // make it true.
        frm.OK = false;
        modModal::ShowModal(frm);
        return frm.OK;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pShowAction"));
        return false;
    }
}

// ---- Saving ---------------------------------------------------------------------------

void cDocMovM::CheckQuantities(qint32 kind, const std::vector<Position>& positions)
{
    using ValueBounds::Bound;
    for (const Position& p : positions) {
        // Names the position by its own number, as shown in the grid, which is not the row index
        // once a row has been removed.
        const QString where = QStringLiteral("posizione %1").arg(p.posId);
        // An inventory counts what is there, 0 too; a movement's sign is its
        // direction, so only its size is bounded; a transfer moves forward.
        if (kind == Inventory)
            ValueBounds::Check(p.qty, Bound::NotBelowZero, QStringLiteral("Q.tà Mov."), where);
        else
            ValueBounds::Check(kind == Movement ? p.qty.Abs() : p.qty, Bound::AboveZero, QStringLiteral("Q.tà Mov."), where);
    }
}

// For a transfer of 5 from store 1 to store 2, the first document holds +5 in store 2 and the
// second -5 in store 1, and the ids come back in that order. Other kinds give one id.
std::vector<qint32> cDocMovM::Write(clsDB& db, qint32 kind, const Header& header, const std::vector<Position>& positions)
{
    // Runs before the unit starts, so a refused quantity touches no table and is not retried.
    CheckQuantities(kind, positions);
    const QString docType = DocType(kind);
    std::vector<qint32> ids;
    // The body may run more than once, so whatever it builds up must start afresh inside it. The
    // ids are cleared first, and the row helper and the position count are created within the
    // body; otherwise a second run would return ids from the abandoned one.
    RetryingUnit::Run(db, [&] {
        ids.clear();
        const QString user = NotNull(db.AuditUser());
        // Read once per run, so all rows of one document, both sides of a transfer included, carry
        // the same time.
        const QDateTime now = modEnvironment::Now();
        auto head = [&](const QString& movId) {
            const QVariant id = db.ExecInsert(
                QStringLiteral("INSERT INTO DMOV1 (DOCTP, MOVID, MOVDT, HTEXT, ETEXT, USRADD, DTADD) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {docType, NotNull(movId), header.date.isValid() ? QVariant(header.date) : QVariant(),
                 NotNull(header.htext), NotNull(header.etext), user, now});
            // Without a number the positions could not be tied to their header, so the exception
            // abandons the whole unit.
            if (!HasValue(id))
                throw TorvikError(DataError::Refused, kSource, QStringLiteral("Numero del documento non assegnato"));
            ids.push_back(qint32(id.toLongLong()));
            return ids.back();
        };
        auto position = [&](qint32 docId, const Position& p, qint32 store, Quantity qty, const QVariant& sign,
                            const QVariant& dispo) {
            // Values are matched to columns by order alone. A new column needs its name, its
            // question mark and its value at the same place in each list.
            db.Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, PTEXT, FLQTY, "
                                   "BPSID, MSIGN, DISPO, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {docId, p.posId, p.matId.trimmed(), StockValues::Lot(p.lot), store, QVariant::fromValue(qty),
                     NotNull(p.um), NotNull(p.text), NotNull(p.kind), OrNull(p.bpsid), sign, dispo, user, now});
        };
        cStockRows rows(db);
        int written = 0;
        const qint32 receipt = head(header.movId);
        for (const Position& p : positions) {
            // The stock before this position: the earlier ones are already booked.
            const Quantity dispo = MovPosting::OnHand(db, p.matId, p.store, p.kind, p.lot, KindPartner(p.kind, p.bpsid));
            position(receipt, p, p.store, p.qty, p.qty < Quantity(0) ? QStringLiteral("-") : QStringLiteral("+"),
                     QVariant::fromValue(dispo));
            // An inventory stores the counted quantities and the stock found, but adds nothing to
            // the stock here. The other kinds book the signed quantity, so an issue of 4 is added
            // as -4. This must come after the read of the stock above, or DISPO would already
            // include the position itself.
            if (kind != Inventory)
                rows.AddFreeQty(p.matId, p.store, p.qty, p.lot, p.kind, p.bpsid);
            if (AfterPosition())
                AfterPosition()(++written);
        }
        // Leaves only the lambda; the unit still completes and Write then returns the ids.
        if (kind != Transfer)
            return;
        const qint32 issue = head(QStringLiteral("TRUM"));
        for (const Position& p : positions) {
            // The issue side repeats the position numbers of the receipt with the quantity
            // reversed, and leaves the sign and the stock before the position null.
            position(issue, p, header.sourceStore, -p.qty, QVariant(), QVariant());
            rows.AddFreeQty(p.matId, header.sourceStore, -p.qty, p.lot, p.kind, KindPartner(p.kind, p.bpsid));
            if (p.bpsid > 0)
                rows.SetBPQty(p.matId, p.bpsid, -p.qty, true, p.kind);
            if (AfterPosition())
                AfterPosition()(++written);
        }
    });
    return ids;
}

// Three steps in a fixed order: check, confirm, write. True is returned only after Write has come
// back without an exception; each false makes NewDoc show the window again.
bool cDocMovM::pSaveNew()
{
    // Told before the stock effect is shown; the window keeps the positions.
    try {
        CheckQuantities(mMovType, m_positions);
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSaveNew"));
        return false;
    }
    // Declining is no error, so no message is added here.
    if (!pShowAction())
        return false;
    try {
        clsDB* db = m_app.DB();
        if (!db)
            throw TorvikError(DataError::NotOpen, kSource, QStringLiteral("Nessuna connessione al database"));
        cHGlass hourglass;
        // The header is read from the window now, and the positions are the ones just confirmed,
        // since the window behind the modal preview could not change them.
        Write(*db, mMovType, pHeader(), m_positions);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSaveNew"));
        return false;
    }
}

// ---- Availability errors --------------------------------------------------------------

RecordsetPtr cDocMovM::pInitRsCheck()
{
    RecordsetPtr rs = Recordset::Create();
    rs->Fields().Append(QStringLiteral("POSID"), adInteger);
    rs->Fields().Append(QStringLiteral("MATID"), adVarChar, 40);
    rs->Fields().Append(QStringLiteral("MATXT"), adVarChar, 100);
    rs->Fields().Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, 6);
    rs->Fields().Append(QStringLiteral("UMQTY"), adVarChar, 3);
    rs->Fields().Append(QStringLiteral("ETEXT"), adVarChar, 100);
    rs->Open();
    return rs;
}

void cDocMovM::pShowDispoError(Recordset& rsCheck)
{
    frmListDet frm(mDocForm.get());
    frm.setWindowTitle(QStringLiteral("Lista materiali senza disponibilità per movimento di magazzino "));
    // The list stays hidden while it is filled and is shown again before the window opens.
    frm.lvList->setVisible(false);
    frm.AddColumns({{"Pos", 500, 0}, {"Materiale", 1440, 0}, {"Descrizione", 2000, 0}, {"Qtà nec.", 900, 1},
                    {"UM", 500, 0}, {"Note", 1440, 0}});
    // An empty set skips the loop, so MoveFirst is not called without a record; the window then
    // opens with an empty list.
    if (rsCheck.RecordCount() > 0)
        for (rsCheck.MoveFirst(); !rsCheck.Eof(); rsCheck.MoveNext()) {
            // The list owns the item through its constructor and deletes it, so nothing is freed
            // here.
            auto* item = new QTreeWidgetItem(frm.lvList);
            item->setText(0, modDBMain::NullToStr(rsCheck.Value(QStringLiteral("POSID"))));
            item->setText(1, modDBMain::NullToStr(rsCheck.Value(QStringLiteral("MATID"))));
            item->setText(2, modDBMain::NullToStr(rsCheck.Value(QStringLiteral("MATXT"))));
            item->setText(3, StockValues::ToQty(rsCheck.Value(QStringLiteral("QTY"))).ToPlainDisplay());
            item->setText(4, modDBMain::NullToStr(rsCheck.Value(QStringLiteral("UMQTY"))));
            item->setText(5, modDBMain::NullToStr(rsCheck.Value(QStringLiteral("ETEXT"))));
        }
    frm.lvList->setVisible(true);
    // The index of the "Materiale" column; it must follow if the columns are reordered.
    frm.MaterialCol = 1;
    frm.Action = 4;
    modModal::ShowModal(frm);
}

// ---- A saved document ---------------------------------------------------------------

void cDocMovM::OpenDoc(qint32 lDocID)
{
    try {
        clsDB* db = m_app.DB();
        if (!db)
            throw TorvikError(DataError::NotOpen, kSource, QStringLiteral("Nessuna connessione al database"));
        cConditions cond;
        cond.Add(QStringLiteral("DOCID"), lDocID, opEqual, relNone);
        RecordsetPtr head = db->GetDataRS(QStringLiteral("LHMOV"), nullptr, &cond, 0, 3);
        // Tested before any member is changed or a window made, so an unknown number ends in a
        // message only.
        if (head->Eof())
            throw TorvikError(DataError::NoCurrentRecord, kSource,
                              QStringLiteral("Il documento di magazzino N° %1 non esiste").arg(lDocID));
        // The order fixes both the vector and the grid, which are filled together below.
        RecordsetPtr pos = db->GetRS(QStringLiteral("SELECT * FROM DMOV2 WHERE DOCID = ? ORDER BY POSID"), {lDocID}, 0);
        // The stored type is read below for the title only; MovType() gives 0 for every saved
        // document.
        mMovType = 0;
        mDocForm = std::make_unique<frmMovDoc>(this);
        frmMovDoc& frm = *mDocForm;
        // OpenItem reads this flag to lock its dialog and to discard its result.
        frm.ViewMode = true;
        auto text = [&](const char* field) { return modDBMain::NullToStr(head->Value(QLatin1String(field))); };
        Docid = qint32(modDBMain::NullToLng(head->Value(QStringLiteral("DOCID"))));
        const QString movId = text("MOVID");
        frm.SetReason(movId, m_app.Base() ? m_app.Base()->GetMovDescription(movId) : QString());
        const QVariant date = head->Value(QStringLiteral("MOVDT"));
        // A document without a date gives an invalid QDate, the same mark that Header uses for "no
        // date".
        frm.SetMovDate(HasValue(date) ? cCalendar::ReadDate(date) : QDate());
        frm.cmbDtMov->setEnabled(false);
        frm.txtEText->setPlainText(text("ETEXT"));
        frm.txtHtext->setText(text("HTEXT"));
        const QString rifType = text("TDCRIF").trimmed();
        const QString rifDoc = text("DOCRIF").trimmed();
        // A reference needs both its type and its number; with one of them missing, both controls
        // stay hidden.
        const bool hasRif = !rifType.isEmpty() && !rifDoc.isEmpty();
        if (hasRif && m_app.Docs())
            m_app.Docs()->SetUIDocRif(rifType, rifDoc, frm.lblDocRif, frm.txtDocRif);
        frm.lblDocRif->setVisible(hasRif);
        frm.txtDocRif->setVisible(hasRif);
        const QString docType = text("DOCTP").trimmed();
        if (docType == u"INV")
            frm.setWindowTitle(QStringLiteral("Documento inventariale N° ") + QString::number(lDocID));
        else if (docType == u"MVM")
            frm.setWindowTitle(QStringLiteral("Documento movimento di magazzino N° ") + QString::number(lDocID));
        else if (docType == u"TRM")
            frm.setWindowTitle(QStringLiteral("Document Trasferimento di magazzino N° ") + QString::number(lDocID));
        // Drops what an earlier document left, so that grid rows and vector indexes start level.
        m_positions.clear();
        for (; !pos->Eof(); pos->MoveNext()) {
            Position p;
            p.posId = qint32(modDBMain::NullToLng(pos->Value(QStringLiteral("POSID"))));
            p.matId = modDBMain::NullToStr(pos->Value(QStringLiteral("MATID")));
            p.store = qint32(modDBMain::NullToLng(pos->Value(QStringLiteral("STOID"))));
            p.storeText = m_app.Base() ? m_app.Base()->GetStoreDescription(QString::number(p.store)) : QString();
            p.qty = StockValues::ToQty(pos->Value(QStringLiteral("MVQTY")));
            p.um = modDBMain::NullToStr(pos->Value(QStringLiteral("UMMOV")));
            p.text = modDBMain::NullToStr(pos->Value(QStringLiteral("PTEXT")));
            p.lot = StockValues::Lot(modDBMain::NullToStr(pos->Value(QStringLiteral("MALOT"))));
            p.kind = modDBMain::NullToStr(pos->Value(QStringLiteral("FLQTY")));
            p.bpsid = qint32(modDBMain::NullToLng(pos->Value(QStringLiteral("BPSID"))));
            m_positions.push_back(p);
            frm.grdDet->AddRow();
            pShowRow(int(m_positions.size()));
        }
        modServices::SetFormViewOnly(frm);
        DocWindows::MarkStored(frm);
    } catch (...) {
        modMessage::ReportCurrentError(Place("OpenDoc"));
        // Discards a half-filled window, so it is never shown after the message.
        mDocForm.reset();
        return;
    }
    // The call returns when the user closes the window. Until then the window's commands reach
    // this object and read mDocForm, so it is released only afterwards.
    modModal::ShowModal(*mDocForm);
    mDocForm.reset();
}

/*
 * Runs the window of a production order: enters a new one, opens, edits and saves a stored one,
 * explodes its positions through the bill of materials and checks the stock for them. The order
 * lives in m_order, from which pFillGrid rebuilds the grid. Edits that need an explosion work on a
 * copy and replace m_order once pExplodePos has returned, so an exception there leaves the order
 * as it was. m_mode is 0 for a new order, 1 for editing and 2 for viewing, and decides what
 * OpenItem, DelItem and SavedForAction allow.
 */
#include "cDocProduction.h"

#include "BillChoice.h"
#include "OdpCheckList.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "flow/cSalesDelivery.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "cDisBas.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "modProduction.h"
#include "services/modServices.h"
#include "windows/frmListDet.h"
#include "windows/frmMain.h"
#include "windows/DocWindows.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmOdpItem.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QString Place = QStringLiteral("Modulo di classe cDocProduction->");
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Text that is not a date in kDateFormat gives an invalid QDate and no error. DateText turns an
// invalid date back into empty text, so an empty date field passes through the header and back
// unchanged.
QDate DateOf(const QString& text) { return QDate::fromString(text.trimmed(), kDateFormat); }
QString DateText(const QDate& d) { return d.isValid() ? d.toString(kDateFormat) : QString(); }

// Flags are compared after trimming, so a value padded with blanks still equals "D" or "OP"; upper
// and lower case stay distinct.
bool Is(const QString& flag, const char* value) { return flag.trimmed() == QLatin1String(value); }

} // namespace

// Dereferences the application's connection, so app.DB() must not be null here. The other
// constructor takes a connection chosen by the caller, which has to outlive this object.
cDocProduction::cDocProduction(cApplication& app)
    : cDocProduction(app, *app.DB())
{
}

cDocProduction::cDocProduction(cApplication& app, clsDB& db)
    : m_app(app)
    , m_db(db)
    , m_store(db)
{
    // The sales order's delivery note, inside the save's unit.
    SalesDelivery = [](clsDB& on, qint32 salesDocId, const std::vector<DeliveryLine>& lines) {
        // The rows go out through the connection passed in as on. m_db is not captured, so the
        // delivery joins whatever unit the caller has open on that connection.
        QList<cSalesDelivery::OrderLine> rows;
        for (const DeliveryLine& l : lines)
            rows.push_back({l.posId, l.matId, l.qty, l.umQty});
        (void)cSalesDelivery::OdvToDelExCore(on, salesDocId, rows);
    };
}

// NewDoc and OpenDoc delete the window themselves before they return; this covers an object
// destroyed while one still exists. Deleting a null pointer does nothing.
cDocProduction::~cDocProduction() { delete m_frm; }

// OpenDoc holds the reverse mapping, so a further type needs an entry in both places. An unlisted
// number gives a null string.
QString cDocProduction::TypeCode(qint32 eType)
{
    switch (eType) {
    case 0: return QStringLiteral("ODP");
    case 1: return QStringLiteral("OPP");
    case 2: return QStringLiteral("ODL");
    default: return QString();
    }
}

// On the application's own connection the shared bill service is used if there is one. Otherwise a
// private service is made on first use and kept, so that bills are read through m_db and see the
// same data as the rest of this object, including changes not yet committed on that connection.
cBillService& cDocProduction::Bills()
{
    if (&m_db == m_app.DB())
        if (cBillService* s = modProduction::BillService(m_app))
            return *s;
    if (!m_ownBills) {
        m_ownBills = std::make_unique<cBillService>(m_db);
        if (cProdStock* stock = m_app.PeS())
            modProduction::WireAvailability(*m_ownBills, *stock, &m_db);
    }
    return *m_ownBills;
}

// Takes no exception as argument, so it has to be called from inside a catch block, while the
// current exception is still active.
void cDocProduction::Report(const char* operation) { modMessage::ReportCurrentError(Place + QLatin1String(operation)); }

// The pointer leads into order.positions and becomes invalid when that vector grows or the order
// is replaced. A position marked "D" is found like the others; null means that the number does not
// occur.
OdpPosition* cDocProduction::FindPos(OdpOrder& order, qint32 posId)
{
    for (OdpPosition& p : order.positions)
        if (p.posId == posId)
            return &p;
    return nullptr;
}

// Only the starting value for a repeated explosion: pExplodePos can end with another bill type
// when the wanted bill does not exist.
QString cDocProduction::KindFor() const
{
    return m_order.head.docTp.trimmed() == u"ODL" ? QStringLiteral("DL") : QStringLiteral("DB");
}

// ---- New and stored orders --------------------------------------------------------

bool cDocProduction::NewDoc(qint32 eType, const QString& /*sBPSID*/)
{
    try {
        m_mode = 0;
        m_ordType = eType;
        m_order = OdpOrder();
        m_order.head.docTp = TypeCode(eType);
        delete m_frm;
        m_frm = new frmOdpDoc(m_app.MainWindow(false));
        cDocs* docs = m_app.Docs();
        m_frm->setWindowTitle(QStringLiteral("Nuovo documento: ") +
                              (docs ? docs->GetDocTypeText(m_order.head.docTp) : m_order.head.docTp));
        m_frm->txtDocState->setText(QStringLiteral("Nuovo"));
        // The calendar's date comes first; the clock of the machine serves only when no calendar
        // is attached.
        const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : QDate::currentDate().toString(kDateFormat);
        for (cPickCombo* box : {m_frm->cmbDtOrd, m_frm->cmbDtCons, m_frm->cmbDtConsRic})
            box->setEditText(today);
        m_frm->InitForm(this);
        pFillGrid();
        // The window comes back with the user's entries until a save succeeds or the user cancels.
        for (;;) {
            // Reset for each round, since after a failed save the flag is still true from the
            // confirmation before, and a closing that leaves it alone would count as another one.
            m_frm->OK = false;
            modModal::ShowModal(*m_frm);
            if (!m_frm->OK)
                break;
            ReadHeaderFromWindow(true);
            try {
                pSaveNew();
                break;
            } catch (...) {
                modMessage::ReportCurrentError(Place + QStringLiteral("pSaveNew"));
            }
        }
    } catch (...) {
        Report("NewDoc");
    }
    delete m_frm;
    m_frm = nullptr;
    return false;
}

// Type, state and year are set for a new order only. A stored order keeps them, so moving the
// order date of document 27.2024 into 2025 leaves it as 27.2024.
void cDocProduction::ReadHeaderFromWindow(bool isNew)
{
    OdpHeader& h = m_order.head;
    if (isNew) {
        h.docTp = TypeCode(m_ordType);
        h.docSt = QStringLiteral("OP");
        // QDate::year() is 0 for an invalid date, so an unreadable order date gives year 0 here
        // and no exception.
        h.docYe = DateOf(m_frm->cmbDtOrd->currentText()).year();
    }
    h.hText = m_frm->txtEText->toPlainText();
    h.ordDt = DateOf(m_frm->cmbDtOrd->currentText());
    h.conDt = DateOf(m_frm->cmbDtCons->currentText());
    h.reqDt = DateOf(m_frm->cmbDtConsRic->currentText());
    h.ordNr = m_frm->txtOrdAcq->text();
}

// The window is created before the load, so that pLoadDoc can write the position count into it. A
// document in state "CL" or "CA" is shown for viewing whatever bEdit says, and m_readOnly then
// records that editing had been asked for.
void cDocProduction::OpenDoc(const QString& sDocID, bool bEdit)
{
    try {
        bool ok = false;
        m_docId = sDocID.trimmed().toInt(&ok);
        // The exception lands in this method's own handler: a malformed id is reported and no
        // window opens.
        if (!ok)
            throw TorvikError(DataError::TypeMismatch, QStringLiteral("cDocProduction"),
                              QStringLiteral("Tipo non corrispondente"));
        delete m_frm;
        m_frm = new frmOdpDoc(m_app.MainWindow(false));
        // A failed load shows its box and no window.
        if (!pLoadDoc()) {
            delete m_frm;
            m_frm = nullptr;
            return;
        }
        m_mode = bEdit ? 1 : 2;
        m_readOnly = false;
        const QString st = DocState();
        if (st == u"CL" || st == u"CA") {
            if (m_mode == 1)
                m_readOnly = true;
            m_mode = 2;
        }
        const QString tp = m_order.head.docTp.trimmed();
        if (tp == u"ODP")
            m_ordType = 0;
        else if (tp == u"OPP")
            m_ordType = 1;
        else if (tp == u"ODL")
            m_ordType = 2;
        pShowHeader();
        m_frm->InitForm(this);
        pFillGrid();
        if (m_mode == 2)
            modServices::SetFormViewOnly(*m_frm);
        DocWindows::MarkStored(*m_frm);
        for (;;) {
            m_frm->OK = false;
            modModal::ShowModal(*m_frm);
            // Only a confirmed edit goes on to the save; viewing, a cancel or m_finished ends the
            // loop here.
            if (!bEdit || !m_frm->OK || m_finished)
                break;
            // Three outcomes: a stored order ends the loop, a conflict with another workstation
            // keeps the entries on screen, and a declined confirmation or other error falls
            // through to the reload, which drops the user's changes.
            if (pSaveShown(QStringLiteral("Azione annullata!\nIl documento viene ripristinato")))
                break;
            // Overtaken by another workstation: the window as the user left it.
            if (m_overtaken)
                continue;
            // The stored order again; a reload that fails closes the window.
            if (!pLoadDoc())
                break;
            pShowHeader();
            pFillGrid();
            DocWindows::MarkStored(*m_frm);
        }
    } catch (...) {
        Report("OpenDoc");
    }
    delete m_frm;
    m_frm = nullptr;
}

// Returns true only when the order was saved. A declined confirmation shows the given text, and
// errors are reported here and not passed on. m_overtaken is cleared at the start and set for
// ChangedElsewhere alone, so it describes the latest attempt.
bool cDocProduction::pSaveShown(const QString& declined)
{
    m_overtaken = false;
    ReadHeaderFromWindow(false);
    try {
        if (pSaveDoc())
            return true;
        modMessage::MsgBox(declined, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    } catch (const TorvikError& e) {
        m_overtaken = e.Number() == DataError::ChangedElsewhere;
        modMessage::ReportError(Place + QStringLiteral("OpenDoc"), e);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("OpenDoc"));
    }
    return false;
}

// Lets an action such as PrintOrder rely on the stored order. Without a window there are no
// entries waiting to be saved, so the answer is true at once. The save step accepts edit mode only
// and validates before it writes; in modes 0 and 2 it returns false.
bool cDocProduction::SavedForAction()
{
    return !m_frm || DocWindows::SavedForAction(*m_frm, Place + QStringLiteral("OpenDoc"), [this] {
        // The movements' confirmation declined keeps the order as the window shows it.
        if (m_mode != 1 || !Validate() || !pSaveShown(QStringLiteral("Azione annullata!")))
            return false;
        // Committed: the state texts are read for the window, and a failure is no failed save.
        return DocWindows::ReadBackSaved(*m_frm, [this] {
            pShowHeader();
            pFillGrid();
        });
    });
}

void cDocProduction::pShowHeader()
{
    const OdpHeader& h = m_order.head;
    cDocs* docs = m_app.Docs();
    m_frm->setWindowTitle(QStringLiteral("Documento ") + (docs ? docs->GetDocTypeText(h.docTp) : h.docTp));
    m_frm->txtDocState->setText(docs ? docs->GetDocStateText(h.docSt) : h.docSt);
    m_frm->txtDocProg->setText(QString::number(m_docId));
    m_frm->txtDocNum->setText(QString::number(h.docNr) + u'.' + QString::number(h.docYe));
    m_frm->txtEText->setPlainText(h.hText);
    m_frm->cmbDtOrd->setEditText(DateText(h.ordDt));
    m_frm->cmbDtCons->setEditText(DateText(h.conDt));
    m_frm->cmbDtConsRic->setEditText(DateText(h.reqDt));
    m_frm->txtOrdAcq->setText(h.ordNr);
    if (docs)
        docs->SetUIDocRif(h.rfTyp, h.rfDoc ? QString::number(h.rfDoc) : QStringLiteral("0"), m_frm->lblDocRif,
                          m_frm->txtDocRif);
}

// CheckQuantities refuses by throwing, which ends in the handler below and gives false. Positions
// marked "D" do not count, so an order whose positions have all been deleted is refused although
// m_order.positions is not empty.
bool cDocProduction::Validate()
{
    try {
        // What the save would refuse, told while the window is open.
        cOdpStore::CheckQuantities(m_order);
        const bool any = std::any_of(m_order.positions.begin(), m_order.positions.end(),
                                     [](const OdpPosition& p) { return !Is(p.state, "D"); });
        if (any)
            return true;
        modMessage::MsgBox(QStringLiteral("Non è stata inserita nessuna posizione!"),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    } catch (...) {
        Report("Validate");
    }
    return false;
}

void cDocProduction::pSumTotal()
{
    try {
        if (m_frm)
            m_frm->txtNPos->setText(QString::number(m_lastPos));
    } catch (...) {
        Report("pSumTotal");
    }
}

// ---- Storage ------------------------------------------------------------------------

bool cDocProduction::pLoadDoc()
{
    try {
        // The order is read into a local and moved to m_order only afterwards, so a failed load
        // leaves the order in memory as it was and is told to the caller by false.
        OdpOrder loaded = m_store.Load(m_docId);
        // Starts from the current counter, so numbers given out since the window opened are not
        // reused after a reload. With m_lastPos at 5 and stored positions up to 3, the next new
        // position is 6.
        qint32 last = m_lastPos;
        for (const OdpPosition& p : loaded.positions)
            last = std::max(last, p.posId);
        if (m_frm)
            m_frm->txtNPos->setText(QString::number(loaded.positions.size()));
        m_order = std::move(loaded);
        // A second copy of the order as it was read; the later edits go to m_order and leave this
        // one alone.
        m_loaded = m_order;
        m_mov.clear();
        pInitRsCheck();
        m_lastPos = last;
        return true;
    } catch (...) {
        Report("pLoadDoc");
        return false;
    }
}

// When Insert throws, the lines after it do not run: the order keeps its former id, number and
// state, and NewDoc can offer the same entries again.
void cDocProduction::pSaveNew()
{
    const cOdpStore::Saved s = m_store.Insert(m_order);
    // Taken over once committed.
    m_docId = s.docId;
    m_order.head.docNr = s.docNr;
    m_order.head.docSt = s.docSt;
}

// False means that the confirmation was not given and the write was not started; errors arrive as
// exceptions. pPostMov fills posting and pWriteSave uses it, so the two steps cannot change
// places.
bool cDocProduction::pSaveDoc()
{
    // The confirmation first, with no transaction open; then one unit.
    MovPosting::Posting posting;
    if (!pPostMov(posting))
        return false;
    pWriteSave(&posting);
    return true;
}

// ---- Positions ----------------------------------------------------------------------

void cDocProduction::pAddPosRow(OdpOrder& order, const QString& matId, Quantity qty, const QString& umQty,
                                const QString& pText, const QString& pStat, const QString& state, qint32 posId,
                                Quantity qtyEm, const QString& eText, qint32 posRf)
{
    OdpPosition p;
    p.state = state;
    p.pStat = pStat;
    p.posId = posId;
    p.matId = matId;
    p.qty = qty;
    p.umQty = umQty;
    p.dbText = pText;
    p.qtyEm = qtyEm;
    p.eText = eText;
    // A position without a reference points to itself: posRf 0 with posId 4 is kept as 4.
    p.posRf = posRf != 0 ? posRf : posId;
    order.positions.push_back(std::move(p));
}

void cDocProduction::AddPos()
{
    try {
        frmOdpItem dlg(m_frm);
        dlg.cDoc = this;
        dlg.txtPos->setText(QStringLiteral("***"));
        dlg.setWindowTitle(QStringLiteral("Nuova posizione di produzione"));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        // On the side: nothing changes until the explosion has its rows.
        OdpOrder work = m_order;
        // The number is taken for good only when m_lastPos is set below. If the explosion throws,
        // the next attempt gets the same number and no gap arises.
        const qint32 posId = m_lastPos + 1;
        const QString matId = dlg.cmbMatID->currentText().trimmed();
        // Text that yields no quantity becomes zero here and does not stop the entry.
        const Quantity qty = cDisBas::TypedQuantity(dlg.txtQty->text()).value_or(Quantity());
        pAddPosRow(work, matId, qty, dlg.UnitCode(), dlg.txtPText->text(), QStringLiteral("OP"), QStringLiteral("I"),
                   posId, Quantity(), dlg.txtEText->toPlainText(), 0);
        QString kind = QStringLiteral("DB");
        pExplodePos(work, matId, posId, qty, kind);
        m_order = std::move(work);
        m_lastPos = posId;
        pFillGrid();
    } catch (...) {
        Report("AddPos");
    }
}

// A position that has left state "OP" can be viewed but not changed. A confirmed edit explodes the
// position again even when material and quantity are the same, so its rows are rebuilt from the
// current bill.
void cDocProduction::OpenItem(qint32 posId)
{
    try {
        OdpPosition* pos = FindPos(m_order, posId);
        if (!pos)
            return;
        frmOdpItem dlg(m_frm);
        dlg.cDoc = this;
        dlg.txtPos->setText(QString::number(pos->posId));
        dlg.cmbMatID->setEditText(pos->matId);
        if (cMaterials* mat = m_app.MatMan())
            dlg.lblMatText->setText(modDBMain::NullToStr(mat->GetMaterialAttr(0, pos->matId)));
        dlg.txtPText->setText(pos->dbText);
        dlg.txtQty->setText(pos->qty.ToPlainDisplay());
        dlg.SetUnit(pos->umQty);
        dlg.txtEText->setPlainText(pos->eText);
        const bool viewOnly = m_mode == 2 || !Is(pos->pStat, "OP");
        if (viewOnly) {
            dlg.setWindowTitle(QStringLiteral("Visualizza posizione di produzione"));
            modServices::SetFormViewOnly(dlg);
        } else {
            dlg.setWindowTitle(QStringLiteral("Modifica posizione di produzione"));
        }
        modModal::ShowModal(dlg);
        if (!viewOnly && dlg.OK) {
            OdpOrder work = m_order;
            OdpPosition* p = FindPos(work, posId);
            // A position marked "I" is new in this order and keeps that mark; with "U" it would
            // pass for a change to a stored one.
            if (!Is(p->state, "I"))
                p->state = QStringLiteral("U");
            p->matId = dlg.cmbMatID->currentText().trimmed();
            p->dbText = dlg.txtPText->text();
            p->qty = cDisBas::TypedQuantity(dlg.txtQty->text()).value_or(Quantity());
            p->umQty = dlg.UnitCode();
            p->eText = dlg.txtEText->toPlainText();
            QString kind = KindFor();
            const QString matId = p->matId;
            const Quantity qty = p->qty;
            pExplodePos(work, matId, posId, qty, kind);
            m_order = std::move(work);
        }
        pFillGrid();
    } catch (...) {
        Report("OpenItem");
    }
}

// gridRow counts from 1. Only a row of type "P" can be deleted, and the subs and requirements of
// that position go with it. m_lastPos is not lowered, so the freed number is not given out again.
void cDocProduction::DelItem(int gridRow)
{
    if (!m_frm || gridRow <= 0 || gridRow > m_frm->grdDet->Rows())
        return;
    cGrid* g = m_frm->grdDet;
    if (g->CellText(gridRow, frmOdpDoc::ColType) != u"P")
        return;
    const qint32 posId = g->CellText(gridRow, frmOdpDoc::ColPosId).toInt();
    if (modMessage::MsgBox(QStringLiteral("Cancellare la posizione n°") + g->CellText(gridRow, frmOdpDoc::ColPos),
                           modMessage::YesNo | modMessage::Question, modMessage::UserTitle) != modMessage::Yes)
        return;
    OdpOrder work = m_order;
    auto mine = [posId](const auto& r) { return r.posId == posId; };
    // A new order has nothing stored, so its rows are simply removed. In the other modes they stay
    // in m_order with state "D", which keeps the deletion known until the save; the grid, Validate
    // and the requirement list of pCheckDispo leave such rows out.
    if (m_mode != 0) {
        for (OdpPosition& p : work.positions)
            if (mine(p))
                p.state = QStringLiteral("D");
        for (OdpSub& s : work.subs)
            if (mine(s))
                s.state = QStringLiteral("D");
        for (OdpFabb& f : work.fabbs)
            if (mine(f))
                f.state = QStringLiteral("D");
    } else {
        std::erase_if(work.positions, mine);
        std::erase_if(work.subs, mine);
        std::erase_if(work.fabbs, mine);
    }
    m_order = std::move(work);
    pFillGrid();
}

// ---- Explosion ----------------------------------------------------------------------

cDocProduction::Explosion cDocProduction::WalkRows(const BillRows& rows, qint32 posId, const QString& matId)
{
    // Turns the flat list of bill rows into subs, which are to be produced, and fabbs, which are
    // to be taken from stock. The nesting is known only from the level numbers, so the rows have
    // to come parent first, with the children right below at the next level.
    Explosion out;
    qint32 subCounter = 0;
    qint32 fabbCounter = 0;
    // Level from which rows are passed over. A sub-assembly at level 2 that the stock covers sets
    // 3, so rows at level 3 and deeper drop out until one at level 2 or above comes, which is
    // handled normally again.
    int skip = 0; // 0: none
    // Latest sub at each level, with level 0 standing for the position itself as sub 0. Take A at
    // level 1 to be produced, B at level 2 and C at level 1, both without a bill: A becomes sub 1,
    // B gets subId 1 and C gets subId 0.
    QHash<int, qint32> subOfLevel{{0, 0}};
    auto warn = [&](const BillRow& r, const char* text) {
        out.warnings.push_back({posId, r.matSe, QString(), r.qty, r.umQty, QString::fromUtf8(text)});
    };
    for (const BillRow& r : rows) {
        const QString tipAp = r.tipAp.trimmed();
        // Both warnings come before the skip test, so gaps in the master data are also told for
        // rows below a sub-assembly that is taken from stock.
        if (tipAp.isEmpty())
            warn(r, "Il materiale è privo dell'informazione 'tipo approvigionamento'.");
        if (tipAp == u"PR" && !r.subLev)
            warn(r, "Il materiale è privo di distina base anche se approvigionato da produzione.");
        if (skip > 0 && r.level >= skip)
            continue;
        const qint32 parent = subOfLevel.value(r.level - 1, 0);
        // An unknown availability counts as zero, so a sub-assembly with a quantity above zero is
        // then produced.
        const Quantity dispo = r.dispo.value_or(Quantity());
        // Stock has to cover the whole quantity. With 10 needed and 10 available the item becomes
        // a requirement and its own components are skipped; with 9 available it becomes a sub for
        // the full 10, not for the missing 1.
        if (r.subLev && !(dispo < r.qty)) {
            OdpFabb f;
            f.state = QStringLiteral("I");
            f.posId = posId;
            f.subId = parent;
            // One counter serves both kinds of requirement and runs on through the whole position,
            // so fabId is unique within posId whatever the sub.
            f.fabId = ++fabbCounter;
            f.matId = matId;
            f.matSe = r.matSe;
            f.qty = r.qty;
            f.umQty = r.umQty;
            f.dbText = r.dbText;
            out.fabbs.push_back(std::move(f));
            skip = r.level + 1;
        } else if (r.subLev) {
            OdpSub s;
            s.state = QStringLiteral("I");
            s.pStat = QStringLiteral("OP");
            s.posId = posId;
            s.subId = ++subCounter;
            s.matId = matId;
            s.matSe = r.matSe;
            s.qty = r.qty;
            s.umQty = r.umQty;
            s.qtyEm = Quantity();
            s.dbText = r.dbText.isNull() ? QStringLiteral("") : r.dbText;
            out.subs.push_back(std::move(s));
            subOfLevel[r.level] = subCounter;
            skip = 0;
        } else {
            OdpFabb f;
            f.state = QStringLiteral("I");
            f.posId = posId;
            f.subId = parent;
            f.fabId = ++fabbCounter;
            f.matId = matId;
            f.matSe = r.matSe;
            f.qty = r.qty;
            f.umQty = r.umQty;
            f.dbText = r.dbText;
            out.fabbs.push_back(std::move(f));
            skip = 0;
        }
    }
    return out;
}

// Replaces the subs and requirements of one position. The callers pass a copy of m_order, because
// the bill reads can throw. kind is changed to the bill type actually used. If no bill can be
// exploded, the earlier rows go all the same and a warning takes their place.
void cDocProduction::pExplodePos(OdpOrder& order, const QString& matId, qint32 posId, Quantity qty, QString& kind)
{
    OdpPosition* pos = FindPos(order, posId);
    if (!pos)
        throw TorvikError(DataError::ItemNotFound, QStringLiteral("cDocProduction"),
                          QStringLiteral("Posizione %1 non trovata").arg(posId));
    std::vector<CheckRow> warnings;
    cBillService& bills = Bills();
    // Order type 2 asks for "DL" whatever the caller passed in, AddPos with its "DB" included.
    if (m_ordType == 2)
        kind = QStringLiteral("DL");
    Quantity q = qty;
    bool deep = false;
    // The depth alarm is collected only in Quiet mode and becomes a warning row below; otherwise a
    // null pointer is passed and deep stays false.
    bool* depth = Quiet ? &deep : nullptr;
    // The explosion's own read tells whether the wanted bill exists; only
    // without it is the other type looked for (and offered).
    std::optional<BillRows> rows = bills.MultiRowsOfBill(matId, q, kind, depth);
    if (!rows) {
        const BillChoice choice = ChooseBill(bills, matId, kind, Quiet);
        kind = choice.type;
        if (choice.usable)
            rows = bills.MultiRows(matId, q, kind, depth);
    }
    const bool usable = rows.has_value();
    if (!usable)
        warnings.push_back({posId, pos->matId, QString(), pos->qty, pos->umQty,
                            QStringLiteral("Non è stato possibile esplodere la distinta base del materiale.")});
    Explosion e;
    if (usable) {
        e = WalkRows(*rows, posId, matId);
        if (deep)
            warnings.push_back({posId, pos->matId, QString(), pos->qty, pos->umQty,
                                QStringLiteral("raggiunto livello di attenzione, possibile ciclo infinito per errore "
                                               "distinta.")});
    }
    // The rows are there: only now the position's earlier ones go.
    if (!Is(pos->state, "I"))
        pos->state = QStringLiteral("U");
    // Erased outright and not marked "D", even in a stored order: the "U" or "I" on the position
    // carries the change, and all new rows come in as "I". pos stays valid, as order.positions is
    // not touched.
    std::erase_if(order.subs, [posId](const OdpSub& s) { return s.posId == posId; });
    std::erase_if(order.fabbs, [posId](const OdpFabb& f) { return f.posId == posId; });
    for (OdpSub& s : e.subs)
        order.subs.push_back(std::move(s));
    for (OdpFabb& f : e.fabbs)
        order.fabbs.push_back(std::move(f));
    // Emptied before the new warnings go in, so the list holds those of this explosion only and
    // not those of the position handled before.
    pInitRsCheck();
    warnings.insert(warnings.end(), e.warnings.begin(), e.warnings.end());
    AddCheckRows(warnings);
    if (ShowWarnings)
        pShowDispoError(2);
}

// ---- Check list and availability -------------------------------------------------------

void cDocProduction::pInitRsCheck() { m_check.clear(); }

// One read serves all items. Codes are compared by AttrKey and the first spelling met is sent, so
// results have to be looked up with AttrKey(code), as the callers here do. Without a materials
// object or items the result is empty, and lookups then give blank attributes.
QHash<QString, cDocProduction::ItemAttr> cDocProduction::ItemAttrs(const QStringList& items) const
{
    QHash<QString, ItemAttr> out;
    cMaterials* mat = m_app.MatMan();
    if (!mat || items.isEmpty())
        return out;
    QStringList codes;
    QSet<QString> seen;
    for (const QString& i : items)
        if (!seen.contains(AttrKey(i))) {
            seen.insert(AttrKey(i));
            codes << i;
        }
    const QHash<QString, QVariantList> attrs = mat->GetMaterialAttrSet({0, 14}, codes);
    // value(0) and value(1) follow the order of the attribute numbers 0 and 14 asked for above, so
    // that list and these two indexes have to change together.
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it)
        out.insert(it.key(), {modDBMain::NullToStr(it.value().value(0)), modDBMain::NullToStr(it.value().value(1))});
    return out;
}

QHash<QString, cDocProduction::ItemAttr> cDocProduction::ItemAttrs(const OdpOrder& order) const
{
    QStringList items;
    for (const OdpPosition& p : order.positions)
        items << p.matId;
    for (const OdpSub& s : order.subs)
        items << s.matSe;
    for (const OdpFabb& f : order.fabbs)
        items << f.matSe;
    return ItemAttrs(items);
}

// Fills in the texts of a whole batch with one read, where pAddCheckRow makes one read for its
// single row. An item that is not found gets an empty text and stays in the list.
void cDocProduction::AddCheckRows(const std::vector<CheckRow>& rows)
{
    QStringList items;
    for (const CheckRow& r : rows)
        items << r.matId;
    const QHash<QString, ItemAttr> attrs = ItemAttrs(items);
    for (const CheckRow& r : rows) {
        CheckRow row = r;
        row.matTxt = attrs.value(AttrKey(r.matId)).text;
        m_check.push_back(std::move(row));
    }
}

void cDocProduction::pAddCheckRow(qint32 posId, const QString& matId, Quantity qty, const QString& umQty,
                                  const QString& note)
{
    CheckRow r{posId, matId, QString(), qty, umQty, note};
    if (cMaterials* mat = m_app.MatMan())
        r.matTxt = modDBMain::NullToStr(mat->GetMaterialAttr(0, matId));
    m_check.push_back(std::move(r));
}

// Called with mode 1 for shortages and 2 for explosion warnings. Errors end here, so a list that
// cannot be shown does not make the explosion or the check before it fail.
void cDocProduction::pShowDispoError(int mode)
{
    try {
        std::vector<OdpCheckRow> rows;
        for (const CheckRow& r : m_check)
            rows.push_back({r.posId, r.matId, r.matTxt, r.qty, r.umQty, r.eText});
        ShowOdpCheckList(m_frm, mode, m_frm ? m_frm->txtDocNum->text() : QString(), rows, true);
    } catch (...) {
        Report("pShowDispoError");
    }
}

// True means that no requirement is short, which also holds for an unknown position or one without
// requirements. qty works both ways: zero asks for the open quantity and comes back filled in, for
// instance with 4 when the position has 10 and qtyEm is 6.
bool cDocProduction::pCheckDispo(qint32 posId, Quantity& qty)
{
    cHGlass hourglass;
    OdpPosition* pos = FindPos(m_order, posId);
    if (!pos)
        return true;
    // An open position is exploded afresh, so that the check goes by the current bill; pExplodePos
    // marks it "U" on the way. One marked "I" is left out, as AddPos or OpenItem has already
    // exploded it in this session.
    if (Is(pos->pStat, "OP") && !Is(pos->state, "I")) {
        OdpOrder work = m_order;
        QString kind = KindFor();
        const QString matId = pos->matId;
        const Quantity q = pos->qty;
        pExplodePos(work, matId, posId, q, kind);
        m_order = std::move(work);
        // The assignment has replaced the vector that the old pointer led into.
        pos = FindPos(m_order, posId);
    }
    // Drops the explosion's warnings, so that the list shown at the end holds shortages only.
    pInitRsCheck();
    if (qty.IsZero())
        qty = pos->qty - pos->qtyEm.value_or(Quantity());
    const Quantity whole = pos->qty;
    std::vector<const OdpFabb*> rows;
    for (const OdpFabb& f : m_order.fabbs)
        if (f.posId == posId && !Is(f.state, "D"))
            rows.push_back(&f);
    if (rows.empty())
        return true;
    // whole is the divisor when the requirements are scaled below, so zero has to be turned away
    // first.
    if (whole.IsZero()) {
        modMessage::MsgBox(QStringLiteral("Impossibile calcolare i fabbisogni della posizione ") +
                               QString::number(posId) + QStringLiteral(": la quantità della posizione è 0."),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return false;
    }
    cMaterials* mat = m_app.MatMan();
    cProdStock* stock = m_app.PeS();
    if (!mat || !stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProduction"),
                          QStringLiteral("Funzione non disponibile: articoli o magazzino non collegati."));
    // The attributes of the order's items in one set read, the partners of
    // the "CL" materials in another, the stock in one set read per kind and partner.
    m_checkedAttrs.reset();
    const QHash<QString, ItemAttr> attrs = ItemAttrs(m_order);
    // Kept together with posId, so the attributes stay tied to the position they were read for.
    // The reset before the read means that nothing old remains if the read throws.
    m_checkedAttrs.emplace(posId, attrs);
    auto isCl = [&](const QString& m) { return attrs.value(AttrKey(m)).tipAp.trimmed() == u"CL"; };
    QStringList clItems;
    QSet<QString> seen;
    for (const OdpFabb* f : rows)
        if (!seen.contains(f->matSe)) {
            seen.insert(f->matSe);
            if (isCl(f->matSe))
                clItems << f->matSe;
        }
    const QHash<QString, qint32> holders =
        clItems.isEmpty() ? QHash<QString, qint32>() : stock->GetMatWorkBPSIDSet(clItems);
    QHash<QString, QString> kindOf;
    // One stock read is made for each pair of kind and partner. Materials A and B in normal stock
    // and C held by partner 7 give two groups: "Stock" with 0 for A and B, "InWk" with 7 for C.
    // kindOf keeps a material from being listed twice.
    QMap<std::pair<QString, qint32>, QStringList> groups;
    for (const OdpFabb* f : rows) {
        if (kindOf.contains(f->matSe))
            continue;
        const bool cl = isCl(f->matSe);
        const QString kind = cl ? QStringLiteral("InWk") : QStringLiteral("Stock");
        const qint32 partner = cl ? holders.value(f->matSe) : 0;
        kindOf.insert(f->matSe, kind);
        groups[{kind, partner}] << f->matSe;
    }
    QHash<QString, Quantity> onHand;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QHash<QString, Quantity> part = it.key().first == u"Stock"
                                                  ? stock->GetGiacMatSet(it.value(), it.key().first, 0)
                                                  : stock->GetGiacMatSet(it.value(), it.key().first, it.key().second);
        // Goes through the materials asked for, not those returned, so one that the read left out
        // is entered with the default quantity.
        for (const QString& m : it.value())
            onHand.insert(m, part.value(m));
    }
    bool missing = false;
    for (const OdpFabb* f : rows) {
        // Scales the requirement from the whole position to the quantity under check. If a
        // position of 10 needs 20 pieces and 4 are to be checked, need is 8; with 5 on hand the
        // list shows 3 missing.
        const Quantity need = MulDiv(f->qty, qty, whole);
        const Quantity have = onHand.value(f->matSe);
        if (have < need) {
            missing = true;
            m_check.push_back({posId, f->matSe, attrs.value(AttrKey(f->matSe)).text, need - have, f->umQty,
                               QStringLiteral("In ") + stock->GetQtyTypeDesc(kindOf.value(f->matSe))});
        }
    }
    if (missing)
        pShowDispoError(1);
    return !missing;
}

// qty is left at zero, so pCheckDispo checks what is still open. Only success gets a box here,
// since pCheckDispo has already shown the list of shortages.
void cDocProduction::CheckAvailability(qint32 posId)
{
    try {
        if (posId == 0)
            return;
        cHGlass hourglass;
        Quantity qty;
        // pCheckDispo can put the new explosion into m_order and throw in a later step; this copy
        // then brings the former order back. A mere shortage does not throw, and the new explosion
        // stays.
        const OdpOrder before = m_order;
        bool ok = false;
        try {
            ok = pCheckDispo(posId, qty);
        } catch (...) {
            m_order = before;
            throw;
        }
        if (ok)
            modMessage::MsgBox(QStringLiteral("Disponibilità materiali corretta"),
                               modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
        pFillGrid();
    } catch (...) {
        Report("CheckAvailability");
    }
}

// ---- The tree of the window ------------------------------------------------------------

void cDocProduction::pFillGrid()
{
    // The tree is rebuilt whole: each position, then its subs with their own requirements, then
    // the requirements that hang on the position directly. Without a window there is nothing to
    // fill.
    if (!m_frm)
        return;
    cGrid* g = m_frm->grdDet;
    cDocs* docs = m_app.Docs();
    QHash<QString, QString> stateTexts;
    auto stateText = [&](const QString& s) {
        auto it = stateTexts.find(s);
        if (it == stateTexts.end())
            it = stateTexts.insert(s, docs ? docs->GetDocStateText(s) : s);
        return *it;
    };
    // Each position's rows once: one fill is linear in the rows.
    QHash<qint32, std::vector<const OdpSub*>> subsOf;
    // Both maps hold pointers into m_order, so the order must not change until the fill is done.
    // The requirements are keyed by position and sub, with sub 0 for those directly under the
    // position.
    QHash<std::pair<qint32, qint32>, std::vector<const OdpFabb*>> fabbsOf;
    for (const OdpSub& s : m_order.subs)
        if (!Is(s.state, "D"))
            subsOf[s.posId].push_back(&s);
    for (const OdpFabb& f : m_order.fabbs)
        if (!Is(f.state, "D"))
            fabbsOf[{f.posId, f.subId}].push_back(&f);

    constexpr qint32 L = 0, C = 1, R = 2;
    // One entry for each of the 15 columns. A further column has to be added here and in the three
    // AddRow calls alike, in the same place.
    const QList<qint32> aligns{L, L, L, L, L, R, C, L, L, L, L, L, R, L, L};
    g->SetRedraw(false);
    g->setRowCount(0);
    auto addFabb = [&](const OdpFabb& f, int indent) {
        // The row type "F", "S" or "P" and the position number written into the cells are what
        // DelItem later reads back, so they are data and not mere display.
        const int row = g->AddRow({QStringLiteral("I"), QStringLiteral("F-") + QString::number(f.fabId),
                                   QStringLiteral("Fabbisogno"), f.matSe, f.dbText, f.qty.ToPlainDisplay(), f.umQty,
                                   QString(), QStringLiteral("F"), QString::number(f.posId), QString::number(f.subId),
                                   QString(), f.qtyUm.ToPlainDisplay(), QString::number(f.fabId), QString()},
                                  aligns);
        g->SetCellIndent(row, frmOdpDoc::ColPos, indent);
        g->SetCellIcon(row, frmOdpDoc::ColPos, frmOdpDoc::IconFabb);
        // Requirements and subs start hidden, which matches the collapsed icon that a position
        // with children gets at the end.
        g->SetRowVisible(row, false);
    };
    for (const OdpPosition& p : m_order.positions) {
        if (Is(p.state, "D"))
            continue;
        const int row = g->AddRow(
            {p.state, QString::number(p.posId), stateText(p.pStat), p.matId, p.dbText, p.qty.ToPlainDisplay(), p.umQty,
             QString(), QStringLiteral("P"), QString::number(p.posId), QStringLiteral("0"), p.pStat,
             p.qtyEm ? p.qtyEm->ToPlainDisplay() : QString(), QStringLiteral("0"), QString()},
            aligns);
        bool children = false;
        // Subs are listed flat: WalkRows records no parent for them, so a sub nested in another
        // one has the same indent of 8.
        for (const OdpSub* s : subsOf.value(p.posId)) {
            children = true;
            const int sr = g->AddRow({QStringLiteral("I"), QString::number(p.posId) + u'-' + QString::number(s->subId),
                                      stateText(s->pStat), s->matSe, s->dbText, s->qty.ToPlainDisplay(), s->umQty,
                                      QString(), QStringLiteral("S"), QString::number(s->posId),
                                      QString::number(s->subId), s->pStat,
                                      s->qtyEm ? s->qtyEm->ToPlainDisplay() : QString(), QStringLiteral("0"), QString()},
                                     aligns);
            g->SetCellIndent(sr, frmOdpDoc::ColPos, 8);
            g->SetCellIcon(sr, frmOdpDoc::ColPos, frmOdpDoc::IconSub);
            g->SetRowVisible(sr, false);
            for (const OdpFabb* f : fabbsOf.value({p.posId, s->subId}))
                addFabb(*f, 16);
        }
        for (const OdpFabb* f : fabbsOf.value({p.posId, 0})) {
            children = true;
            addFabb(*f, 8);
        }
        if (children)
            g->SetCellIcon(row, frmOdpDoc::ColPos, frmOdpDoc::IconCollapsed);
    }
    g->SetRedraw(true);
}

// ---- Printout -------------------------------------------------------------------------------

void cDocProduction::PrintOrder()
{
    // The printout is made by id, so an order without one is turned away before anything else is
    // tried.
    if (m_docId == 0) {
        modMessage::MsgBox(QStringLiteral("Il documento non è ancora stato salvato."),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return;
    }
    cProdStock* stock = m_app.PeS();
    if (!stock) {
        cApplication::ShowNotAvailable();
        return;
    }
    // The printout is made from the stored order.
    if (!SavedForAction())
        return;
    stock->PrintOdpEx(QString::number(m_docId), false);
}

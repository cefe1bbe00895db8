/*
 * Advances production positions of an order and saves the result. A progress starts in AdvanceItem
 * or AdvanceRemainder, may split the position in pPosProgress, and ends in pCreateMov, which
 * raises the produced quantities and appends movement requests to m_mov. Nothing reaches the
 * database until the save: pPostMov turns the requests into a posting, pWriteSave writes posting
 * and order in one unit, and TakeOver then makes the saved order the new starting point. m_order,
 * m_mov and m_lastPos belong together, so a failed progress restores all three.
 */
#include "cDocProduction.h"

#include "DataError.h"
#include "OdpMovRows.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cMaterials.h"
#include "cProdOrders.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmProdItem.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

// The progress of positions, the movement requests it collects and the save
// that posts them with the order's rows, the allotment and the delivery.

namespace {

const QString Place = QStringLiteral("Modulo di classe cDocProduction->");

// The flag is trimmed first, so a padded value such as "D " still matches.
bool Is(const QString& flag, const char* value) { return flag.trimmed() == QLatin1String(value); }

// A row's share of a progress: multiplied first, rounded once.
Quantity Share(Quantity rowQty, Quantity q, Quantity planned) { return MulDiv(rowQty, q, planned); }

} // namespace

QString cDocProduction::DocNumText() const
{
    // The text in the open window wins over the header. Without a window, number 12 and year 2024
    // give "12.2024".
    if (m_frm)
        return m_frm->txtDocNum->text();
    return QString::number(m_order.head.docNr) + u'.' + QString::number(m_order.head.docYe);
}

// Puts back the three members a progress changes together. Restoring the order without m_lastPos
// or m_mov would leave number gaps or requests for positions that no longer exist.
void cDocProduction::Restore(const OdpOrder& order, const std::vector<MovPosting::Request>& mov, qint32 lastPos)
{
    m_order = order;
    m_mov = mov;
    m_lastPos = lastPos;
}

// ---- Progress ----------------------------------------------------------------------------

bool cDocProduction::RefusedZeroPlan(qint32 posId)
{
    const OdpPosition* pos = FindPos(m_order, posId);
    // Shares of the dependent rows are divided by the planned quantity, so a position with such
    // rows cannot be advanced on a plan of 0. An unknown position is not refused here; the callers
    // look it up themselves.
    if (!pos || !pos->qty.IsZero())
        return false;
    // Rows in state D do not count. A zero plan with no other sub or fabb row passes, because then
    // only the position itself moves.
    auto mine = [posId](const auto& r) { return r.posId == posId && !Is(r.state, "D"); };
    if (std::none_of(m_order.subs.begin(), m_order.subs.end(), mine) &&
        std::none_of(m_order.fabbs.begin(), m_order.fabbs.end(), mine))
        return false;
    modMessage::MsgBox(QStringLiteral("Impossibile avanzare la posizione ") + QString::number(posId) +
                           QStringLiteral(": la quantità della posizione è 0."),
                       modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    return true;
}

void cDocProduction::AdvanceItem(qint32 row)
{
    try {
        // Grid rows count from 1, so row 0 and negative rows are ignored, as is a call without a
        // window.
        if (row <= 0 || !m_frm || row > m_frm->grdDet->Rows())
            return;
        const QString kind = m_frm->grdDet->CellText(row, frmOdpDoc::ColType);
        const qint32 posId = m_frm->grdDet->CellText(row, frmOdpDoc::ColPosId).toInt();
        if (kind == u"S") {
            modMessage::MsgBox(QStringLiteral("Le sottoposizioni non possono essere avanzate direttamente"),
                               modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
            return;
        }
        if (kind == u"F") {
            modMessage::MsgBox(
                QStringLiteral("I materiali indicati come fabbisogno dipendente non possono essere avanzati direttamente"),
                modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
            return;
        }
        if (kind != u"P")
            return;
        OdpPosition* pos = FindPos(m_order, posId);
        if (!pos)
            return;
        // Item, unit and remaining quantity are copied before the dialog opens, so nothing after
        // the modal call depends on pos still being valid.
        const QString matId = pos->matId.trimmed();
        const QString um = pos->umQty;
        // A position without a produced quantity counts as 0 produced, so the whole plan remains.
        const Quantity remaining = pos->qty - pos->qtyEm.value_or(Quantity());
        cMaterials* mat = m_app.MatMan();
        cProdStock* stock = m_app.PeS();
        if (!mat || !stock) {
            cApplication::ShowNotAvailable();
            return;
        }
        // The dialog instance is shared, so title, labels and fields are all set again before it
        // is shown.
        frmProdItem& dlg = frmProdItem::Shared();
        dlg.setWindowTitle(QStringLiteral("avanzamento di produzione"));
        dlg.lblTitle->setText(QStringLiteral("Avanzamento della posizione"));
        dlg.txtMatID->setText(matId);
        dlg.lblMatDes->setText(modDBMain::NullToStr(mat->GetMaterialAttr(0, matId)));
        dlg.cmbUM->setEditText(m_app.Base() ? m_app.Base()->GetUnitDescription(um) : um);
        dlg.cmbUM->setProperty("Tag", um);
        dlg.txtQty->setText(remaining.ToPlainDisplay());
        // For an item whose attribute 14 is CL, the quantity shown as available is read from InWk
        // instead of Stock.
        const bool cl = modDBMain::NullToStr(mat->GetMaterialAttr(14, matId)).trimmed() == u"CL";
        dlg.txtDispo->setText(
            stock->GetGiacMat(matId, QString(), cl ? QStringLiteral("InWk") : QStringLiteral("Stock"), QString(), 0)
                .ToPlainDisplay());
        dlg.lblSign->setText(QStringLiteral("+"));
        modModal::ShowModal(dlg);
        if (!dlg.OK)
            return;
        Quantity qty = Quantity::ParseDisplay(dlg.txtQty->text().trimmed()).value_or(Quantity());
        // More than the remainder is allowed, but only after an explicit Yes; No is the default
        // button. With 10 planned and 4 produced, entering 7 asks and entering 6 does not.
        if (qty > remaining &&
            modMessage::MsgBox(QStringLiteral("Attenzione: è stata inserita una quantità maggiore di quella prevista.\r\n"
                                              "Si vuole proseguire ugualmente?"),
                               modMessage::YesNo | modMessage::DefaultButton2 | modMessage::Information,
                               modMessage::UserTitle) != modMessage::Yes)
            return;
        // pPosProgress takes its arguments by reference and replaces the position number when it
        // splits, so it gets a copy.
        qint32 p = posId;
        (void)pPosProgress(p, qty);
    } catch (...) {
        Report("AdvanceItem");
    }
}

// Advances whatever is left of a position without asking for a quantity. A position already partly
// produced goes through pPosProgress, which can split it; an untouched one is checked and advanced
// in place.
void cDocProduction::AdvanceRemainder(qint32 posId)
{
    const OdpOrder before = m_order;
    const std::vector<MovPosting::Request> beforeMov = m_mov;
    const qint32 beforeLast = m_lastPos;
    try {
        if (posId == 0)
            return;
        OdpPosition* pos = FindPos(m_order, posId);
        if (!pos)
            return;
        const Quantity qtyEm = pos->qtyEm.value_or(Quantity());
        Quantity rest = pos->qty - qtyEm;
        // Rounded half to even, a remainder is whole unless it is at most a half.
        const Quantity half = *Quantity::Parse(QStringLiteral("0.5"));
        // With 10 planned, 7 produced leaves 3 and takes the pPosProgress path. With 9.6 produced
        // the 0.4 left is at most a half, so it falls through and is advanced in place without a
        // split.
        const bool wholeLeft = rest > half || rest < Quantity() - half;
        if (qtyEm > Quantity() && wholeLeft) {
            qint32 p = posId;
            (void)pPosProgress(p, rest);
            return;
        }
        if (RefusedZeroPlan(posId))
            return;
        // Zero stands for the full remainder here.
        Quantity q;
        if (!pCheckDispo(posId, q))
            return;
        // pCreateMov replaces a zero with plan minus produced. If that is also 0, no movement is
        // requested and the position is only closed.
        Quantity zero;
        if (pCreateMov(posId, zero))
            pFillGrid();
    } catch (...) {
        Restore(before, beforeMov, beforeLast);
        pFillGrid();
        Report("AdvanceRemainder");
    }
}

// Advances a position by qty and returns true only when the movement requests were created. On a
// split, posId comes back as the number of the new position, and the check and the movements then
// apply to that one.
bool cDocProduction::pPosProgress(qint32& posId, Quantity& qty)
{
    const OdpOrder before = m_order;
    const std::vector<MovPosting::Request> beforeMov = m_mov;
    const qint32 beforeLast = m_lastPos;
    try {
        OdpPosition* pos = FindPos(m_order, posId);
        if (!pos || RefusedZeroPlan(posId))
            return false;
        const Quantity planned = pos->qty;
        const Quantity qtyEm = pos->qtyEm.value_or(Quantity());
        const QString matId = pos->matId.trimmed();
        const Quantity remaining = planned - qtyEm;
        // A split is needed only when the item has a bill and the progress is partial or not the
        // first. The bill count is queried last, so a first progress of the full quantity skips
        // that read. Without a bill the position is advanced in place.
        const bool withBill = (qtyEm > Quantity() || qty < remaining) && Bills().GetDBCount(matId, QString()) > 0;
        bool split = false;
        if (withBill) {
            if (modMessage::MsgBox(QStringLiteral("Attenzione: è stata inserita una quantità minore di quella prevista "
                                                  "o la posizione è già stata avanzata.\r\n"
                                                  "Verrà creata una nuova posizione con sviluppo distinta separato\r\n"
                                                  "Si vuole proseguire ugualmente?"),
                                   modMessage::YesNo | modMessage::DefaultButton2 | modMessage::Information,
                                   modMessage::UserTitle) != modMessage::Yes)
                return false;
            // The existing position keeps the rest of its plan, never less than it produced.
            OdpOrder work = m_order;
            OdpPosition* old = FindPos(work, posId);
            // With 10 planned and 4 produced, advancing 3 leaves the old position at 7 and gives
            // the new one 3. Advancing 8 would leave 2, so the old position stays at its 4
            // produced and is closed below.
            old->qty = std::max(planned - qty, qtyEm);
            if (old->qty == qtyEm)
                old->pStat = QStringLiteral("CL");
            if (!Is(old->state, "I"))
                old->state = QStringLiteral("U");
            // A copy, not the pointer: the calls below work on the order that old points into.
            const OdpPosition source = *old;
            // Nothing of it produced: its rows follow the lowered plan.
            if (qtyEm.IsZero() && !old->qty.IsZero()) {
                QString kind = KindFor();
                pExplodePos(work, matId, posId, source.qty, kind);
            }
            const qint32 newPos = m_lastPos + 1;
            // The new position starts with nothing produced and inherits unit, texts and posRf, so
            // it still refers to the same line as the position it was split from.
            pAddPosRow(work, matId, qty, source.umQty, source.dbText, QStringLiteral("OP"), QStringLiteral("I"), newPos,
                       Quantity(), source.eText, source.posRf);
            QString kind = QStringLiteral("DB");
            pExplodePos(work, matId, newPos, qty, kind);
            // The members change only here, once both explosions have worked. Until then the split
            // exists only in work.
            m_order = std::move(work);
            m_lastPos = newPos;
            posId = newPos;
            split = true;
        }
        // If the check declines, the split stays in the order without movements, and the grid is
        // redrawn to show the new position.
        if (!pCheckDispo(posId, qty)) {
            if (split)
                pFillGrid();
            return false;
        }
        if (!pCreateMov(posId, qty)) {
            Restore(before, beforeMov, beforeLast);
            pFillGrid();
            return false;
        }
        m_order.head.docSt = QStringLiteral("OW");
        pFillGrid();
        return true;
    } catch (...) {
        Restore(before, beforeMov, beforeLast);
        pFillGrid();
        modMessage::ReportCurrentError(Place + QStringLiteral("pPosProgress"));
        return false;
    }
}

// Records a progress of q on the position and its dependent rows and queues the matching movement
// requests. It works on copies of m_order and m_mov and assigns them at the very end, so an
// exception or a refusal leaves both untouched. A q of 0 is replaced by the remainder, which the
// caller sees through the reference.
bool cDocProduction::pCreateMov(qint32 posId, Quantity& q)
{
    OdpOrder work = m_order;
    std::vector<MovPosting::Request> mov = m_mov;
    OdpPosition* pos = FindPos(work, posId);
    if (!pos)
        throw TorvikError(DataError::ItemNotFound, QStringLiteral("cDocProduction"),
                          QStringLiteral("Posizione %1 non trovata").arg(posId));
    const Quantity qtyEm = pos->qtyEm.value_or(Quantity());
    if (q.IsZero())
        q = pos->qty - qtyEm;
    const Quantity planned = pos->qty;
    if (q > Quantity() && RefusedZeroPlan(posId))
        return false;
    cMaterials* mat = m_app.MatMan();
    cProdStock* stock = m_app.PeS();
    if (!mat || !stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProduction"),
                          QStringLiteral("Funzione non disponibile: articoli o magazzino non collegati."));
    const QString docNum = DocNumText();
    // Subs are not listed, because their two movements are the same whatever their supply type.
    QStringList items{pos->matId.trimmed()};
    for (const OdpFabb& f : work.fabbs)
        if (f.posId == posId)
            items << f.matSe;
    // The supply types of the position's items in one set read, unless the
    // check just before read them.
    std::optional<std::pair<qint32, QHash<QString, ItemAttr>>> checked;
    // The swap empties m_checkedAttrs, so a check's result serves one call at most and cannot leak
    // into a later progress.
    checked.swap(m_checkedAttrs);
    // The cached attributes are used only if they were read for this position and cover its full
    // item list; otherwise they are read anew.
    const bool fromCheck = checked && checked->first == posId &&
                           std::all_of(items.cbegin(), items.cend(),
                                       [&](const QString& i) { return checked->second.contains(AttrKey(i)); });
    const QHash<QString, ItemAttr> attrs = !(q > Quantity()) ? QHash<QString, ItemAttr>()
                                           : fromCheck       ? std::move(checked->second)
                                                             : ItemAttrs(items);
    auto supplyCL = [&attrs](const QString& item) { return attrs.value(AttrKey(item)).tipAp.trimmed() == u"CL"; };
    // Issues of the kinds ProductIssue and HeldIssue carry the partner number the stock service
    // gives for the item; the other kinds carry 0.
    auto request = [&](OdpMovRows::Kind kind, const QString& item, Quantity qty, const QString& um,
                       const QString& ptext, bool skchk = false) {
        const bool held = kind == OdpMovRows::ProductIssue || kind == OdpMovRows::HeldIssue;
        mov.push_back(OdpMovRows::Make(kind, item, qty, um, docNum, m_docId, posId,
                                       held ? stock->GetMatWorkBPSID(item) : 0, skchk, ptext));
    };
    const bool positive = q > Quantity();
    const QString posText = QString::number(posId);
    const QString product = pos->matId.trimmed();
    if (positive) {
        request(OdpMovRows::Receipt, product, q, pos->umQty, QStringLiteral("posizione di riferimento: ") + posText);
        // A product of supply type CL is received and issued again for the same quantity.
        if (supplyCL(product))
            request(OdpMovRows::ProductIssue, product, q, pos->umQty, QStringLiteral("produzione posizone : ") + posText);
    }
    // An exception from this hook leaves the order and the requests as they were, since so far
    // only the copies have changed.
    if (Fault)
        Fault("pCreateMov");
    const bool inserted = Is(pos->state, "I");
    if (!inserted)
        pos->state = QStringLiteral("U");
    // With 10 planned and 4 produced, 6 more closes the position and 5 leaves it at OW. A negative
    // q closes it too, but requests no movement and leaves the produced quantity alone.
    pos->pStat = (qtyEm + q >= planned || q < Quantity()) ? QStringLiteral("CL") : QStringLiteral("OW");
    if (positive)
        pos->qtyEm = qtyEm + q;
    const QString pStat = pos->pStat;
    for (OdpSub& s : work.subs) {
        if (s.posId != posId)
            continue;
        if (positive) {
            // A sub row of 25 in a plan of 10 gets a share of 10 when q is 4.
            const Quantity share = Share(s.qty, q, planned);
            const QString ptext = QStringLiteral("riferimento pos.: ") + posText + u'-' + QString::number(s.subId);
            request(OdpMovRows::Receipt, s.matSe, share, s.umQty, ptext);
            // The sub is received and issued in the same quantity with the same text, so the pair
            // cancels out in the sum.
            request(OdpMovRows::AssemblyIssue, s.matSe, share, s.umQty, ptext, true);
            s.qtyEm = s.qtyEm.value_or(Quantity()) + share;
        }
        if (!inserted)
            s.state = QStringLiteral("U");
        s.pStat = pStat;
    }
    for (OdpFabb& f : work.fabbs) {
        if (f.posId != posId)
            continue;
        if (positive) {
            const Quantity share = Share(f.qty, q, planned);
            QString ptext = QStringLiteral("riferimento pos.: ") + posText;
            // The text names the sub only for rows that belong to one, for example "riferimento
            // pos.: 3-2"; a row directly under position 3 ends in "3".
            if (f.subId != 0)
                ptext += u'-' + QString::number(f.subId);
            request(supplyCL(f.matSe) ? OdpMovRows::HeldIssue : OdpMovRows::ComponentIssue, f.matSe, share, f.umQty,
                    ptext);
            // Components accumulate what was withdrawn in qtyUm, where positions and subs
            // accumulate what was produced in qtyEm.
            f.qtyUm = f.qtyUm + share;
        }
        if (!inserted)
            f.state = QStringLiteral("U");
    }
    m_order = std::move(work);
    m_mov = std::move(mov);
    return true;
}

// ---- Saving with postings ---------------------------------------------------------------------

RecordsetPtr cDocProduction::MovRecordset() const
{
    cProdStock* stock = m_app.PeS();
    if (!stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProduction"),
                          QStringLiteral("Funzione non disponibile in questa installazione."));
    RecordsetPtr rs = stock->GetRsPosMov();
    if (!rs)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProduction"),
                          QStringLiteral("Richieste di movimento non disponibili"));
    // The rows are copied from m_mov, which stays filled until TakeOver, so a failed save can
    // build them again.
    for (const MovPosting::Request& r : m_mov)
        OdpMovRows::Append(*rs, r);
    return rs;
}

// Has the collected requests confirmed and fills posting. Without requests it succeeds with an
// empty posting, which pWriteSave takes as a save of the order alone.
bool cDocProduction::pPostMov(MovPosting::Posting& posting)
{
    posting = MovPosting::Posting();
    if (m_mov.empty())
        return true;
    RecordsetPtr rs = MovRecordset();
    if (ConfirmPosting)
        return ConfirmPosting(*rs, posting);
    // The stock service exists at this point, as MovRecordset throws without it.
    return m_app.PeS()->ConfirmMovMag(*rs, posting);
}

// Builds the delivery lines from this session's receipts, not from the total produced: a position
// that produced 6 earlier and 4 now gives a line of 4. Positions without a receipt in m_mov give
// none.
std::vector<cDocProduction::DeliveryLine> cDocProduction::SalesLines(const OdpOrder& order) const
{
    std::vector<DeliveryLine> lines;
    for (const OdpPosition& p : order.positions) {
        if (!(p.qtyEm.value_or(Quantity()) > Quantity()))
            continue;
        DeliveryLine l;
        bool any = false;
        for (const MovPosting::Request& r : m_mov) {
            // The item has to match as well, because requests for the position's subs and
            // components name the same position.
            if (r.posRif != p.posId || r.sign != u"+" || r.movId != u"EMPR" ||
                r.matId.compare(p.matId.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            if (!any)
                l.umQty = r.um;
            any = true;
            l.qty += r.qty;
        }
        if (!any)
            continue;
        // The line carries posRf, not the production position's own number. Positions split from
        // one another share posRf, so two lines can have the same posId.
        l.posId = p.posRf;
        l.matId = p.matId.trimmed();
        lines.push_back(std::move(l));
    }
    return lines;
}

// Writes the order and what follows from its movements, all on the connection it is given. It can
// run more than once when the unit is retried, so it leaves the members alone and assigns saved
// afresh each time.
void cDocProduction::SaveBody(clsDB& db, const OdpOrder& work, const std::vector<MovPosting::Request>& mov,
                              cOdpStore::Saved& saved)
{
    cOdpStore store(db);
    store.AfterHeader = m_store.AfterHeader;
    saved = store.Write(m_docId, work, m_loaded);
    // A movement already confirmed for a position that could not keep its
    // number would point at another workstation's position.
    for (const auto& [old, now] : saved.renumbered)
        for (const MovPosting::Request& r : mov)
            if (r.posRif == old)
                DataError::ThrowChangedElsewhere(QStringLiteral("cDocProduction"));
    const OdpHeader& h = work.head;
    if (h.docTp.trimmed() == u"ODL") {
        for (const MovPosting::Request& r : mov) {
            if (r.movId != u"UMCL")
                continue;
            // The allotment goes to the line in posRf of the movement's position; the movement's
            // own number remains only if no position matches.
            qint32 line = r.posRif;
            for (const OdpPosition& p : work.positions)
                if (p.posId == r.posRif)
                    line = p.posRf;
            ProdOrders::AllocOdaQty(db, h.rfDoc, line, r.matId.trimmed(), r.qty);
        }
    }
    if (h.rfTyp.trimmed() == u"O") {
        const std::vector<DeliveryLine> lines = SalesLines(work);
        if (!lines.empty()) {
            // With quantities to deliver and no delivery handler, the save fails instead of
            // storing the order without its delivery.
            if (!SalesDelivery)
                throw TorvikError(DataError::Refused, QStringLiteral("cDocProduction"),
                                  QStringLiteral("Funzione non disponibile in questa installazione."));
            SalesDelivery(db, h.rfDoc, lines);
        }
    }
    if (Fault)
        Fault("followUp");
}

void cDocProduction::TakeOver(OdpOrder&& saved, const cOdpStore::Saved& s)
{
    if (s.stored) {
        // Another workstation's positions too: the window shows the order as stored.
        m_order = *s.stored;
        m_loaded = *s.stored;
        // m_lastPos is only ever raised here, so the next split takes a number above those stored
        // by others too.
        for (const OdpPosition& p : m_order.positions)
            m_lastPos = std::max(m_lastPos, p.posId);
        m_mov.clear();
        pInitRsCheck();
        return;
    }
    m_order = std::move(saved);
    m_order.head.docSt = s.docSt;
    // Closing the document closes its positions and subs in memory as well. This has to come
    // before StoredImage, so that the base for the next save has the same status.
    if (s.docSt == u"CL") {
        for (OdpPosition& p : m_order.positions)
            p.pStat = QStringLiteral("CL");
        for (OdpSub& p : m_order.subs)
            p.pStat = QStringLiteral("CL");
    }
    m_loaded = cOdpStore::StoredImage(m_order, s);
    // Posted once: a later save in this session does not post them again.
    m_mov.clear();
    pInitRsCheck();
}

// Saves the order, with its posting if there is one, as a single retried unit on the given
// connection or on m_db. The members are replaced only after the unit has succeeded, so a failed
// save keeps the order and its pending requests.
void cDocProduction::pWriteSave(const MovPosting::Posting* posting, clsDB* on)
{
    clsDB& db = on ? *on : m_db;
    OdpOrder work = m_order;
    const std::vector<MovPosting::Request> mov = m_mov;
    cOdpStore::Saved saved;
    MovPosting::Options o;
    if (cProdStock* stock = m_app.PeS())
        o = stock->PostingOptions();
    // With a posting, the order is written as the follow-up of the movements, on the connection
    // handed in, so both belong to the same unit.
    o.followUp = [&](clsDB& c) { SaveBody(c, work, mov, saved); };
    RetryingUnit::Run(db, [&] {
        // The order's header is the unit's first lock, its movements come after.
        cOdpStore(db).GuardHeader(m_docId, m_loaded.head);
        // A null or empty posting skips the movements and writes the order directly.
        if (posting && !posting->headers.empty())
            MovPosting::Write(db, *posting, o);
        else
            SaveBody(db, work, mov, saved);
    });
    TakeOver(std::move(work), saved);
}

// Loads a stored order and derives the order type from its document type: OPP gives 1, ODL gives
// 2, anything else 0. Type and mode are set only if loading worked.
bool cDocProduction::LoadOrder(qint32 docId)
{
    m_docId = docId;
    if (!pLoadDoc())
        return false;
    const QString tp = m_order.head.docTp.trimmed();
    m_ordType = tp == u"OPP" ? 1 : tp == u"ODL" ? 2 : 0;
    m_mode = 1;
    return true;
}

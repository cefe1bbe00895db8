// The commands of an opened production order with phases that post or end
// it: the material withdrawal, the confirmation of quantities and times, the
// technical close, the reopening and the cancel, and the orders made for a
// requirement. Each command that writes asks and reads first, with no
// transaction open, then shows the goods-movement window, then runs one unit
// that begins with the order's guard; afterwards the order is loaded again.
#include "cDocProdEx.h"

#include "DataError.h"
#include "OdpCheckList.h"
#include "OdpMovRows.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cOdpStore.h"
#include "cProdOrders.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "controls/cGrid.h"
#include "windows/DocWindows.h"
#include "windows/frmMain.h"
#include "windows/frmPosPick.h"
#include "windows/frmProdConf.h"
#include "windows/frmProdItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

namespace {

// The one delivery function of the program, kept in a function-local static so that it exists at
// its first use, whatever the order in which the files are initialised. It starts empty, and
// RunCommand tests for that before calling it.
cDocProdEx::DeliveryCore& Delivery()
{
    static cDocProdEx::DeliveryCore core;
    return core;
}

// An exact comparison without trimming, so a flag padded with blanks does not match.
bool Is(const QString& flag, const char* value) { return flag == QLatin1String(value); }

const QString kChanged = QStringLiteral("Attenzione: Documento modificato. E' necessario salvare il documento e "
                                        "riaprirlo prima di procedere con l'operazione.");
const QString kZeroOrder =
    QStringLiteral("La quantità dell'ordine è zero: impossibile calcolare le quantità dei componenti.");
const QString kOverQty = QStringLiteral("Attenzione: è stata inserita una quantità maggiore di quella prevista.\r\n"
                                        "Si vuole proseguire ugualmente?");
const QString kConfirmTitle = QStringLiteral("Richiesta conferma");

// Thrown by FabbToOdp when ClaimInUnit returns false and recognised again in its own catch, which
// then stays silent. It has to differ from the other error numbers that can leave that unit, or a
// real failure would pass without a message.
constexpr long kNotClaimed = 3247;

// The second button is the default, so pressing Enter at once does not accept the excess.
bool AskOver()
{
    return modMessage::MsgBox(kOverQty, modMessage::YesNo | modMessage::Information | modMessage::DefaultButton2,
                              modMessage::UserTitle) == modMessage::Yes;
}

bool AskConfirm(const QString& text)
{
    return modMessage::MsgBox(text, modMessage::YesNo | modMessage::Question, kConfirmTitle) == modMessage::Yes;
}

// An empty text becomes an invalid QVariant, so the inserts below receive a null value instead of
// an empty string.
QVariant TextOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// A confirmation adds its quantity to what was produced, and its times to the
// phases': none of them below 0 (whether 0 is confirmed is the dialog's decision).
void CheckConfirmation(const cDocProdEx::ConfInput& in, const Quantity& q)
{
    ValueBounds::Check(q, ValueBounds::Bound::NotBelowZero, QStringLiteral("Q.tà Mov."));
    // The times are looked at only when cic is set, the same condition under which RunCommand
    // stores them. The phase number in the label tells the user which row is out of bounds.
    if (in.cic)
        for (const cDocProdEx::ConfTimeRow& r : in.rows)
            cCycleStore::CheckTimes(r.tcic, QStringLiteral("fase %1").arg(r.posNr));
}

} // namespace

// Installs a new delivery function and hands back the one it replaces, so a caller can put the
// previous one back later. An empty core is accepted; a confirmation that carries a delivery is
// then refused in RunCommand.
cDocProdEx::DeliveryCore cDocProdEx::SetDeliveryCore(DeliveryCore core)
{
    DeliveryCore previous = std::move(Delivery());
    Delivery() = std::move(core);
    return previous;
}

QString cDocProdEx::DocNumText() const
{
    return QString::number(rsHead.docNr) + u'.' + QString::number(rsHead.docYe);
}

// ---- The unit of a command ----------------------------------------------------------

void cDocProdEx::RunCommand(const Command& cmd)
{
    // Checked here too, because RunCommand takes any finished command and not just those that came
    // through pConfirm. A withdrawal has no confirmation data to check.
    if (cmd.kind != Command::Withdrawal)
        CheckConfirmation(cmd.conf, cmd.qty);
    const qint32 docId = mDocID;
    MovPosting::Options options;
    if (cProdStock* stock = m_app.PeS())
        options = stock->PostingOptions();
    // options is a local copy, so clearing these two members leaves the stock object's own
    // settings as they were.
    options.followUp = nullptr;
    options.retried = nullptr;
    int attempts = 0;
    // The lambda may run more than once, so each attempt starts again from cmd, which it does not
    // change: the order is copied inside it and the id of the confirmation is read anew. Anything
    // added here must stand being repeated, and must not wait for the user while the transaction
    // is open.
    RetryingUnit::Run(m_db, [&] {
        ++attempts;
        cOdpStore& store = Store();
        // The guard: a command planned on an order changed meanwhile is refused.
        store.GuardEx(docId, cmd.order, cmd.loaded);
        if (cmd.posting)
            MovPosting::Write(m_db, *cmd.posting, options);
        // An optional callback, run in each attempt that gets this far: after the goods movements,
        // before the confirmation and the order are written.
        if (AfterMovements)
            AfterMovements();
        OdpExOrder order = cmd.order;
        if (cmd.kind != Command::Withdrawal) {
            // The confirmation row goes in before the sum further down is read, and its id ties
            // the DODP7 rows to it.
            const qint32 conId =
                m_db.ExecInsert(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY, ETEXT) VALUES (?, ?, ?, ?)"),
                                {docId, modEnvironment::Today(), QVariant::fromValue(cmd.qty), TextOrNull(cmd.conf.eText)})
                    .toInt();
            // Without a positive id the DODP7 rows would belong to no confirmation, so the
            // exception ends the whole unit, goods movements included.
            if (conId <= 0)
                throw TorvikError(DataError::Refused, QStringLiteral("cDocProdEx"),
                                  QStringLiteral("Identificativo della conferma non assegnato"));
            if (cmd.conf.cic) {
                for (const ConfTimeRow& r : cmd.conf.rows) {
                    // A phase is stored only if at least one of its times is above 0. Times of 0,
                    // empty, 0.5 and empty give a row in which 0.5 is the only time, since the
                    // loop below turns the 0 into a null.
                    const bool any = std::any_of(r.tcic.begin(), r.tcic.end(),
                                                 [](const auto& t) { return t && *t > Quantity(); });
                    if (!any)
                        continue;
                    // The list must follow the column order of the INSERT. Its 16 placeholders are
                    // these 5 values, 4 times, 4 units and 3 texts, so tcic and umtc must hold 4
                    // entries each.
                    QVariantList v{conId, r.posNr, docId, TextOrNull(r.operId), TextOrNull(r.cdlId)};
                    for (const auto& t : r.tcic)
                        v << (t && *t > Quantity() ? QVariant::fromValue(*t) : QVariant());
                    for (const QString& u : r.umtc)
                        v << TextOrNull(u);
                    v << TextOrNull(r.pText) << TextOrNull(r.eText) << TextOrNull(r.matSe);
                    m_db.Exec(QStringLiteral("INSERT INTO DODP7 (CONID, POSNR, DOCID, OPERID, CDLID, TCIC1, TCIC2, "
                                             "TCIC3, TCIC4, UMTC1, UMTC2, UMTC3, UMTC4, PTEXT, ETEXT, MATSE) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              v);
                }
            }
        }
        // Times alone move no quantity, so just DOCST is updated and the planned order is not
        // written back.
        if (cmd.kind == Command::TimesOnly) {
            // The state from the stored header: another workstation's quantity counts.
            std::optional<Quantity> orQty, qtyUm;
            m_db.ReadRows(QStringLiteral("SELECT ORQTY, QTYUM FROM DODP1 WHERE DOCID = ?"), {docId},
                          [&](const QVariantList& r) {
                              if (HasValue(r[0]))
                                  orQty = StockValues::ToQty(r[0]);
                              if (HasValue(r[1]))
                                  qtyUm = StockValues::ToQty(r[1]);
                          });
            // A null counts as 0 on both sides. With 10 ordered, a stored 10 gives CF and 9.5
            // gives OW; an order with neither quantity compares 0 with 0 and gives CF.
            const QString st = qtyUm.value_or(Quantity()) >= orQty.value_or(Quantity()) ? QStringLiteral("CF")
                                                                                       : QStringLiteral("OW");
            m_db.Exec(QStringLiteral("UPDATE DODP1 SET DOCST = ? WHERE DOCID = ?"), {st, docId});
        } else {
            if (cmd.kind == Command::Confirmation) {
                // The produced quantity is the sum of the confirmations, this one included.
                const Quantity sum = StockValues::ToQty(m_db.GetFieldVal(
                    QStringLiteral("DODP6"), QStringLiteral("SUM(CFQTY)"), QStringLiteral("DOCID = ?"), QString(), {docId}));
                // With earlier confirmations of 4 and 3 and one of 5 now, the sum is 12: an order
                // of 10 becomes CF, an order of 20 becomes OW. Taking the sum of the rows, instead
                // of adding to the loaded qtyUm, keeps the head in agreement with DODP6.
                order.head.qtyUm = sum;
                order.head.docSt =
                    sum >= order.head.orQty.value_or(Quantity()) ? QStringLiteral("CF") : QStringLiteral("OW");
            }
            // A withdrawal arrives here as well, with the state and the component quantities that
            // WithdrawalCommand planned.
            store.WriteEx(docId, order);
        }
        // The contract-work issues of an "ODL" order against its source's receipts.
        if (cmd.posting)
            pAllocOdaRows(m_db, order.head, cmd.posting->requests);
        // PlanConfirm fills delivery for an order whose rfTyp is O. If no core is installed, the
        // exception is thrown inside the unit, so the confirmation is not kept without its
        // delivery.
        if (!cmd.delivery.empty()) {
            if (!Delivery())
                throw TorvikError(DataError::Refused, QStringLiteral("cDocProdEx"),
                                  QStringLiteral("Funzione non disponibile in questa installazione."));
            Delivery()(m_db, QString::number(order.head.rfDoc), cmd.delivery);
        }
    });
    // Counts the repetitions only: a unit that succeeds at the third attempt leaves 2. When Run
    // throws, this line is not reached and the earlier value stays.
    m_retries = attempts - 1;
}

// Passes on only the requests with movement UMCL, and only for orders of type ODL; for other
// orders it returns without touching the database. RunCommand calls it inside its unit, so the
// allocation is kept or dropped together with the movements it belongs to.
void cDocProdEx::pAllocOdaRows(clsDB& db, const OdpExHead& head, const std::vector<MovPosting::Request>& requests)
{
    if (head.docTp.trimmed() != u"ODL")
        return;
    for (const MovPosting::Request& r : requests)
        if (r.movId.trimmed() == u"UMCL")
            ProdOrders::AllocOdaQty(db, head.rfDoc, r.posRif, r.matId.trimmed(), r.qty);
}

// Called on the success and the failure paths alike. The order is reloaded and the positions
// refreshed before the window is marked as stored and before the message appears, so the user
// reads the message over the current order. On failure no text is shown here.
void cDocProdEx::pAfterCommand(bool ok, const QString& okText)
{
    // The stored order again, whatever happened: nothing stays pending in memory.
    if (cProdStock* stock = m_app.PeS())
        rsMov = stock->GetRsPosMov();
    pLoadDoc();
    pRefreshPos();
    if (QWidget* window = Owner())
        DocWindows::MarkStored(*window);
    if (ok && !okText.isEmpty())
        modMessage::MsgBox(okText, modMessage::OkOnly | modMessage::Information, modMessage::ErrorTitle);
}

// ---- Material withdrawal ---------------------------------------------------------------

bool cDocProdEx::RefusedUnsaved()
{
    // Either sign is enough: the object's own mChanged, or a window that shows unsaved input. The
    // commands plan from the loaded order and load it again at the end, so edits not yet saved
    // would be mixed in or lost.
    QWidget* window = Owner();
    if (!mChanged && !(window && DocWindows::ShowsUnsaved(*window)))
        return false;
    modMessage::MsgBox(kChanged, modMessage::OkOnly, modMessage::ErrorTitle);
    return true;
}

void cDocProdEx::WithdrawMaterials()
{
    if (RefusedUnsaved())
        return;
    const Quantity orQty = rsHead.orQty.value_or(Quantity());
    if (orQty.IsZero()) {
        modMessage::Warn(kZeroOrder);
        return;
    }
    // With 100 ordered and 30 already produced, 70 is proposed, and a typed 80 goes on only after
    // AskOver. The base is a quantity of the product; pPrelComponent turns it into component
    // quantities.
    const Quantity open = orQty - rsHead.qtyUm.value_or(Quantity());
    frmProdItem& d = frmProdItem::Shared();
    pFillProdItem(d, QStringLiteral("Prelievo materiali di produzione"),
                  QStringLiteral("Indicare la quantità di base per il prelievo"), open);
    modModal::ShowModal(d);
    if (!d.OK)
        return;
    // A text the dialog let through that is not wholly a number ends the command.
    const auto base = Quantity::ParseDisplay(d.txtQty->text().trimmed());
    if (!base || *base <= Quantity())
        return;
    if (*base > open && !AskOver())
        return;
    pPrelComponent(*base);
}

// Proposes the quantities, lets the user adjust them, checks the stock and then posts. Up to the
// stock check the loaded order is unchanged, so those exits return without a reload; once the
// goods movements are being prepared, each way out passes through pAfterCommand.
bool cDocProdEx::pPrelComponent(Quantity base)
{
    try {
        // orQty is the divisor of each proposal below, so zero has to be stopped here even though
        // WithdrawMaterials has already tested it.
        const Quantity orQty = rsHead.orQty.value_or(Quantity());
        if (orQty.IsZero()) {
            modMessage::Warn(kZeroOrder);
            return false;
        }
        cProdStock* stock = m_app.PeS();
        if (!stock) {
            cApplication::ShowNotAvailable();
            return false;
        }
        if (rsBom.empty())
            return false;
        QStringList items;
        QSet<QString> seen;
        // A material may stand on several component rows; its data is asked for once.
        for (const OdpExComponent& c : rsBom)
            if (!seen.contains(c.matId)) {
                seen.insert(c.matId);
                items << c.matId;
            }
        const QHash<QString, cOdpStore::ItemInfo> info = Store().ItemInfos(items);

        frmMovPos f;
        cGrid& g = *f.grdSel;
        // Rows are numbered from 1, so the last one is removed until none is left. The loop that
        // reads the grid later goes through all its rows and relies on finding only those added
        // here.
        while (g.Rows() > 0)
            g.RemoveRow(g.Rows());
        for (size_t i = 0; i < rsBom.size(); ++i) {
            const OdpExComponent& c = rsBom[i];
            // An order of 20 that needs 50 of a component gives 50 * 4 / 20 = 10 for a base of 4.
            // Rows with nothing to propose are left out, so grid rows and component rows can drift
            // apart; hence the component index kept in column 1.
            const Quantity proposed = MulDiv(c.orQty.value_or(Quantity()), base, orQty);
            if (proposed <= Quantity())
                continue;
            const int row = g.AddRow();
            g.SetCellText(row, 1, QString::number(c.posId));
            g.SetCellItemData(row, 1, qint32(i)); // the component row, whatever its POSID
            g.SetCellText(row, 2, c.matId);
            g.SetCellText(row, 3, info.value(c.matId).mText);
            g.SetCellText(row, 4, proposed.ToPlainDisplay());
            g.SetCellItemData(row, 4, QVariant::fromValue(proposed));
            g.SetCellText(row, 5, c.umQty);
            f.SetChecked(row, true);
        }
        modModal::ShowModal(f);
        if (!f.OK)
            return false;

        // The ticked rows with a quantity above 0, by their component row.
        struct Pick
        {
            size_t index;
            Quantity qty;
        };
        std::vector<Pick> picks;
        for (int r = 1; r <= g.Rows(); ++r) {
            if (!f.IsChecked(r))
                continue;
            const size_t index = size_t(g.CellItemData(r, 1).toInt());
            const QVariant kept = g.CellItemData(r, 4);
            const Quantity proposed = kept.value<Quantity>();
            // The proposal at full precision while its text is untouched; a typed
            // text read in Italian, and one that is no quantity stops the withdrawal.
            const QString text = g.CellText(r, 4).trimmed();
            const Quantity q = text == proposed.ToPlainDisplay()
                                   ? proposed
                                   : ValueBounds::Read<Quantity::Scale>(text, QStringLiteral("Q.tà"),
                                                                        QStringLiteral("posizione %1").arg(g.CellText(r, 1)));
            // A ticked row with quantity 0 is passed over without a message. The index test guards
            // the accesses to rsBom further down.
            if (q > Quantity() && index < rsBom.size())
                picks.push_back({index, q});
        }
        if (picks.empty()) {
            modMessage::MsgBox(QStringLiteral("Nessun materiale da prelevare: prelievo non eseguito."),
                               modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
            return false;
        }

        // Held in an optional so that it can be released by hand before PrepareMovMag, not just at
        // the end of the block.
        std::optional<cHGlass> hg;
        hg.emplace();
        pInitRsCheck();
        QHash<QString, qint32> holder;
        bool shortage = false;
        for (const Pick& p : picks) {
            const OdpExComponent& c = rsBom[p.index];
            // A material of supply type CL is looked for in the InWk quantity of the partner that
            // GetMatWorkBPSID returns, the others in Stock with partner 0. holder asks for that
            // partner once per material, and WithdrawalCommand later takes a material's presence
            // in it as the sign for a held issue.
            const bool cl = info.value(c.matId).tipAp.trimmed() == u"CL";
            qint32 bp = 0;
            if (cl) {
                if (!holder.contains(c.matId))
                    holder.insert(c.matId, stock->GetMatWorkBPSID(c.matId));
                bp = holder.value(c.matId);
            }
            const QString kind = cl ? QStringLiteral("InWk") : QStringLiteral("Stock");
            const Quantity available = stock->GetGiacMat(c.matId, QString(), kind, QString(), bp);
            // For 12 wanted and 9 available the row shows the missing 3. The loop goes through all
            // picks before the command stops, so the user gets the whole list at once.
            if (available < p.qty) {
                CheckRow r;
                r.matId = c.matId;
                r.maTxt = info.value(c.matId).mText;
                r.qty = p.qty - available;
                r.umQty = c.umQty;
                r.eText = QStringLiteral("In ") + stock->GetQtyTypeDesc(kind);
                rsCheck->push_back(std::move(r));
                shortage = true;
            }
        }
        if (shortage) {
            pShowDispoError(1);
            return false;
        }

        std::vector<std::pair<size_t, Quantity>> rows;
        for (const Pick& p : picks)
            rows.emplace_back(p.index, p.qty);
        Command cmd = WithdrawalCommand(rows, holder);
        hg.reset();
        // Without a posting the unit is not run, so neither stock nor order is written; the order
        // is just loaded again.
        cmd.posting = stock->PrepareMovMag(*cmd.mov);
        if (!cmd.posting) {
            pAfterCommand(false, QString());
            return false;
        }
        RunCommand(cmd);
        pAfterCommand(true, QStringLiteral("Prelievo eseguito correttamente"));
        return true;
    } catch (const TorvikError& e) {
        // A conflict gets a plain warning instead of an error report; the reload after the catch
        // then shows the order as it is stored now.
        if (e.Number() == cOdpStore::Conflict)
            modMessage::Warn(cOdpStore::ConflictText);
        else
            modMessage::ReportError(QStringLiteral("Modulo di classe cDocProdEx->pPrelComponent"), e);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cDocProdEx->pPrelComponent"));
    }
    pAfterCommand(false, QString());
    return false;
}

// Builds the command on copies, so an abandoned withdrawal leaves rsHead and rsBom as they were.
// rows holds indexes into rsBom, which must not change between choosing the rows and this call.
// mSnapshot goes along for the guard in RunCommand. The stock object must exist, since it is used
// here without a test.
cDocProdEx::Command cDocProdEx::WithdrawalCommand(const std::vector<std::pair<size_t, Quantity>>& rows,
                                                  const QHash<QString, qint32>& holders)
{
    Command cmd;
    cmd.kind = Command::Withdrawal;
    cmd.mov = m_app.PeS()->GetRsPosMov();
    cmd.loaded = mSnapshot;
    cmd.order.head = rsHead;
    cmd.order.head.docSt = QStringLiteral("OW");
    cmd.order.bom = rsBom;
    cmd.order.phases = rsPhases;
    const QString ref = DocNumText();
    for (const auto& [index, qty] : rows) {
        OdpExComponent& c = cmd.order.bom[index];
        // Looked up with matId exactly as it stands in the row, the form in which pPrelComponent
        // inserted it; a trimmed key could miss.
        const bool cl = holders.contains(c.matId);
        OdpMovRows::Add(*cmd.mov, cl ? OdpMovRows::HeldIssue : OdpMovRows::ComponentIssue, c.matId, qty, c.umQty, ref,
                        mDocID, c.posId, cl ? holders.value(c.matId) : 0);
        if (!Is(c.state, "I"))
            c.state = QStringLiteral("U");
        c.qtyUm = c.qtyUm.value_or(Quantity()) + qty;
    }
    return cmd;
}

// ---- Production confirmation -----------------------------------------------------------

void cDocProdEx::AdvanceItem(bool bTimesOnly)
{
    try {
        if (RefusedUnsaved())
            return;
        const Quantity orQty = rsHead.orQty.value_or(Quantity());
        // Times can be confirmed on an order of zero, because no component share is computed for
        // them.
        if (!bTimesOnly && orQty.IsZero()) {
            modMessage::Warn(kZeroOrder);
            return;
        }
        const Quantity remaining = orQty - rsHead.qtyUm.value_or(Quantity());
        frmProdConf d;
        d.InitForm();
        d.setWindowTitle(QStringLiteral("Conferma avanzamento di produzione"));
        d.lblTitle->setText(QStringLiteral("Indicare la quantità avanzata e/o i tempi di avanzamento"));
        d.txtMatID->setText(rsHead.matId);
        d.lblMatDes->setText(m_app.MatMan() ? m_app.MatMan()->GetMaterialAttr(0, rsHead.matId).toString() : QString());
        d.cmbUM->setEditText(m_app.Base() ? m_app.Base()->GetUnitDescription(rsHead.umQty) : rsHead.umQty);
        modServices::SetControlTag(d.cmbUM, rsHead.umQty);
        d.txtQty->setText(remaining.ToPlainDisplay());
        d.lblSign->setText(QStringLiteral("+"));
        // Without phases there is nothing to book times on, so the times box is cleared and
        // locked. Phases in state D are not offered.
        if (rsPhases.empty()) {
            d.chkQty->setChecked(true);
            d.chkCic->setChecked(false);
            d.chkCic->setEnabled(false);
        } else {
            for (const OdpExPhase& p : rsPhases)
                if (!Is(p.state, "D"))
                    d.AddPhase(p);
        }
        if (bTimesOnly) {
            d.txtQty->setEnabled(false);
            d.chkQty->setChecked(false);
            d.chkQty->setEnabled(false);
            d.chkCic->setChecked(true);
        }
        modModal::ShowModal(d);
        if (!d.OK)
            return;
        // q starts at 0 and stays there while the quantity box is off; PlanConfirm takes 0 as a
        // confirmation of times only.
        Quantity q;
        if (d.chkQty->isChecked())
            q = Quantity::ParseDisplay(d.txtQty->text().trimmed()).value_or(Quantity());
        if (q > remaining && !AskOver())
            return;
        pConfirm(d.Input(), q);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("AdvanceItem"));
    }
}

// Works out what a confirmation will write and puts it into the command, leaving the loaded head,
// components and phases unchanged. nullopt means that components are short and the user has been
// shown the list; other obstacles are thrown.
std::optional<cDocProdEx::Command> cDocProdEx::PlanConfirm(const ConfInput& input, Quantity q)
{
    Command cmd;
    cmd.conf = input;
    cmd.qty = q;
    cmd.loaded = mSnapshot;
    cmd.order.head = rsHead;
    cmd.order.bom = rsBom;
    cmd.order.phases = rsPhases;
    // Without a quantity there are no goods movements: mov stays unset, and pConfirm tests for
    // that before it asks for a posting. A value below 0 is brought to 0 as well.
    if (q <= Quantity()) {
        cmd.kind = Command::TimesOnly;
        cmd.qty = Quantity();
        return cmd;
    }
    cmd.kind = Command::Confirmation;
    const Quantity orQty = rsHead.orQty.value_or(Quantity());
    if (orQty.IsZero())
        throw TorvikError(DataError::InvalidArgument, QStringLiteral("cDocProdEx"), kZeroOrder);
    cProdStock* stock = m_app.PeS();
    if (!stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProdEx"),
                          QStringLiteral("Funzione non disponibile in questa installazione."));
    std::optional<cHGlass> hg;
    hg.emplace();
    pInitRsCheck();
    // The product comes first because it may have a holder of its own, which decides below whether
    // it gets a second movement. seen keeps repeated materials out of the list.
    QStringList items{rsHead.matId.trimmed()};
    QSet<QString> seen{items.front()};
    for (const OdpExComponent& c : rsBom)
        if (!seen.contains(c.matId.trimmed())) {
            seen.insert(c.matId.trimmed());
            items << c.matId.trimmed();
        }
    // The texts and supply types, read with what the goods-movement lines show next.
    QHash<QString, cOdpStore::ItemInfo> info;
    if (cMaterials* mat = m_app.MatMan()) {
        // Kind 14 is appended last, so a.back() is the supply type, and mid() cuts it off again
        // before the values go to the goods-movement lines. The first entry of LineAttrKinds has
        // to stay the material text, since a.front() is used as such.
        QList<qint32> kinds = cProdStock::LineAttrKinds;
        kinds << 14;
        const QHash<QString, QVariantList> attrs = mat->GetMaterialAttrSet(kinds, items);
        for (auto a = attrs.cbegin(); a != attrs.cend(); ++a)
            cmd.lineAttrs.insert(a.key(), a.value().mid(0, cProdStock::LineAttrKinds.size()));
        for (const QString& m : items) {
            // The answer is looked up by the upper-case code. A material with no answer or an
            // incomplete one gets empty data, so it does not count as CL.
            const QVariantList a = attrs.value(m.toUpper());
            if (a.size() == kinds.size())
                info.insert(m, {a.front().toString(), a.back().toString()});
            else
                info.insert(m, {});
        }
    } else {
        info = Store().ItemInfos(items);
    }
    auto isCl = [&](const QString& m) { return info.value(m.trimmed()).tipAp.trimmed() == u"CL"; };
    // Stock and holders are read for the whole list in one call. From here on, a material's
    // presence in holder decides which movement it gets.
    const ItemStock onHand = StockOf(items, isCl);
    const QHash<QString, qint32>& holder = onHand.holder;

    struct Share
    {
        Quantity share, net;
    };
    std::vector<Share> shares;
    bool shortage = false;
    for (const OdpExComponent& c : rsBom) {
        const QString m = c.matId.trimmed();
        // For an order of 10 with 20 of a component, confirming 4 gives a share of 8. If 5 were
        // withdrawn and 2 consumed, 3 are still open, so net is 5 to take from stock. With 20
        // withdrawn and none consumed, net is -12 and no movement is made for the row.
        const Quantity share = MulDiv(c.orQty.value_or(Quantity()), q, orQty);
        const Quantity um = c.qtyUm.value_or(Quantity());
        const Quantity cf = c.cfQty.value_or(Quantity());
        const Quantity open = um > cf ? um - cf : Quantity();
        const Quantity net = share - open;
        // One entry for each component row, even with nothing to issue, because the last loop
        // pairs shares and rows by index.
        shares.push_back({share, net});
        const bool cl = holder.contains(m);
        const Quantity available = onHand.Available(m);
        // A net of 0 or less takes nothing from stock, so missing stock does not block such a row.
        if (net > Quantity() && available < net) {
            CheckRow r;
            r.posId = c.posId;
            r.matId = m;
            r.maTxt = info.value(m).mText;
            r.qty = net - available;
            r.umQty = c.umQty;
            r.eText = QStringLiteral("In ") +
                      stock->GetQtyTypeDesc(cl ? QStringLiteral("InWk") : QStringLiteral("Stock"));
            rsCheck->push_back(std::move(r));
            shortage = true;
        }
    }
    if (shortage) {
        hg.reset();
        pShowDispoError(1);
        return std::nullopt;
    }
    cmd.mov = stock->GetRsPosMov();
    const QString ref = DocNumText();
    const QString product = rsHead.matId.trimmed();
    // The receipt of the product is added first. When the product itself has a holder, a
    // ProductIssue of the same quantity with that partner follows it.
    OdpMovRows::Add(*cmd.mov, OdpMovRows::Receipt, product, q, rsHead.umQty, ref, mDocID, 0, 0);
    if (holder.contains(product))
        OdpMovRows::Add(*cmd.mov, OdpMovRows::ProductIssue, product, q, rsHead.umQty, ref, mDocID, 0,
                        holder.value(product));
    for (size_t i = 0; i < cmd.order.bom.size(); ++i) {
        OdpExComponent& c = cmd.order.bom[i];
        const QString m = c.matId.trimmed();
        if (shares[i].net > Quantity()) {
            const bool cl = holder.contains(m);
            OdpMovRows::Add(*cmd.mov, cl ? OdpMovRows::HeldIssue : OdpMovRows::ComponentIssue, m, shares[i].net,
                            c.umQty, ref, mDocID, c.posId, cl ? holder.value(m) : 0);
        }
        // What was consumed grows by the whole share; what left the stock only when passed.
        if (!Is(c.state, "I"))
            c.state = QStringLiteral("U");
        c.cfQty = c.cfQty.value_or(Quantity()) + shares[i].share;
        // In the example above cfQty goes from 2 to 10 and passes the 5 withdrawn, so qtyUm
        // becomes 10: the 5 from before and the 5 issued now. With 20 withdrawn and none consumed,
        // cfQty becomes 8 and qtyUm stays 20. Either way qtyUm does not end below cfQty.
        if (*c.cfQty > c.qtyUm.value_or(Quantity()))
            c.qtyUm = c.cfQty;
    }
    // The delivery carries the quantity confirmed now, not the total produced so far.
    if (rsHead.rfTyp.trimmed() == u"O")
        cmd.delivery.push_back({rsHead.posRf, rsHead.matId, q, rsHead.umQty});
    return cmd;
}

bool cDocProdEx::pConfirm(const ConfInput& input, Quantity q)
{
    bool ok = false;
    try {
        // Told before the goods movements are shown.
        CheckConfirmation(input, q);
        std::optional<Command> cmd = PlanConfirm(input, q);
        // The shortage list has been shown already and the loaded order is unchanged, so neither a
        // warning nor a reload follows.
        if (!cmd)
            return false;
        if (cmd->mov && cmd->mov->RecordCount() > 0) {
            cmd->posting = m_app.PeS()->PrepareMovMag(*cmd->mov, &cmd->lineAttrs);
            if (!cmd->posting) {
                modMessage::Warn(QStringLiteral("Conferma non eseguita"));
                pAfterCommand(false, QString());
                return false;
            }
        }
        RunCommand(*cmd);
        ok = true;
    } catch (const TorvikError& e) {
        // Conflicts, a zero order and values out of bounds are told in their own words; for
        // anything else the general text stands. The zero order is recognised by its description,
        // so the throw in PlanConfirm and this test must share the constant.
        if (e.Number() == cOdpStore::Conflict)
            modMessage::Warn(cOdpStore::ConflictText);
        else if (e.Description() == kZeroOrder)
            modMessage::Warn(kZeroOrder);
        else if (e.Number() == ValueBounds::OutOfBounds)
            modMessage::Warn(e.Description());
        else
            modMessage::Warn(QStringLiteral("Conferma non eseguita"));
    } catch (...) {
        modMessage::Warn(QStringLiteral("Conferma non eseguita"));
    }
    pAfterCommand(ok, ok ? QStringLiteral("Conferma eseguita correttamente. Salvare il documento per completare "
                                          "l'operazione.")
                         : QString());
    return ok;
}

// ---- Technical close, reopening, cancel -----------------------------------------------

bool cDocProdEx::CloseTech()
{
    if (!AskConfirm(QStringLiteral("Attenzione: questa operazione chiude definitivamente il documento di produzione, \n"
                                   "lasciando allo stato attuale eventuali posizioni non completate\n"
                                   "Chiudere tecnicamente l'ordine di produzione?")))
        return false;
    // Just the state in memory changes here; no unit is run and nothing is written to the
    // database.
    rsHead.docSt = QStringLiteral("CL");
    return true;
}

bool cDocProdEx::ReopenTech()
{
    if (!AskConfirm(QStringLiteral("Attenzione: questa operazione riapre il documento solo se \n"
                                   "esistono eventuali posizioni non chiuse completamente.\n"
                                   "Riaprire tecnicamente l'ordine di produzione?")))
        return false;
    // A component is open while less than planned was consumed; an order
    // without components while less than ordered was produced.
    bool open = false;
    if (rsBom.empty()) {
        open = rsHead.qtyUm.value_or(Quantity()) < rsHead.orQty.value_or(Quantity());
    } else {
        // Components planned at 10 and 5 with 10 and 4 consumed leave the order open because of
        // the second. A null counts as 0, so a component never consumed is open as soon as some of
        // it was planned.
        for (const OdpExComponent& c : rsBom)
            if (c.cfQty.value_or(Quantity()) < c.orQty.value_or(Quantity()))
                open = true;
    }
    if (open)
        rsHead.docSt = QStringLiteral("OW");
    else
        modMessage::Warn(QStringLiteral("Impossibile riaprire il documento corrente:\n"
                                        "non sono presenti posizioni incomplete."));
    return true;
}

bool cDocProdEx::CancelDoc()
{
    try {
        if (!AskConfirm(QStringLiteral("Annullare l'ordine di produzione?")) || RefusedUnsaved())
            return false;
        const QString refused = QStringLiteral("Il documento non è annullabile.");
        // This spares the unit when the loaded state already rules the cancel out. The decisive
        // test is the condition in CancelUnit's UPDATE, which looks at the stored state.
        if (DocState() != u"OP") {
            modMessage::Warn(refused);
            return false;
        }
        const bool cancelled = CancelUnit();
        if (!cancelled) {
            // The stored header was no longer in state OP, so the order is loaded again and the
            // window marked as stored.
            modMessage::Warn(refused);
            pLoadDoc();
            pRefreshPos();
            if (QWidget* window = Owner())
                DocWindows::MarkStored(*window);
        }
        return cancelled;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdpDocN->CancelDoc"));
        return false;
    }
}

// Returns true only when the header was changed. Failures, the guard's refusal among them, leave
// as exceptions and are reported by CancelDoc.
bool cDocProdEx::CancelUnit()
{
    bool cancelled = false;
    const qint32 docId = mDocID;
    RetryingUnit::Run(m_db, [&] {
        // Reset in each attempt, so that a true set by an attempt that then failed does not carry
        // over into the next.
        cancelled = false;
        // The order as the window read it, its header locked first.
        Store().GuardEx(docId, OdpExOrder(), mSnapshot);
        // The test of the state and its change are one statement. When no row matches, the lambda
        // returns before the rows of DODP2 and DODP4 are touched, and cancelled stays false.
        if (m_db.Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CA' WHERE DOCID = ? AND TRIM(DOCST) = 'OP'"), {docId}) ==
            0)
            return;
        m_db.Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CA' WHERE DOCID = ?"), {docId});
        m_db.Exec(QStringLiteral("UPDATE DODP4 SET POSST = 'CA' WHERE DOCID = ?"), {docId});
        cancelled = true;
    });
    return cancelled;
}

// ---- Orders from requirements -----------------------------------------------------------

qint32 cDocProdEx::FabbToOdp(const QString& sMatID, Quantity dQty, const QDate& DTCons, const QString& sMatext,
                             const QString& sDocType, const QString& sRifDocClass, const QString& sRifDocId,
                             const QString& sRifPosId, const QString& sHtext)
{
    // The method can run alone or inside a transaction of its caller. In the second case errors
    // are passed on to the caller, who owns the transaction, and the check list waits for the
    // commit. Alone, errors are handled here and the result is 0.
    const bool inUnit = m_db.TransactionDepth() > 0;
    m_quiet = inUnit;
    // m_rethrow is needed up to the end of SelectedMaterial, m_quiet up to the end of the method.
    // Both must be false again on each way out, because the object can be used further; the end of
    // the try block and both catches see to that.
    m_rethrow = true;
    NotClaimed = false;
    try {
        const QString item = sMatID.trimmed();
        if (dQty <= Quantity())
            throw TorvikError(DataError::InvalidArgument, QStringLiteral("cDocProdEx"),
                              QStringLiteral("Impossibile creare l'ordine di produzione del materiale ") + item +
                                  QStringLiteral(": quantità non maggiore di zero."));
        cMaterials* mat = m_app.MatMan();
        const QDate today = modEnvironment::Today();
        mOrdType = 0;
        mMode = 0;
        OdpExHead& h = rsHead;
        h = OdpExHead();
        h.docTp = sDocType.trimmed();
        h.docSt = QStringLiteral("OP");
        h.docYe = today.year();
        h.hText = sHtext;
        h.ordDt = today;
        // The order is to end the day before the material is needed: a requirement for the 15th
        // gives the 14th. Without a valid date conDt stays empty.
        h.conDt = DTCons.isValid() ? DTCons.addDays(-1) : QDate();
        h.reqDt = DTCons;
        h.matId = item;
        h.maTxt = sMatext.trimmed().isEmpty() ? (mat ? mat->GetMaterialAttr(0, item).toString() : QString()) : sMatext;
        h.orQty = dQty;
        h.umQty = mat ? mat->GetMaterialAttr(6, item).toString().trimmed() : QString();
        h.qtyUm = Quantity();
        h.newOp = true;
        // The reference is taken over only when both class and id are given. A position is kept
        // only above 0, so a text that is no number leaves posRf unset.
        if (!sRifDocClass.trimmed().isEmpty() && !sRifDocId.trimmed().isEmpty()) {
            h.rfDoc = sRifDocId.trimmed().toInt();
            h.rfTyp = sRifDocClass.trimmed();
            const qint32 pos = sRifPosId.trimmed().toInt();
            if (pos > 0)
                h.posRf = pos;
        }
        // The head has to be filled before this call, and the copies for the insert are taken
        // after it, so that they include what it leaves in rsBom and rsPhases.
        SelectedMaterial(item, dQty, true);
        m_rethrow = false;
        OdpExOrder o;
        o.head = rsHead;
        o.bom = rsBom;
        o.phases = rsPhases;
        cOdpStore::Saved saved;
        RetryingUnit::Run(m_db, [&] {
            // The claim and the insert stand in one unit: a false from ClaimInUnit throws before
            // InsertEx, so no order is created for a requirement that is no longer open.
            if (ClaimInUnit && !ClaimInUnit(m_db))
                throw TorvikError(kNotClaimed, QStringLiteral("cDocProdEx"), QStringLiteral("Posizione non più aperta"));
            saved = Store().InsertEx(o);
        });
        mDocID = saved.docId;
        rsHead.docNr = saved.docNr;
        // The rows are stored now, so their pending marks are cleared and loadedNr takes the
        // current position number. This and the new id are set only after Run has returned, so a
        // failed attempt leaves no trace in the object.
        for (auto& c : rsBom)
            c.state.clear();
        for (auto& p : rsPhases) {
            p.state.clear();
            p.loadedNr = p.posNr;
        }
        // The warnings of the explosion once the whole unit has committed.
        if (m_quiet && rsCheck && !rsCheck->empty()) {
            // The callback may run when this object is gone, so it captures copies of the rows and
            // the number, and the application by pointer, but not this.
            const std::vector<CheckRow> rows = *rsCheck;
            const qint32 nr = rsHead.docNr, ye = rsHead.docYe;
            cApplication* app = &m_app;
            m_db.AfterCommit([app, rows, nr, ye] {
                std::vector<OdpCheckRow> list;
                for (const CheckRow& r : rows)
                    list.push_back({r.posId, r.matId, r.maTxt, r.qty, r.umQty, r.eText});
                ShowOdpCheckList(app->MainWindow(false), 2, QString::number(nr) + u'.' + QString::number(ye), list,
                                 false);
            });
        }
        m_quiet = false;
        return mDocID;
    } catch (const TorvikError& e) {
        m_quiet = m_rethrow = false;
        // An id of 0 says that no order was created. Inside a caller's transaction the exception
        // has to go on, or the caller could commit as if the order existed.
        mDocID = 0;
        if (inUnit)
            throw;
        if (e.Number() == kNotClaimed) {
            // A lost claim is an ordinary outcome: the caller learns of it from NotClaimed and the
            // 0, and no error is reported.
            NotClaimed = true;
            return 0;
        }
        modMessage::ReportError(QStringLiteral("Modulo di classe cDocProdEx->FabbToOdp"), e);
        return 0;
    } catch (...) {
        m_quiet = m_rethrow = false;
        mDocID = 0;
        if (inUnit)
            throw;
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe cDocProdEx->FabbToOdp"));
        return 0;
    }
}

void cDocProdEx::pNewOdp(int disRow, const QString& startDate)
{
    const OdpExComponent* c = nullptr;
    int shown = 0;
    for (const OdpExComponent& r : rsBom) {
        if (Is(r.state, "D"))
            continue;
        // disRow counts from 1 over the rows that are not in state D. If the first row is in state
        // D, disRow 1 means the second. A 0 or a number past the end finds nothing and leads to
        // the warning.
        if (++shown == disRow) {
            c = &r;
            break;
        }
    }
    if (!c) {
        modMessage::Warn(QStringLiteral("Selezionare una riga di distinta base."));
        return;
    }
    const QString item = c->matId.trimmed();
    cMaterials* mat = m_app.MatMan();
    const QString tipAp = mat ? mat->GetMaterialAttr(14, item).toString().trimmed() : QString();
    // Only these two supply types lead to an order: further down CL gives the document type ODL
    // and PR gives ODP.
    if (tipAp != u"PR" && tipAp != u"CL") {
        modMessage::Warn(QStringLiteral("il tipo approvigionamento del materiale selezionato non è corretto."));
        return;
    }
    // What is still to be consumed is proposed: 12 planned and 5 consumed give 7.
    const Quantity proposed = c->orQty.value_or(Quantity()) - c->cfQty.value_or(Quantity());
    // WithdrawMaterials uses the same shared dialog, so titles, material and quantity are set
    // again before it is shown.
    frmProdItem& d = frmProdItem::Shared();
    d.lblTitle->setText(QStringLiteral("Crea odp figlio per materiale:"));
    d.lblMov->setText(QStringLiteral("q.tà odp:"));
    d.txtMatID->setText(item);
    d.cmbUM->setEditText(c->umQty);
    d.lblMatDes->setText(mat ? mat->GetMaterialAttr(0, item).toString() : QString());
    d.txtQty->setText(proposed.ToPlainDisplay());
    if (cProdStock* stock = m_app.PeS())
        d.txtDispo->setText(stock->GetGiacMat(item, QString(), QStringLiteral("Stock"), QString(), 0).ToPlainDisplay());
    modModal::ShowModal(d);
    const Quantity q = Quantity::ParseDisplay(d.txtQty->text().trimmed()).value_or(Quantity());
    if (!d.OK || q <= Quantity())
        return;
    // A separate object, because FabbToOdp overwrites the head and mDocID of the object it is
    // called on, and this one still holds the parent order.
    cDocProdEx child(m_app, m_db);
    // The parent's id goes along as the reference, with class P. A startDate not in the form
    // dd/MM/yyyy gives an invalid date, and the order is then made without conDt.
    const qint32 id = child.FabbToOdp(item, q, QDate::fromString(startDate, QStringLiteral("dd/MM/yyyy")), QString(),
                                      tipAp == u"CL" ? QStringLiteral("ODL") : QStringLiteral("ODP"), QStringLiteral("P"),
                                      QString::number(mDocID), QString(), QString());
    if (id > 0)
        modMessage::MsgBox(QStringLiteral("creato ordine di produzione ") +
                               (m_app.Docs() ? m_app.Docs()->GetRifDocNum(QStringLiteral("P"), QString::number(id))
                                             : QString::number(id)),
                           modMessage::OkOnly, modMessage::ErrorTitle);
}

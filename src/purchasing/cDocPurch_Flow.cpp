// The state actions of a purchase document and its goods receipts: each
// action asks and shows its windows first, then writes all of its rows in one
// unit (RetryingUnit) that begins with the document's lock check, and tells
// its outcome after the commit.
#include "cDocPurch.h"

#include "ApiExtender.h"
#include "PurchValues.h"
#include "RetryingUnit.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cCalendar.h"
#include "cDocLock.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cInvoiceStore.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "cPurchase.h"
#include "cPurchaseFlow.h"
#include "cSalesDelivery.h"
#include "cUserManage.h"
#include "cUserSession.h"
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
#include "windows/frmOdaDoc.h"
#include "windows/frmPosPick.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The lock of the open document was freed or taken by another workstation.
struct LockRefused
{
    cDocLock::Hold hold;
    // Read by pRun for HeldByOther alone; pSaveIn passes an empty holder when the lock is gone, as
    // there is nobody to name.
    cDocLock::Holder holder;
};

bool Ask(const QString& text)
{
    return modMessage::MsgBox(text, modMessage::YesNo | modMessage::Question, modMessage::UserTitle) == modMessage::Yes;
}

QString Str(const Recordset& rs, const char* field) { return modDBMain::NullToStr(rs.Value(QLatin1String(field))); }

Quantity QtyOf(const QVariant& v) { return PurchValues::Qty(v); }

// The field label handed to ValueBounds, so a refused quantity is reported under this name
// together with its position.
const QString QtyField = QStringLiteral("Q.tà");

QString PositionText(const QString& pos) { return QStringLiteral("posizione %1").arg(pos.trimmed()); }

QString Today(cApplication& app)
{
    // Falls back to the environment's date, put into the calendar's text form, while the
    // application has no calendar object.
    return app.Cal() ? app.Cal()->GetToday() : cCalendar::DateText(modEnvironment::Today());
}

// One pick row: position, item, text, quantity, unit, VAT code; ticked.
void AddPick(cPosPickForm& pick, const QString& pos, const QString& item, const QString& text, const Quantity& qty,
             const QString& unit, const QString& vat)
{
    // The column order is a contract with pAddPicked, which reads these cells back by 1-based
    // number: 1 position, 2 item, 3 text, 4 quantity, 5 unit, 6 VAT code. Moving a column here
    // without changing it there would put wrong values into the note.
    cGrid& g = *pick.grdSel;
    const int row = g.AddRow({pos, item, text, modFormat::FormatQuantity(qty), unit, vat, QStringLiteral("1")},
                             {0, 0, 0, 2, 1, 0, 0});
    pick.SetChecked(row, true);
}

} // namespace

bool cDocPurch::pRight(const QString& code)
{
    if (m_app.CheckAuth(code))
        return true;
    cUserManage::ShowNoRights();
    return false;
}

// The tests run from cheap to costly: no window or nothing unsaved passes at once, and Validate
// runs only for pending changes. Nothing is written here; the action's unit does that later
// through pSaveIn, so the save and the action commit or fail together.
bool cDocPurch::pChecked()
{
    return !m_window || !DocWindows::ShowsUnsaved(*m_window) || Validate();
}

void cDocPurch::pUnload()
{
    if (!m_window)
        return;
    // OK is cleared so that whoever showed the window does not take its closing for a
    // confirmation. The window is hidden and not destroyed: m_window stays valid for the code that
    // still runs after the action.
    m_window->OK = false;
    m_window->hide();
}

void cDocPurch::pCheckLock(clsDB& db)
{
    // New and viewed documents pass unchecked, as does one without an id; the lock matters only
    // for a stored document opened for editing. OdaToEM relies on this: its note is new, so pRun's
    // check does nothing there and the order's lock is checked separately.
    if (m_mode != EditMode || m_docid <= 0)
        return;
    cUserSession* session = m_app.Session();
    cDocLock::Holder holder;
    const cDocLock::Hold hold = cDocLock(db, session ? session->UserName() : QString(), ApiExtender::ComputerName())
                                    .CheckHeld(cPurchaseStore::LockClass(cPurchaseStore::TypeCode(m_ordType)), m_docid,
                                               &holder);
    // Thrown instead of returned, so that it leaves the running unit and nothing of it is
    // committed; pRun turns it into the message.
    if (hold != cDocLock::Hold::Mine)
        throw LockRefused{hold, holder};
}

void cDocPurch::pSaveIn()
{
    if (m_mode != EditMode || m_docid <= 0 || !m_window)
        return;
    // Save joins the transaction of the unit around it and reports a lost lock as an outcome. That
    // outcome must become an exception here, otherwise the unit would go on and commit the action
    // without the window's changes.
    const cPurchaseStore::Outcome out = Save();
    if (out.lock == cPurchaseStore::Lock::HeldByOther)
        throw LockRefused{cDocLock::Hold::HeldByOther, out.holder};
    if (out.lock == cPurchaseStore::Lock::Gone)
        throw LockRefused{cDocLock::Hold::Gone, {}};
}

bool cDocPurch::pRun(const QString& place, const std::function<void(clsDB&)>& unit, bool* nothing)
{
    clsDB& db = *m_app.DB();
    // Reset first, so a flag left over from an earlier call cannot be mistaken for this unit's
    // result.
    if (nothing)
        *nothing = false;
    try {
        // The lock check is inside the unit, in the same transaction as the writes, and comes
        // before them. Code passed as unit should keep its inputs unchanged and only assign its
        // results, so that running it again starts from the same values.
        RetryingUnit::Run(db, [&] {
            pCheckLock(db);
            unit(db);
        });
        return true;
    } catch (const PurchaseFlow::Overtaken&) {
        modMessage::MsgBox(cInvoiceStore::Modified(), modMessage::Exclamation | modMessage::OkOnly, modMessage::UserTitle);
    } catch (const PurchaseFlow::NothingToDo&) {
        // No message here: the caller that passed a flag decides what to say, as "FATA" does.
        // Without a flag the action ends silently with false.
        if (nothing)
            *nothing = true;
    } catch (const LockRefused& e) {
        if (e.hold == cDocLock::Hold::HeldByOther)
            modMessage::MsgBox(cDocLock::LockedText(e.holder), modMessage::Exclamation | modMessage::OkOnly,
                               modMessage::ErrorTitle);
        else
            modMessage::MsgBox(QStringLiteral("Il blocco del documento è stato rimosso: le modifiche non sono state salvate."),
                               modMessage::Exclamation, modMessage::UserTitle);
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
    // Reached from each of the handlers above, so false covers a refusal, a failure and nothing to
    // do alike; only the flag tells the last one apart.
    return false;
}

// ---- State actions ----------------------------------------------------------------------

void cDocPurch::ChangeState(const QString& action)
{
    try {
        // pRun tells the failures of its own unit, so what arrives here was thrown outside one,
        // for example while a question was asked or a state was read back.
        pChangeState(action);
    } catch (...) {
        modMessage::ReportCurrentError(Place("ChangeState"));
    }
}

void cDocPurch::pChangeState(const QString& action)
{
    const QString place = Place("ChangeState");
    // Copied before any question or save. The units hand this loaded state to PurchaseFlow with
    // the id, and m_docState is changed only after a commit.
    const QString loaded = m_docState;
    const qint32 id = m_docid;
    if (action == u"EM") {
        if (!pRight(QStringLiteral("IMAT4")))
            return;
        // "EM" has two meanings. On a delivery note (type 3) it receives that note itself; on the
        // other types it goes through pDelivery, which builds a new note from the open positions
        // and receives that one.
        if (m_ordType == 3) {
            if (pChecked())
                pReceive();
            return;
        }
        if (Ask(QStringLiteral("Creare DDT di ingresso?")) && pChecked())
            pDelivery();
        return;
    }
    if (action == u"UM") {
        if (!pRight(QStringLiteral("IMAT4")))
            return;
        // The delivery is created by another service outside any unit of this class, so the window
        // is saved beforehand with SavedForAction and not inside a unit with pSaveIn.
        if (!Ask(QStringLiteral("Creare documento di consegna verso fornitore?")) || !SavedForAction())
            return;
        if (!m_app.SD()) {
            cApplication::ShowNotAvailable();
            return;
        }
        m_app.SD()->AddDelFromACT(QString::number(id), m_window ? m_window->txtBPSID->text().trimmed() : QString());
        return;
    }
    if (action == u"STEM") {
        if (!pRight(QStringLiteral("IMAT4")) || !Ask(QStringLiteral("Stornare l'entrata merci?")) || !SavedForAction())
            return;
        cProdStock* pes = m_app.PeS();
        if (!pes) {
            cApplication::ShowNotAvailable();
            return;
        }
        // Texts and options are fetched before the unit starts, which keeps the unit itself to
        // database work.
        const MovPosting::ReverseTexts texts = pes->ReverseTexts();
        const MovPosting::Options options = pes->PostingOptions();
        bool nothing = false;
        // The reversal's own failure is told as the stock service tells it.
        if (!pRun(QStringLiteral("Modulo di classe cProdStock->CancMovMag"),
                  [&](clsDB& db) { PurchaseFlow::ReverseNote(db, id, texts, options); }, &nothing))
            return;
        // A reversed note is open again, so it can be received anew.
        m_docState = QStringLiteral("OP");
        pUnload();
        return;
    }
    if (action == u"FATA") {
        // This code works the other way round from those given to pRight: holding it bars the
        // action.
        if (m_app.CheckAuth(QStringLiteral("NPRIC0"))) {
            cUserManage::ShowNoRights();
            return;
        }
        if (!Ask(QStringLiteral("Creare il documento di fattura d'acquisto?")) || !pChecked())
            return;
        qint32 invoice = 0;
        bool nothing = false;
        const QDate today = modEnvironment::Today();
        const bool done = pRun(
            QStringLiteral("Modulo di classe cSalesDelivery->ODaToInv"),
            [&](clsDB& db) {
                // Saved first, so the invoice is made from the positions as the window shows them,
                // and in the same transaction.
                pSaveIn();
                invoice = PurchaseFlow::Invoice(db, id, today);
            },
            &nothing);
        // Tested before done, because nothing to invoice also gives false and pRun has not told
        // it.
        if (nothing)
            modMessage::MsgBox(QStringLiteral("Non esistono posizioni da fatturare"), modMessage::Exclamation | modMessage::OkOnly,
                               modMessage::UserTitle);
        if (!done)
            return;
        // The state after invoicing is decided in PurchaseFlow, so it is read back from the stored
        // document and not assumed here.
        m_docState = m_app.DB()->GetFieldVal(QStringLiteral("DODA1"), QStringLiteral("DOCST"), QStringLiteral("DOCID = ?"),
                                             QString(), {id})
                         .toString()
                         .trimmed();
        pUnload();
        if (m_app.SD())
            m_app.SD()->ShowInvoice(QString::number(invoice), true);
        return;
    }
    // The actions that write the document alone: a right, a question, one unit.
    using Write = std::function<void(clsDB&)>;
    // One row for each action, run by the loop below. An empty write means a plain state change
    // through WriteState. Example: "CANC" asks for the right TPUR1, puts its question, saves the
    // window, writes "CA" and then sets m_docState to "CA". "WAIT" does the same with "WT" but has
    // no right to check.
    const struct
    {
        const char* action;
        const char* right;
        const char* question;
        const char* state; // the new state; none for "DEL" and "OD"
        // The functions in the table capture id and loaded by reference; they are called before
        // this method returns, so both are still alive.
        Write write;
    } simple[] = {
        {"CANC", "TPUR1", "Annullare il documento corrente?", "CA", {}},
        {"WAIT", nullptr, "Mettere in attesa il documento corrente?", "WT", {}},
        {"OPEN", nullptr, "Ripristinare il documento corrente?", "OP", {}},
        {"CLO", nullptr, "Forzare la chiusura del documento come completamente consegnato?", "CN", {}},
        {"DEL", nullptr, "Eliminare definitivamente il documento corrente?", nullptr,
         [&](clsDB& db) { PurchaseFlow::Delete(db, id, loaded); }},
        {"OD", nullptr, "Trasformare la richiesta in documento d'acquisto ?", nullptr,
         [&](clsDB& db) { PurchaseFlow::ConvertRequest(db, id, loaded); }},
    };
    for (const auto& s : simple) {
        if (action != QLatin1String(s.action))
            continue;
        if (s.right && !pRight(QLatin1String(s.right)))
            return;
        if (!Ask(QString::fromUtf8(s.question)))
            return;
        // What the window shows goes with the document, unless it goes altogether.
        if (s.state || QLatin1String(s.action) == QLatin1String("OD"))
            if (!SavedForAction())
                return;
        const QString state = s.state ? QLatin1String(s.state) : QString();
        // The default writer captures state by reference, so state must be declared before it and
        // outlive the pRun call, as it does within this pass of the loop.
        const Write write = s.write ? s.write : Write([&](clsDB& db) { PurchaseFlow::WriteState(db, id, loaded, state); });
        if (!pRun(place, write))
            return;
        // "DEL" and "OD" have no state of their own and leave m_docState as it was.
        if (s.state)
            m_docState = state;
        pUnload();
        return;
    }
}

// ---- Goods receipts -----------------------------------------------------------------------

std::optional<MovPosting::Posting> cDocPurch::pConfirmEM()
{
    // Builds the stock movements of the note in memory, then hands them to the stock service for
    // preparation; no unit is open yet. An empty result means not available, refused or failed,
    // and callers must then write nothing. Callers may rely on PeS() being present once a posting
    // came back.
    cProdStock* pes = m_app.PeS();
    if (!pes) {
        cApplication::ShowNotAvailable();
        return std::nullopt;
    }
    RecordsetPtr rs;
    try {
        rs = pes->GetRsPosMov();
        if (!rs)
            return std::nullopt;
        cMaterials* mat = m_app.MatMan();
        cDocs* docs = m_app.Docs();
        const QString refDoc = m_refDoc.trimmed();
        // Subcontracting needs three things: reference type "A", a reference document, and that
        // document being of type "ACT". A note made by OdvToEM has reference type "O" and so never
        // qualifies.
        const bool subcontract = m_refType.trimmed() == u"A" && !refDoc.isEmpty() && docs
                                 && docs->GetRifDocType(QStringLiteral("A"), refDoc).trimmed() == u"ACT";
        // Text that is not a number gives 0, as does a missing window.
        const qint32 partner = m_window ? m_window->txtBPSID->text().trimmed().toInt() : 0;
        // Adds one movement row. Type "B" rows refer to the note and also get the header text;
        // type "A" rows refer to the subcontracting document. For a note not saved yet m_docid is
        // still 0, which is why the unit passes the real id to StampReceipt later.
        const auto add = [&](const QString& item, const Quantity& qty, const QString& unit, const QString& sign,
                             qint32 posid, qint32 docRif, const QString& docTyp, const QString& movId,
                             const QString& kind, bool skip) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("MATID"), item);
            rs->SetValue(QStringLiteral("QTY"), QVariant::fromValue(qty));
            rs->SetValue(QStringLiteral("UMQTY"), unit);
            rs->SetValue(QStringLiteral("SIGN"), sign);
            if (docTyp == u"B")
                rs->SetValue(QStringLiteral("HTEXT"), QStringLiteral("EM da DDT in ingresso rif.: "));
            rs->SetValue(QStringLiteral("PTEXT"), QStringLiteral("posizione di riferimento: ") + QString::number(posid));
            rs->SetValue(QStringLiteral("DOCRIF"), docRif);
            rs->SetValue(QStringLiteral("POSRIF"), posid);
            rs->SetValue(QStringLiteral("DOCTYP"), docTyp);
            rs->SetValue(QStringLiteral("MOVID"), movId);
            rs->SetValue(QStringLiteral("MGFLD"), kind);
            rs->SetValue(QStringLiteral("BPSID"), partner);
            if (skip)
                rs->SetValue(QStringLiteral("SKIPGR"), QStringLiteral("Y"));
            rs->Update();
        };
        // The single-level list of a bill; none while the bills are not attached.
        const auto components = [&](const QString& item, Quantity qty, const QString& type) -> RecordsetPtr {
            if (!mat || !mat->hooks().BillLevel)
                return nullptr;
            RecordsetPtr list = mat->hooks().BillLevel(item, qty, type, true);
            return list && list->RecordCount() > 0 ? list : nullptr;
        };
        // Inside the try on purpose: a position of 0 or less is reported below and ends the
        // receipt before any movement is prepared. For an already stored note this is the check
        // that runs before posting.
        pCheckReceipt();
        Recordset& pos = m_positions.Rs();
        // Clears whatever filter the grid left, so the loop sees the whole set; deleted rows are
        // then skipped by their "D" state.
        pos.SetFilter(QString());
        for (pos.MoveFirst(); !pos.Eof(); pos.MoveNext()) {
            if (Str(pos, "STATE").trimmed() == u"D")
                continue;
            const QString item = Str(pos, "MATID").trimmed();
            const Quantity qty = QtyOf(pos.Value(QStringLiteral("QTY")));
            const QString unit = Str(pos, "UMQTY").trimmed();
            const qint32 posid = pos.Value(QStringLiteral("POSID")).toInt();
            const bool customer = mat && modDBMain::NullToStr(mat->GetMaterialAttr(14, item)).trimmed() == u"CL";
            // Customer material wins over subcontracting: it gives EMCL in either case, other
            // items give EMCT on a subcontracting note and EMDT on an ordinary one. Customer
            // material also goes to "InWk" instead of "Stock".
            const QString movId = !customer && subcontract ? QStringLiteral("EMCT")
                                  : customer               ? QStringLiteral("EMCL")
                                                           : QStringLiteral("EMDT");
            add(item, qty, unit, QStringLiteral("+"), posid, m_docid, QStringLiteral("B"), movId,
                customer ? QStringLiteral("InWk") : QStringLiteral("Stock"), false);
            if (!subcontract)
                continue;
            // The material used up by the subcontractor is booked out of "OutWk". Example: 5
            // pieces of an item whose list has two components give one "+" row of 5 for the item
            // and two "-" rows with the quantities from the list. List "DB" is tried first, "DL"
            // only when that gives no rows.
            RecordsetPtr list = components(item, qty, QStringLiteral("DB"));
            if (!list)
                list = components(item, qty, QStringLiteral("DL"));
            const qint32 act = refDoc.toInt();
            // Without a component list the item itself is booked out with the same quantity, so
            // the "+" row still has its counterpart.
            if (!list) {
                add(item, qty, unit, QStringLiteral("-"), posid, act, QStringLiteral("A"), QStringLiteral("EMCT"),
                    QStringLiteral("OutWk"), true);
                continue;
            }
            for (list->MoveFirst(); !list->Eof(); list->MoveNext())
                add(Str(*list, "MATSE").trimmed(), QtyOf(list->Value(QStringLiteral("QTY"))), Str(*list, "UMQTY").trimmed(),
                    QStringLiteral("-"), posid, act, QStringLiteral("A"), QStringLiteral("EMCT"), QStringLiteral("OutWk"),
                    true);
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("pCreateEM"));
        return std::nullopt;
    }
    // Outside the try above, so an exception from the stock service reaches the caller's handler
    // and is reported under the caller's place.
    return pes->PrepareMovMag(*rs);
}

bool cDocPurch::pCreateEM()
{
    const std::optional<MovPosting::Posting> posting = pConfirmEM();
    return posting && pReceiveUnit(*posting);
}

bool cDocPurch::pReceiveUnit(const MovPosting::Posting& confirmed)
{
    const qint32 id = m_docid;
    // PeS() is used without a test: this must run only after pConfirmEM returned a posting, which
    // proves the service is there.
    const MovPosting::Options options = m_app.PeS()->PostingOptions();
    return pRun(Place("pCreateEM"), [&](clsDB& db) {
        // The window is saved before the note is read and received, so the stored positions match
        // those the posting was built from.
        pSaveIn();
        // A copy is stamped and the confirmed posting stays as it was, so each run of the unit
        // starts from the same movements.
        MovPosting::Posting p = confirmed;
        RecordsetPtr head = db.GetRS(QStringLiteral("SELECT DOCNR, DOCYE FROM DODA1 WHERE DOCID = ?"), {id}, 1);
        // The note is no longer stored; raising Overtaken abandons the save above as well and lets
        // pRun tell that the document was modified.
        if (head->Eof())
            throw PurchaseFlow::Overtaken{};
        PurchaseFlow::StampReceipt(p, id,
                                   PurchaseFlow::ReceiptText(head->Value(0).toInt(), head->Value(1).toInt()));
        PurchaseFlow::ReceiveNote(db, id, p, options);
    });
}

void cDocPurch::pReceive()
{
    if (!pCreateEM())
        return;
    // Set only after the commit; a refused or failed receipt leaves both the state and the window
    // as they were.
    m_docState = QStringLiteral("CL");
    pSetValFor();
    pUnload();
}

void cDocPurch::pSetValFor()
{
    // The supplier's rating follows a receipt that is already committed. Its errors are therefore
    // reported and kept here, so that they cannot make the caller treat the receipt as failed.
    try {
        cBPartner* bp = m_app.BPartner();
        if (!bp || m_docid <= 0)
            return;
        RecordsetPtr head = m_app.DB()->GetRS(QStringLiteral("SELECT BPSID, ORDNR FROM DODA1 WHERE DOCID = ?"), {m_docid}, 1);
        if (head->Eof())
            return;
        // Partner and order number come from the stored document, not from the window, which may
        // hold other text. A null or non-positive partner is not rated.
        const qint32 partner = qint32(modDBMain::NullToLng(head->Value(0)));
        if (partner <= 0)
            return;
        bp->RateDelivery(m_docid, partner, modDBMain::NullToStr(head->Value(1)));
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSetValFor"));
    }
}

qint32 cDocPurch::pDelivery()
{
    const QString place = QStringLiteral("Modulo di classe cDocOrder->pDelivery");
    try {
        frmMovPos pick(m_window.get());
        {
            cHGlass hourglass;
            pick.setWindowTitle(QStringLiteral("Creazione DDT in ingresso"));
            pick.Label1->setText(QStringLiteral("Seleziona posizioni in consegna"));
            pick.grdSel->setRowCount(0);
            Recordset& rs = m_positions.Rs();
            rs.SetFilter(QString());
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                if (Str(rs, "STATE").trimmed() == u"D")
                    continue;
                const Quantity qty = QtyOf(rs.Value(QStringLiteral("QTY")));
                const Quantity got = QtyOf(rs.Value(QStringLiteral("QTYDEL")));
                // Offers just the part still open: 100 ordered with 40 delivered gives a row of
                // 60, while 40 delivered of 40, or more, gives none.
                if (qty > got)
                    AddPick(pick, Str(rs, "POSID"), Str(rs, "MATID").trimmed(), Str(rs, "MTEXT"), qty - got,
                            Str(rs, "UMQTY").trimmed(), Str(rs, "GRIVA").trimmed());
            }
        }
        // Cleared before showing, so closing the window without confirming counts as a cancel; the
        // other windows here are handled the same way.
        pick.OK = false;
        modModal::ShowModal(pick);
        if (!pick.OK)
            return 0;
        cDocPurch note(m_app);
        // A plain pointer is enough, since the note lives on this stack frame and ends before the
        // order does. Through it the note's unit checks the order's lock and saves the order's
        // window.
        note.m_order = this;
        const qint32 made = note.OdaToEM(QString::number(m_docid), pick,
                                         m_window ? m_window->txtBPSID->text().trimmed() : QString());
        if (made > 0) {
            // Depending on what was delivered the order may have a new state, so it is read back.
            // With 0, for a cancel or a failure, the order's window stays open.
            m_docState = m_app.DB()->GetFieldVal(QStringLiteral("DODA1"), QStringLiteral("DOCST"),
                                                 QStringLiteral("DOCID = ?"), QString(), {m_docid})
                             .toString()
                             .trimmed();
            pUnload();
        }
        return made;
    } catch (...) {
        modMessage::ReportCurrentError(place);
        return 0;
    }
}

void cDocPurch::pOpenNote(const QString& sBPSID, const QString& refType, const QString& refDoc)
{
    // Sets up an unsaved note: the mode keeps pCheckLock and pSaveIn from acting on it, and type 3
    // makes a later "EM" receive this note instead of creating another.
    m_mode = NewMode;
    m_ordType = 3;
    m_window = std::make_unique<frmOdaDoc>(m_app);
    frmOdaDoc& w = *m_window;
    cDocs* docs = m_app.Docs();
    w.setWindowTitle(QStringLiteral("Nuovo documento: ") + (docs ? docs->GetDocTypeText(QStringLiteral("DTA")) : QStringLiteral("DTA")));
    w.txtDocState->setText(QStringLiteral("Nuovo"));
    const QString today = Today(m_app);
    w.cmbDtOrd->setEditText(today);
    w.cmbDtCons->setEditText(today);
    if (!sBPSID.trimmed().isEmpty()) {
        w.txtBPSID->setText(sBPSID.trimmed());
        pSetBPartner(sBPSID);
    }
    w.InitForm(this);
    // Kept in the object as well as shown, because pConfirmEM uses both to recognise a note for a
    // subcontracting document.
    m_refType = refType;
    m_refDoc = refDoc;
    if (docs)
        docs->SetUIDocRif(refType, refDoc, w.lblDocRif, w.txtDocRif);
}

void cDocPurch::pCheckReceipt()
{
    // A receipt brings goods in: 0 or less is no receipt.
    Recordset& rs = m_positions.Rs();
    rs.SetFilter(QString());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (Str(rs, "STATE").trimmed() != u"D")
            ValueBounds::Check(QtyOf(rs.Value(QStringLiteral("QTY"))), ValueBounds::Bound::AboveZero, QtyField,
                               PositionText(Str(rs, "POSID")));
}

bool cDocPurch::pReceivable()
{
    // Turns the exception of pCheckReceipt into a message and false, which lets OdaToEM show the
    // note again instead of giving up.
    try {
        pCheckReceipt();
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place("pCreateEM"));
        return false;
    }
}

QList<PurchaseFlow::Pick> cDocPurch::pAddPicked(cPosPickForm& pick, const QString& state, const QString& text)
{
    QList<PurchaseFlow::Pick> picks;
    cGrid& g = *pick.grdSel;
    for (int row = 1; row <= g.Rows(); ++row) {
        if (!pick.IsChecked(row))
            continue;
        // The pick decides nothing: a row that cannot be received stops the whole note.
        const QString where = PositionText(g.CellText(row, 1));
        const Quantity qty =
            ValueBounds::Read<Quantity::Scale>(g.CellText(row, 4), QtyField, where, ValueBounds::Bound::AboveZero);
        // A text given by the caller replaces that of the pick list on each new row; an empty one
        // keeps the row's own.
        pAddNoteRow(state, g.CellText(row, 2).trimmed(), text.isEmpty() ? g.CellText(row, 3) : text, qty,
                    g.CellText(row, 5).trimmed(), g.CellText(row, 6).trimmed());
        // Counter is read right after the row was added, so it is the new row's position in the
        // note. The second value is the position in the source document; RecordReceived needs the
        // pair to credit the right order line.
        picks.append({m_positions.Counter(), g.CellText(row, 1).trimmed().toInt()});
    }
    return picks;
}

void cDocPurch::pAddNoteRow(const QString& state, const QString& item, const QString& text, const Quantity& qty,
                            const QString& unit, const QString& vat)
{
    // The append comes first, as the values below go into the current row, and Update closes it
    // before the next one is added.
    m_positions.AppendNew();
    Recordset& rs = m_positions.Rs();
    rs.SetValue(QStringLiteral("PSTAT"), state);
    rs.SetValue(QStringLiteral("MATID"), item);
    rs.SetValue(QStringLiteral("MTEXT"), text);
    rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(qty));
    rs.SetValue(QStringLiteral("UMQTY"), unit);
    rs.SetValue(QStringLiteral("GRIVA"), vat);
    rs.Update();
}

qint32 cDocPurch::OdaToEM(const QString& sDocID, cPosPickForm& pick, const QString& sBPSID)
{
    const QString place = QStringLiteral("Modulo di classe cDocPurch->NewDoc");
    const QString cancelled = QStringLiteral("registrazione annullata!");
    const auto tellCancelled = [&] {
        modMessage::MsgBox(cancelled, modMessage::Critical | modMessage::OkOnly, modMessage::UserTitle);
    };
    qint32 result = 0;
    try {
        // The id is checked before a window is created, so a bad one ends in the handler below
        // with 0.
        const qint32 orderId = cDocLock::CheckedDocumentId(sDocID);
        QList<PurchaseFlow::Pick> picks;
        {
            cHGlass hourglass;
            pOpenNote(sBPSID, QStringLiteral("A"), QString::number(orderId));
            // The rows start as "CL" because this note is received at once; OdvToEM passes an
            // empty state, its receipt being optional.
            picks = pAddPicked(pick, QStringLiteral("CL"), QString());
            pRefreshPos();
            m_window->txtNPos->setText(QString::number(m_positions.Counter()));
        }
        frmOdaDoc& w = *m_window;
        // A position changed in the note to no receipt is told, and the note shown again.
        for (;;) {
            w.OK = false;
            modModal::ShowModal(w);
            if (!w.OK) {
                m_window.reset();
                return 0;
            }
            if (pReceivable())
                break;
        }
        // The stock service is asked before the unit starts, so no transaction is held open while
        // the user may still be deciding.
        const std::optional<MovPosting::Posting> confirmed = pConfirmEM();
        if (!confirmed) {
            tellCancelled();
            m_window.reset();
            return 0;
        }
        // Read once before the unit, which then needs nothing from the window of the note.
        const PurchInput in = ReadWindow();
        cDocPurch* order = m_order;
        const MovPosting::Options options = m_app.PeS()->PostingOptions();
        cPurchaseStore::Number saved;
        // The order matters: the note must be saved first to get the id and number that the
        // posting is stamped with. Note, stock movements, the order's own changes and its received
        // quantities all belong to one transaction, so a failure in one of them leaves none
        // behind.
        const bool done = pRun(place, [&](clsDB& db) {
            saved = cPurchaseStore(db).SaveNew(in);
            MovPosting::Posting p = *confirmed;
            PurchaseFlow::StampReceipt(p, saved.docid, PurchaseFlow::ReceiptText(saved.number, saved.year));
            MovPosting::Write(db, p, options);
            // Closes the note and its positions together with the receipt, so it is never stored
            // as received but still open.
            db.Exec(QStringLiteral("UPDATE DODA1 SET DOCST = 'CL' WHERE DOCID = ?"), {saved.docid});
            db.Exec(QStringLiteral("UPDATE DODA2 SET POSST = 'CL' WHERE DOCID = ?"), {saved.docid});
            if (order) {
                // pRun checked the note, not the order, so the order's lock is checked here. If it
                // is lost, LockRefused passes through to the note's pRun and the new note is
                // dropped too.
                order->pCheckLock(db);
                order->pSaveIn();
            }
            // After the order's save, so that the received quantities are recorded on the order as
            // its window last showed it.
            PurchaseFlow::RecordReceived(db, orderId, saved.docid, picks);
        });
        if (!done) {
            tellCancelled();
            m_window.reset();
            return 0;
        }
        m_docid = saved.docid;
        m_docState = QStringLiteral("CL");
        result = saved.docid;
        // After m_docid is set, since the rating does nothing while it is 0.
        pSetValFor();
    } catch (...) {
        modMessage::ReportCurrentError(place);
        result = 0;
    }
    m_window.reset();
    return result;
}

qint32 cDocPurch::OdvToEM(const QString& sDocID, const QString& sBPSID)
{
    const QString place = QStringLiteral("Modulo di classe cDocPurch->NewDoc");
    qint32 result = 0;
    try {
        const qint32 orderId = cDocLock::CheckedDocumentId(sDocID);
        cMaterials* mat = m_app.MatMan();
        frmMovPos pick;
        {
            cHGlass hourglass;
            pick.grdSel->setRowCount(0);
            RecordsetPtr rs = m_app.DB()->GetRS(QStringLiteral("SELECT * FROM DODV2 WHERE DOCID = ? ORDER BY POSID"),
                                                {orderId}, 1);
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString item = Str(*rs, "MATID").trimmed();
                const QString pos = Str(*rs, "POSID");
                const QString vat = Str(*rs, "IVAID").trimmed();
                Quantity qty = QtyOf(rs->Value(QStringLiteral("ORQTY")));
                // While the bill service is not attached the count is 0, and the ordered item
                // itself is offered.
                const qint32 bills = mat && mat->hooks().BillCount ? mat->hooks().BillCount(item, QString()) : 0;
                if (bills == 0) {
                    AddPick(pick, pos, item, Str(*rs, "MATXT"), qty, Str(*rs, "UMQTY").trimmed(), vat);
                    continue;
                }
                const auto list = [&](const QString& type) -> RecordsetPtr {
                    if (!mat->hooks().BillComponents)
                        return nullptr;
                    // The hook works on a copy, so a second call for the other list type starts
                    // from the ordered quantity again.
                    Quantity q = qty;
                    RecordsetPtr l = mat->hooks().BillComponents(item, q, type, true, true);
                    return l && l->RecordCount() > 0 ? l : nullptr;
                };
                // The external list "DL" comes first; the technical one "DB" is used only if the
                // user agrees. When neither gives rows, the order line is left out of the pick
                // list.
                RecordsetPtr comps = list(QStringLiteral("DL"));
                if (!comps
                    && Ask(QStringLiteral("Per il codice '") + item + QStringLiteral("' non esiste una distinta esterna.")
                           + QStringLiteral("\r\n") + QStringLiteral("Utilizzare la distinte base tecnica?")))
                    comps = list(QStringLiteral("DB"));
                if (!comps)
                    continue;
                // Only components marked "CL" are offered, with the quantity from the list. They
                // carry the order line's position and VAT code, so several rows of the pick list
                // can share one position.
                for (comps->MoveFirst(); !comps->Eof(); comps->MoveNext())
                    if (Str(*comps, "TIPAP").trimmed() == u"CL")
                        AddPick(pick, pos, Str(*comps, "MATSE").trimmed(), Str(*comps, "DBTEXT"),
                                QtyOf(comps->Value(QStringLiteral("QTY"))), Str(*comps, "UMQTY").trimmed(), vat);
            }
        }
        pick.OK = false;
        modModal::ShowModal(pick);
        if (!pick.OK)
            return 0;
        pOpenNote(sBPSID, QStringLiteral("O"), QString::number(orderId));
        // The fixed text replaces the component texts in the note. The returned pairs are not
        // needed, as nothing is recorded on the sales order here.
        pAddPicked(pick, QString(), QStringLiteral("EM per ordine in Conto lavoro"));
        pRefreshPos();
        m_window->txtNPos->setText(QString::number(m_positions.Counter()));
        frmOdaDoc& w = *m_window;
        w.OK = false;
        modModal::ShowModal(w);
        if (w.OK) {
            const PurchInput in = ReadWindow();
            cPurchaseStore::Number saved;
            if (pRun(place, [&](clsDB& db) { saved = cPurchaseStore(db).SaveNew(in); })) {
                // Set before "EM" is started: receiving reads the stored note by this id, and the
                // state "OP" is what ChangeState takes as loaded.
                m_docid = saved.docid;
                m_docState = QStringLiteral("OP");
                // Already set before the question, so the note's id is returned even if the user
                // declines the receipt or it fails.
                result = saved.docid;
                // Received as a stored note: the claim and the rights as for "EM".
                if (Ask(QStringLiteral("Effettuare l'entrata merci ora?")))
                    ChangeState(QStringLiteral("EM"));
            }
        }
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
    // Destroyed only now, because receiving still reads the partner from the window and pUnload
    // merely hides it.
    m_window.reset();
    return result;
}

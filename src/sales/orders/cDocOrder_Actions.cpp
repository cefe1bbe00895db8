// The state actions of a sales document and the delivery of chosen
// positions. Questions and windows come first; every action then writes its
// rows in one unit, and only after the commit does the object (and its
// window) take the result.

#include "cDocOrder.h"

#include "ApiExtender.h"
#include "DataError.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "ValueBounds.h"
#include "Variant.h"
#include "cApplication.h"
#include "cDocDelivery.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cProdOrders.h"
#include "cSalesDelivery.h"
#include "cSalesUnit.h"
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
#include "windows/frmOdvDoc.h"
#include "windows/frmPosPick.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// True for Yes only; every other answer counts as a refusal, so callers can chain it with && and
// || ahead of any write.
bool Ask(const QString& question)
{
    return modMessage::MsgBox(question, modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
           == modMessage::Yes;
}

// A refusal decided inside a unit: the unit rolls back, then its text is shown.
struct Refusal
{
    // Left empty, the unit still rolls back but pRunUnit shows nothing; pDelivery uses that
    // because it reports the lock itself afterwards.
    QString text;
    int style = modMessage::OkOnly | modMessage::Exclamation;
};

const QString LinkedText =
    QStringLiteral("Il documento di vendita è collegato ad altri documenti e non può essere eliminato.");
const QString OdpInWorkText =
    QStringLiteral("L'ordine/gli ordini di produzione collegati sono in lavorazione.\nImpossibile annullare il documento");

// A term tag as a code; 0 for none.
qint32 Tag(const QWidget* box)
{
    // An empty or non-numeric tag makes toInt fail and gives 0, so " 12 " becomes 12 and ""
    // becomes 0.
    bool ok = false;
    const qint32 v = modServices::ControlTag(box).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Whether any row of table refers to the sales document; a table the
// database does not have yet counts as none.
bool Refers(clsDB& db, const QString& table, const QString& where, qint32 docid)
{
    // Tested first because selecting from a table that does not exist would fail the whole unit.
    if (!db.TableInfoOf(table))
        return false;
    bool any = false;
    // Table and condition are pasted into the statement, so callers must pass fixed text; only the
    // document id is bound. One row is enough for the answer, hence LIMIT 1.
    db.ReadRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, where), {docid},
                [&any](const QVariantList&) { any = true; });
    return any;
}

} // namespace

void cDocOrder::pUnloadWindow()
{
    if (!m_window)
        return;
    // OK is cleared before hiding. The window object stays owned by m_window, so references to it
    // remain valid after this call.
    m_window->OK = false;
    m_window->hide();
}

void cDocOrder::pWriteState(clsDB& db, const QString& state)
{
    // Must run inside a unit: a header that is gone matches no row, and the exception then undoes
    // whatever the unit wrote before.
    if (db.Exec(QStringLiteral("UPDATE DODV1 SET DOCST = ? WHERE DOCID = ?"), {state, m_docid}) != 1)
        DataError::Throw(DataError::RowNotFound, Place("ChangeState"),
                         QStringLiteral("Il documento di vendita %1 non esiste più").arg(m_docid));
    // Other states such as "WT", "CN" and "CP" touch the header only. The number of position rows
    // is not checked, as a document may have none.
    if (state == QLatin1String("CL") || state == QLatin1String("CA") || state == QLatin1String("OP"))
        db.Exec(QStringLiteral("UPDATE DODV2 SET POSST = ? WHERE DOCID = ?"), {state, m_docid});
}

// Turns every outcome of the unit into a bool: true once Run has returned, false after a Refusal
// or any other exception, neither of which leaves this method. Callers must therefore change
// members and the window only on true.
bool cDocOrder::pRunUnit(const char* place, const std::function<void(clsDB&)>& unit)
{
    clsDB& db = *m_app.DB();
    try {
        // Declared inside the try block, so it is destroyed before a handler opens a message box.
        cHGlass hourglass;
        RetryingUnit::Run(db, [&] { unit(db); });
        return true;
    } catch (const Refusal& r) {
        if (!r.text.isEmpty())
            modMessage::MsgBox(r.text, r.style, modMessage::UserTitle);
    } catch (...) {
        SalesUnit::ReportFailure(Place(place));
    }
    return false;
}

// Each branch goes through the same steps: rights, question, saving of pending edits where the
// action needs them, then one unit, then the members and the window. A refusal at any step returns
// with the stored state unchanged by the action itself, though edits already saved by
// SavedForAction stay saved.
void cDocOrder::ChangeState(const QString& action)
{
    try {
        const auto needs = [this](const char* code) {
            if (m_app.CheckAuth(QLatin1String(code)))
                return true;
            cUserManage::ShowNoRights();
            return false;
        };
        // Works the other way round from needs: holding NPRIC0 blocks the action. CheckAuth true
        // shows the message and returns true, and the caller stops.
        const auto restricted = [this] {
            if (!m_app.CheckAuth(QStringLiteral("NPRIC0")))
                return false;
            cUserManage::ShowNoRights();
            return true;
        };
        cSalesDelivery* sd = m_app.SD();
        const QString id = QString::number(m_docid);
        if (action == QLatin1String("DL")) {
            // The right is tested before the question, so a user without it is never asked.
            if (!needs("TDEL1") || !Ask(QStringLiteral("Creare la consegna dall'ordine?")))
                return;
            // The window's edits go with the delivery's save, checked as the save checks them.
            if (m_window && DocWindows::ShowsUnsaved(*m_window) && !Validate())
                return;
            // Returns after its commit, so the note already exists when the window closes and the
            // delivery opens. On 0 the order window stays open.
            const qint32 note = pDelivery();
            if (note == 0)
                return;
            pUnloadWindow();
            bool edit = true;
            if (sd)
                sd->ShowDelivery(QString::number(note), edit);
        } else if (action == QLatin1String("EM")) {
            if (!needs("IMAT4"))
                return;
            // Every hook this branch may call is tested before the first call, so the action
            // cannot stop halfway for lack of one. A null sd gives a null h and the same message.
            const cSalesDelivery::Hooks* h = sd ? &sd->hooks() : nullptr;
            if (!h || !h->CheckDDTFromODV || !h->showDoc || !h->AddDdTFromODV) {
                cApplication::ShowNotAvailable();
                return;
            }
            // A nonzero id is a note that already exists: it is shown and no second one is
            // created. Only on 0 does the question follow, and the order is saved first so the
            // hook finds the current data stored.
            const qint32 open = h->CheckDDTFromODV(id);
            if (open != 0)
                h->showDoc(QString::number(open));
            else if (Ask(QStringLiteral("Creare DDT di entrata merci?")) && SavedForAction())
                h->AddDdTFromODV(id, QString::number(CustomerID()));
        } else if (action == QLatin1String("OACQ")) {
            if (!needs("TPUR1"))
                return;
            if (!sd || !sd->hooks().AddODAFromODV) {
                cApplication::ShowNotAvailable();
                return;
            }
            if (Ask(QStringLiteral("Creare documenti di acquisto?")) && SavedForAction())
                sd->hooks().AddODAFromODV(id, QString::number(CustomerID()));
        } else if (action == QLatin1String("CANC")) {
            // The save comes last of the three, so declining the question leaves the window's
            // edits unsaved.
            if (restricted() || !Ask(QStringLiteral("Annullare il documento di vendita?")) || !SavedForAction())
                return;
            // Only kinds 2 and 3 have their production orders cancelled along with the document.
            const bool made = m_ordType == 2 || m_ordType == 3;
            if (pRunUnit("ChangeState", [&](clsDB& db) {
                    // The production orders first: in work, nothing is cancelled.
                    if (made && !ProdOrders::CancelOdvOdp(db, m_docid))
                        throw Refusal{OdpInWorkText, modMessage::OkOnly | modMessage::Critical};
                    pWriteState(db, QStringLiteral("CA"));
                })) {
                m_docState = QStringLiteral("CA");
                pUnloadWindow();
            }
        } else if (action == QLatin1String("WAIT") || action == QLatin1String("OPEN")) {
            // The two actions differ in reach: WAIT writes "WT" to the header alone, while OPEN
            // writes "OP" to the header and to every position, replacing the state each one had.
            const bool wait = action == QLatin1String("WAIT");
            if (!Ask(wait ? QStringLiteral("Mettere in attesa il documento di vendita?")
                          : QStringLiteral("Ripristinare il documento di vendita?"))
                || !SavedForAction())
                return;
            const QString state = wait ? QStringLiteral("WT") : QStringLiteral("OP");
            if (pRunUnit("ChangeState", [&](clsDB& db) { pWriteState(db, state); })) {
                m_docState = state;
                pUnloadWindow();
            }
        } else if (action == QLatin1String("OD")) {
            if (restricted() || !Ask(QStringLiteral("Trasformare l'offerta in documento di vendita?"))
                || !SavedForAction())
                return;
            // Only the type changes; number, state and positions stay. Kind 0 set below is the
            // in-memory counterpart of 'ODV', taken over after the commit.
            if (pRunUnit("ChangeState", [&](clsDB& db) {
                    if (db.Exec(QStringLiteral("UPDATE DODV1 SET DOCTP = 'ODV' WHERE DOCID = ?"), {m_docid}) != 1)
                        SalesUnit::ThrowChanged(QStringLiteral("DODV1"));
                })) {
                m_ordType = 0;
                pUnloadWindow();
            }
        } else if (action == QLatin1String("DEL")) {
            // Pending edits are not saved here, since the rows they belong to are about to be
            // deleted.
            if (!Ask(QStringLiteral("Eliminare definitivamente il documento di vendita?")))
                return;
            // The link checks share the unit with the deletes, and one reference found is enough
            // to refuse before anything is removed.
            if (pRunUnit("ChangeState", [&](clsDB& db) {
                    const QString ref = QStringLiteral("RFTYP = 'O' AND RFDOC = ?");
                    if (Refers(db, QStringLiteral("DDEL1"), ref, m_docid) || Refers(db, QStringLiteral("DDEL2"), ref, m_docid)
                        || Refers(db, QStringLiteral("DODP1"), ref, m_docid)
                        || Refers(db, QStringLiteral("DODA1"), ref, m_docid)
                        || Refers(db, QStringLiteral("DODV5"), QStringLiteral("DOCID = ?"), m_docid))
                        throw Refusal{LinkedText};
                    // Dependent rows go before the header. Their counts are not checked because
                    // each table may hold none for this document; the header must match exactly
                    // one row or all the deletes are rolled back.
                    for (const char* table : {"DODV2", "DODV3", "DODV4"})
                        db.Exec(QStringLiteral("DELETE FROM %1 WHERE DOCID = ?").arg(QLatin1String(table)), {m_docid});
                    if (db.Exec(QStringLiteral("DELETE FROM DODV1 WHERE DOCID = ?"), {m_docid}) != 1)
                        SalesUnit::ThrowChanged(QStringLiteral("DODV1"));
                }))
                pUnloadWindow();
        }
        // Any other code: nothing to do.
    } catch (...) {
        // Takes what is thrown outside a unit, for example by a hook or while pDelivery reads the
        // quantities. Failures inside a unit were already reported by pRunUnit and arrive here
        // only as false.
        modMessage::ReportCurrentError(Place("ChangeState"));
    }
}

bool cDocOrder::CloseDoc()
{
    if (!Ask(QStringLiteral("Attenzione l'operazione non potrà essere annullata.\r\n"
                            "Forzare la chiusura del documento corrente e di tutti i documenti collegati?"))
        || !SavedForAction())
        return false;
    // Document and production orders close together: if CloseAllODP throws, the "CL" already
    // written is undone too. The result is only returned; m_docState and the window are not
    // touched here.
    return pRunUnit("CloseDoc", [&](clsDB& db) {
        pWriteState(db, QStringLiteral("CL"));
        ProdOrders::CloseAllODP(db, m_docid);
    });
}

// Runs in four stages: offer the open positions, read the chosen quantities, build the note while
// updating the position set in memory, then write note and order in one unit. The set changes
// before the write because the order is saved from it, so a failed unit must be followed by
// putting the old values back.
qint32 cDocOrder::pDelivery()
{
    if (!m_window)
        return 0;
    frmOdvDoc& w = *m_window;
    // A reference to the live set, not a copy: moving, filtering or setting values here affects
    // everyone who uses m_positions.
    Recordset& rs = m_positions.Rs();
    frmMovPos pick(&w);
    {
        // Limited to this block so the wait cursor is gone before the selection window opens.
        cHGlass hourglass;
        pick.setWindowTitle(QStringLiteral("Creazione consegna"));
        pick.Label1->setText(QStringLiteral("Seleziona posizioni da consegnare"));
        pick.grdSel->setRowCount(0);
        cMaterials* mat = m_app.MatMan();
        QHash<QString, QString> managed; // TWMID by item, read once each
        // An active filter would hide positions from the loop and so from the choice.
        rs.SetFilter(QString());
        static const QList<qint32> aligns = {0, 0, 0, 2, 1, 0, 0};
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QString item = modDBMain::NullToStr(rs.Value(QStringLiteral("MATID"))).trimmed();
            if (modDBMain::NullToStr(rs.Value(QStringLiteral("STATE"))).trimmed() == QLatin1String("D")
                || modDBMain::NullToStr(rs.Value(QStringLiteral("PSTAT"))).trimmed() == QLatin1String("CN"))
                continue;
            // The upper-case key lets "ab1" and "AB1" share one lookup. Without a material manager
            // the value is empty and the item is still offered.
            auto it = managed.find(item.toUpper());
            if (it == managed.end())
                it = managed.insert(item.toUpper(), mat ? mat->GetMaterialAttr(9, item).toString().trimmed() : QString());
            if (*it == QLatin1String("3"))
                continue;
            const QVariant qty = rs.Value(QStringLiteral("QTY"));
            const QVariant del = rs.Value(QStringLiteral("QTYDEL"));
            // Ordered minus already delivered, with an empty value counted as 0: 10 ordered and 4
            // delivered proposes 6.
            const Quantity open = (HasValue(qty) ? qty.value<Quantity>() : Quantity())
                                  - (HasValue(del) ? del.value<Quantity>() : Quantity());
            const int row = pick.grdSel->AddRow(
                {modDBMain::NullToStr(rs.Value(QStringLiteral("POSID"))), item,
                 modDBMain::NullToStr(rs.Value(QStringLiteral("MTEXT"))), modFormat::FormatQuantity(open),
                 modDBMain::NullToStr(rs.Value(QStringLiteral("UMQTY"))),
                 modDBMain::NullToStr(rs.Value(QStringLiteral("GRIVA"))), QStringLiteral("1")},
                aligns);
            // Every offered row starts ticked, so confirming at once delivers all open quantities.
            pick.SetChecked(row, true);
        }
    }
    modModal::ShowModal(pick);
    // Nothing has been changed up to here, so cancelling needs no undo.
    if (!pick.OK)
        return 0;

    // The rows to deliver, with the quantity read once by the Italian parser:
    // a row not above 0 is not delivered, a text that is no quantity stops
    // the whole delivery (never a note without that row).
    struct Delivered
    {
        qint32 posid;
        Quantity qty;
    };
    QList<Delivered> rows;
    const int count = pick.grdSel->Rows();
    // Grid rows count from 1, so the last one is count itself.
    for (int r = 1; r <= count; ++r) {
        if (!pick.IsChecked(r))
            continue;
        const QString pos = pick.grdSel->CellText(r, cPosPickForm::ColCheck).trimmed();
        // All quantities are read before the set is touched; an exception here goes to
        // ChangeState's handler with nothing to restore.
        const Quantity q = ValueBounds::Read<Quantity::Scale>(pick.grdSel->CellText(r, cPosPickForm::ColQty),
                                                              QStringLiteral("Q.tà"), QStringLiteral("posizione %1").arg(pos));
        if (q > Quantity())
            rows.append({pos.toInt(), q});
    }
    if (rows.isEmpty()) {
        modMessage::MsgBox(QStringLiteral("Selezionare almeno una posizione da consegnare."),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return 0;
    }

    // The note's model from the order and the window; the order positions
    // changed in the set, their earlier values kept for a failed unit.
    const QString customerOrder = w.txtOrdAcq->text();
    const QDate today = modEnvironment::Today();
    cDeliveryNote note;
    DeliveryHeader& h = note.header;
    h.docType = QStringLiteral("CON");
    h.state = QStringLiteral("OP");
    h.partner = CustomerID();
    h.text = w.txtEText->toPlainText();
    h.orderDate = h.deliveryDate = h.requestedDate = today;
    h.customerOrder = customerOrder;
    // The same type and document pair that DEL searches for, which is how a delivered order is
    // later recognised as linked.
    h.rfTyp = QStringLiteral("O");
    h.rfDoc = m_docid;
    note.terms.carrier = Tag(w.cmbSped);
    note.terms.payment = Tag(w.cmbCPag);
    note.terms.bank = Tag(w.cmbBank);
    note.terms.reason = Tag(w.cmbReason);
    note.terms.transport = Tag(w.cmbTrap);
    struct Before
    {
        // Kept as variants so that an empty value is restored as empty and not as 0.
        qint32 posid;
        QVariant delivered, state, flag;
    };
    QList<Before> before;
    const QString previousState = m_docState;
    for (const Delivered& d : rows) {
        // Seek also makes the row current, and the reads and SetValue calls below all act on that
        // row.
        if (!m_positions.Seek(d.posid))
            continue;
        const QVariant qty = rs.Value(QStringLiteral("QTY"));
        const QVariant del = rs.Value(QStringLiteral("QTYDEL"));
        // Must precede the SetValue calls, or the new values would be kept as the old ones.
        before.append({d.posid, del, rs.Value(QStringLiteral("PSTAT")), rs.Value(QStringLiteral("STATE"))});
        DeliveryPosition p;
        p.flag = QStringLiteral("I");
        p.posid = d.posid;
        p.state = QStringLiteral("OP");
        p.matId = modDBMain::NullToStr(rs.Value(QStringLiteral("MATID")));
        p.text = modDBMain::NullToStr(rs.Value(QStringLiteral("MTEXT")));
        p.qty = d.qty;
        p.unit = modDBMain::NullToStr(rs.Value(QStringLiteral("UMQTY")));
        p.note = modDBMain::NullToStr(rs.Value(QStringLiteral("ETEXT")));
        p.printText = modDBMain::NullToStr(rs.Value(QStringLiteral("CTEXT")));
        if (!customerOrder.isEmpty())
            p.printText += QStringLiteral("Vostro Ordine: ") + customerOrder + QStringLiteral("\r\n");
        p.posRf = d.posid;
        p.rfTyp = QStringLiteral("O");
        p.rfDoc = m_docid;
        note.positions << p;
        // Ends at least as high as the largest position number taken over: 10, 30 and 20 give 30
        // or more.
        note.counter = std::max(note.counter, d.posid);
        const Quantity delivered = (HasValue(del) ? del.value<Quantity>() : Quantity()) + d.qty;
        rs.SetValue(QStringLiteral("QTYDEL"), QVariant::fromValue(delivered));
        // With 10 ordered and 4 delivered, a further 6 makes 10 and the position "CN"; a further 5
        // makes 9 and "CP". Delivering more than ordered also gives "CN".
        rs.SetValue(QStringLiteral("PSTAT"), delivered >= (HasValue(qty) ? qty.value<Quantity>() : Quantity())
                                                 ? QStringLiteral("CN")
                                                 : QStringLiteral("CP"));
        rs.Update();
        m_positions.MarkChanged();
    }
    // The document is delivered once every position is; deleted ones do not count.
    QString state = QStringLiteral("CN");
    // Runs after the updates above so it sees the new position states. States "CN", "CN" and "CP"
    // make the document "CP"; a row flagged "D" is passed over whatever its state.
    rs.SetFilter(QString());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (modDBMain::NullToStr(rs.Value(QStringLiteral("STATE"))).trimmed() != QLatin1String("D")
            && modDBMain::NullToStr(rs.Value(QStringLiteral("PSTAT"))).trimmed() != QLatin1String("CN")) {
            state = QStringLiteral("CP");
            break;
        }

    // Read once, outside the unit, after the set holds the delivered quantities and with the
    // document state just worked out.
    const OrderInput in = pReadWindow(state);
    cUserSession* session = m_app.Session();
    const LockOwner owner{session ? session->UserName() : QString(), ApiExtender::ComputerName()};
    // Declared outside the unit because both are needed after it: the new number on success, the
    // lock result after a rollback.
    qint32 docid = 0;
    cOrderStore::Outcome out;
    const bool done = pRunUnit("pDelivery", [&](clsDB& db) {
        // The unit works on a copy, so note stays as built whatever Write does with its argument,
        // and each run of the unit starts from the same model.
        cDeliveryNote copy = note;
        docid = cDocDelivery::Write(db, copy).docid;
        out = cOrderStore(db).Update(m_docid, in, owner);
        // The note has already been written at this point; throwing takes it back together with
        // the order. The empty text leaves the message to pLockRefused below.
        if (out.lock != cOrderStore::Lock::Held)
            throw Refusal{};
        // The state is "CN" or "CP" here, so this writes the header only and leaves POSST alone.
        pWriteState(db, state);
    });
    if (done) {
        m_docState = state;
        return docid;
    }
    // The set as it was before the action.
    for (const Before& b : before) {
        if (!m_positions.Seek(b.posid))
            continue;
        rs.SetValue(QStringLiteral("QTYDEL"), b.delivered);
        rs.SetValue(QStringLiteral("PSTAT"), b.state);
        rs.SetValue(QStringLiteral("STATE"), b.flag);
        rs.Update();
    }
    m_docState = previousState;
    // Shown only after the rollback and the restore, when the set again holds the values from
    // before the action.
    if (out.lock != cOrderStore::Lock::Held)
        pLockRefused(out);
    return 0;
}

// The state actions of a delivery note and its goods issue. Notes take no
// document lock: each action's unit first stores what the window shows over
// what it read (or checks the note as read), then claims the state it starts
// from (a conditional update whose row count is checked), so two workstations
// never issue, reverse or close one note twice, and a stale window acts on
// nothing. The window's edits go with the action: a refusal stores neither.

#include "cDocDelivery.h"

#include "RetryingUnit.h"
#include "cApplication.h"
#include "cDeliveryStore.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cMovPosting.h"
#include "cProdStock.h"
#include "cSalesUnit.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "windows/frmDelDoc.h"

#include <QLineEdit>

#include <optional>

namespace {

// Any answer other than Yes, including closing the box, counts as a refusal, so the caller does
// nothing.
bool Ask(const QString& question)
{
    return modMessage::MsgBox(question, modMessage::YesNo | modMessage::Question, modMessage::UserTitle)
           == modMessage::Yes;
}

// The unit's own step found nothing to do: it rolls back without a box.
struct NothingDone
{
};
// The grouped note is no longer open (or there is none).
struct GroupClosed
{
};

const QString DDEL1 = QStringLiteral("DDEL1");

} // namespace

// The window is hidden rather than deleted, because a click handler of that same window may still
// be running further up the call stack. Clearing OK first keeps the closing from being read as a
// confirm.
void cDocDelivery::pCloseWindow()
{
    if (!m_window)
        return;
    m_window->OK = false;
    m_window->hide();
}

// Maps an action key to the state it starts from and the state it leads to: STUM goes from CN to
// OP, NFT from CN to NF, CANC from OP to CA, CONS from NF to CN. UM and FAT have their own methods
// because they also create movements or an invoice. An unknown key does nothing. No result is
// returned, so a caller sees success only in the note's state.
void cDocDelivery::ChangeState(const QString& action)
{
    try {
        if (action == QLatin1String("UM")) {
            pCreateUM();
        } else if (action == QLatin1String("STUM")) {
            if (!Ask(QStringLiteral("Stornare l'uscita merci?")))
                return;
            cProdStock* pes = m_app.PeS();
            if (!pes) {
                cApplication::ShowNotAvailable();
                return;
            }
            const MovPosting::ReverseTexts texts = pes->ReverseTexts();
            const MovPosting::Options options = pes->PostingOptions();
            const QString id = QString::number(m_note.docid);
            // The reversal is the extra step of the unit, run after CN is claimed, so the
            // movements and the state go back together or not at all. The lambda refers to the
            // locals above, which works because pChangeUnit is done with it when it returns.
            pChangeUnit(QStringLiteral("CN"), QStringLiteral("OP"), [&](clsDB& db) {
                return MovPosting::Reverse(db, MovPosting::ReverseKind::MovMag, id, QStringLiteral("C"), texts, options);
            });
        } else if (action == QLatin1String("FAT")) {
            pCreateInvoice();
        } else if (action == QLatin1String("NFT")) {
            if (Ask(QStringLiteral("Impostare il documento di consegna come non fatturabile?")))
                pChangeUnit(QStringLiteral("CN"), QStringLiteral("NF"));
        } else if (action == QLatin1String("CANC")) {
            if (Ask(QStringLiteral("Annullare il documento di consegna?")))
                pChangeUnit(QStringLiteral("OP"), QStringLiteral("CA"));
        } else if (action == QLatin1String("CONS")) {
            if (Ask(QStringLiteral("Ripristinare il documento di consegna con stato consegnato?")))
                pChangeUnit(QStringLiteral("NF"), QStringLiteral("CN"));
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("ChangeState"));
    }
}

// Runs one state change as a unit, with an optional extra step between the claim and the row
// update. True means committed, m_note updated and the window hidden. Refused edits, an extra step
// that returns false and a failure all give false and skip the update of m_note.
bool cDocDelivery::pChangeUnit(const QString& from, const QString& to, const std::function<bool(clsDB&)>& extra)
{
    std::optional<cDeliveryNote> edited;
    if (!pEdits(edited))
        return false;
    clsDB& db = *m_app.DB();
    // CN and OP are carried down to the rows, while NF and CA stay on the header: after NFT the
    // header reads NF and the rows keep CN.
    const bool positions = to == QLatin1String("CN") || to == QLatin1String("OP");
    std::optional<DeliverySaved> saved;
    try {
        // Declared inside the try block, so on a failure it is destroyed before the handler opens
        // its box.
        cHGlass hourglass;
        RetryingUnit::Run(db, [&] {
            // Assigned anew whenever the body runs, so after the commit it describes the run that
            // was committed.
            saved = pStoreShown(db, m_note, edited);
            SalesUnit::ClaimState(db, DDEL1, m_note.docid, from, to);
            if (extra && !extra(db))
                throw NothingDone{};
            if (positions)
                db.Exec(QStringLiteral("UPDATE DDEL2 SET POSST = ? WHERE DOCID = ?"), {to, m_note.docid});
        });
    } catch (const NothingDone&) {
        return false;
    } catch (...) {
        SalesUnit::ReportFailure(Place("ChangeState"));
        return false;
    }
    // The stored edits are adopted first and the new state is set on top, since the edited copy
    // was taken before the state was claimed.
    pAcceptShown(edited, saved);
    m_note.AcceptState(to, positions);
    pCloseWindow();
    return true;
}

// ---- Goods issue ----------------------------------------------------------------------

void cDocDelivery::WriteGoodsIssue(clsDB& db, const cDeliveryNote& note, const QDate& issued, GoodsIssue& result)
{
    // Runs inside the unit of the stock posting, as the callback pCreateUM gives to NewMovMag. It
    // works on a copy and hands it back through result, so a failed save changes neither the
    // caller's note nor the model.
    cDeliveryStore::ExpectState(note, QStringLiteral("OP"));
    // Every position left on the note was issued, rows added in the window too.
    cDeliveryNote run = note;
    run.header.state = QStringLiteral("CN");
    run.goodsIssue = issued;
    for (DeliveryPosition& p : run.positions) {
        if (p.flag == QLatin1String("D"))
            continue;
        p.state = QStringLiteral("CN");
        // Just an empty flag becomes U, so that an untouched row is written with its new state. A
        // flag already set is kept, because a row added in the window must not turn into an update
        // of a row that is not stored yet.
        if (p.flag.isEmpty())
            p.flag = QStringLiteral("U");
    }
    const DeliverySaved saved = cDeliveryStore(db).Save(run, cDeliveryStore::Check::Whole);
    result.note = std::move(run);
    result.saved = saved;
}

// Works in three stages: the window's edits go into a copy, each position not marked D becomes one
// or two movement requests, and NewMovMag posts these while WriteGoodsIssue stores the note as CN.
// True is returned only once m_note has taken over the stored copy.
bool cDocDelivery::pCreateUM()
{
    cProdStock* pes = m_app.PeS();
    if (!pes || !m_window) {
        cApplication::ShowNotAvailable();
        return false;
    }
    // The window's edits go with the issue, checked as the save checks them:
    // read into a copy, the model stays as it is until the posting is committed.
    cDeliveryNote edited;
    RecordsetPtr requests;
    try {
        std::optional<cDeliveryNote> edits;
        if (!pEdits(edits))
            return false;
        edited = edits ? std::move(*edits) : m_note;
        cHGlass hourglass;
        requests = pes->GetRsPosMov();
        if (!requests)
            return false;
        static const char* const prefixes[] = {"UM verso Cliente - Rif. Consegna ", "UM verso Fornitore - Rif. Consegna ",
                                               "Uscita merci - Rif. Consegna "};
        static const char* const movements[] = {"UMSD", "UMAQ", "UM"};
        // Index into both tables above, which must keep the same order. Type 0 gives UMSD, type 1
        // gives UMAQ and any other type gives UM with the neutral text.
        const int byKind = m_ordType == 0 ? 0 : m_ordType == 1 ? 1 : 2;
        const QString htext = QLatin1String(prefixes[byKind]) + m_window->txtDocNum->text();
        const qint32 partner = m_window->txtBPSID->text().trimmed().toInt();
        cMaterials* mat = m_app.MatMan();
        Recordset& rs = *requests;
        // A request that cannot be made stops the whole issue: nothing is posted.
        for (const DeliveryPosition& p : edited.positions) {
            if (p.flag == QLatin1String("D"))
                continue;
            // Looked up per position, so one note can mix kinds. Kind 2, and kind 3 when material
            // attribute 14 is CL, leave from InWk under the partner that GetMatWorkBPSID returns.
            // The rest leave from Stock, as does kind 3 when there is no material service.
            const qint32 kind = pGetPosOrdType(QString::number(p.posid));
            QString stock = QStringLiteral("Stock");
            qint32 holder = partner;
            if (kind == 2
                || (kind == 3 && mat && mat->GetMaterialAttr(14, p.matId).toString().trimmed() == QLatin1String("CL"))) {
                stock = QStringLiteral("InWk");
                holder = pes->GetMatWorkBPSID(p.matId);
            }
            const auto add = [&](const QString& sign, const QString& field, qint32 bpsid, bool skip) {
                rs.AddNew();
                rs.SetValue(QStringLiteral("MATID"), p.matId);
                rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(p.qty));
                rs.SetValue(QStringLiteral("UMQTY"), p.unit);
                rs.SetValue(QStringLiteral("SIGN"), sign);
                rs.SetValue(QStringLiteral("MOVID"), QLatin1String(movements[byKind]));
                rs.SetValue(QStringLiteral("HTEXT"), htext);
                rs.SetValue(QStringLiteral("PTEXT"), QStringLiteral("posizione di riferimento: ") + QString::number(p.posid));
                rs.SetValue(QStringLiteral("DOCRIF"), m_note.docid);
                rs.SetValue(QStringLiteral("POSRIF"), p.posid);
                rs.SetValue(QStringLiteral("DOCTYP"), QStringLiteral("C"));
                rs.SetValue(QStringLiteral("MGFLD"), field);
                rs.SetValue(QStringLiteral("BPSID"), bpsid);
                if (skip)
                    rs.SetValue(QStringLiteral("SKIPGR"), QStringLiteral("Y"));
                rs.Update();
            };
            // A kind 3 position of 10 pieces for partner 500 makes two requests: minus 10 from its
            // stock field, then plus 10 in OutWk for 500 with SKIPGR set. Other kinds make just
            // the first.
            add(QStringLiteral("-"), stock, holder, false);
            // Goods sent for processing are then held at the partner.
            if (kind == 3)
                add(QStringLiteral("+"), QStringLiteral("OutWk"), partner, true);
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("pCreateUM"));
        return false;
    }
    // Read once before the posting, so a repeated run of the callback stores the same date.
    const QDate issued = modEnvironment::Today();
    GoodsIssue result;
    std::exception_ptr failure;
    const bool posted = pes->NewMovMag(
        *requests, [&](clsDB& db) { WriteGoodsIssue(db, edited, issued, result); }, &failure);
    if (!posted) {
        // ReportFailure is given no exception, so the captured one is thrown again to make it
        // current. Without a captured failure the method ends here with no box of its own.
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (...) {
                SalesUnit::ReportFailure(Place("ChangeState"));
            }
        }
        return false;
    }
    // Only result.note is moved from, so result.saved is still whole for Accept.
    m_note = std::move(result.note);
    m_note.Accept(result.saved);
    pCloseWindow();
    return true;
}

// ---- Grouped notes -----------------------------------------------------------------------

bool cDocDelivery::DelGrp()
{
    // Takes a note in state RG out of its group and sets it back to OP. It does not hide the
    // window: frmDelDoc does that when true comes back.
    std::optional<cDeliveryNote> edited;
    std::optional<DeliverySaved> saved;
    clsDB& db = *m_app.DB();
    try {
        if (!pEdits(edited))
            return false;
        // Stays 0 when no group row refers to this note, and the unit then ends as GroupClosed.
        // Otherwise the first row wins: rows 12, 12 and 15 give group 12.
        qint32 group = 0;
        db.ReadRows(QStringLiteral("SELECT DOCID FROM DDEL2 WHERE RFDOC = ? AND RFTYP = 'C' ORDER BY DOCID"),
                    {m_note.docid}, [&group](const QVariantList& r) {
                        if (group == 0)
                            group = r.value(0).toInt();
                    });
        cHGlass hourglass;
        // The group is claimed first, so a closed one ends the unit before anything of this note
        // is stored. The update leaves DOCST at OP; its row count tells whether the group was
        // still open.
        RetryingUnit::Run(db, [&] {
            // The group still open, and locked against its own goods issue.
            if (group == 0
                || db.Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'OP' WHERE DOCID = ? AND DOCST = 'OP'"), {group}) != 1)
                throw GroupClosed{};
            saved = pStoreShown(db, m_note, edited);
            SalesUnit::ClaimState(db, DDEL1, m_note.docid, QStringLiteral("RG"), QStringLiteral("OP"));
            db.Exec(QStringLiteral("DELETE FROM DDEL2 WHERE RFDOC = ? AND RFTYP = 'C'"), {m_note.docid});
        });
    } catch (const GroupClosed&) {
        modMessage::MsgBox(QStringLiteral("La consegna di gruppo è stata completata.\nImpossibile completare l'operazione"),
                           modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
        return false;
    } catch (...) {
        SalesUnit::ReportFailure(Place("DelGrp"));
        return false;
    }
    pAcceptShown(edited, saved);
    // False because the unit wrote no POSST: only the header moved from RG to OP.
    m_note.AcceptState(QStringLiteral("OP"), false);
    return true;
}

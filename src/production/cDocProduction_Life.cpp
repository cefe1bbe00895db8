/*
 * Changes the state of a production order as a whole and undoes its stock movements. Closing and
 * reopening alter only the order in memory, while cancelling and reversing write to the database.
 * Cancelling saves pending window changes first and then compares the stored order with the one
 * loaded. Reversing lets the user tick movements, confirms pending progress, and then runs one
 * retryable unit that reverses the movements, corrects a copy of the order and saves it. The copy
 * replaces the order in memory only after that unit has succeeded.
 */
#include "cDocProduction.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/DocWindows.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmPosPick.h"

#include <QLabel>

// Closing, reopening and cancelling an order, and the reversal of its movements.

namespace {

const QString Place = QStringLiteral("Modulo di classe cDocProduction->");
const QString ConfirmTitle = QStringLiteral("Richiesta conferma");

bool Ask(const QString& text)
{
    return modMessage::MsgBox(text, modMessage::YesNo | modMessage::Question, ConfirmTitle) == modMessage::Yes;
}

// Compares without surrounding blanks, so a padded flag such as "D " still counts as "D".
bool Is(const QString& flag, const char* value) { return flag.trimmed() == QLatin1String(value); }

} // namespace

// Sets only the header's state in memory and leaves the positions as they are; false means the
// question was declined.
bool cDocProduction::CloseTech()
{
    if (!Ask(QStringLiteral("Attenzione: questa operazione chiude definitivamente il documento di produzione, \r\n"
                            "lasciando allo stato attuale eventuali posizioni non completate\r\n"
                            "Chiudere tecnicamente l'ordine di produzione?")))
        return false;
    m_order.head.docSt = QStringLiteral("CL");
    return true;
}

// Puts every incomplete position back to "OW", and the header with them if there was at least one.
// The result is false only when the question is declined; with nothing to reopen the user gets a
// message and the result is still true.
bool cDocProduction::ReopenTech()
{
    if (!Ask(QStringLiteral("Attenzione: questa operazione riapre il documento solo se \r\n"
                            "esistono eventuali posizioni non chiuse completamente.\r\n"
                            "Riaprire tecnicamente l'ordine di produzione?")))
        return false;
    bool any = false;
    for (OdpPosition& p : m_order.positions) {
        // Skips deleted and completed positions. With a quantity of 10, a qtyEm of 4 is reopened
        // while 10 or 12 is skipped; a missing qtyEm counts as 0.
        if (Is(p.state, "D") || !(p.qtyEm.value_or(Quantity()) < p.qty))
            continue;
        p.pStat = QStringLiteral("OW");
        // Stored with the header's state, or the next save derives "CL" again.
        if (!Is(p.state, "I"))
            p.state = QStringLiteral("U");
        any = true;
    }
    if (any)
        m_order.head.docSt = QStringLiteral("OW");
    else
        modMessage::MsgBox(QStringLiteral("Impossibile riaprire il documento corrente:\r\n"
                                          "non sono presenti posizioni incomplete."),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    return true;
}

// Keeps exceptions from reaching the caller: pCancelDoc may throw from its save or its storage
// call, and a failure is reported here and answered with false.
bool cDocProduction::CancelDoc()
{
    try {
        return pCancelDoc();
    } catch (...) {
        Report("CancelDoc");
        return false;
    }
}

// Cancels only an order still in state "OP" with no progress waiting. The state is tested before
// the save and again after it, and the storage class has the last word.
bool cDocProduction::pCancelDoc()
{
    if (!Ask(QStringLiteral("Annullare l'ordine di produzione?")))
        return false;
    auto refuse = [] {
        modMessage::MsgBox(QStringLiteral("Il documento non è annullabile."),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
        return false;
    };
    // The check on what the window shows, before its save stores anything: a
    // progress not saved yet leaves the order open no more.
    if (DocState() != u"OP" || cOdpStore::DerivedState(m_order) != u"OP" || !m_mov.empty())
        return refuse();
    if (!SavedForAction())
        return false;
    // Tested again because the save can give the header another state than the one checked above.
    if (DocState() != u"OP")
        return refuse();
    // The whole order as the window read it: another workstation may have worked on it.
    if (!m_store.Cancel(m_docId, m_loaded))
        return refuse();
    return true;
}

bool cDocProduction::ReverseMovements()
{
    try {
        return pReverseMovements();
    } catch (...) {
        Report("ReverseMovements");
        return false;
    }
}

// Runs the dialogs around the reversal: selection, confirmation of pending progress, the write,
// then the result messages. No transaction of its own is open while the user decides; the database
// work that changes anything is left to pWriteReverse.
bool cDocProduction::pReverseMovements()
{
    cProdStock* stock = m_app.PeS();
    if (!stock) {
        cApplication::ShowNotAvailable();
        return false;
    }
    // The reversal saves the order: the header the window shows goes with it,
    // checked as the save checks it.
    if (m_frm && DocWindows::ShowsUnsaved(*m_frm)) {
        if (!Validate())
            return false;
        // Done before the write, since pWriteReverse starts from m_order and would otherwise save
        // the old header.
        ReadHeaderFromWindow(false);
    }
    frmCheckPos frm(m_frm);
    frm.setWindowTitle(QStringLiteral("Storno movimenti"));
    frm.lblTitle->setText(QStringLiteral("Seleziona movimenti da stornare"));
    cGrid* g = frm.grdSel;
    g->setRowCount(0);
    g->setColumnCount(0);
    g->SetRedraw(false);
    g->SetImageList(&m_app.imlTree());
    const int def = 100;
    g->AddColumn(QStringLiteral("Movimento"), QStringLiteral("Mov."), 0, 90, true);
    g->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 0, 100, true);
    g->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 0, 110, true);
    g->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 0, 160, true);
    // These four hidden columns bring the grid to eight, matching the eight values passed to each
    // AddRow below.
    for (int i = 3; i <= 6; ++i)
        g->AddColumn(QStringLiteral("dummy%1").arg(i), QStringLiteral("dummy"), 0, def, false);
    g->SetRedraw(true);
    cBase* base = m_app.Base();
    // Lists this order's movements that still have MOVST 0. Another workstation may reverse one
    // while the list is open; the write then reports it as skipped.
    m_db.ReadForward(QStringLiteral("SELECT DOCID, MOVDT, MOVID, HTEXT FROM DMOV1 "
                                    "WHERE DOCRIF = ? AND TDCRIF = ? AND MOVST = 0 ORDER BY DOCID"),
                     {m_docId, QStringLiteral("P")}, [](const std::vector<ReadColumn>&) {},
                     [&](std::vector<QVariant>& r) {
                         const QDate d = r[1].metaType().id() == QMetaType::QDateTime ? r[1].toDateTime().date()
                                                                                         : r[1].toDate();
                         const int row = g->AddRow({modDBMain::NullToStr(r[0]), d.toString(QStringLiteral("dd/MM/yyyy")),
                                                    base ? base->GetMovDescription(modDBMain::NullToStr(r[2]))
                                                         : modDBMain::NullToStr(r[2]),
                                                    modDBMain::NullToStr(r[3]), QString(), QString(),
                                                    QStringLiteral("0"), QString()},
                                                   {0, 0, 0, 0, 0, 0, 0, 0});
                         frm.SetChecked(row, false);
                     });
    g->SetRedraw(true);
    // Cleared before the dialog opens, so leaving it without a confirmation counts as giving up.
    frm.OK = false;
    modModal::ShowModal(frm);
    if (!frm.OK)
        return false;
    // Grid rows and columns count from 1, and column 1 holds the movement's DOCID as text. With no
    // row ticked the list is empty, and the write below still saves the order.
    std::vector<qint32> marked;
    for (int row = 1; row <= g->Rows(); ++row)
        if (frm.IsChecked(row))
            marked.push_back(g->CellText(row, 1).toInt());

    // Pending progress is posted by the same save: its confirmation comes first.
    MovPosting::Posting posting;
    if (!pPostMov(posting)) {
        modMessage::MsgBox(QStringLiteral("Azione annullata!"), modMessage::OkOnly | modMessage::Exclamation,
                           modMessage::UserTitle);
        return false;
    }
    Reversal done;
    // Caught here so that a failed write returns with m_finished unset and the window open. The
    // order in memory is unchanged, because it is taken over only after the unit.
    try {
        done = pWriteReverse(marked, posting);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("ReverseMovements"));
        return false;
    }
    const std::vector<qint32>& reversed = done.reversed;
    const std::vector<qint32>& skipped = done.skipped;
    auto join = [](const std::vector<qint32>& ids) {
        QStringList parts;
        for (qint32 id : ids)
            parts << QString::number(id);
        return parts.join(QStringLiteral(", "));
    };
    if (!reversed.empty())
        modMessage::MsgBox(QStringLiteral("Documenti: ") + join(reversed) + QStringLiteral(" stornati correttamente."),
                           modMessage::OkOnly, modMessage::ErrorTitle);
    if (!skipped.empty())
        modMessage::MsgBox(QStringLiteral("Movimenti già stornati, non modificati: ") + join(skipped),
                           modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    // Set before the window is closed, so that the flag is already there for whatever runs on
    // closing.
    m_finished = true;
    if (m_frm) {
        m_frm->OK = false;
        m_frm->hide();
        m_frm->done(0);
    }
    return false;
}

// Does the reversal without any dialog, so it can also run on another connection. The caller
// passes the movement numbers and a posting that has already been confirmed. Movements are
// reversed in the order given, and those found already reversed are returned in skipped.
cDocProduction::Reversal cDocProduction::pWriteReverse(const std::vector<qint32>& marked,
                                                       const MovPosting::Posting& posting, clsDB* other)
{
    cProdStock* stock = m_app.PeS();
    if (!stock)
        throw TorvikError(DataError::Refused, QStringLiteral("cDocProduction"),
                          QStringLiteral("Funzione non disponibile in questa installazione."));
    Reversal done;
    std::vector<qint32>& reversed = done.reversed;
    std::vector<qint32>& skipped = done.skipped;
    // Declared outside the body because TakeOver needs both after the unit has ended; the body
    // refills them on each attempt.
    OdpOrder work;
    cOdpStore::Saved saved;
    // A copy of the pending requests, so each attempt saves the same ones.
    const std::vector<MovPosting::Request> mov = m_mov;
    clsDB& on = other ? *other : m_db;
    const MovPosting::ReverseTexts texts = stock->ReverseTexts();
    const MovPosting::Options stockOptions = stock->PostingOptions();
    auto body = [&](clsDB& db) {
        // Each attempt from the inputs.
        work = m_order;
        reversed.clear();
        skipped.clear();
        for (qint32 id : marked) {
            MovPosting::Options o = stockOptions;
            // Cleared so that a single reversal runs no follow-up of its own. The order is saved
            // once, after the last movement.
            o.followUp = nullptr;
            // A false result means there was nothing left to reverse. Such a movement must not
            // touch the order's rows, or its quantities would be taken off twice.
            if (!MovPosting::Reverse(db, MovPosting::ReverseKind::MovDoc, QString::number(id), QStringLiteral("P"),
                                     texts, o)) {
                skipped.push_back(id);
                continue;
            }
            reversed.push_back(id);
            if (Fault)
                Fault("reverse");
            struct Row
            {
                QString mat, sign;
                Quantity qty;
                qint32 posRif = 0;
            };
            // The rows are collected first, so that the read is finished before the updates below
            // use the same connection.
            std::vector<Row> rows;
            db.ReadForward(QStringLiteral("SELECT MATID, MVQTY, MSIGN, POSRIF FROM DMOV2 WHERE DOCID = ? ORDER BY POSID"),
                           {id}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& r) {
                               rows.push_back({modDBMain::NullToStr(r[0]).trimmed(), modDBMain::NullToStr(r[2]).trimmed(),
                                               StockValues::ToQty(r[1]), qint32(modDBMain::NullToLng(r[3]))});
                           });
            for (const Row& r : rows) {
                // Item codes are compared without blanks and without regard to case. A row matches
                // only when its POSRIF also names the position, as the same item can occur under
                // several positions.
                auto same = [&r](const QString& item) { return item.trimmed().compare(r.mat, Qt::CaseInsensitive) == 0; };
                // A "+" row lowers what was received, on the position itself or on one of its
                // sub-positions, whichever carries the item: a qtyEm of 10 and a row of 4 leave 6.
                if (r.sign == u"+") {
                    for (OdpPosition& p : work.positions) {
                        if (p.posId != r.posRif || !same(p.matId) || Is(p.state, "D"))
                            continue;
                        // A row still marked "I" is not stored yet and must stay an insert; any
                        // other row becomes an update.
                        if (!Is(p.state, "I"))
                            p.state = QStringLiteral("U");
                        p.qtyEm = p.qtyEm.value_or(Quantity()) - r.qty;
                        // For an order made from a sales order the delivered quantity there goes
                        // down in the same unit, so both documents are corrected or neither is. A
                        // null QTYDL counts as 0.
                        if (work.head.rfTyp.trimmed() == u"O")
                            db.Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = COALESCE(QTYDL, 0) - ? "
                                                   "WHERE DOCID = ? AND POSID = ?"),
                                    {QVariant::fromValue(r.qty.Abs()), work.head.rfDoc, p.posRf});
                    }
                    for (OdpSub& s : work.subs) {
                        if (s.posId != r.posRif || !same(s.matSe) || Is(s.state, "D"))
                            continue;
                        if (!Is(s.state, "I"))
                            s.state = QStringLiteral("U");
                        s.qtyEm = s.qtyEm.value_or(Quantity()) - r.qty;
                    }
                } else {
                    // Rows with any other sign belong to the requirement rows, whose qtyUm goes up
                    // again: 3 with a row of 4 becomes 7.
                    for (OdpFabb& f : work.fabbs) {
                        if (f.posId != r.posRif || !same(f.matSe) || Is(f.state, "D"))
                            continue;
                        if (!Is(f.state, "I"))
                            f.state = QStringLiteral("U");
                        f.qtyUm = f.qtyUm + r.qty;
                    }
                }
            }
        }
        // A sub-position or requirement row changed rewrites its position's rows.
        for (OdpPosition& p : work.positions) {
            // A position that already carries a state keeps it, so "I", "U" and "D" are not
            // overwritten here.
            if (!p.state.trimmed().isEmpty())
                continue;
            // Takes a generic row, so the same test serves sub-positions and requirement rows.
            auto changed = [&p](const auto& row) { return row.posId == p.posId && Is(row.state, "U"); };
            if (std::any_of(work.subs.begin(), work.subs.end(), changed) ||
                std::any_of(work.fabbs.begin(), work.fabbs.end(), changed))
                p.state = QStringLiteral("U");
        }
        // Saves the corrected copy and the pending requests once, however many movements were
        // reversed, and fills saved for the takeover.
        SaveBody(db, work, mov, saved);
    };
    MovPosting::Options o = stockOptions;
    // The body becomes the posting's follow-up, which puts the reversal and the order's save in
    // the same unit as the pending movements.
    o.followUp = body;
    RetryingUnit::Run(on, [&] {
        // The order's header is the unit's first lock, the movements come after.
        cOdpStore(on).GuardHeader(m_docId, m_loaded.head);
        // With pending movements the posting is written and calls the body itself; without them
        // the body is called directly. Calling it in both cases would reverse and save twice.
        if (!posting.headers.empty())
            MovPosting::Write(on, posting, o);
        else
            body(on);
    });
    // Reached only when the unit has succeeded. An exception skips it, so m_order and the pending
    // requests stay as they were before the call.
    TakeOver(std::move(work), saved);
    return done;
}

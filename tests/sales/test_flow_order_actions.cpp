// The state actions of a sales document as a user clicks them in its window:
// the delivery of chosen positions (with a failure halfway and the refusal of
// an empty choice), cancel, hold, restore, offer to order, delete, the forced
// close with the production orders, and the purchasing actions.
#include "FlowFixture.h"
#include "cDocDelivery.h"
#include "cDocLock.h"
#include "cDocOrder.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "windows/frmDelDoc.h"
#include "windows/frmOdvDoc.h"
#include "windows/frmPosPick.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace sales_test;

namespace {

// Compared as whole strings with the recorded prompts, so each must match the program's message
// character for character.
const QString NotAvailable = QStringLiteral("Funzione non disponibile in questa installazione.");
// The two literals join without a space after "richiesta.", and the comparison is exact, so adding
// a space here would fail every check against NoRights.
const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                        "Contattare l'amministratore di sistema");
const QString AskDelivery = QStringLiteral("Creare la consegna dall'ordine?");

// Fixture for tests that act through the order's own window. InWindow opens the document and runs
// a callback in its window, Click builds on it for a single action with its answers, and
// ProductionOrder adds a linked row for the cancel and close tests. Results are then read from the
// tables and from the recorded message boxes.
class FlowOrderActions : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lines below would go on with a fixture that is not fully built.
        if (HasFatalFailure())
            return;
        // With all switched off the listed rights decide. The tests add or remove single entries
        // to provoke a refusal, which would have no effect if the session held everything.
        session.all = false;
        session.rights = {QStringLiteral("TSAL1"), QStringLiteral("TSAL2"), QStringLiteral("TDEL1"),
                          QStringLiteral("TDEL2"), QStringLiteral("IMAT4"), QStringLiteral("TPUR1")};
    }
    // Opens the order for editing and runs act in its window; the window is
    // then cancelled (nothing more is saved).
    void InWindow(const std::function<void(frmOdvDoc&)>& act, qint32 docid = 1)
    {
        // The handler has to be in place before showDoc, which opens the window it serves. An
        // ASSERT inside act leaves only act, so the window is still cancelled afterwards; a failed
        // mode check here leaves the handler before both act and the cancel click.
        modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
            ASSERT_EQ(w.Document()->Mode(), cDocOrder::EditMode);
            act(w);
            w.cmdCancel->click();
        });
        bool edit = true;
        app->SD()->showDoc(QString::number(docid), edit);
    }
    // One click on an action, its questions answered in order. No window
    // item sends "WAIT": the document gets it directly.
    void Click(const char* key, std::initializer_list<modMessage::Result> answers = {})
    {
        InWindow([&](frmOdvDoc& w) {
            // Answers go into the queue before the action starts, because the questions come up
            // while the action's call is still running.
            for (modMessage::Result a : answers)
                boxes.Queue(a);
            if (QLatin1String(key) == QLatin1String("WAIT"))
                w.Document()->ChangeState(QLatin1String(key));
            else
                w.ebcShow_ItemClick(QLatin1String(key));
        });
    }
    // A production order made from the sales document, in state.
    void ProductionOrder(const char* state)
    {
        // RFTYP 'O' and RFDOC 1 tie the row to sales document 1, the one InWindow opens by
        // default. DOCNR is the row count plus one, so a first call gets 1 and a second gets 2.
        // The returned id links the single position, which starts in the same state as its header.
        const QVariant id = DB().ExecInsert(
            QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, RFTYP, RFDOC) VALUES ('ODP', ?, 2026, ?, 'O', 1)"),
            {QLatin1String(state), int(Count(QStringLiteral("DODP1")) + 1)});
        DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID) VALUES (?, 1, ?, 'A1')"),
                  {id, QLatin1String(state)});
    }
};

TEST_P(FlowOrderActions, DeliveryWritesTheNoteTheOrderAndItsStateTogether)
{
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET TWMID = '3' WHERE MATID = 'C3'"));
    // Position 2 has 4 ordered, so with 1 already delivered the choice must offer 3,00. Without
    // this line ordered and open quantity would be equal and mixing them up would go unnoticed.
    DB().Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = 1 WHERE POSID = 2"));
    QStringList offered;
    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Creazione consegna"));
        // Grid rows count from 1. The cells are read before the quantity is changed below, so the
        // list holds what the window proposed.
        for (int r = 1; r <= f.grdSel->Rows(); ++r)
            offered << f.grdSel->CellText(r, 1) + u'|' + f.grdSel->CellText(r, 4) + u'|' + f.grdSel->CellText(r, 7);
        // The quantity is typed with a decimal comma. Taking 2,5 of the 5 open leaves position 1
        // partly delivered, while position 2 keeps its proposed 3.
        f.grdSel->SetCellText(1, cPosPickForm::ColQty, QStringLiteral("2,5"));
        f.cmdOk->click();
    });
    qint32 opened = 0;
    bool editable = false;
    // The delivery opens the new note in its own window. Its id and mode are copied out here for
    // the checks after the window is gone, and cancelling it leaves the rows as the delivery wrote
    // them.
    modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) {
        opened = w.Document()->Docid();
        editable = w.Document()->Mode() == cDocDelivery::EditMode;
        w.cmdCancel->click();
    });
    InWindow([&](frmOdvDoc& w) {
        // Edits of the window not saved yet go with the delivery.
        w.txtOrdAcq->setText(QStringLiteral("4711-B"));
        w.txtEText->setPlainText(QStringLiteral("Consegna parziale"));
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("DL"));
        EXPECT_FALSE(w.OK);
    });
    // The item managed as type 3 is never offered; the open quantities are.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1|5,00|1"), QStringLiteral("2|3,00|1")}));
    EXPECT_EQ(boxes.Prompts(), QStringList{AskDelivery});
    ASSERT_GT(opened, 0);
    EXPECT_TRUE(editable);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, DOCNR, BPSID, HTEXT, ORDNR, RFTYP, RFDOC FROM DDEL1")),
              QStringLiteral("CON|OP|2026|1|1|Consegna parziale|4711-B|O|1"));
    // The note carries the fixture's current date, not the date of the order.
    EXPECT_EQ(Value(QStringLiteral("SELECT ORDDT FROM DDEL1")).toDate(), kNow.date());
    // Each reference text ends in its own CR LF, and Rows puts a further line feed between rows,
    // hence the doubled break after the first one. The number 4711-B shows that the text was built
    // from the unsaved entry in the window.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, MATID, ORQTY, POSRF, RFTYP, RFDOC, CTEXT FROM DDEL2 ORDER BY POSID")),
              QStringLiteral("1|OP|A1|2,5|1|O|1|Vostro Ordine: 4711-B\r\n\n2|OP|B2|3|2|O|1|Vostro Ordine: 4711-B\r\n"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DELID, PAYID, TYDID, TRAID, DOCNR FROM DDEL3")), QStringLiteral("6|4|1|2|NULL"));
    // This route writes no partner rows, unlike OdvToDelExCore, whose new note is expected to have
    // two.
    EXPECT_EQ(Count(QStringLiteral("DDEL4")), 0);
    // Position 1 goes from 0 to 2,5 of 5 and becomes CP; position 2 goes from 1 to 4 of 4 and
    // becomes CN; position 3 was not offered and stays OP. With positions still open the header
    // below becomes CP, not CN.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, QTYDL FROM DODV2 ORDER BY POSID")),
              QStringLiteral("1|CP|2,5\n2|CN|4\n3|OP|0"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST, ORDNR, HTEXT FROM DODV1")), QStringLiteral("CP|4711-B|Consegna parziale"));
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
}

TEST_P(FlowOrderActions, AFailedOrEmptyDeliveryLeavesOrderAndWindowAsTheyWere)
{
    // Counts the openings of the choice window, so one handler can play a different user each
    // time: the first confirms with nothing ticked, the second cancels, and the third and fourth
    // confirm the proposal.
    int choice = 0;
    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& f) {
        ++choice;
        if (choice == 1)
            f.SelectAll(false); // nothing ticked
        if (choice == 2)
            f.cmdCancel->click();
        else
            f.cmdOk->click();
    });
    modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) { w.cmdCancel->click(); });
    // The second position of the note is refused by the database.
    Refuse("DDEL2", "INSERT", 2);
    const QString before = Snapshot();
    InWindow([&](frmOdvDoc& w) {
        for (int i = 0; i < 3; ++i) {
            boxes.Queue(modMessage::Yes);
            w.ebcShow_ItemClick(QStringLiteral("DL"));
        }
        // Three attempts give five prompts: question and refusal for the empty choice, the
        // question alone for the cancelled one, question and error box for the failed insert. The
        // check is an ASSERT because the lines below index up to 4.
        ASSERT_EQ(boxes.Prompts().size(), 5);
        EXPECT_EQ(boxes.Prompts()[1], QStringLiteral("Selezionare almeno una posizione da consegnare."));
        EXPECT_EQ(boxes.Messages()[1].style, modMessage::OkOnly | modMessage::Exclamation);
        EXPECT_TRUE(boxes.Prompts()[4].endsWith(QStringLiteral("nella procedura Modulo di classe cDocOrder->pDelivery")))
            << boxes.Prompts()[4].toStdString();
        EXPECT_EQ(Snapshot(), before);
        // The same window delivers once the database takes the rows: the
        // positions in memory were not raised by the failed attempt.
        DB().Exec(QStringLiteral("DROP TRIGGER T_REFUSE"));
        boxes.Clear();
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("DL"));
        EXPECT_EQ(boxes.Prompts(), QStringList{AskDelivery});
    });
    // The full 5, 4 and 3 are delivered once. Had the failed attempt left its quantities in the
    // window's positions, the retry would have offered less or booked too much.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, QTYDL FROM DODV2 ORDER BY POSID")),
              QStringLiteral("1|CN|5\n2|CN|4\n3|CN|3"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1")).toString(), QStringLiteral("CN"));
    // Only the successful attempt left a note; the header written before the refused position went
    // away with it.
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DDEL2")), 3);
}

// The delivery saves the order's window with the note: when that save is
// refused (the lock list freed the order and another user took it), no note
// is made and the order stays as stored, the window with its entries.
TEST_P(FlowOrderActions, ADeliveryWhoseOrderSaveIsRefusedMakesNoNote)
{
    // A second connection plays the other workstation, so the lock changes hands behind the open
    // window.
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    modModal::ScopedHandler<frmMovPos> pick([](frmMovPos& f) { f.cmdOk->click(); });
    modModal::ScopedHandler<frmDelDoc> note([](frmDelDoc& w) { w.cmdCancel->click(); });
    const QString before = Snapshot();
    QString kept;
    InWindow([&](frmOdvDoc& w) {
        // The window's own lock has to go first, otherwise TryLock could not return Taken. The
        // window is not told, and finds out only when the delivery tries to save.
        other->Exec(QStringLiteral("DELETE FROM DLOCK"));
        ASSERT_EQ(cDocLock(*other, QStringLiteral("magazzino"), QStringLiteral("PC-MAG"))
                      .TryLock(QStringLiteral("O"), 1, QStringLiteral("ODV")),
                  cDocLock::Outcome::Taken);
        w.txtEText->setPlainText(QStringLiteral("Consegna parziale"));
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("DL"));
        // Read while the handler is still running, since InWindow cancels the window right after
        // it. The entry is copied to kept for the same reason.
        EXPECT_FALSE(w.isHidden());
        kept = w.txtEText->toPlainText();
    });
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{AskDelivery,
                           QStringLiteral("Attenzione il documento è bloccato dall'utente magazzino dalla postazione PC-MAG")}));
    EXPECT_EQ(kept, QStringLiteral("Consegna parziale"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 0);
    other->Exec(QStringLiteral("DELETE FROM DLOCK"));
}

TEST_P(FlowOrderActions, APositionDeletedInTheWindowNeitherDeliversNorKeepsTheOrderOpen)
{
    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& f) {
        EXPECT_EQ(f.grdSel->Rows(), 2);
        f.cmdOk->click();
    });
    modModal::ScopedHandler<frmDelDoc> note([&](frmDelDoc& w) { w.cmdCancel->click(); });
    InWindow([&](frmOdvDoc& w) {
        // The position is removed in the window's document only; the stored row goes when the
        // delivery saves the order. The choice must therefore offer two lines although the table
        // still holds three.
        w.Document()->DelItem(3);
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("DL"));
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST FROM DODV2 ORDER BY POSID")), QStringLiteral("1|CN\n2|CN"));
    // Both remaining positions are fully delivered, so the header reaches CN. If the deleted
    // position still counted as open, it would stop at CP.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1")).toString(), QStringLiteral("CN"));
    EXPECT_EQ(Count(QStringLiteral("DDEL2")), 2);
}

TEST_P(FlowOrderActions, StateActionsWriteHeaderAndPositionsOrNothing)
{
    // Cancel and restore overwrite the state of each position, hold changes only the header, and
    // the transformation changes only the type. The hold answered No proves that the state is
    // written after the answer, not before.
    const struct
    {
        const char* what;
        const char* type;
        const char* key;
        modMessage::Result answer;
        const char* prompt;
        const char* header;    // DOCTP|DOCST afterwards
        const char* positions; // POSST of the three
    } cases[] = {
        {"cancel", "ODV", "CANC", modMessage::Yes, "Annullare il documento di vendita?", "ODV|CA", "CA|CA|CA"},
        {"restore", "ODV", "OPEN", modMessage::Yes, "Ripristinare il documento di vendita?", "ODV|OP", "OP|OP|OP"},
        {"hold", "ODV", "WAIT", modMessage::Yes, "Mettere in attesa il documento di vendita?", "ODV|WT", "CN|CP|OP"},
        {"hold answered No", "ODV", "WAIT", modMessage::No, "Mettere in attesa il documento di vendita?", "ODV|CP",
         "CN|CP|OP"},
        {"offer to order", "OFF", "OD", modMessage::Yes, "Trasformare l'offerta in documento di vendita?", "ODV|CP",
         "CN|CP|OP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document, so type and states are set back before each one. The three
        // positions get different states, so an action that wrongly touches them, or misses one,
        // shows in the joined text.
        DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCTP = ?, DOCST = 'CP'"), {QLatin1String(c.type)});
        DB().Exec(QStringLiteral("UPDATE DODV2 SET POSST = CASE POSID WHEN 1 THEN 'CN' WHEN 2 THEN 'CP' ELSE 'OP' END"));
        boxes.Clear();
        Click(c.key, {c.answer});
        EXPECT_EQ(boxes.Prompts(), QStringList{QLatin1String(c.prompt)});
        EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST FROM DODV1")), QLatin1String(c.header));
        QStringList states;
        DB().ReadRows(QStringLiteral("SELECT POSST FROM DODV2 ORDER BY POSID"), {},
                      [&](const QVariantList& r) { states << r[0].toString(); });
        EXPECT_EQ(states.join(u'|'), QLatin1String(c.positions));
        // An offer that becomes an order keeps its year and number instead of drawing a new one.
        EXPECT_EQ(Rows(QStringLiteral("SELECT DOCYE, DOCNR FROM DODV1")), QStringLiteral("2026|1"));
        EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    }

    // A holder of NPRIC0 is refused cancel and transform, not restore.
    session.rights << QStringLiteral("NPRIC0");
    boxes.Clear();
    // No answer is queued, since the refusal must come in place of the question. Two identical
    // NoRights prompts and nothing else are expected from the two clicks.
    Click("CANC");
    Click("OD");
    EXPECT_EQ(boxes.Prompts(), QStringList(2, NoRights));
    boxes.Clear();
    Click("OPEN", {modMessage::Yes});
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Ripristinare il documento di vendita?")});
}

TEST_P(FlowOrderActions, CancelTakesTheProductionOrdersOfMadeToOrderDocumentsAlong)
{
    // A sales order leaves its production orders alone.
    ProductionOrder("LA");
    Click("CANC", {modMessage::Yes});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1")), QStringLiteral("CA"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODP1")), QStringLiteral("LA"));

    // A made-to-order one with an order in work: refused, nothing changed.
    DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCTP = 'ODC', DOCST = 'OW'"));
    DB().Exec(QStringLiteral("UPDATE DODV2 SET POSST = 'OP'"));
    boxes.Clear();
    const QString before = Snapshot();
    // The Yes is needed although the cancel is refused: the question comes first and the
    // production orders are looked at after it.
    Click("CANC", {modMessage::Yes});
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{QStringLiteral("Annullare il documento di vendita?"),
                           QStringLiteral("L'ordine/gli ordini di produzione collegati sono in lavorazione.\n"
                                          "Impossibile annullare il documento")}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODP1")), QStringLiteral("LA"));

    // All open: they are cancelled with the document.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OP'"));
    DB().Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'OP'"));
    // A second open order shows that all linked orders are cancelled, not just the first one
    // found.
    ProductionOrder("OP");
    Click("CANC", {modMessage::Yes});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1")), QStringLiteral("CA"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODP1 ORDER BY DOCID")), QStringLiteral("CA\nCA"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT POSST FROM DODP2")), QStringLiteral("CA"));
}

TEST_P(FlowOrderActions, CloseDocClosesTheDocumentWithItsProductionOrdersOrNothing)
{
    // The same sales order with a production order in LA that a cancel leaves alone: the forced
    // close takes it along, even while it is in work.
    ProductionOrder("LA");
    Click("CLO", {modMessage::No});
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione l'operazione non potrà essere annullata.\r\n"
                                                          "Forzare la chiusura del documento corrente e di tutti i "
                                                          "documenti collegati?")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1")), QStringLiteral("OP"));

    // A production order that cannot be closed keeps the document open too.
    Refuse("DODP2", "UPDATE", 1);
    boxes.Clear();
    const QString before = Snapshot();
    Click("CLO", {modMessage::Yes});
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[1].endsWith(QStringLiteral("Modulo di classe cDocOrder->CloseDoc")));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODP1")), QStringLiteral("LA"));

    // With the trigger gone the same click succeeds, so the refusal above came from the database
    // and left nothing behind that blocks a second try.
    DB().Exec(QStringLiteral("DROP TRIGGER T_REFUSE"));
    Click("CLO", {modMessage::Yes});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1")), QStringLiteral("CL"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT POSST FROM DODV2")), QStringLiteral("CL"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODP1")), QStringLiteral("CL"));
}

TEST_P(FlowOrderActions, DeleteRemovesAnUnreferencedDocumentAndRefusesALinkedOne)
{
    const QString linked =
        QStringLiteral("Il documento di vendita è collegato ad altri documenti e non può essere eliminato.");
    DB().Exec(QStringLiteral("UPDATE DODV1 SET DOCTP = 'OFF', DOCST = 'CA'"));
    Click("DEL", {modMessage::No});
    EXPECT_EQ(Count(QStringLiteral("DODV1")), 1);

    // One row per kind of link. The first three refer back through RFTYP 'O' and RFDOC 1; the
    // allotment names the document in its own DOCID, and its DDTID 9 belongs to no receipt made
    // here, so the DODV5 row alone must be enough to refuse.
    const struct
    {
        const char* what;
        const char* insert;
    } links[] = {
        {"a delivery note", "INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, RFTYP, RFDOC) VALUES ('CON', 'OP', 2026, 1, 'O', 1)"},
        {"a production order", "INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, RFTYP, RFDOC) VALUES ('ODP', 'OP', 2026, 1, 'O', 1)"},
        {"a purchase document", "INSERT INTO DODA1 (DOCTP, DOCST, RFTYP, RFDOC) VALUES ('ODA', 'OP', 'O', 1)"},
        {"an allotment", "INSERT INTO DODV5 (DOCID, POSID, DDTID, DDTPS, MATID) VALUES (1, 1, 9, 1, 'A1')"},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.what);
        DB().Exec(QLatin1String(l.insert));
        boxes.Clear();
        const QString before = Snapshot();
        Click("DEL", {modMessage::Yes});
        EXPECT_EQ(boxes.Prompts(),
                  (QStringList{QStringLiteral("Eliminare definitivamente il documento di vendita?"), linked}));
        EXPECT_EQ(Snapshot(), before);
        // Emptying the tables keeps one link per round. A leftover row would cause the next
        // refusal by itself and hide a kind of link that is not checked. It also leaves the
        // document free for the final delete.
        for (const char* table : {"DDEL1", "DODP1", "DODA1", "DODV5"})
            DB().Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    Click("DEL", {modMessage::Yes});
    // The positions and other dependent rows must go with the header, and the lock of the opened
    // window must not outlive the document.
    for (const char* table : {"DODV1", "DODV2", "DODV3", "DODV4", "DLOCK"})
        EXPECT_EQ(Count(QLatin1String(table)), 0) << table;
}

TEST_P(FlowOrderActions, ThePurchasingActionsCheckRightsAndGoThroughTheHooks)
{
    // Without the purchasing area: said after the rights check.
    Click("EM");
    Click("OACQ");
    EXPECT_EQ(boxes.Prompts(), QStringList(2, NotAvailable));
    // The hooks are still unset here, yet the answer changes from NotAvailable to NoRights, which
    // shows that the rights are tested first.
    session.rights.remove(QStringLiteral("IMAT4"));
    session.rights.remove(QStringLiteral("TPUR1"));
    boxes.Clear();
    Click("EM");
    Click("OACQ");
    EXPECT_EQ(boxes.Prompts(), QStringList(2, NoRights));

    session.rights << QStringLiteral("IMAT4") << QStringLiteral("TPUR1");
    QStringList calls;
    // The check hook captures this by reference, so setting it to 0 later changes what the next
    // clicks get. The hooks hold references to locals and may be called only while this test body
    // runs.
    qint32 open = 77;
    cSalesDelivery::Hooks& h = app->SD()->hooks();
    h.CheckDDTFromODV = [&](const QString& id) {
        calls << QStringLiteral("check ") + id;
        return open;
    };
    h.showDoc = [&](const QString& id) { calls << QStringLiteral("show ") + id; };
    h.AddDdTFromODV = [&](const QString& id, const QString& bp) {
        calls << QStringLiteral("receipt ") + id + u' ' + bp;
        return 5;
    };
    h.AddODAFromODV = [&](const QString& id, const QString& bp) {
        calls << QStringLiteral("purchase ") + id + u' ' + bp;
        return 6;
    };
    boxes.Clear();
    Click("EM"); // an open receipt exists: only shown
    open = 0;
    Click("EM", {modMessage::No});
    Click("EM", {modMessage::Yes});
    Click("OACQ", {modMessage::Yes});
    // The first EM finds 77 and shows it without asking. The second finds 0, asks and stops at No;
    // the third asks again and creates the receipt. OACQ asks without any check. The returned 5
    // and 6 lead to no further show call.
    EXPECT_EQ(calls, (QStringList{"check 1", "show 77", "check 1", "check 1", "receipt 1 1", "purchase 1 1"}));
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Creare DDT di entrata merci?", "Creare DDT di entrata merci?",
                                            "Creare documenti di acquisto?"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DODV1")), QStringLiteral("OP"));
}

// TEST_P bodies run only when instantiated; this line does so for the whole fixture, so a new test
// above needs no entry of its own.
TORVIK_ON_BOTH_BACKENDS(FlowOrderActions);

} // namespace

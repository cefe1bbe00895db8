// The purchase documents' actions and goods receipts as a user runs them from
// the document window: the state actions, the receipt of an order through the
// pick list, the new note and the stock window, the purchase invoice, and
// the failures that leave everything as it was.
#include "FlowFixture.h"

#include "cDocLock.h"
#include "controls/cGrid.h"
#include "windows/frmOdaItem.h"
#include "windows/frmValFor.h"

#include <QLabel>
#include <QComboBox>
#include <QLineEdit>

using namespace purch_test;

namespace {

// The two literals join with no blank after "richiesta.", and the prompt is compared letter for
// letter, so the text must stay as it is.
const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                        "Contattare l'amministratore di sistema");
const QString Modified = QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");

} // namespace

// The class adds nothing to FlowTest; it gives the tests below a suite name of their own.
class PurchFlow : public FlowTest
{
};
// The instantiation may stand before the tests, since googletest pairs parameters and TEST_P
// bodies when the program starts up.
TORVIK_ON_BOTH_BACKENDS(PurchFlow);

// ---- The simple actions ---------------------------------------------------------------

TEST_P(PurchFlow, TheStateActionsByRightAnswerAndState)
{
    // One row is one fresh document with two positions, the action run on it and the result. %NR
    // in prompts is replaced by NoRights; "-" in after means that no document is left.
    const struct
    {
        const char* action;
        const char* type;
        const char* state;
        bool withRight; // false: the right the action needs is missing
        modMessage::Result answer;
        const char* prompts; // joined by "|"
        const char* after;   // States() afterwards
        // Whether the action closed the document window. A missing right, a No, a cancelled pick
        // list or nothing to invoice leaves it open.
        bool unloaded;
    } cases[] = {
        {"CANC", "ODA", "OP", false, modMessage::Yes, "%NR", "OP|OP,OP", false},
        {"CANC", "ODA", "OP", true, modMessage::No, "Annullare il documento corrente?", "OP|OP,OP", false},
        {"CANC", "ODA", "OP", true, modMessage::Yes, "Annullare il documento corrente?", "CA|CA,CA", true},
        {"WAIT", "ODA", "CP", true, modMessage::Yes, "Mettere in attesa il documento corrente?", "WT|OP,OP", true},
        {"OPEN", "ODA", "WT", true, modMessage::Yes, "Ripristinare il documento corrente?", "OP|OP,OP", true},
        {"CLO", "ACT", "CP", true, modMessage::Yes,
         "Forzare la chiusura del documento come completamente consegnato?", "CN|CN,CN", true},
        {"DEL", "ODA", "OP", true, modMessage::No, "Eliminare definitivamente il documento corrente?", "OP|OP,OP", false},
        {"DEL", "ODA", "OP", true, modMessage::Yes, "Eliminare definitivamente il documento corrente?", "-", true},
        {"UM", "ACT", "OP", false, modMessage::Yes, "%NR", "OP|OP,OP", false},
        // The delivery to the supplier: its pick list is cancelled here.
        {"UM", "ACT", "OP", true, modMessage::Yes, "Creare documento di consegna verso fornitore?", "OP|OP,OP", false},
        {"FATA", "ODA", "OP", false, modMessage::Yes, "%NR", "OP|OP,OP", false},
        {"FATA", "ODA", "OP", true, modMessage::Yes,
         "Creare il documento di fattura d'acquisto?|Non esistono posizioni da fatturare", "OP|OP,OP", false},
        {"STEM", "DTA", "CL", false, modMessage::Yes, "%NR", "CL|OP,OP", false},
    };
    // Counts the pick lists: just the UM row with the right reaches one, and the handler cancels
    // it, so that order stays OP. The UM row without the right must be refused before a list
    // opens.
    int picks = 0;
    modModal::ScopedHandler<frmMovPos> pick([&picks](frmMovPos& p) {
        ++picks;
        p.cmdCancel->click();
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.type + " " + c.state + (c.withRight ? "" : " no right"));
        const qint32 id = Doc(QLatin1String(c.type), {QStringLiteral("10"), QStringLiteral("5")}, QLatin1String(c.state));
        const QString action = QLatin1String(c.action);
        // Rights work in two directions: NPRIC0 is a restriction that has to be added to block
        // FATA, while TPUR1 and IMAT4 are permissions that have to be taken away. CANC depends on
        // TPUR1, UM and STEM on IMAT4.
        if (!c.withRight) {
            if (action == u"FATA")
                session.rights << QStringLiteral("NPRIC0");
            else
                session.rights.remove(action == u"CANC" ? QStringLiteral("TPUR1") : QStringLiteral("IMAT4"));
        }
        boxes.Clear();
        const bool unloaded = OnWindow(
            id,
            [&](frmOdaDoc& w) {
                // The answer is queued before the action because the question is asked inside the
                // call.
                boxes.Queue(c.answer);
                // No command of the bar passes "WAIT".
                if (action == u"WAIT")
                    w.Document()->ChangeState(action);
                else
                    w.ebcShow_ItemClick(action);
            },
            QLatin1String(c.type) == u"DTA" ? QStringLiteral("B") : QStringLiteral("A"));
        // The set is put back whole, since the row may have added NPRIC0 or removed a permission;
        // otherwise the next row would start with that change.
        session.rights = {QStringLiteral("TPUR0"), QStringLiteral("TPUR1"), QStringLiteral("IMAT4"), QStringLiteral("IMAT5")};
        const QString expected = QString::fromUtf8(c.prompts).replace(QStringLiteral("%NR"), NoRights);
        EXPECT_EQ(boxes.Prompts().join(u'|'), expected);
        EXPECT_EQ(States(id), QString::fromUtf8(c.after));
        EXPECT_EQ(unloaded, c.unloaded);
    }
    EXPECT_EQ(picks, 1);
    // The partner roles of a deleted document stay.
    EXPECT_EQ(Count(QStringLiteral("DODA4")), 13);
    // The 13 rows above made 13 documents with one DODA3 row each; the confirmed DEL removes one,
    // 13 - 1 = 12.
    EXPECT_EQ(Count(QStringLiteral("DODA3")), 12);
}

TEST_P(PurchFlow, ARequestBecomesAnOrderNumberedInItsOwnYear)
{
    Doc(QStringLiteral("ODA"), {QStringLiteral("1")}, QStringLiteral("OP"), {}, QDate(2025, 3, 1));
    Doc(QStringLiteral("ODA"), {QStringLiteral("1")}, QStringLiteral("OP"), {}, QDate(2025, 4, 1));
    // Two orders of 2025 exist already, so the request turned into an order gets number 3, in the
    // year of its own date, 1 June 2025, and not in the current one. Its state goes from WT to OP.
    const qint32 rda = Doc(QStringLiteral("RDA"), {QStringLiteral("1")}, QStringLiteral("WT"), {}, QDate(2025, 6, 1));
    const bool unloaded = OnWindow(rda, [&](frmOdaDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("OD"));
    });
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Trasformare la richiesta in documento d'acquisto ?")});
    RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT DOCTP, SERIE, DOCST, DOCNR, DOCYE FROM DODA1 WHERE DOCID = ?"), {rda}, 1);
    // trimmed() takes off the blanks that a fixed-width column may add on one of the backends.
    EXPECT_EQ(rs->Value(0).toString().trimmed(), "ODA");
    EXPECT_EQ(rs->Value(1).toString().trimmed(), "ODA");
    EXPECT_EQ(rs->Value(2).toString().trimmed(), "OP");
    EXPECT_EQ(rs->Value(3).toInt(), 3);
    EXPECT_EQ(rs->Value(4).toInt(), 2025);
}

// A document changed by another workstation after it was opened: the claim
// finds it changed, nothing is written and the window stays open.
TEST_P(PurchFlow, AnActionOnADocumentChangedMeanwhileIsRefused)
{
    const qint32 id = Doc(QStringLiteral("ODA"), {QStringLiteral("10")});
    const bool unloaded = OnWindow(id, [&](frmOdaDoc& w) {
        // The change is made after the window has loaded the document, so the state held by the
        // window is out of date when CANC runs.
        DB().Exec(QStringLiteral("UPDATE DODA1 SET DOCST = 'WT' WHERE DOCID = ?"), {id});
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("CANC"));
    });
    EXPECT_FALSE(unloaded);
    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Annullare il documento corrente?"), Modified}));
    EXPECT_EQ(boxes.Messages().last().style, modMessage::Exclamation | modMessage::OkOnly);
    EXPECT_EQ(boxes.Messages().last().title, QStringLiteral("Brantel Torvik."));
    // The WT written by the other workstation stays and the position is not cancelled.
    EXPECT_EQ(States(id), QStringLiteral("WT|OP"));
}

TEST_P(PurchFlow, AFailedDeletionLeavesTheDocumentWhole)
{
    const qint32 id = Doc(QStringLiteral("ODA"), {QStringLiteral("10")});
    // Refuse makes the deletion from DODA3 fail for the document under test, so the action breaks
    // off part of the way. The document, its position and its DODA3 row must all still be there
    // afterwards.
    Refuse(QStringLiteral("DODA3"), QStringLiteral("DELETE"), QStringLiteral("OLD.DOCID > 0"));
    OnWindow(id, [&](frmOdaDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("DEL"));
    });
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[1].contains(QStringLiteral("Modulo di classe cDocPurch->ChangeState")))
        << boxes.Prompts()[1].toStdString();
    EXPECT_EQ(States(id), QStringLiteral("OP|OP"));
    EXPECT_EQ(Count(QStringLiteral("DODA3"), QStringLiteral("DOCID = ?"), {id}), 1);
}

// ---- Goods receipts ---------------------------------------------------------------------

// An order of three positions received in two notes and then invoiced, as a
// user does it from the order's window.
TEST_P(PurchFlow, AnOrderIsReceivedInTwoNotesAndInvoiced)
{
    const qint32 order = Doc(QStringLiteral("ODA"), {QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("8")});
    QStringList picked;
    // The handler is held by pointer so that it can be replaced for the second delivery within the
    // same test.
    auto pickHandler = std::make_unique<modModal::ScopedHandler<frmMovPos>>([&](frmMovPos& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Creazione DDT in ingresso"));
        EXPECT_EQ(p.Label1->text(), QStringLiteral("Seleziona posizioni in consegna"));
        // The rows are noted as position:quantity before they are edited; grid rows count from 1.
        for (int r = 1; r <= p.grdSel->Rows(); ++r)
            picked << p.grdSel->CellText(r, 1) + u':' + p.grdSel->CellText(r, 4);
        // Position 2 comes in with half of its 5 and position 3 not at all, so the note gets two
        // positions. The quantity is typed with a decimal comma.
        p.grdSel->SetCellText(2, 4, QStringLiteral("2,5"));
        p.SetChecked(3, false);
        p.cmdOk->click();
    });
    // In the note's window the first quantity is changed to 9 before it is confirmed.
    QString noteTitle;
    onNote = [&](frmOdaDoc& w) {
        noteTitle = w.windowTitle();
        modModal::ScopedHandler<frmOdaItem> item([](frmOdaItem& d) {
            d.txtQty->setText(QStringLiteral("9"));
            d.cmdOk->click();
        });
        w.grdDet_DblClick(1);
        w.cmdOk->click();
    };
    // The object stays in scope to the end of the test, so it serves the stock window of both
    // receipts.
    auto stock = StockWindow();
    const bool unloaded = OnWindow(order, [&](frmOdaDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("EM"));
    });
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Creare DDT di ingresso?")});
    EXPECT_EQ(picked, (QStringList{"1:10,00", "2:5,00", "3:8,00"}));
    EXPECT_EQ(noteTitle, QStringLiteral("Nuovo documento: DDT ingresso"));
    // The window does not hand back the id of the new note, so the newest DTA is looked up.
    const qint32 note = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODA1 WHERE DOCTP = 'DTA'")).toInt();
    ASSERT_GT(note, 0);
    EXPECT_EQ(States(note), QStringLiteral("CL|CL,CL"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DODA1 WHERE DOCID = ?"), {note}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT RFTYP FROM DODA1 WHERE DOCID = ?"), {note}).toString().trimmed(), "A");
    // The stock follows what was confirmed in the note, 9 and not the 10 offered by the pick list.
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("9"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("2,5"));
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVID = 'EMDT' AND DOCRIF = ? AND HTEXT = ?"),
                    {note, QStringLiteral("EM da DDT in ingresso rif.: 1.2026")}),
              1);
    // The order holds what the note holds.
    EXPECT_EQ(Received(order), QStringLiteral("9|2,5|0"));
    // Positions 1 and 2 are partly received (9 of 10, 2,5 of 5) and go to CP; position 3 has
    // nothing and stays OP. The order as a whole is CP.
    EXPECT_EQ(States(order), QStringLiteral("CP|CP,CP,OP"));

    // The rest arrives as offered.
    picked.clear();
    pickHandler.reset(); // a handler is keyed by its class: the old one goes first
    pickHandler = std::make_unique<modModal::ScopedHandler<frmMovPos>>([&](frmMovPos& p) {
        for (int r = 1; r <= p.grdSel->Rows(); ++r)
            picked << p.grdSel->CellText(r, 1) + u':' + p.grdSel->CellText(r, 4);
        p.cmdOk->click();
    });
    // An empty onNote lets the second note through without a change of quantity.
    onNote = {};
    boxes.Clear();
    OnWindow(order, [&](frmOdaDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("EM"));
    });
    // The list offers what is still open: 10 - 9 = 1, 5 - 2,5 = 2,5 and 8 - 0 = 8.
    EXPECT_EQ(picked, (QStringList{"1:1,00", "2:2,50", "3:8,00"}));
    EXPECT_EQ(Received(order), QStringLiteral("10|5|8"));
    EXPECT_EQ(States(order), QStringLiteral("CN|CN,CN,CN"));

    // The purchase invoice of every received position.
    QStringList invoiceShown;
    // Cancelling the invoice window does not undo the invoice: it is stored all the same, and its
    // rows are read from DFAT1 below.
    modModal::ScopedHandler<frmFatDoc> inv([&](frmFatDoc& f) {
        invoiceShown << f.windowTitle();
        f.cmdCancel->click();
    });
    boxes.Clear();
    EXPECT_TRUE(OnWindow(order, [&](frmOdaDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("FATA"));
    }));
    EXPECT_EQ(invoiceShown.size(), 1);
    RecordsetPtr f = DB().GetRS(QStringLiteral("SELECT DOCID, FTYPE, DOCNR, DOCYE, DOCST, RFTYP, RFDOC, BPSID FROM DFAT1"), {}, 1);
    ASSERT_FALSE(f->Eof());
    EXPECT_EQ(f->Value(1).toString(), "V");
    EXPECT_EQ(f->Value(2).toInt(), 1);
    EXPECT_EQ(f->Value(3).toInt(), 2026);
    EXPECT_EQ(f->Value(4).toString().trimmed(), "WT");
    EXPECT_EQ(f->Value(5).toString().trimmed(), "A");
    EXPECT_EQ(f->Value(6).toInt(), order);
    EXPECT_EQ(f->Value(7).toInt(), 2);
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {f->Value(0)}), 3);
    EXPECT_EQ(Count(QStringLiteral("DFAT4"), QStringLiteral("DOCID = ?"), {f->Value(0)}), 1);
    EXPECT_EQ(States(order), QStringLiteral("CL|CL,CL,CL"));

    // A second invoice finds nothing and changes nothing.
    boxes.Clear();
    // Invoicing has moved the positions from CN to CL, so none is left to take. ODaToInv then
    // returns 0 in place of an invoice's id.
    EXPECT_EQ(app->Purch()->ODaToInv(QString::number(order)), 0);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Non esistono posizioni da fatturare")});
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 1);
}

// A stored note received from its own window, reversed and received again.
TEST_P(PurchFlow, ANoteIsReceivedReversedAndReceivedAgain)
{
    const qint32 note = Doc(QStringLiteral("DTA"), {QStringLiteral("4"), QStringLiteral("3")});
    {
        // With StockWindow(false) the receipt is not carried through: the note's window stays
        // open, its state is unchanged and no movement is written. The braces end this handler
        // before the next StockWindow is made.
        auto stock = StockWindow(false);
        EXPECT_FALSE(OnWindow(
            note, [&](frmOdaDoc& w) { w.ebcShow_ItemClick(QStringLiteral("EM")); }, QStringLiteral("B")));
    }
    EXPECT_EQ(States(note), QStringLiteral("OP|OP,OP"));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    auto stock = StockWindow();
    EXPECT_TRUE(OnWindow(
        note, [&](frmOdaDoc& w) { w.ebcShow_ItemClick(QStringLiteral("EM")); }, QStringLiteral("B")));
    EXPECT_EQ(States(note), QStringLiteral("CL|CL,CL"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("4"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();

    EXPECT_TRUE(OnWindow(
        note,
        [&](frmOdaDoc& w) {
            boxes.Queue(modMessage::Yes);
            w.ebcShow_ItemClick(QStringLiteral("STEM"));
        },
        QStringLiteral("B")));
    // The reversal opens the note and its positions again and takes the received quantities back
    // out: 4 - 4 = 0 for LAM and 3 - 3 = 0 for VIT.
    EXPECT_EQ(States(note), QStringLiteral("OP|OP,OP"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("0"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("0"));

    EXPECT_TRUE(OnWindow(
        note, [&](frmOdaDoc& w) { w.ebcShow_ItemClick(QStringLiteral("EM")); }, QStringLiteral("B")));
    // The stock shows 4 and not 8, so the reversed receipt left nothing behind.
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("4"));
    EXPECT_EQ(States(note), QStringLiteral("CL|CL,CL"));
}

// The window's pending changes are saved with the receipt, in its unit: a
// position deleted in the window is neither stored nor received.
TEST_P(PurchFlow, TheReceiptOfANoteSavesTheWindowFirst)
{
    const qint32 note = Doc(QStringLiteral("DTA"), {QStringLiteral("4"), QStringLiteral("3")});
    auto stock = StockWindow();
    EXPECT_TRUE(OnWindow(
        note,
        [&](frmOdaDoc& w) {
            // The Yes is meant for the question of the delete button; receiving a stored note from
            // its own window asks nothing.
            boxes.Queue(modMessage::Yes);
            w.ShowPage(2);
            // Row 2 is VIT, the position with quantity 3.
            w.grdDet->SetSelectedRow(2);
            w.cmdDel->click();
            w.ebcShow_ItemClick(QStringLiteral("EM"));
        },
        QStringLiteral("B")));
    // A single state after the bar shows that the deletion was saved along with the receipt.
    EXPECT_EQ(States(note), QStringLiteral("CL|CL"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("4"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("0"));
}

// A failure after the movements of a receipt from an order: no note, no
// movement, stock and order as they were.
TEST_P(PurchFlow, AFailedReceiptOfAnOrderWritesNothing)
{
    const qint32 order = Doc(QStringLiteral("ODA"), {QStringLiteral("10"), QStringLiteral("5")});
    // QTYDL on the order's positions holds the received quantity. Refusing a value above 0 fails
    // the receipt late enough that the movements have to be taken back.
    Refuse(QStringLiteral("DODA2"), QStringLiteral("UPDATE"), QStringLiteral("NEW.QTYDL > 0"));
    modModal::ScopedHandler<frmMovPos> pick([](frmMovPos& p) { p.cmdOk->click(); });
    auto stock = StockWindow();
    OnWindow(order, [&](frmOdaDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("EM"));
    });
    // Three boxes: the question, the error from NewDoc and the notice that the posting is
    // cancelled.
    ASSERT_EQ(boxes.Prompts().size(), 3);
    EXPECT_TRUE(boxes.Prompts()[1].contains(QStringLiteral("Modulo di classe cDocPurch->NewDoc")))
        << boxes.Prompts()[1].toStdString();
    EXPECT_EQ(boxes.Prompts()[2], QStringLiteral("registrazione annullata!"));
    EXPECT_EQ(boxes.Messages()[2].style, modMessage::Critical | modMessage::OkOnly);
    EXPECT_EQ(Count(QStringLiteral("DODA1"), QStringLiteral("DOCTP = 'DTA'")), 0);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Count(QStringLiteral("STOCK"), QStringLiteral("FREQY <> 0")), 0);
    EXPECT_EQ(States(order), QStringLiteral("OP|OP,OP"));
    EXPECT_EQ(Received(order), QStringLiteral("0|0"));
}

TEST_P(PurchFlow, AFailedInvoiceWritesNothing)
{
    const qint32 order = Doc(QStringLiteral("ODA"), {QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("8")});
    // All three positions are marked as received in full, which makes them ready for invoicing
    // without posting a receipt.
    DB().Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = ORQTY, POSST = 'CN' WHERE DOCID = ?"), {order});
    // Refusing position 3 and not position 1 lets the invoice get under way first, so there is
    // something to take back from both tables.
    Refuse(QStringLiteral("DFAT2"), QStringLiteral("INSERT"), QStringLiteral("NEW.POSID = 3"));
    const bool unloaded = OnWindow(order, [&](frmOdaDoc& w) {
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("FATA"));
    });
    EXPECT_FALSE(unloaded);
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[1].contains(QStringLiteral("Modulo di classe cSalesDelivery->ODaToInv")))
        << boxes.Prompts()[1].toStdString();
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DFAT2")), 0);
    EXPECT_EQ(States(order), QStringLiteral("OP|CN,CN,CN"));
}

// Over-received positions are invoiced; a partly received one waits.
TEST_P(PurchFlow, TheInvoiceTakesEveryFullyReceivedOpenPosition)
{
    const qint32 order = Doc(QStringLiteral("ODA"), {QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("8")});
    // Position 1 has 12 of 10, position 2 has 2 of 5 and position 3 exactly 8 of 8. A position
    // counts as received when QTYDL reaches ORQTY, so 1 and 3 are taken. POSST is left alone here:
    // the quantities decide.
    DB().Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = 12 WHERE DOCID = ? AND POSID = 1"), {order});
    DB().Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = 2 WHERE DOCID = ? AND POSID = 2"), {order});
    DB().Exec(QStringLiteral("UPDATE DODA2 SET QTYDL = 8 WHERE DOCID = ? AND POSID = 3"), {order});
    const qint32 invoice = app->Purch()->ODaToInv(QString::number(order));
    ASSERT_GT(invoice, 0);
    QStringList pos;
    DB().ReadRows(QStringLiteral("SELECT POSID FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"), {invoice},
                  [&](const QVariantList& r) { pos << r[0].toString(); });
    EXPECT_EQ(pos, (QStringList{"1", "3"}));
    // The order is CP and not CL as long as position 2 is open.
    EXPECT_EQ(States(order), QStringLiteral("CP|CL,OP,CL"));
}

// A rated supplier's delivery is rated after the receipt's commit; posted
// again after a reversal, the stored rating is shown again.
TEST_P(PurchFlow, ARatedSuppliersReceiptIsRated)
{
    // VALEN = 1 makes supplier 2 a rated one, which brings up frmValFor after the receipt.
    DB().Exec(QStringLiteral("UPDATE MBPS1 SET VALEN = 1 WHERE BPSID = 2"));
    const qint32 note = Doc(QStringLiteral("DTA"), {QStringLiteral("4")});
    QStringList shown;
    modModal::ScopedHandler<frmValFor> rating([&](frmValFor& f) {
        shown << f.txtDDT->text() + u'|' + f.txtData->text() + u'|' + (f.cmdNR->isHidden() ? "hidden" : "shown");
        f.cmbVal->setCurrentIndex(2);
        // The Yes is queued inside the handler, right before OK is pressed, since the question
        // comes from the rating window.
        boxes.Queue(modMessage::Yes);
        f.cmdOk->click();
    });
    auto stock = StockWindow();
    const auto receive = [&] {
        OnWindow(
            note, [&](frmOdaDoc& w) { w.ebcShow_ItemClick(QStringLiteral("EM")); }, QStringLiteral("B"));
    };
    receive();
    EXPECT_EQ(Count(QStringLiteral("DESUP"), QStringLiteral("DOCRIF = ? AND SUPID = 2 AND VALNR = 4"), {note}), 1);
    OnWindow(
        note,
        [&](frmOdaDoc& w) {
            boxes.Queue(modMessage::Yes);
            w.ebcShow_ItemClick(QStringLiteral("STEM"));
        },
        QStringLiteral("B"));
    receive();
    // The same reference and date appear both times, but cmdNR is hidden once a rating is stored.
    // The single DESUP row below shows that the second OK adds none.
    EXPECT_EQ(shown, (QStringList{"RIF-9|12/05/2026|shown", "RIF-9|12/05/2026|hidden"}));
    EXPECT_EQ(Count(QStringLiteral("DESUP"), QStringLiteral("DOCRIF = ?"), {note}), 1);
}

// The order's lock freed in the lock list and taken by another workstation
// while its window is open: the receipt is refused by the lock check and
// nothing is written.
TEST_P(PurchFlow, AReceiptOfAnOrderWhoseLockWasTakenIsRefused)
{
    const qint32 order = Doc(QStringLiteral("ODA"), {QStringLiteral("10")});
    modModal::ScopedHandler<frmMovPos> pick([](frmMovPos& p) { p.cmdOk->click(); });
    auto stock = StockWindow();
    OnWindow(order, [&](frmOdaDoc& w) {
        // The window was opened with the lock in its own name. Deleting the row and locking again
        // as PC2 puts the order in other hands before EM is run.
        DB().Exec(QStringLiteral("DELETE FROM DLOCK"));
        // The ASSERT returns from the lambda alone; if the lock is not taken, EM is not run and
        // the count of boxes below fails too.
        ASSERT_EQ(cDocLock(DB(), QStringLiteral("altro"), QStringLiteral("PC2"))
                      .TryLock(QStringLiteral("B"), order, QStringLiteral("ODA")),
                  cDocLock::Outcome::Taken);
        boxes.Queue(modMessage::Yes);
        w.ebcShow_ItemClick(QStringLiteral("EM"));
    });
    ASSERT_EQ(boxes.Prompts().size(), 3);
    // The beginning and the end of the box are compared; the user's name between them is left out.
    EXPECT_TRUE(boxes.Prompts()[1].startsWith(QStringLiteral("Attenzione il documento è bloccato dall'utente ")))
        << boxes.Prompts()[1].toStdString();
    EXPECT_TRUE(boxes.Prompts()[1].endsWith(QStringLiteral(" dalla postazione PC2"))) << boxes.Prompts()[1].toStdString();
    EXPECT_EQ(boxes.Prompts()[2], QStringLiteral("registrazione annullata!"));
    EXPECT_EQ(Count(QStringLiteral("DODA1"), QStringLiteral("DOCTP = 'DTA'")), 0);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Received(order), QStringLiteral("0"));
}

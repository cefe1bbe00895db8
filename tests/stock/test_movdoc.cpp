/*
 * Drives the stock-document window through scripted dialogs, then compares the database rows, the
 * confirmation lines and the message boxes with exact text. A typical case seeds stock with Put
 * and calls NewDoc with a kind (0 inventory, 1 hand-entered movement, 2 transfer between stores)
 * and one callback for each time the window is expected to appear. A callback fills the window and
 * ends it with Confirm or CloseBox; the results are read after NewDoc returns. Answers to yes/no
 * questions have to be queued before the step that asks them, and boxes.Clear separates scenarios
 * that share one case.
 */
#include "MovDocFixture.h"

#include "ScopedExport.h"
#include "TorvikError.h"
#include "WorkbookReader.h"
#include "layout/zPrinterDevice.h"
#include "windows/frmListDet.h"

#include <set>

using namespace stock_test;

// Adds nothing to the fixture. The type gives these cases a suite name of their own, which TEST_P
// and the instantiation on the last line must both use.
class MovDoc : public MovDocTest
{
};

TEST_P(MovDoc, InventoryKeepsEachQuantityBesideTheStockAndChangesNone)
{
    // Put takes item, store, batch and partner, then the quantities, the first of which is the
    // free stock. Partner 0 marks stock that belongs to no partner.
    Put("A", 1, "", 0, "10");
    Put("B", 2, "", 0, "4");
    NewDoc(0, {[&](frmMovDoc& frm) {
               EXPECT_EQ(frm.windowTitle(), QStringLiteral("Nuovo documento inventariale"));
               EXPECT_TRUE(frm.cmbTMov->isHidden());
               EXPECT_EQ(frm.cmbDtMov->currentText(), Today());
               frm.txtHtext->setText(QStringLiteral("Inventario annuale"));
               Add(frm, {"A", 1, "12"});
               Add(frm, {"B", 2, "3"});
               Add(frm, {"A", 2, "0"}); // an inventory counts a store without stock
               Confirm(frm);
           }});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Headers(), QStringList{"INV|MGIN|" + Today() + "|Inventario annuale"});
    // The fields run position, item, store, batch, quantity, sign, stock kind, and at the end
    // partner and stock before the line. So position 1 keeps the counted 12 beside the 10 that was
    // on hand, and the two are not netted.
    EXPECT_EQ(Positions(), (QStringList{"1|A|1||12|+|Stock|||10", "2|B|2||3|+|Stock|||4", "3|A|2||0|+|Stock|||0"}));
    EXPECT_EQ(Row("A", 1, "", 0), "10|0|0|0|0");
    EXPECT_EQ(Row("B", 2, "", 0), "4|0|0|0|0");
    // Still the two seeded rows: counting A in store 2 must not create a stock row for it.
    EXPECT_EQ(Count("STOCK"), 2);
    // Inventory lines carry icon 6 and are never flagged.
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0], (QStringList{"|1|6|1|12|10||+", "|2|6|2|3|4||+", "|3|6|2|0|0||+"}));
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(MovDoc, MovementBooksEachPositionAndKeepsTheStockBeforeIt)
{
    Put("A", 1, "", 0, "10");
    NewDoc(1, {[&](frmMovDoc& frm) {
               EXPECT_EQ(frm.windowTitle(), QStringLiteral("Nuovo movimento di magazzino"));
               {
                   // The reason pick offers the reasons allowed on hand-entered documents.
                   modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& l) {
                       QStringList codes;
                       for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
                           codes << l.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString();
                       // UMSD is the reason that a delivery note's posting uses in a later case,
                       // so it must not be on offer for a document entered by hand.
                       EXPECT_FALSE(codes.contains(QStringLiteral("UMSD")));
                       EXPECT_TRUE(codes.contains(QStringLiteral("UM")));
                       ChooseInList(l, QStringLiteral("EM"));
                   });
                   // The popup opens the match list modally and returns only when it is closed, so
                   // the handler has to be registered beforehand. The braces limit the handler to
                   // this one pick.
                   frm.cmbTMov->showPopup();
               }
               EXPECT_EQ(frm.Reason(), QStringLiteral("EM"));
               EXPECT_EQ(frm.cmbTMov->currentText(), QStringLiteral("Entrata merce"));
               Add(frm, {"A", 1, "5"});
               // The quantity is typed without a sign; the false selects the minus button, and the
               // row is stored as -3.
               Add(frm, {"A", 1, "3", false});
               Confirm(frm);
           }});
    EXPECT_EQ(Headers(), QStringList{"MVM|EM|" + Today() + "|"});
    // The second position's stock before it counts the first.
    EXPECT_EQ(Positions(), (QStringList{"1|A|1||5|+|Stock|||10", "2|A|1||-3|-|Stock|||15"}));
    // 10 + 5 - 3 = 12: both positions hit the same stock row, one after the other.
    EXPECT_EQ(Row("A", 1, "", 0), "12|0|0|0|0");
    ASSERT_EQ(confirmations.size(), 1u);
    // Both lines show 10, while the saved second position records 15. The confirmation does not
    // credit a receipt of the same document to a later issue; icon 4 marks the receipt and icon 5
    // the issue.
    EXPECT_EQ(confirmations[0], (QStringList{"|1|4|1|5|10||+", "|2|5|1|3|10||-"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(MovDoc, TransferWritesTheReceiptAndTheIssueFromTheSourceStore)
{
    Put("A", 1, "", 0, "10");
    Put("L", 1, "L1", 0, "4");
    NewDoc(2, {[&](frmMovDoc& frm) {
               EXPECT_EQ(frm.windowTitle(), QStringLiteral("Nuovo Trasferimento di magazzino"));
               EXPECT_TRUE(frm.cmbTMov->isHidden());
               EXPECT_FALSE(frm.cmbStore->isHidden());
               // The source store box takes the exact place of the reason box, which a transfer
               // hides because its two reasons are fixed.
               EXPECT_EQ(frm.cmbStore->pos(), frm.cmbTMov->pos());
               {
                   modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& l) { ChooseInList(l, QStringLiteral("1")); });
                   frm.cmbStore->showPopup();
               }
               EXPECT_EQ(frm.SourceStore(), 1);
               Add(frm, {"A", 2, "2"});
               Add(frm, {"L", 3, "1", true, 0, 0, "L1"});
               Confirm(frm);
           }});
    // One confirmed window writes two documents, the receipt first and the issue second. Code that
    // takes the first id of a transfer gets the receipt.
    EXPECT_EQ(Headers(), (QStringList{"TRM|TREM|" + Today() + "|", "TRM|TRUM|" + Today() + "|"}));
    // The positions typed once appear twice: positive in the store given on the row, negative in
    // the source store. The batch goes along on both sides.
    EXPECT_EQ(Positions(), (QStringList{"1|A|2||2|+|Stock|||0", "2|L|3|L1|1|+|Stock|||0", "1|A|1||-2||Stock|||0",
                                        "2|L|1|L1|-1||Stock|||0"}));
    // The issue side records neither sign nor stock before.
    EXPECT_EQ(Count(QStringLiteral("DMOV2"), QStringLiteral("MSIGN IS NULL AND DISPO IS NULL AND MVQTY < 0")), 2);
    EXPECT_EQ(Row("A", 1, "", 0), "8|0|0|0|0");
    EXPECT_EQ(Row("A", 2, "", 0), "2|0|0|0|0");
    EXPECT_EQ(Row("L", 1, "L1", 0), "3|0|0|0|0");
    EXPECT_EQ(Row("L", 3, "L1", 0), "1|0|0|0|0");
    ASSERT_EQ(confirmations.size(), 1u);
    // One position gives two lines under the same number. The receipt is shown with the target
    // store's stock (0) and the issue with the source store's (10 for A, 4 for the batch L1).
    EXPECT_EQ(confirmations[0], (QStringList{"|1|4|2|2|0||+", "|1|5|1|2|10||-", "|2|4|3|1|0||+", "|2|5|1|1|4||-"}));
    // The batch search finds the batch in both movement documents.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TDCRIF, COUNT(*) FROM LFINDLOT WHERE MATID = 'L' AND MALOT = 'L1' GROUP BY TDCRIF")),
              QStringList{"M|2"});
}

TEST_P(MovDoc, ContractWorkTransferTakesFromThePartnersRowInTheSourceStore)
{
    Put("A", 1, "", 7, "0", "0", "0", "5");
    // Free stock of the same item in the same store, as a decoy: a transfer that ignored the
    // partner would reduce this 9 instead of the partner's 5.
    Put("A", 1, "", 0, "9");
    DB().Exec(QStringLiteral("INSERT INTO STOP (MATID, BPSID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) VALUES ('A', 7, 0, 0, 0, 0, 5)"));
    NewDoc(2, {[&](frmMovDoc& frm) {
               frm.SetSourceStore(1, QStringLiteral("Magazzino"));
               Add(frm, {"A", 2, "3", true, 2, 7});
               Confirm(frm);
           }});
    EXPECT_EQ(Positions(), (QStringList{"1|A|2||3|+|OutWk||7|0", "1|A|1||-3||OutWk||7|0"}));
    // The receipt creates the partner's row in the target store and books the 3 in the fifth
    // quantity, the one contract work uses. The source row falls from 5 to 2 in that same
    // quantity.
    EXPECT_EQ(Row("A", 2, "", 7), "0|0|0|0|3");
    EXPECT_EQ(Row("A", 1, "", 7), "0|0|0|0|2");
    EXPECT_EQ(Row("A", 1, "", 0), "9|0|0|0|0");
    EXPECT_EQ(PartnerRow("A", 7), "0|0|0|0|2");
    // The issue is checked against the partner's 5, not partner 0's stock.
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0], (QStringList{"|1|4|2|3|0||+", "|1|5|1|3|5||-"}));
}

TEST_P(MovDoc, TheChecksKeepTheWindowOpenWithWhatWasEntered)
{
    const struct
    {
        // The document kind passed to NewDoc; fill prepares the window so that the check under
        // test is the first to fail.
        qint32 kind;
        std::function<void(frmMovDoc&)> fill;
        const char* message;
    } cases[] = {
        {1, [](frmMovDoc&) {}, "E' necessario selezionare un tipo movimento"},
        {2, [](frmMovDoc& frm) { Add(frm, {"A", 2, "1"}); }, "E' necessario selezionare il magazzino di partenza"},
        {0, [](frmMovDoc&) {}, "E' necessario indicare almeno una posizione materiale"},
    };
    // The first round lacks a reason and a position alike, yet just one message is expected: the
    // checks stop at the first failure, and the reason is looked at before the positions.
    for (const auto& c : cases) {
        boxes.Clear();
        NewDoc(c.kind, {[&](frmMovDoc& frm) {
                   c.fill(frm);
                   frm.txtHtext->setText(QStringLiteral("testo"));
                   Confirm(frm);
                   // The refused confirmation must leave the window open with OK unset, so the
                   // callback goes on in the same window and has to close it itself.
                   EXPECT_FALSE(frm.OK);
                   EXPECT_EQ(frm.txtHtext->text(), QStringLiteral("testo"));
                   CloseBox(frm);
               }});
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.message)}) << c.kind;
        EXPECT_EQ(boxes.Messages().value(0).style, modMessage::Exclamation);
        EXPECT_EQ(boxes.Messages().value(0).title, modMessage::UserTitle);
    }
    // A movement without reason stays on the header page.
    boxes.Clear();
    NewDoc(1, {[&](frmMovDoc& frm) {
               // VIEW2 asks for the page with the positions. Without a reason the switch is
               // refused, so the header frame stays visible and the add button stays hidden.
               frm.ItemClick(QStringLiteral("VIEW2"));
               EXPECT_FALSE(frm.Frame1->isHidden());
               EXPECT_TRUE(frm.Frame2->isHidden());
               EXPECT_TRUE(frm.cmdAdd->isHidden());
               CloseBox(frm);
           }});
    EXPECT_EQ(boxes.Prompts(), QStringList{"Definire prima il tipo di movimento."});
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_TRUE(confirmations.empty());
}

TEST_P(MovDoc, IssueQuestionAndDeletedRowsLeaveGaps)
{
    // Two batches give 3 + 1 = 4 on hand in store 1, the figure that the question at entry
    // compares with.
    Put("A", 1, "L1", 0, "3");
    Put("A", 1, "L2", 0, "1");
    NewDoc(1, {[&](frmMovDoc& frm) {
               frm.SetReason(QStringLiteral("UM"), QStringLiteral("Uscita merce"));
               // The answer is queued before Add because the question comes up inside it. With No
               // the row is dropped, with Yes the same row is accepted.
               boxes.Queue(modMessage::No);
               Add(frm, {"A", 1, "10", false});
               EXPECT_EQ(frm.grdDet->Rows(), 0);
               boxes.Queue(modMessage::Yes);
               Add(frm, {"A", 1, "10", false});
               // Every batch of the store counts: 4 on hand asks nothing.
               Add(frm, {"A", 1, "4", false, 0, 0, "L1"});
               // B has no stock here, but a receipt needs none, so no question is expected and no
               // answer is queued.
               Add(frm, {"B", 1, "1"});
               EXPECT_EQ(Column(frm, frmMovDoc::colQty), (QStringList{"-10", "-4", "1"}));
               // Grid rows are selected counting from 1, so this is the row with -4.
               frm.grdDet->SetSelectedRow(2);
               boxes.Queue(modMessage::No);
               Press(frm.cmdDel);
               EXPECT_EQ(frm.grdDet->Rows(), 3);
               boxes.Queue(modMessage::Yes);
               Press(frm.cmdDel);
               Add(frm, {"B", 1, "2"});
               // Numbers are not closed up or reused: after position 2 is deleted, 1 and 3 stay as
               // they are and the next row gets 4. The question about deleting therefore names a
               // position that the user can still recognise.
               EXPECT_EQ(Column(frm, frmMovDoc::colRiga), (QStringList{"1", "3", "4"}));
               CloseBox(frm);
           }});
    const QString question = QStringLiteral("Attenzione: il materiale 'A' è privo di disponibilità a magazzino.\n Si vuole "
                                            "aggiungere comunque la posizione?");
    // The stock question comes twice, for the two attempts at 10. The row of 4 asks nothing
    // although -10 is already in the grid, so entry compares each line on its own with the stock;
    // the running total is left to the confirmation.
    EXPECT_EQ(boxes.Prompts(), (QStringList{question, question, "Eliminare la posizione 2 ?", "Eliminare la posizione 2 ?"}));
    EXPECT_EQ(boxes.Messages().value(0).style, modMessage::Information | modMessage::YesNo);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
}

TEST_P(MovDoc, AnEditedRowTakesTheDialogsSignAndPartner)
{
    // Opens the dialog of an existing row, applies the change and presses OK. The row is counted
    // from 1 as in the grid, while the signal carries a cell index from 0, hence row - 1. The
    // handler must exist before the signal, which opens the dialog modally.
    auto edit = [](frmMovDoc& frm, int row, const std::function<void(frmMovItem&)>& change) {
        modModal::ScopedHandler<frmMovItem> h([&](frmMovItem& d) {
            change(d);
            Press(d.cmdOk);
        });
        emit frm.grdDet->cellDoubleClicked(row - 1, 0);
    };
    NewDoc(0, {[&](frmMovDoc& frm) {
               Add(frm, {"A", 1, "0"});
               edit(frm, 1, [](frmMovItem& d) {
                   EXPECT_EQ(d.lblTitle->text(), QStringLiteral("Posizione documento materiale N°1"));
                   // An inventory count has no direction, so the dialog hides the sign buttons and
                   // has no sign of its own to hand back.
                   EXPECT_TRUE(d.optPlus->isHidden());
                   d.txtQty->setText(QStringLiteral("7"));
               });
               // Without sign buttons the row keeps the reason's sign.
               EXPECT_EQ(Column(frm, frmMovDoc::colQty), QStringList{"7"});
               CloseBox(frm);
           }});
    NewDoc(1, {[&](frmMovDoc& frm) {
               frm.SetReason(QStringLiteral("EM"), QString());
               Add(frm, {"A", 1, "2", true, 1, 7});
               EXPECT_EQ(Column(frm, frmMovDoc::colBpsid), QStringList{"7"});
               edit(frm, 1, [](frmMovItem& d) {
                   EXPECT_FALSE(d.cmbBP->isHidden());
                   EXPECT_EQ(d.PartnerId(), 7);
                   // Index 0 is free stock. Choosing it hides the partner box, and the partner 7
                   // held until then must not reach the row.
                   d.cmbStock->setCurrentIndex(0);
                   EXPECT_TRUE(d.cmbBP->isHidden());
               });
               // Free stock carries no partner.
               EXPECT_EQ(Column(frm, frmMovDoc::colBpsid), QStringList{""});
               EXPECT_EQ(Column(frm, frmMovDoc::colKind), QStringList{"Stock"});
               edit(frm, 1, [](frmMovItem& d) {
                   d.cmbStock->setCurrentIndex(2);
                   d.SetPartner(8, QStringLiteral("Cliente Otto"));
               });
               EXPECT_EQ(Column(frm, frmMovDoc::colBpsid), QStringList{"8"});
               EXPECT_EQ(Column(frm, frmMovDoc::colKind), QStringList{"OutWk"});
               // A new free-stock position drops a partner chosen before the kind went back.
               modModal::ScopedHandler<frmMovItem> h([&](frmMovItem& d) {
                   Fill(d, {"A", 1, "1", true, 1, 7});
                   d.cmbStock->setCurrentIndex(0);
                   Press(d.cmdOk);
               });
               Press(frm.cmdAdd);
               EXPECT_EQ(Column(frm, frmMovDoc::colBpsid), (QStringList{"8", ""}));
               Confirm(frm);
           }});
    // The partner survives just on the row whose kind needs one: position 1 is saved with 8, while
    // position 2 lost its 7 when the kind went back to free stock.
    EXPECT_EQ(Positions(), (QStringList{"1|A|1||2|+|OutWk||8|0", "2|A|1||1|+|Stock|||0"}));
}

TEST_P(MovDoc, ThePositionDialogChecksItsFieldsAndReadsItalianQuantities)
{
    // Gives B a default store other than 1, so that the item change below visibly moves the store.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET STORID = 2 WHERE MATID = 'B'"));
    NewDoc(1, {[&](frmMovDoc& frm) {
               frm.SetReason(QStringLiteral("EM"), QString());
               frm.ItemClick(QStringLiteral("VIEW2"));
               {
                   modModal::ScopedHandler<frmMovItem> h([&](frmMovItem& d) {
                       // Each step fills one more field and leaves the earlier ones in place, so
                       // the next OK reports the next gap. The table thus fixes the order of the
                       // checks: item, store, quantity, unit.
                       const std::pair<std::function<void()>, const char*> steps[] = {
                           {[] {}, "Indicare il codice del materiale!"},
                           {[&] { d.cmbMatID->setEditText(QStringLiteral("A")); }, "Indicare il magzzino!"},
                           {[&] { d.SetStore(1, QStringLiteral("Magazzino")); }, "Digitare la quantità del movimento."},
                           {[&] { d.txtQty->setText(QStringLiteral("0,5")); }, "Indicare l'unità di misura!"},
                       };
                       for (const auto& [step, message] : steps) {
                           boxes.Clear();
                           step();
                           Press(d.cmdOk);
                           // OK stays unset after a refusal, which is how the caller knows that
                           // the position is not ready. The dialog remains open for the next step.
                           EXPECT_FALSE(d.OK);
                           EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(message)});
                       }
                       boxes.Clear();
                       d.SetUnit(QStringLiteral("PZ"), QStringLiteral("Pezzi"));
                       Press(d.cmdOk);
                       EXPECT_TRUE(d.OK);
                   });
                   Press(frm.cmdAdd);
               }
               // The comma is the decimal sign on entry and in the grid; the final check finds the
               // same value stored as 0.5.
               EXPECT_EQ(Column(frm, frmMovDoc::colQty), QStringList{"0,5"});
               {
                   // The close box abandons the position, whatever was typed.
                   modModal::ScopedHandler<frmMovItem> h([&](frmMovItem& d) {
                       Fill(d, {"A", 1, "3"});
                       CloseBox(d);
                   });
                   Press(frm.cmdAdd);
               }
               EXPECT_EQ(frm.grdDet->Rows(), 1);
               {
                   // An item change resets store and unit; a batch item asks its batch first.
                   modModal::ScopedHandler<frmMovItem> h([&](frmMovItem& d) {
                       d.cMat->Search(QStringLiteral("B"));
                       EXPECT_EQ(d.StoreId(), 2);
                       EXPECT_EQ(d.lblMatDes->text(), QStringLiteral("Articolo B"));
                       // Store and unit are set to values that no item change here would give, so
                       // the checks below can tell whether a reset took place.
                       d.SetStore(3, QStringLiteral("Terzo"));
                       d.SetUnit(QStringLiteral("KG"), QStringLiteral("Chili"));
                       {
                           // Cancelling the batch list abandons the whole item change. L needs a
                           // batch, so B must stay with the store set by hand and the batch field
                           // must stay hidden.
                           modModal::ScopedHandler<frmMatchList> lot([](frmMatchList& l) { Press(l.cmdCancel); });
                           d.cMat->Search(QStringLiteral("L"));
                       }
                       EXPECT_EQ(d.StoreId(), 3);
                       EXPECT_EQ(d.lblMatDes->text(), QStringLiteral("Articolo B"));
                       EXPECT_TRUE(d.txtLotto->isHidden());
                       {
                           modModal::ScopedHandler<frmMatchList> lot([](frmMatchList& l) { ChooseInList(l, QStringLiteral("L2")); });
                           d.cMat->Search(QStringLiteral("A"));
                           d.cMat->Search(QStringLiteral("L"));
                       }
                       EXPECT_EQ(d.MatId(), QStringLiteral("L"));
                       EXPECT_EQ(d.Lot(), QStringLiteral("L2"));
                       EXPECT_FALSE(d.txtLotto->isHidden());
                       // The completed change replaces the hand-set 3 and KG with 1 and PZ, unlike
                       // the cancelled one above.
                       EXPECT_EQ(d.StoreId(), 1);
                       EXPECT_EQ(d.Unit(), QStringLiteral("PZ"));
                       Press(d.cmdCancel);
                   });
                   Press(frm.cmdAdd);
               }
               EXPECT_EQ(frm.grdDet->Rows(), 1);
               Confirm(frm);
           }});
    EXPECT_EQ(Positions(), QStringList{"1|A|1||0.5|+|Stock|||0"});
}

TEST_P(MovDoc, TheConfirmationFlagsWhatTheStockOfTheLineDoesNotCover)
{
    Put("A", 1, "", 0, "8");
    Put("A", 2, "", 0, "8");
    Put("B", 1, "", 0, "2");
    Put("L", 1, "L1", 0, "1");
    Put("L", 1, "L2", 0, "5");
    // Passed to NewDoc as the answer to the confirmation. Cancelling it brings the document window
    // back, which is why those calls list a second callback.
    auto cancel = [](frmDoc2Mov& frm) { Press(frm.cmdCancel); };
    // Two issues of one row: the second shows 8 less 5; the window comes back.
    NewDoc(1, {[&](frmMovDoc& frm) {
                   frm.SetReason(QStringLiteral("UM"), QString());
                   Add(frm, {"A", 1, "5", false});
                   Add(frm, {"A", 1, "4", false});
                   Confirm(frm);
               },
               [&](frmMovDoc& frm) {
                   EXPECT_EQ(frm.grdDet->Rows(), 2);
                   CloseBox(frm);
               }},
           cancel);
    // NewDoc starts this count and the list of confirmations afresh, so the figures after each
    // call belong to that call alone.
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(confirmations.size(), 1u);
    // The check keeps a running total per stock row: 8 covers the first 5, the second line sees 8
    // - 5 = 3, and its 4 gets the ND flag and the note.
    EXPECT_EQ(confirmations[0], (QStringList{"|1|5|1|5|8||-", "ND|2|5|1|4|3|Manca Disponibilità|-"}));
    EXPECT_FALSE(okShown);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    // The same two issues from two stores are each covered.
    NewDoc(1, {[&](frmMovDoc& frm) {
               frm.SetReason(QStringLiteral("UM"), QString());
               Add(frm, {"A", 1, "5", false});
               Add(frm, {"A", 2, "4", false});
               Confirm(frm);
           }});
    ASSERT_EQ(confirmations.size(), 1u);
    // Store is part of the key of that running total, so the 5 taken from store 1 leaves the 8 of
    // store 2 whole.
    EXPECT_EQ(confirmations[0], (QStringList{"|1|5|1|5|8||-", "|2|5|2|4|8||-"}));
    EXPECT_TRUE(okShown);
    EXPECT_EQ(Row("A", 2, "", 0), "4|0|0|0|0");
    // A transfer of 3 with 2 on hand, and a batch line checked on its batch.
    NewDoc(2,
           {[&](frmMovDoc& frm) {
                frm.SetSourceStore(1, QStringLiteral("Magazzino"));
                Add(frm, {"B", 2, "3"});
                // The batch L1 holds 1, and the 5 lying in L2 of the same store must not cover
                // this line of 2.
                Add(frm, {"L", 3, "2", true, 0, 0, "L1"});
                Confirm(frm);
            },
            [&](frmMovDoc& frm) { CloseBox(frm); }},
           cancel);
    ASSERT_EQ(confirmations.size(), 1u);
    // Just the issue half of a transfer position can be short. The receipt lines for 3 and 2 carry
    // no flag although their target stores are empty.
    EXPECT_EQ(confirmations[0], (QStringList{"|1|4|2|3|0||+", "ND|1|5|1|3|2|Manca Disponibilità|-", "|2|4|3|2|0||+",
                                             "ND|2|5|1|2|1|Manca Disponibilità|-"}));
    EXPECT_FALSE(okShown);
    // The one header comes from the second scenario; both cancelled confirmations wrote nothing.
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 1);
}

// A save that fails half way leaves nothing, says so once and gives the
// window back with every row; the close box then writes nothing.
TEST_P(MovDoc, AFailedSaveWritesNothingAndShowsTheWindowAgain)
{
    Put("A", 1, "", 0, "10");
    // A code of 60 characters makes the third position of the movement fail in the save itself,
    // after two good positions.
    const QByteArray longCode(60, 'X');
    const struct
    {
        qint32 kind;
        // True when the failure is forced through the AfterPosition hook, false when the overlong
        // item code causes it.
        bool seam;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        boxes.Clear();
        // The transfer fails on its first issue-side position, after the second header.
        cDocMovM::AfterPosition() = {};
        if (c.seam)
            cDocMovM::AfterPosition() = [](int n) {
                // The count runs on across both halves of the transfer: 1 and 2 are the receipts,
                // 3 is the first issue. By then a header and two positions have been written that
                // must all disappear.
                if (n == 3)
                    throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto simulato"));
            };
        NewDoc(c.kind, {[&](frmMovDoc& frm) {
                            if (c.kind == 1)
                                frm.SetReason(QStringLiteral("EM"), QString());
                            frm.SetSourceStore(1, QStringLiteral("Magazzino"));
                            Add(frm, {"A", 1, "1"});
                            Add(frm, {"A", 2, "2"});
                            if (!c.seam)
                                Add(frm, {longCode.constData(), 1, "1"});
                            Confirm(frm);
                        },
                        [&](frmMovDoc& frm) {
                            // The window returns with the rows and their numbers as entered, so
                            // the user can correct the document and confirm again.
                            EXPECT_EQ(Column(frm, frmMovDoc::colRiga),
                                      c.seam ? QStringList({"1", "2"}) : QStringList({"1", "2", "3"}));
                            CloseBox(frm);
                        }});
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
        EXPECT_EQ(Count(QStringLiteral("DMOV2")), 0);
        EXPECT_EQ(Row("A", 1, "", 0), "10|0|0|0|0");
        // One row, the seeded one: the row that the save would have created for store 2 has to be
        // undone along with the documents.
        EXPECT_EQ(Count(QStringLiteral("STOCK")), 1);
        ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
        // Just the tail is compared, the part naming the procedure, because both kinds of failure
        // share it.
        EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocMovM->pSaveNew")))
            << boxes.Prompts()[0].toStdString();
    }
}

// A confirmation that cannot read the stock says so once and writes nothing.
TEST_P(MovDoc, AFailingConfirmationIsReportedOnceAndNotRetried)
{
    // Renaming the table makes the stock read of the confirmation fail while the document tables
    // remain usable, so the count at the end can still be trusted to run.
    DB().Exec(QStringLiteral("ALTER TABLE STOCK RENAME TO STOCKX"));
    DB().ForgetCatalogue();
    NewDoc(1, {[&](frmMovDoc& frm) {
                   frm.SetReason(QStringLiteral("EM"), QString());
                   Add(frm, {"A", 1, "1"});
                   Confirm(frm);
               },
               [&](frmMovDoc& frm) { CloseBox(frm); }});
    // The name is restored before the first check, because a failing ASSERT leaves the function at
    // once and would skip it.
    DB().Exec(QStringLiteral("ALTER TABLE STOCKX RENAME TO STOCK"));
    DB().ForgetCatalogue();
    EXPECT_EQ(shown, 2);
    // The confirmation failed before it could be shown, so no lines were recorded, but the
    // document window did come back.
    EXPECT_TRUE(confirmations.empty());
    ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocMovM->pShowAction")));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
}

TEST_P(MovDoc, ASavedDocumentOpensLockedWithOnlyChiudi)
{
    Put("A", 1, "", 0, "10");
    // A movement posted for a delivery note.
    Add({"A", "2", "-", "UMSD"});
    ASSERT_TRUE(PostConfirmed());
    // The document just posted has the highest id. It must be read before the row with id 12 is
    // inserted by hand.
    const qint32 posted = DB().GetFieldVal(QStringLiteral("DMOV1"), QStringLiteral("MAX(DOCID)")).toInt();
    // A transfer with id 12, its positions stored out of order.
    DB().Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, DOCTP, MOVID, MOVDT, HTEXT) VALUES (12, 'TRM', 'TREM', ?, 'Trasf')"),
              {QDate(2026, 3, 5)});
    // Position 2 comes first on purpose: the grid is expected to show 1,2, so it cannot rely on
    // the order of insertion.
    DB().Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, FLQTY, BPSID) VALUES "
                             "(12, 2, 'B', '', 3, 1, 'PZ', 'InWk', 7), (12, 1, 'A', '', 2, 4, 'PZ', 'Stock', NULL)"));
    QStringList seen;
    {
        // One handler serves both documents opened below and tells them apart by Docid. The texts
        // collected in seen also prove how many windows opened and in which order.
        modModal::ScopedHandler<frmMovDoc> h([&](frmMovDoc& frm) {
            seen << frm.windowTitle();
            EXPECT_TRUE(frm.cmdOk->isHidden());
            EXPECT_EQ(frm.cmdCancel->text(), QStringLiteral("Chiudi"));
            EXPECT_FALSE(frm.cmdAdd->isEnabled());
            EXPECT_FALSE(frm.cmbDtMov->isEnabled());
            EXPECT_TRUE(modServices::IsLocked(*frm.txtHtext));
            frm.ItemClick(QStringLiteral("VIEW2"));
            EXPECT_TRUE(frm.cmdAdd->isHidden());
            EXPECT_TRUE(frm.cmdDel->isHidden());
            seen << Column(frm, frmMovDoc::colRiga).join(u',') + u' ' + Column(frm, frmMovDoc::colMat).join(u',');
            if (frm.oDocMov->Docid == posted) {
                EXPECT_FALSE(frm.txtDocRif->isHidden());
                EXPECT_EQ(modServices::ControlTag(frm.txtDocRif), QStringLiteral("C-55"));
            } else {
                EXPECT_TRUE(frm.txtDocRif->isHidden());
                EXPECT_EQ(frm.cmbDtMov->currentText(), QStringLiteral("05/03/2026"));
                // The text is looked up from the stored reason TREM, so a saved transfer shows its
                // reason even though a new one hides the box.
                EXPECT_EQ(frm.cmbTMov->currentText(), QStringLiteral("Trasferimento, entrata"));
                // The position, read only, without sign buttons.
                modModal::ScopedHandler<frmMovItem> item([&](frmMovItem& d) {
                    EXPECT_TRUE(d.cmdOk->isHidden());
                    EXPECT_EQ(d.cmdCancel->text(), QStringLiteral("Chiudi"));
                    EXPECT_TRUE(d.optPlus->isHidden());
                    EXPECT_TRUE(modServices::IsLocked(*d.txtQty));
                    EXPECT_EQ(d.PartnerId(), 7);
                    EXPECT_EQ(d.cmbBP->currentText(), QStringLiteral("Terzista Sette"));
                    Press(d.cmdCancel);
                });
                // Cell row 1 is the second position, B with partner 7, the one that has a partner
                // to show.
                emit frm.grdDet->cellDoubleClicked(1, 0);
            }
            Press(frm.cmdCancel);
        });
        mat->OpenMovDoc(posted);
        app->Docs()->OpenRifDoc(QStringLiteral("M"), QStringLiteral("12"), false);
        // No document has this id. It must open no window, which would add to seen, and give the
        // single message checked below.
        mat->OpenMovDoc(999);
    }
    EXPECT_EQ(seen, (QStringList{"Documento movimento di magazzino N° " + QString::number(posted), "1 A",
                                 "Document Trasferimento di magazzino N° 12", "1,2 A,B"}));
    ASSERT_EQ(boxes.Messages().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocMovM->OpenDoc")));
}

TEST_P(MovDoc, PrintingLaysTheDocumentOutInThePreview)
{
    modServices::AttachPrintLibrary();
    // The printer list is state shared by the whole process. It is fixed to an empty one so that
    // the preview does not depend on the machine, and the last line of the case releases it.
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{});
    cDocMovM::Header h;
    h.movId = QStringLiteral("EM");
    h.date = QDate(2026, 4, 2);
    h.htext = QStringLiteral("Carico iniziale");
    cDocMovM::Position p;
    p.posId = 1;
    p.matId = QStringLiteral("A");
    p.store = 1;
    p.qty = Q("2.5");
    p.um = QStringLiteral("PZ");
    // Write returns the ids of the documents it stored. A movement yields one, so the first is the
    // document to print.
    const qint32 id = cDocMovM::Write(DB(), 1, h, {p}).at(0);
    const QStringList printed = PreviewTexts([&] { mat->PrintMov(QString::number(id)); });
    for (const QString& text : {QStringLiteral("Stampa Movimento di magazzino "), QStringLiteral("Documento N°: %1").arg(id),
                                QStringLiteral("Causale: EM - Entrata merce"), QStringLiteral("Data: 02/04/2026"),
                                QStringLiteral("Testo: Carico iniziale"), QStringLiteral("Materiale"), QStringLiteral("A"),
                                QStringLiteral("2,5"), QStringLiteral("Giacenza")})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << " in " << printed.join(u'|').toStdString();
    // An unsaved document is stored by its posting: printing it is refused
    // with the request to save it. It once printed document 0, the headings alone.
    QStringList unsaved{QStringLiteral("not run")};
    boxes.Clear();
    NewDoc(1, {[&](frmMovDoc& frm) {
               unsaved = PreviewTexts([&] { frm.ItemClick(QStringLiteral("PRT")); });
               CloseBox(frm);
           }});
    // Empty instead of the initial "not run" shows that the print command was really reached and
    // laid out no page.
    EXPECT_TRUE(unsaved.isEmpty());
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Salvare il documento prima di stamparlo.")});
    boxes.Clear();
    // "Esp. Excel": the positions under the window's caption.
    ScopedExport exported;
    NewDoc(1, {[&](frmMovDoc& frm) {
               frm.SetReason(QStringLiteral("EM"), QString());
               Add(frm, {"B", 2, "4"});
               frm.ItemClick(QStringLiteral("2XLS"));
               CloseBox(frm);
           }});
    ASSERT_EQ(exported.opened.size(), 1);
    const std::vector<WorkbookSheet> sheets = WorkbookReader::Read(exported.opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    // The sheet takes the window's caption. Row 0 holds the headings and row 1 the first position,
    // with the item in column 1.
    EXPECT_EQ(sheets[0].name, "Nuovo movimento di magazzino");
    EXPECT_EQ(sheets[0].Value(0, 1).toString(), "Materiale");
    EXPECT_EQ(sheets[0].Value(1, 1).toString(), "B");
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    zPrinterDevice::SetInstalledPrinters(std::nullopt);
}

TEST_P(MovDoc, TheShortageListShowsTheCheckedPositions)
{
    cDocMovM doc(*app);
    // Supplies an empty recordset with the six columns that the shortage list reads. The case
    // fills one row by hand, so no stock has to be set up.
    RecordsetPtr rs = doc.pInitRsCheck();
    ASSERT_EQ(rs->FieldCount(), 6);
    rs->AddNew();
    rs->SetValue(QStringLiteral("POSID"), 3);
    rs->SetValue(QStringLiteral("MATID"), QStringLiteral("A"));
    rs->SetValue(QStringLiteral("MATXT"), QStringLiteral("Articolo A"));
    rs->SetValue(QStringLiteral("QTY"), QVariant::fromValue(Q("2.5")));
    rs->SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
    rs->SetValue(QStringLiteral("ETEXT"), QStringLiteral("Manca"));
    rs->Update();
    QStringList seen;
    // The handler must be in place before pShowDispoError, which opens the list modally and
    // returns after it is closed.
    modModal::ScopedHandler<frmListDet> h([&](frmListDet& l) {
        // MaterialCol is the index, from 0, of the column with the item code: 1 is Materiale,
        // after Pos.
        seen << l.windowTitle() << QString::number(l.Action) << QString::number(l.MaterialCol);
        for (int c = 0; c < l.lvList->columnCount(); ++c)
            seen << l.lvList->headerItem()->text(c) + u'=' + l.lvList->topLevelItem(0)->text(c);
    });
    doc.pShowDispoError(*rs);
    EXPECT_EQ(seen, (QStringList{"Lista materiali senza disponibilità per movimento di magazzino ", "4", "1", "Pos=3",
                                 "Materiale=A", "Descrizione=Articolo A", "Qtà nec.=2,5", "UM=PZ", "Note=Manca"}));
}

// Two workstations saving documents on one item and store at once: every
// increment lands and every document has its own id.
TEST_P(MovDoc, TwoWorkstationsSavingOnTheSameRowBothCount)
{
    Put("A", 1, "", 0, "10");
    cDocMovM::Header h;
    h.movId = QStringLiteral("EM");
    h.date = modEnvironment::Today();
    cDocMovM::Position p;
    p.posId = 1;
    p.matId = QStringLiteral("A");
    p.store = 1;
    p.qty = Q("1");
    p.um = QStringLiteral("PZ");
    std::vector<qint32> ids[2];
    // Each side saves 50 documents over its own connection and appends to its own vector, so the
    // two need no lock between them.
    RaceTwo(50, [&](clsDB& db, int side, int) { ids[side].push_back(cDocMovM::Write(db, 1, h, {p}).at(0)); });
    // 10 + 2 x 50 x 1 = 110. A lost update, with both sides reading the same stock before writing,
    // would end lower.
    EXPECT_EQ(Row("A", 1, "", 0), "110|0|0|0|0");
    std::set<qint32> all(ids[0].begin(), ids[0].end());
    all.insert(ids[1].begin(), ids[1].end());
    // The set drops duplicates, so fewer than 100 entries would mean that both sides were given
    // the same id.
    EXPECT_EQ(all.size(), 100u);
    EXPECT_EQ(Count(QStringLiteral("DMOV2")), 100);
    // Each stock before the line is one of the values the row went through.
    EXPECT_EQ(Count(QStringLiteral("DMOV2"), QStringLiteral("DISPO < 10 OR DISPO > 109")), 0);
}

// Creates the parameterised cases for both backends; without it the TEST_P bodies above would have
// no parameter to run with.
TORVIK_ON_BOTH_BACKENDS(MovDoc);

/*
 * Drives the window that NewMovMag opens over a set of movement requests, and the split dialog
 * opened from one of its lines. Each test puts stock in place, adds requests to the set, and then
 * works the window inside a callback, reading notes, stock figures and button states from the
 * grid. Open runs the callback and cancels, for tests of the display, while PostConfirmed goes on
 * to confirm, so that the stored positions can be compared too. Stock must be written before the
 * window reads it, and pick lists need their handler before the button that opens them is pressed.
 */
#include "PostingFixture.h"

using namespace stock_test;

// The confirmation window and the split dialog as a user drives them.
class MovWindows : public PostingTest
{
protected:
    // Opens the window on the set, runs act, then cancels.
    void Open(const std::function<void(frmDoc2Mov&)>& act)
    {
        // Proves that the handler ran; without it a window that never opened would let a test pass
        // with none of its checks made.
        bool shown = false;
        modModal::ScopedHandler<frmDoc2Mov> h([&](frmDoc2Mov& frm) {
            shown = true;
            act(frm);
            // The callback may have pressed OK itself. If that was refused, OK is still false and
            // the window has to be cancelled, or NewMovMag would not return.
            if (frm.isVisible() || !frm.OK)
                Press(frm.cmdCancel);
        });
        pes->NewMovMag(*rs);
        EXPECT_TRUE(shown);
    }
    static QString Cell(frmDoc2Mov& frm, int row, int col) { return frm.grdMov->CellText(row, col); }
    // Confirming needs both: the button is hidden in some states and only disabled in others.
    static bool OkOn(frmDoc2Mov& frm) { return !frm.cmdOk->isHidden() && frm.cmdOk->isEnabled(); }
    // Changes the store of one line as a user does: select the row, press the button, choose in
    // the list. The row is selected first because the button acts on the selected line, and the
    // handler is in place before the press because the list opens during it.
    void PickStore(frmDoc2Mov& frm, int row, const char* store)
    {
        modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& l) { ChooseInList(l, QString::fromUtf8(store)); });
        frm.grdMov->SetSelectedRow(row);
        Press(frm.cmdMag);
    }
    void PickLot(frmDoc2Mov& frm, int row, const char* lot)
    {
        modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& l) { ChooseInList(l, QString::fromUtf8(lot)); });
        frm.grdMov->SetSelectedRow(row);
        Press(frm.cmdLotMat);
    }
};

TEST_P(MovWindows, LinesShowStoreStockShortagesAndBatches)
{
    // Store 1 holds 10 of A as own stock and 3 of A with partner 7. The two are separate rows and
    // are not added together.
    Put("A", 1, "", 0, "10");
    Put("A", 1, "", 7, "0", "0", "3");
    Put("L", 1, "L1", 0, "1");
    Add({"A", "6"});
    Add({"A", "6"});
    Add({"A", "2", "+", "UMSD"});
    Add({"A", "2", "-", "UMSD", "InWk", 7});
    Add({"L", "5", "-", "UMSD", "Stock", 0, "", "", false});
    Open([&](frmDoc2Mov& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Gestione movimenti merci"));
        EXPECT_EQ(frm.lblTitle->text(), QStringLiteral("Gestione movimenti merci"));
        ASSERT_EQ(frm.grdMov->Rows(), 5);
        // row: state, pos, item, text, store, q.mov, q.disp, kind, note
        auto line = [&](int r) {
            QStringList c;
            for (int col : {1, 2, 3, 4, 6, 7, 9, 10, 14, 17})
                c << Cell(frm, r, col);
            return c.join(u'|');
        };
        EXPECT_EQ(line(1), QStringLiteral("ND|1|A|Articolo A|Magazzino|6|10|Giacenza||"));
        EXPECT_EQ(line(2), QStringLiteral("ND|2|A|Articolo A|Magazzino|6|4|Giacenza|Manca Disponibilità|"));
        // An incoming line is never short here and shows the full 10, without the claims of the
        // lines before it.
        EXPECT_EQ(line(3), QStringLiteral("ND|3|A|Articolo A|Magazzino|2|10|Giacenza||"));
        // This line draws on the partner's stock, so it sees the 3 held by partner 7 and is
        // untouched by the shortage of A in own stock.
        EXPECT_EQ(line(4), QStringLiteral("ND|4|A|Articolo A|Magazzino|2|3|Conto Lavoro||"));
        // With 1 in stock against 5 the batch item is marked short and not asked for its batch,
        // which is why the batch button stays hidden below.
        EXPECT_EQ(line(5), QStringLiteral("ND|5|L|Articolo a lotti|Magazzino|5|1|Giacenza|Manca Disponibilità|"));
        EXPECT_EQ(frm.grdMov->CellIcon(1, 2), frmDoc2Mov::PicOut);
        EXPECT_EQ(frm.grdMov->CellIcon(3, 2), frmDoc2Mov::PicIn);
        EXPECT_EQ(Cell(frm, 4, 16), QStringLiteral("7"));
        EXPECT_TRUE(frm.cmdOk->isHidden());
        EXPECT_TRUE(frm.cmdLotMat->isHidden());
        EXPECT_FALSE(frm.LotMat);
    });
    // The rows of the set have been numbered from 1 even though the window was cancelled.
    EXPECT_EQ(RowIds(), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_P(MovWindows, AnUncheckedRequestStillCountsForTheNextAndAnEmptySetCanBeConfirmed)
{
    Put("A", 1, "", 0, "10");
    // The last value frees this line from the shortage check. It still claims its 6, so the next
    // line finds 4 of the 10 left and is short.
    Add({"A", "6", "-", "UMSD", "Stock", 0, "", "", true});
    Add({"A", "6"});
    Open([&](frmDoc2Mov& frm) {
        EXPECT_EQ(Cell(frm, 1, 14), QString());
        EXPECT_EQ(Cell(frm, 2, 14), QStringLiteral("Manca Disponibilità"));
        EXPECT_EQ(Cell(frm, 2, 9), QStringLiteral("4"));
    });
    // A new set without requests: confirming it succeeds, but with nothing to post no header is
    // written either.
    rs = pes->GetRsPosMov();
    EXPECT_TRUE(PostConfirmed([](frmDoc2Mov& frm) {
        EXPECT_EQ(frm.grdMov->Rows(), 0);
        EXPECT_FALSE(frm.cmdOk->isHidden());
    }));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
}

TEST_P(MovWindows, ConfermaFollowsEveryLinesShortageMark)
{
    // A short line, a fix on another line, a fix on the short line.
    Put("A", 1, "", 0, "2");
    Put("B", 1, "", 0, "5");
    Put("B", 3, "", 0, "4");
    // Gives B a default store, so its line starts in store 1 and moving it to store 3 is a real
    // change.
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET STORID = 1 WHERE MATID = 'B'"));
    Add({"A", "5"});
    Add({"B", "3"});
    const bool posted = PostConfirmed([&](frmDoc2Mov& frm) {
        EXPECT_FALSE(OkOn(frm));
        PickStore(frm, 2, "3");
        EXPECT_EQ(Cell(frm, 2, 14), QStringLiteral("Modificato magazzino di destinazione"));
        EXPECT_EQ(Cell(frm, 2, 9), QStringLiteral("4"));
        // B's line is in order, but A's still lacks stock, and a single short line is enough to
        // block the confirmation.
        EXPECT_FALSE(OkOn(frm));
        Put("A", 2, "", 0, "10"); // received meanwhile
        // The stock is read when the store is picked: the 10 written a moment ago, with the window
        // already open, are found.
        PickStore(frm, 1, "2");
        EXPECT_EQ(Cell(frm, 1, 6), QStringLiteral("Secondo"));
        EXPECT_EQ(Cell(frm, 1, 14), QStringLiteral("Modificato magazzino di destinazione"));
        EXPECT_TRUE(OkOn(frm));
        // Going back to store 1 must bring the shortage back, 5 against 2, and block the button
        // again.
        PickStore(frm, 1, "1");
        EXPECT_EQ(Cell(frm, 1, 14), QStringLiteral("Manca Disponibilità"));
        EXPECT_FALSE(OkOn(frm));
        PickStore(frm, 1, "2");
    });
    EXPECT_TRUE(posted);
    // Each text gives position, item, store, batch, signed quantity, sign, kind, counter kind,
    // partner and the stock found before the position.
    EXPECT_EQ(Positions(), (QStringList{"1|A|2||-5|-|Stock|||10", "2|B|3||-3|-|Stock|||4"}));
}

TEST_P(MovWindows, ABatchHeldOnlyInAnotherStoreIsShort)
{
    // Each batch lies in one store only, L2 in the line's store 1 and L1 in store 2.
    Put("L", 1, "L2", 0, "10");
    Put("L", 2, "L1", 0, "10");
    Add({"L", "5"});
    const bool posted = PostConfirmed([&](frmDoc2Mov& frm) {
        EXPECT_EQ(Cell(frm, 1, 1), QStringLiteral("LM"));
        EXPECT_EQ(Cell(frm, 1, 14), QStringLiteral("Indicare Lotto"));
        EXPECT_TRUE(frm.LotMat);
        EXPECT_FALSE(frm.cmdLotMat->isHidden());
        // Pressing OK without a batch only warns; the window stays open and the test goes on in
        // it.
        Press(frm.cmdOk);
        EXPECT_EQ(boxes.Prompts(), (QStringList{"Selezionare il lotto per la posizione 1"}));
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::Exclamation);
        EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
        PickLot(frm, 1, "L1");
        EXPECT_EQ(Cell(frm, 1, 11), QStringLiteral("L1"));
        // The 10 of L1 are in store 2, so in this line's store 1 the batch counts as 0.
        EXPECT_EQ(Cell(frm, 1, 9), QStringLiteral("0"));
        EXPECT_EQ(Cell(frm, 1, 14), QStringLiteral("Manca Disponibilità"));
        EXPECT_FALSE(OkOn(frm));
        PickLot(frm, 1, "L2");
        EXPECT_EQ(Cell(frm, 1, 14), QStringLiteral("Lotto definito"));
        EXPECT_TRUE(OkOn(frm));
    });
    EXPECT_TRUE(posted);
    EXPECT_EQ(Positions(), (QStringList{"1|L|1|L2|-5|-|Stock|||10"}));
}

TEST_P(MovWindows, TheButtonsSayWhatIsMissing)
{
    Put("A", 1, "", 0, "10");
    Add({"A", "1"});
    Open([&](frmDoc2Mov& frm) {
        // Clearing the selection leaves the current item in place, so both are reset to get a grid
        // without a chosen row.
        frm.grdMov->clearSelection();
        frm.grdMov->setCurrentItem(nullptr);
        Press(frm.cmdMag);
        Press(frm.cmdLotMat);
        frm.grdMov->SetSelectedRow(1);
        Press(frm.cmdLotMat);
    });
    EXPECT_EQ(boxes.Prompts(), (QStringList{"selezionare una riga valida", "selezionare una riga valida",
                                            "Il materiale 'A' non ha la gestione a lotti"}));
    for (const auto& m : boxes.Messages()) {
        EXPECT_EQ(m.style, modMessage::Information);
        EXPECT_EQ(m.title, modMessage::UserTitle);
    }
}

TEST_P(MovWindows, ASplitConfirmedWithoutRowsLeavesTheLineUnsplit)
{
    // With a quantity of 0 the empty split adds up, 0 of 0, so the dialog accepts OK without any
    // part.
    Add({"L", "0", "+", "EMAQ"});
    Open([&](frmDoc2Mov& frm) {
        SplitLine(frm, 1, [](frmDoc2MovItm& dlg) {
            EXPECT_EQ(dlg.grdMov->Rows(), 1);
            EXPECT_EQ(dlg.grdMov->CellText(1, 1), QStringLiteral("TOT"));
            Press(dlg.cmdOk);
            EXPECT_TRUE(dlg.OK);
        });
        // No parts came back, so the line is treated as if it had never been split and still asks
        // for its batch.
        EXPECT_EQ(Cell(frm, 1, 11), QString());
        EXPECT_EQ(Cell(frm, 1, 14), QStringLiteral("Indicare Lotto"));
        Press(frm.cmdOk);
        EXPECT_FALSE(frm.OK);
    });
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Selezionare il lotto per la posizione 1"}));
}

TEST_P(MovWindows, TheSplitDialogReadsItalianQuantitiesAndChecksItsRows)
{
    Put("L", 1, "L1", 0, "1");
    Put("L", 2, "L1", 0, "5");
    Put("L", 1, "L2", 0, "2");
    Add({"L", "3"});
    Open([&](frmDoc2Mov& frm) {
        SplitLine(frm, 1, [&](frmDoc2MovItm& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dettglio movimentazione"));
            EXPECT_TRUE(dlg.MatLot);
            EXPECT_EQ(dlg.txtMatID->text(), QStringLiteral("L"));
            // Three of the four texts are empty or not above zero and share one prompt; "3x" is
            // not a number at all and is refused with a different one.
            for (const char* bad : {"", "0", "3x", "-1"})
                AddPart(dlg, 1, bad, "L1");
            // A text that is no number is the box's to refuse, by its caption.
            const QString digit = QStringLiteral("Digitare la quantità parziale da aggiungere");
            EXPECT_EQ(boxes.Prompts(),
                      (QStringList{digit, digit, QStringLiteral("Il valore '3x' non è un numero valido per il campo 'Q.tà Mov.'."),
                                   digit}));
            EXPECT_EQ(boxes.Messages()[0].title, modMessage::ErrorTitle);
            boxes.Clear();
            dlg.SetLot(QString());
            AddPart(dlg, 1, "1");
            EXPECT_EQ(boxes.Prompts(), (QStringList{"Selezionare un lotto materiale"}));
            boxes.Clear();
            AddPart(dlg, 1, "0,5", "L1");
            AddPart(dlg, 1, "0,5", "L1"); // the same store and batch: one row
            // A typed point is the decimal comma.
            dlg.txtQPar->clear();
            // Typed key by key, because setText would set the text without sending the key events
            // that turn the point into a comma.
            QTest::keyClicks(dlg.txtQPar, QStringLiteral("0.5"));
            Press(dlg.cmdAdd);
            EXPECT_EQ(dlg.grdMov->Rows(), 2);
            EXPECT_EQ(dlg.grdMov->CellText(1, 5), QStringLiteral("1,50"));
            // Three times 0,5 makes 1,50 in one row, against the 1 of L1 in store 1. Store 2 holds
            // 5 of the same batch, so the part added next is covered.
            EXPECT_EQ(dlg.grdMov->CellText(1, 7), QStringLiteral("Manca Disponibilità"));
            EXPECT_FALSE(dlg.cmdOk->isEnabled());
            AddPart(dlg, 2, "1,5", "L1");
            EXPECT_EQ(dlg.grdMov->CellText(2, 7), QString());
            EXPECT_FALSE(dlg.cmdOk->isEnabled()); // the first row is still short
            EXPECT_EQ(dlg.grdMov->CellText(3, 5), QStringLiteral("3,00"));
            dlg.grdMov->SetSelectedRow(1);
            Press(dlg.cmdDel);
            // With the short row gone the button is enabled, though only 1,50 of the 3 are
            // covered. The total is compared when OK is pressed, not while rows change.
            EXPECT_TRUE(dlg.cmdOk->isEnabled());
            EXPECT_EQ(dlg.grdMov->CellText(2, 5), QStringLiteral("1,50"));
            Press(dlg.cmdOk);
            EXPECT_EQ(boxes.Prompts(),
                      (QStringList{"Attenzione è stata definita una quantità diversa da quella da movimentare"}));
            EXPECT_FALSE(dlg.OK);
            // Completes the 3: 1,5 of L1 from store 2 and 1,5 of L2 from store 1, which holds 2.
            AddPart(dlg, 1, "1,5", "L2");
            Press(dlg.cmdOk);
            EXPECT_TRUE(dlg.OK);
        });
        // The dash in the batch column marks a split line; its batches are found in SplitsOf.
        EXPECT_EQ(Cell(frm, 1, 11), QStringLiteral("-"));
        ASSERT_EQ(frm.SplitsOf(1).size(), 2u);
        EXPECT_EQ(frm.SplitsOf(1)[1].lot, QStringLiteral("L2"));
        EXPECT_EQ(frm.SplitsOf(1)[1].qty, Q("1.5"));
    });
}

TEST_P(MovWindows, ASplitOfAPartnerLineShowsThePartnersStockOfTheStorePicked)
{
    Put("A", 1, "", 0, "100");
    Put("A", 2, "", 0, "100");
    // Own stock is 100 in both stores, so the figure of 5 expected later can only come from the
    // partner's row of store 2.
    Put("A", 2, "", 7, "0", "0", "5");
    Add({"A", "3", "-", "UMSD", "InWk", 7});
    Open([&](frmDoc2Mov& frm) {
        SplitLine(frm, 1, [&](frmDoc2MovItm& dlg) {
            EXPECT_FALSE(dlg.MatLot);
            EXPECT_TRUE(dlg.cmbMatLot->isHidden());
            {
                modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& l) { ChooseInList(l, QStringLiteral("2")); });
                dlg.cmbStore->showPopup();
            }
            EXPECT_EQ(dlg.Store(), 2);
            EXPECT_EQ(dlg.cmbStore->currentText(), QStringLiteral("Secondo"));
            dlg.txtQPar->setText(QStringLiteral("3"));
            Press(dlg.cmdAdd);
            EXPECT_EQ(dlg.grdMov->CellText(1, 3), QStringLiteral("Secondo"));
            EXPECT_EQ(dlg.grdMov->CellText(1, 6), QStringLiteral("5,00"));
            EXPECT_EQ(dlg.grdMov->CellText(1, 7), QString());
            Press(dlg.cmdCancel);
        });
        // Cancelling the dialog drops the part already added.
        EXPECT_TRUE(frm.SplitsOf(1).empty());
    });
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TORVIK_ON_BOTH_BACKENDS(MovWindows);

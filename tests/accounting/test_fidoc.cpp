// The accounting document and its window as a user works them: a new
// general entry, editing, the modes, the toggle, settling from the window,
// deleting and closing; each write one unit, also when the database refuses
// a row in its middle or another workstation acts at the same time.
#include "FIDocFixture.h"

#include "RetryingUnit.h"
#include "cFIPayments.h"
#include "controls/cExplorerBar.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmPay.h"
#include "windows/frmSearchBP.h"
#include "modPartners.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <atomic>

using namespace acctest;

namespace {

// Adds two helpers to the fixture: an answering pay dialog and a readable dump of the command
// panel. The tests work through a callback given to OnWindow, which runs when the document window
// appears, and afterwards read the tables to see what really reached the database.
class FIDoc : public FIDocTest
{
protected:
    // A payment through the dialog: amount typed, method picked.
    struct PayDialog
    {
        // These two fields are read each time the pay dialog opens, so a test can change them
        // between two payments made in the same window.
        QString amount;
        bool confirm = true;
        int shown = 0;
        // Opening the popup of the method box brings up frmMatchList, which this handler answers
        // with the first entry. Without it the pay handler below would get stuck on a nested
        // dialog.
        modModal::ScopedHandler<frmMatchList> methods{[](frmMatchList& l) {
            l.lvList->setCurrentItem(l.lvList->topLevelItem(0));
            l.cmdOk_Click();
        }};
        // The lambda captures this, so a PayDialog has to stay at its place while it is in use;
        // copying or moving one would leave the handler pointing at the old object.
        modModal::ScopedHandler<frmPay> handler{[this](frmPay& f) {
            ++shown;
            // The opening is counted before this choice, so shown includes cancelled dialogs. A
            // count of 0 therefore proves that the dialog never came up.
            if (!confirm) {
                f.cmdCancel_Click();
                return;
            }
            f.txtTot->setText(amount);
            f.cmbMPay->showPopup();
            f.cmdOk_Click();
        }};
    };

    // The bars and items of the command panel: "BAR:ITEM ITEM".
    static QStringList Panel(const frmFIDoc& f)
    {
        // Bars and items are listed in panel order, so a comparison checks the order as well as
        // the presence. A bar ACT with the items DEL and CLS gives "ACT:DEL CLS".
        QStringList out;
        for (int b = 0; b < f.ebcShow->BarCount(); ++b) {
            const cExplorerBar::Bar* bar = f.ebcShow->BarAt(b);
            QStringList items;
            for (int i = 0; i < bar->ItemCount(); ++i)
                items << bar->ItemAt(i)->Key();
            out << bar->Key() + u':' + items.join(u' ');
        }
        return out;
    }
};

// Each test body runs once per backend, so the SQL written in these tests has to be valid on both.
// Where the amount of work must differ, the test asks IsSQLite().
TORVIK_ON_BOTH_BACKENDS(FIDoc);

// The due-date grid lists D1 as row 1 and D2 as row 2, and the tests select rows by that order.
// Both dates lie before 1 June 2024, the date a new document gets here.
const QDate D1(2024, 2, 1), D2(2024, 3, 1);

// Walks a new entry from the refused confirms to the saved rows. The two customer documents made
// first show that the kinds share one number series per year: the general entry gets 3, not 1.
TEST_P(FIDoc, ANewGeneralEntryIsCheckedAndSavedWhole)
{
    // Two postings of the year take numbers 1 and 2 first.
    Document("C", "OP", "FC", "A", {}, {{D1, "10"}});
    Document("C", "OP", "FC", "A", {}, {{D1, "10"}});
    ItemSteps items;
    // The two amounts stand on opposite sides, so they are netted: 150 on side D less 100 on the
    // other leaves 50, and the document takes the side of the larger sum.
    items.Add("CASSA", "100,00", 0, "Incasso");
    items.Add("BANCA", "150", 1);
    DueGrid grid;
    QStringList validation;
    // The callback only runs inside NewDoc() further down. The helpers above it are captured by
    // reference and have to stay alive until then.
    OnWindow([&](frmFIDoc& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Nuovo documento di contabilità generale"));
        EXPECT_EQ(f.txtDocState->text(), QStringLiteral("Nuovo"));
        EXPECT_EQ(f.txtDocNum->text(), QStringLiteral("***"));
        EXPECT_EQ(f.txtDocProg->text(), QStringLiteral("***"));
        EXPECT_EQ(f.cmbDtDoc->currentText(), QStringLiteral("01/06/2024"));
        EXPECT_EQ(Panel(f), QStringList{QStringLiteral("SHOW:VIEW1 VIEW2 VIEW4 VIEW5")});
        // With nothing entered, the three checks in order.
        f.cmdOk_Click();
        // The causal code is kept in the control's tag, not in its visible text. Setting the tag
        // stands in for picking an entry, and GE is what later arrives in FITYP.
        modServices::SetControlTag(f.cmbFIDoc, QStringLiteral("GE"));
        // Index -1 means no side chosen. Each confirm stops at the first check that fails, so the
        // three clicks give exactly one box each, in the order compared below.
        f.cmbDa->setCurrentIndex(-1);
        f.cmdOk_Click();
        f.cmbDa->setCurrentIndex(0);
        f.cmdOk_Click();
        // The prompts are copied out before the list is cleared, so that the later check for an
        // empty list speaks only of the confirm that succeeds.
        validation = boxes.Prompts();
        EXPECT_TRUE(f.isVisible() || !f.OK);
        boxes.Clear();
        f.ShowSection(2);
        // Each click opens the position dialog and takes the next prepared step, so the order of
        // the items.Add calls decides which row becomes position 1 and which 2.
        f.cmdAdd_Click();
        f.cmdAdd_Click();
        EXPECT_EQ(f.txtTotVal->text(), QStringLiteral("50,00"));
        // The side was set to index 0 by hand above; adding the positions has moved it to the side
        // of the balance.
        EXPECT_EQ(f.cmbDa->currentText(), QStringLiteral("Dare/Uscite"));
        f.txtHtext->setText(QStringLiteral("Giroconto cassa"));
        f.cmdOk_Click();
        EXPECT_TRUE(f.OK);
    });
    // NewDoc returns a variant that reads as true after a save and as false when the user gives
    // up. The assertion comes first because the queries below need the saved row.
    ASSERT_TRUE(fi->NewDoc().toBool());
    EXPECT_EQ(validation, (QStringList{QStringLiteral("Attenzione: selezionare la causale contabile"),
                                       QStringLiteral("Attenzione: selezionare Dare o Avere"),
                                       QStringLiteral("Attenzione: inserire degli importi")}));
    EXPECT_EQ(items.captions, (QStringList{QStringLiteral("Nuova posizione contabile"),
                                           QStringLiteral("Nuova posizione contabile")}));
    ASSERT_EQ(grid.shown.size(), 1);
    ASSERT_EQ(grid.shown.at(0).size(), 1);
    // The grid is offered a single due date: the whole balance of 50 on the document's own date.
    EXPECT_EQ(grid.shown.at(0).at(0), (cDueDate{QDate(2024, 6, 1), QString(), C("50")}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();

    // The two documents made at the start are of kind C, so G alone identifies the new one.
    const QVariant doc = Val("DFIN1", "DOCID", "FIDOC = 'G'");
    const QString w = QStringLiteral("DOCID = ?");
    EXPECT_EQ(Val("DFIN1", "DOCNR", w, {doc}).toInt(), 3);
    EXPECT_EQ(Val("DFIN1", "DOCYE", w, {doc}).toInt(), 2024);
    EXPECT_EQ(Val("DFIN1", "DOCST", w, {doc}).toString(), "OP");
    EXPECT_EQ(Val("DFIN1", "FITYP", w, {doc}).toString(), "GE");
    EXPECT_EQ(Val("DFIN1", "FICID", w, {doc}).toString(), "D");
    EXPECT_EQ(Val("DFIN1", "HTEXT", w, {doc}).toString(), QStringLiteral("Giroconto cassa"));
    // A document without a partner stores NULL, not 0 or an empty value.
    EXPECT_TRUE(Val("DFIN1", "BPSID", w, {doc}).isNull());
    EXPECT_EQ(Money("DFIN1", "IMPTT", w, {doc}), C("50"));
    EXPECT_EQ(Count("DFIN2", "DOCID = ?", {doc}), 2);
    EXPECT_EQ(Val("DFIN2", "POSTX", "DOCID = ? AND POSID = 1", {doc}).toString(), QStringLiteral("Incasso"));
    EXPECT_EQ(Val("DFIN2", "PICID", "DOCID = ? AND POSID = 2", {doc}).toString(), "D");
    // The due dates must add up to the header total of 50, which is the netted balance and not the
    // sum of the position amounts.
    EXPECT_EQ(SumOf("DFIN4", "IMPTT", "DOCID = ?", {doc}), C("50"));
    EXPECT_EQ(Val("DFIN4", "POSST", "DOCID = ?", {doc}).toString(), "OP");
}

// Covers the ways a new entry ends without a save: leaving the window, and cancelling the due-date
// grid after a confirm.
TEST_P(FIDoc, ANewPositionDeletedBeforeTheSaveIsGoneAndCancellingWritesNothing)
{
    ItemSteps items;
    items.Add("CASSA", "30", 0);
    items.Add("BANCA", "", 1); // an empty amount is 0
    items.Add("CASSA", "abc", 0); // no number: refused, nothing added
    OnWindow([&](frmFIDoc& f) {
        modServices::SetControlTag(f.cmbFIDoc, QStringLiteral("GE"));
        // Three clicks leave two rows, since the step with "abc" is refused. The empty amount is
        // accepted and makes a row worth 0.
        for (int i = 0; i < 3; ++i)
            f.cmdAdd_Click();
        EXPECT_EQ(f.grdDet->Rows(), 2);
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il valore 'abc' non è un numero valido per il campo 'Importo'.")});
        boxes.Clear();
        // Deleting in a new document removes the row; the total follows.
        f.ShowSection(2);
        // Rows count from 1. Row 1 holds the 30, so once it is gone only the zero position is left
        // and the total falls to 0,00.
        f.grdDet->SetSelectedRow(1);
        f.cmdDel_Click();
        // No answer is queued, and the deletion goes ahead: the box helper agrees by default.
        // Tests that want a refusal queue a No first.
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Cancellare la posizione n°1")});
        EXPECT_EQ(f.grdDet->Rows(), 1);
        EXPECT_EQ(f.txtTotVal->text(), QStringLiteral("0,00"));
        f.cmdCancel_Click();
    });
    EXPECT_FALSE(fi->NewDoc().toBool());
    EXPECT_EQ(Count("DFIN1"), 0);

    // Confirmed, but the due-date grid cancelled: the window shows again with the entries.
    DueGrid grid;
    grid.confirm = false;
    items.Add("CASSA", "30", 0);
    // One callback serves all appearances of the window, and shows tells them apart. The first
    // enters the data and confirms, the second confirms again, the third cancels, which ends the
    // loop.
    OnWindow([&](frmFIDoc& f) {
        if (shows == 1) {
            modServices::SetControlTag(f.cmbFIDoc, QStringLiteral("GE"));
            f.cmdAdd_Click();
        } else {
            EXPECT_EQ(f.grdDet->Rows(), 1);
            EXPECT_EQ(f.txtTotVal->text(), QStringLiteral("30,00"));
            if (shows == 3) {
                f.cmdCancel_Click();
                return;
            }
        }
        f.cmdOk_Click();
    });
    EXPECT_FALSE(fi->NewDoc().toBool());
    EXPECT_EQ(shows, 3);
    // The window appears three times but the grid only twice, because the last window is cancelled
    // before any due dates are worked out.
    EXPECT_EQ(grid.shown.size(), 2);
    EXPECT_EQ(Count("DFIN1"), 0);
}

// Checks that a save is all or nothing and that the window keeps enough state for the user to
// confirm again without typing anything anew.
TEST_P(FIDoc, AFailedSaveLeavesNothingAndTheNextConfirmWritesOnce)
{
    // The second position is refused by the database: header and due date roll back.
    Refuse("DFIN2", "INSERT", "NEW.POSID = 2");
    ItemSteps items;
    items.Add("CASSA", "70", 0);
    items.Add("BANCA", "20", 1);
    DueGrid grid;
    QStringList first;
    OnWindow([&](frmFIDoc& f) {
        if (shows == 1) {
            modServices::SetControlTag(f.cmbFIDoc, QStringLiteral("GE"));
            f.cmdAdd_Click();
            f.cmdAdd_Click();
        } else {
            // The error box is read here, in the second window, because it appears between the
            // failed save and the window's return.
            first = boxes.Prompts();
            EXPECT_EQ(Count("DFIN1"), 0);
            EXPECT_EQ(Count("DFIN4"), 0);
            EXPECT_EQ(f.grdDet->Rows(), 2);
            // The insert flag has to survive the failed save. If it were cleared, the second
            // confirm would no longer take the row for a new one.
            EXPECT_EQ(f.grdDet->CellText(2, frmFIDoc::DetFlag), "I");
            EXPECT_EQ(f.txtTotVal->text(), QStringLiteral("50,00"));
            // The refusal must go before the confirm below; otherwise the save would fail again
            // and the window would keep coming back.
            DropRefusal();
        }
        f.cmdOk_Click();
    });
    ASSERT_TRUE(fi->NewDoc().toBool());
    EXPECT_EQ(shows, 2);
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first.at(0).contains(QStringLiteral("Modulo di classe cDocFI->pSaveNew"))) << first.at(0).toStdString();
    EXPECT_EQ(Count("DFIN1"), 1);
    // The number is taken inside the same unit as the rows, so the rollback gives it back and the
    // second attempt gets 1 instead of 2.
    EXPECT_EQ(Val("DFIN1", "DOCNR", "FIDOC = 'G'").toInt(), 1) << "the number stayed free";
    EXPECT_EQ(Count("DFIN2"), 2);
    EXPECT_EQ(Count("DFIN4"), 1);
}

// The amounts are chosen so that the total ends where it began: 60 + 30 + 10 is 100, deleting the
// 10 gives 90, and the new 10 makes 100 again.
TEST_P(FIDoc, EditingKeepsTheKindRenumbersAfterTheHighestAndReopensTheDueDates)
{
    const qint64 doc = Document("C", "OP", "FC", "A", {{"CASSA", "60", "A"}, {"BANCA", "30", "A"}, {"CASSA", "10", "A"}},
                                {{D1, "40"}, {D2, "60"}});
    // The settled amount is written straight into the table, before the window loads and without a
    // payment row in DFIN5. The save accepts this state and resets it; with a payment made after
    // loading it is refused, as the next test shows.
    DB().Exec(QStringLiteral("UPDATE DFIN4 SET IMPSL = 5, POSST = 'SP' WHERE DOCID = ? AND DTSCA = ?"), {doc, D2});
    ItemSteps items;
    items.Add("BANCA", "10", 0);
    DueGrid grid;
    OnWindow([&](frmFIDoc& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Documento contabilità cliente"));
        EXPECT_EQ(f.txtDocNum->text(), QStringLiteral("1.2024"));
        EXPECT_EQ(f.txtDocState->text(), QStringLiteral("Aperto"));
        EXPECT_EQ(f.cmbFIDoc->currentText(), QStringLiteral("Fattura cliente"));
        EXPECT_EQ(f.grdDet->CellText(1, frmFIDoc::DetCogeText), QStringLiteral("Cassa contanti"));
        EXPECT_EQ(f.grdRate->CellText(2, frmFIDoc::RateState), "SP");
        EXPECT_EQ(f.grdRate->CellText(2, frmFIDoc::RateSettled), QStringLiteral("5,00"));
        // Position 3 of 3 deleted: hidden and flagged; the new one is 4.
        f.ShowSection(2);
        f.grdDet->SetSelectedRow(3);
        f.cmdDel_Click();
        // A stored position is only hidden and flagged, unlike one in a new document, because the
        // save still needs the row to know what to delete.
        EXPECT_FALSE(f.grdDet->RowVisible(3));
        EXPECT_EQ(f.grdDet->CellText(3, frmFIDoc::DetFlag), "D");
        EXPECT_EQ(f.txtTotVal->text(), QStringLiteral("90,00"));
        f.cmdAdd_Click();
        // The hidden row still counts, so the new position becomes 4. Number 3 is not used again,
        // neither in the grid nor in the table.
        EXPECT_EQ(f.grdDet->CellText(4, frmFIDoc::DetPos), "4");
        EXPECT_EQ(f.txtTotVal->text(), QStringLiteral("100,00"));
        // The date cannot leave the number's year.
        boxes.Clear();
        // The number belongs to a year: this document is 1.2024, and moving it into 2025 would
        // break the pairing. A date within 2024 is accepted just below.
        f.SetDocDate(QDate(2025, 1, 2));
        f.cmdOk_Click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("La data del documento deve restare nell'anno 2024.")});
        EXPECT_FALSE(f.OK);
        f.SetDocDate(QDate(2024, 4, 2));
        f.cmdOk_Click();
    });
    fi->showDoc(QString::number(doc), true);
    ASSERT_EQ(grid.shown.size(), 1);
    EXPECT_EQ(grid.shown.at(0).size(), 2);
    const QString w = QStringLiteral("DOCID = ?");
    // An edited document keeps kind C and number 1; saving it must not turn it into a general
    // entry or draw a new number.
    EXPECT_EQ(Val("DFIN1", "FIDOC", w, {doc}).toString(), "C");
    EXPECT_EQ(Val("DFIN1", "DOCNR", w, {doc}).toInt(), 1);
    EXPECT_EQ(Val("DFIN1", "DOCDT", w, {doc}).toDate(), QDate(2024, 4, 2));
    EXPECT_EQ(Money("DFIN1", "IMPTT", w, {doc}), C("100"));
    EXPECT_EQ(Count("DFIN2", "DOCID = ? AND POSID = 3", {doc}), 0);
    EXPECT_EQ(Money("DFIN2", "IMPTT", "DOCID = ? AND POSID = 4", {doc}), C("10"));
    EXPECT_EQ(Val("DFIN2", "COGEID", "DOCID = ? AND POSID = 4", {doc}).toString(), "BANCA");
    // Both due dates are open again and the settled 5 is gone, since the save writes the due dates
    // anew instead of changing them in place.
    EXPECT_EQ(Count("DFIN4", "DOCID = ? AND POSST = 'OP'", {doc}), 2);
    EXPECT_EQ(SumOf("DFIN4", "IMPSL", "DOCID = ?", {doc}), Currency());
}

// A payment is written at once, while the document is saved only on confirm. The window then holds
// due dates older than the table, and saving them would wipe out the settled amount.
TEST_P(FIDoc, ASaveNeverUndoesAPayment)
{
    // Paid from the window before "Conferma": the save is refused and nothing changes.
    const qint64 doc = Document("G", "OP", "GE", "A", {{"CASSA", "100", "A"}}, {{D1, "40"}, {D2, "60"}});
    PayDialog pay;
    pay.amount = QStringLiteral("10");
    DueGrid grid;
    OnWindow([&](frmFIDoc& f) {
        if (shows == 1) {
            f.grdRate->SetSelectedRow(1);
            f.cmdPay_Click();
            // Paying 10 of the 40 due leaves the row partly settled, state SP. The grid is
            // refreshed in the open window without loading the document again.
            EXPECT_EQ(f.grdRate->CellText(1, frmFIDoc::RateState), "SP");
            EXPECT_EQ(f.grdRate->CellText(1, frmFIDoc::RatePayDate), QStringLiteral("01/06/2024"));
            f.cmdOk_Click();
            return;
        }
        EXPECT_EQ(boxes.Prompts(), QStringList{cFIDocStore::PaidOrClosed});
        // The refused save brings the window back, so the callback has to leave it by cancelling.
        // That does not take back the payment.
        f.cmdCancel_Click();
    });
    fi->showDoc(QString::number(doc), true);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(Money("DFIN4", "IMPSL", "DOCID = ? AND DTSCA = ?", {doc, D1}), C("10"));
    EXPECT_EQ(Count("DFIN5", "RDDOC = ?", {doc}), 1);
    EXPECT_EQ(DocState(doc), "SP");

    // The due dates refused in the middle of the rewrite: all as before.
    const qint64 other = Document("G", "OP", "GE", "A", {{"CASSA", "100", "A"}}, {{D1, "40"}, {D2, "60"}});
    // The condition is tied to this one document. The byte array behind the pointer is a temporary
    // and lives only until the end of this statement.
    Refuse("DFIN4", "INSERT", QStringLiteral("NEW.DOCID = %1").arg(other).toUtf8().constData());
    boxes.Clear();
    OnWindow([&](frmFIDoc& f) {
        if (shows == 2) {
            EXPECT_EQ(boxes.Prompts().size(), 1);
            EXPECT_TRUE(boxes.Prompts().value(0).contains(QStringLiteral("Modulo di classe cDocFI->pUpdateDoc")));
            f.cmdCancel_Click();
            return;
        }
        f.txtHtext->setText(QStringLiteral("Cambiato"));
        f.cmdOk_Click();
    });
    shows = 0;
    fi->showDoc(QString::number(other), true);
    // The new text was already part of the unit when the due dates failed. The old text being back
    // shows that the header is rolled back together with them.
    EXPECT_EQ(Val("DFIN1", "HTEXT", "DOCID = ?", {other}).toString(), QStringLiteral("Documento"));
    EXPECT_EQ(Count("DFIN4", "DOCID = ?", {other}), 2);
    DropRefusal();
}

// Runs one document of each sort through the window and compares what it offers. The edit flag is
// only a wish: the supplier and the closed document are asked for with edit on and still open for
// viewing.
TEST_P(FIDoc, ModesDecideTheSectionsTheBarsAndTheSave)
{
    const qint64 cust = Document("C", "OP", "FC", "A", {{"CASSA", "10", ""}}, {{D1, "10"}});
    const qint64 vend = Document("V", "OP", "FV", "D", {{"CASSA", "10", ""}}, {{D1, "10"}});
    const qint64 closed = Document("G", "CL", "GE", "A", {{"CASSA", "10", "A"}}, {{D1, "10"}});
    const qint64 sf = Document("C", "SP", "SF", "A", {}, {{D1, "10"}});
    const struct
    {
        // The caption is compared only where the toggle is shown, and mode matters only for the
        // view-only cases, where the cancel button must read "Chiudi".
        qint64 doc;
        bool edit;
        qint32 mode;
        QStringList panel;
        bool ok, pay, toggle;
        const char* caption;
    } cases[] = {
        {cust, true, cDocFI::EditMode, {"SHOW:VIEW1 VIEW2 VIEW3 VIEW5", "ACT:DEL CLS"}, true, true, true,
         "Imposta Salvo buon Fine"},
        {vend, true, cDocFI::ViewMode, {"SHOW:VIEW1 VIEW2 VIEW3 VIEW5", "ACT:DEL CLS"}, false, true, false, ""},
        {closed, true, cDocFI::ViewMode, {"SHOW:VIEW1 VIEW2 VIEW3 VIEW4 VIEW5", "ACT:DEL CLS"}, false, false, false, ""},
        {sf, false, cDocFI::ViewMode, {"SHOW:VIEW1 VIEW2 VIEW3 VIEW5", "ACT:DEL CLS"}, false, true, true,
         "Rimuovi Salvo buon Fine"},
    };
    DueGrid grid;
    for (const auto& c : cases) {
        OnWindow([&](frmFIDoc& f) {
            EXPECT_EQ(Panel(f), c.panel) << c.doc;
            EXPECT_EQ(!f.cmdOk->isHidden(), c.ok) << c.doc;
            EXPECT_EQ(!f.cmdPay->isHidden(), c.pay) << c.doc;
            EXPECT_EQ(!f.cmdSF->isHidden(), c.toggle) << c.doc;
            if (c.toggle) {
                EXPECT_EQ(f.cmdSF->text(), QString::fromUtf8(c.caption));
            }
            if (c.mode == cDocFI::ViewMode) {
                EXPECT_EQ(f.cmdCancel->text(), QStringLiteral("Chiudi"));
            }
            // A view-only document is not saved, whatever the window says.
            f.OK = true;
            f.hide();
        });
        fi->showDoc(QString::number(c.doc), c.edit);
    }
    EXPECT_EQ(grid.shown.size(), 1) << "only the editable customer document is saved";
    EXPECT_EQ(Val("DFIN1", "FIDOC", "DOCID = ?", {vend}).toString(), "V");

    // An id that is no number or has no row opens no window.
    shows = 0;
    boxes.Clear();
    // Each call must raise one box. The text "abc" fails as a number, while 999 is a valid number
    // that matches none of the four documents.
    fi->showDoc(QStringLiteral("abc"), true);
    fi->showDoc(QStringLiteral("999"), true);
    EXPECT_EQ(shows, 0);
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts().at(1).contains(QStringLiteral("Modulo di classe cDocFI->OpenDoc")));
}

// The document is opened with edit off, and the toggle works all the same: it writes on its own
// and does not depend on the document being saved.
TEST_P(FIDoc, TheSubjectToCollectionToggleWritesAtOnce)
{
    const qint64 doc = Document("C", "OP", "FC", "A", {}, {{D1, "10"}});
    OnWindow([&](frmFIDoc& f) {
        // One queued answer serves one box. The first click is declined; the later ones get the
        // default consent.
        boxes.Queue(modMessage::No);
        f.cmdSF_Click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Impostare il documento come Salvo buon Fine?")});
        EXPECT_EQ(Val("DFIN1", "FITYP", "DOCID = ?", {doc}).toString(), "FC");
        f.cmdSF_Click();
        EXPECT_EQ(f.cmdSF->text(), QStringLiteral("Rimuovi Salvo buon Fine"));
        // Tag and text must follow the toggle, because the tag is the causal that the window works
        // with.
        EXPECT_EQ(modServices::ControlTag(f.cmbFIDoc), "SF");
        EXPECT_EQ(f.cmbFIDoc->currentText(), QStringLiteral("Fattura cliente salvo buon fine"));
        EXPECT_EQ(Val("DFIN1", "FITYP", "DOCID = ?", {doc}).toString(), "SF");
        f.cmdSF_Click();
        EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("Rimuovere dal documento il Salvo buon Fine?"));
        EXPECT_EQ(f.cmdSF->text(), QStringLiteral("Imposta Salvo buon Fine"));
        // Sets the mark once more, so that cancelling has a change it could wrongly undo.
        f.cmdSF_Click();
        f.cmdCancel_Click();
    });
    fi->showDoc(QString::number(doc), false);
    // Left with "Annulla": the toggle stays.
    EXPECT_EQ(Val("DFIN1", "FITYP", "DOCID = ?", {doc}).toString(), "SF");
}

// Opens a document posted from an invoice, so that the reference and the position side come from
// the posting, then tries input that must have no effect.
TEST_P(FIDoc, TypingInTheDateBoxAndUnknownKeysChangeNothingAndThePostedInvoiceIsShown)
{
    const qint32 invoice = AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 15, 2024, {{"22", "100", "22"}});
    ConfirmGrid posting;
    ASSERT_TRUE(fi->DocFatToFI(QStringLiteral("C"), invoice));
    const qint64 doc = Val("DFIN1", "DOCID", "RFDOC = ?", {invoice}).toLongLong();
    OnWindow([&](frmFIDoc& f) {
        // The tag carries the invoice's row id behind "F-", while the text shows its number and
        // year. The two differ, so a jump to the invoice has to use the tag.
        EXPECT_EQ(modServices::ControlTag(f.txtDocRif), QStringLiteral("F-%1").arg(invoice));
        EXPECT_EQ(f.txtDocRif->text(), QStringLiteral("15.2024"));
        EXPECT_EQ(f.grdDet->CellText(1, frmFIDoc::DetSide), "A") << "a posted position counts on its document's side";
        // The box is editable, so key presses do reach its line edit. The date must still read as
        // the invoice's date after both a digit and a deletion.
        QTest::keyClicks(f.cmbDtDoc->lineEdit(), QStringLiteral("12"));
        QTest::keyClick(f.cmbDtDoc->lineEdit(), Qt::Key_Backspace);
        EXPECT_EQ(f.cmbDtDoc->currentText(), QStringLiteral("03/05/2024"));
        // No bar holds an item with this key. The click must neither raise a box nor disturb the
        // section switch that follows.
        f.ebcShow_ItemClick(QStringLiteral("PRT"));
        f.ebcShow_ItemClick(QStringLiteral("VIEW5"));
        EXPECT_EQ(f.CurrentSection(), 5);
        EXPECT_EQ(f.pages->currentWidget(), static_cast<QWidget*>(f.Frame5));
        // The add button belongs to the positions in section 2 and is hidden in section 5.
        EXPECT_TRUE(f.cmdAdd->isHidden());
        f.ebcShow_ItemClick(QStringLiteral("VIEW2"));
        EXPECT_FALSE(f.cmdAdd->isHidden());
        f.cmdCancel_Click();
    });
    fi->showDoc(QString::number(doc), true);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST_P(FIDoc, ThePartnerSearchLooksForSuppliersOrCustomersAndIsSaved)
{
    modPartners::Attach(*app);
    // One partner of each type, so each search has exactly one possible hit and a wrong filter
    // shows up at once in the listed names.
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, CITYN, VALEN, BPDEF) VALUES "
                             "(21, 'C', 'Alfa Spa', 'Milano', 0, 0), (22, 'S', 'Gamma Forniture', 'Roma', 0, 0)"));
    QStringList listed;
    bool pick = true;
    modModal::ScopedHandler<frmSearchBP> search([&](frmSearchBP& s) {
        QStringList names;
        for (int i = 0; i < s.lvList->topLevelItemCount(); ++i)
            names << s.lvList->topLevelItem(i)->text(0);
        // Recorded before the choice to pick or cancel, so the cancelled search is listed too and
        // the final comparison has three entries for two picks.
        listed << names.join(u',');
        if (!pick) {
            s.cmdCancel->click();
            return;
        }
        s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
        s.lvList->topLevelItem(0)->setSelected(true);
        s.cmdOk->click();
    });
    ItemSteps items;
    items.Add("CASSA", "10", 0);
    DueGrid grid;
    OnWindow([&](frmFIDoc& f) {
        // A new entry starts with suppliers chosen, so the first search finds the S partner.
        // Switching to customers has to change the next search without closing the window.
        EXPECT_TRUE(f.optVendors->isChecked());
        f.cmdFindBB_Click();
        EXPECT_EQ(f.txtBPName->text(), QStringLiteral("Gamma Forniture"));
        f.optCustomer->setChecked(true);
        f.cmdFindBB_Click();
        EXPECT_EQ(f.txtBPName->text(), QStringLiteral("Alfa Spa"));
        EXPECT_EQ(f.txtBPSID->currentText(), "21");
        // A cancelled search leaves the block as it was.
        pick = false;
        f.cmdFindBB_Click();
        EXPECT_EQ(f.txtBPName->text(), QStringLiteral("Alfa Spa"));
        modServices::SetControlTag(f.cmbFIDoc, QStringLiteral("GE"));
        f.cmdAdd_Click();
        f.cmdOk_Click();
    });
    ASSERT_TRUE(fi->NewDoc().toBool());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Gamma Forniture"), QStringLiteral("Alfa Spa"),
                                   QStringLiteral("Alfa Spa")}));
    // The partner of the last successful pick is saved. Neither the earlier supplier nor the
    // cancelled search leaves a trace.
    EXPECT_EQ(Val("DFIN1", "BPSID", "FIDOC = 'G'").toInt(), 21);
}

TEST_P(FIDoc, SettlingFromTheWindow)
{
    const qint64 doc = Document("G", "OP", "GE", "A", {}, {{D1, "40"}, {D2, "60"}});
    // Settles the first due date in full before the window opens, 40 of 40. Paying the second one
    // is then enough to close the whole document.
    DB().Exec(QStringLiteral("UPDATE DFIN4 SET IMPSL = 40, POSST = 'SL' WHERE DOCID = ? AND DTSCA = ?"), {doc, D1});
    PayDialog pay;
    OnWindow([&](frmFIDoc& f) {
        // Nothing selected: nothing happens. A settled row: the box, no dialog.
        f.grdRate->SetSelectedRow(0);
        f.cmdPay_Click();
        f.grdRate->SetSelectedRow(1);
        f.cmdPay_Click();
        EXPECT_EQ(pay.shown, 0);
        EXPECT_EQ(boxes.Prompts(), QStringList{modFIPayments::AlreadySettled});
        EXPECT_EQ(boxes.Messages().at(0).style, modMessage::OkOnly | modMessage::Critical);
        boxes.Clear();
        // Cancelled: the grid as it was.
        pay.confirm = false;
        // Row 2 stays selected through the cancelled dialog, and the second pay click below uses
        // it without selecting again.
        f.grdRate->SetSelectedRow(2);
        f.cmdPay_Click();
        EXPECT_EQ(f.grdRate->CellText(2, frmFIDoc::RateState), "OP");
        pay.confirm = true;
        pay.amount = QStringLiteral("60");
        // Paying 60 of 60 settles the last open due date. The document closes in the same step,
        // and the window shows both the new state and a message.
        f.cmdPay_Click();
        EXPECT_EQ(f.grdRate->CellText(2, frmFIDoc::RateState), "SL");
        EXPECT_EQ(f.grdRate->CellText(2, frmFIDoc::RateSettled), QStringLiteral("60,00"));
        EXPECT_EQ(f.txtDocState->text(), QStringLiteral("Chiuso"));
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il documento contabile è stato pareggiato.")});
        f.cmdCancel_Click();
    });
    fi->showDoc(QString::number(doc), true);
    EXPECT_EQ(DocState(doc), "CL");
    EXPECT_EQ(Val("DFIN5", "PAYID", "RDDOC = ?", {doc}).toString(), "IN");
}

// Goes through deletion for a posted document and for one without an invoice, then forced closing,
// which ends a document but keeps its rows.
TEST_P(FIDoc, DeletingAndClosingFromTheWindow)
{
    const qint32 invoice = AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 15, 2024, {{"22", "100", "22"}});
    ConfirmGrid posting;
    ASSERT_TRUE(fi->DocFatToFI(QStringLiteral("C"), invoice));
    // Closes the invoice first, so that its return to OP after the deletion is a visible change.
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL' WHERE DOCID = ?"), {invoice});
    const qint64 posted = Val("DFIN1", "DOCID", "RFDOC = ?", {invoice}).toLongLong();
    const qint64 orphan = Document("C", "OP", "FC", "A", {}, {{D1, "10"}});
    const qint64 open = Document("G", "OP", "GE", "A", {}, {{D1, "10"}});

    // No keeps it; the header refused keeps all; then the document goes and its invoice reopens.
    Refuse("DFIN1", "DELETE", "OLD.DOCID > 0");
    OnWindow([&](frmFIDoc& f) {
        boxes.Queue(modMessage::No);
        f.ebcShow_ItemClick(QStringLiteral("DEL"));
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione: questa operazione elimina definitivamente\r\n"
                                                              "il documento corrente e tutti gli eventuali "
                                                              "pagamenti/incassi\r\nSi è sicuri di volere continuare?")});
        f.ebcShow_ItemClick(QStringLiteral("DEL"));
        // Three boxes by now: the question answered No, the question accepted, and the error. A
        // failed ASSERT here leaves only this callback; the test goes on.
        ASSERT_EQ(boxes.Prompts().size(), 3);
        EXPECT_TRUE(boxes.Prompts().at(2).contains(QStringLiteral("Modulo di classe cDocFI->DelDoc")));
        EXPECT_EQ(Count("DFIN4", "DOCID = ?", {posted}), 1);
        DropRefusal();
        f.ebcShow_ItemClick(QStringLiteral("DEL"));
        // With OK false the caller does not go on to save a document that has just been deleted.
        EXPECT_FALSE(f.OK);
    });
    fi->showDoc(QString::number(posted), true);
    EXPECT_EQ(Count("DFIN1", "DOCID = ?", {posted}), 0);
    EXPECT_EQ(Count("DFIN2", "DOCID = ?", {posted}), 0);
    EXPECT_EQ(Val("DFAT1", "DOCST", "DOCID = ?", {invoice}).toString(), "OP");
    // Posting the invoice again shows that the deletion left nothing behind that still counts it
    // as posted.
    ASSERT_TRUE(fi->DocFatToFI(QStringLiteral("C"), invoice)) << "posted again";

    // A customer document without its invoice is refused before anything goes.
    boxes.Clear();
    OnWindow([&](frmFIDoc& f) {
        f.ebcShow_ItemClick(QStringLiteral("DEL"));
        f.cmdCancel_Click();
    });
    fi->showDoc(QString::number(orphan), true);
    EXPECT_EQ(Count("DFIN1", "DOCID = ?", {orphan}), 1);
    // The question comes first and the refusal second, so the missing invoice is noticed only
    // after the user has agreed.
    ASSERT_EQ(boxes.Prompts().size(), 2);

    // Forced closing.
    boxes.Clear();
    OnWindow([&](frmFIDoc& f) { f.ebcShow_ItemClick(QStringLiteral("CLS")); });
    fi->showDoc(QString::number(open), true);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione: questa operazione chiude definitivamente\r\n"
                                                          "il documento corrente e tutte le scadenze ancora aperte\r\n"
                                                          "Si è sicuri di volere continuare?")});
    EXPECT_EQ(DocState(open), "CL");
    EXPECT_EQ(Val("DFIN4", "POSST", "DOCID = ?", {open}).toString(), "SL");
    // Forced closing marks the due date as settled but leaves its settled amount at 0, so no money
    // appears to have been received.
    EXPECT_EQ(Money("DFIN4", "IMPSL", "DOCID = ?", {open}), Currency());
}

// Links two order documents in different states, first without a picker, then with a failure on
// the second, then with success.
TEST_P(FIDoc, LinkingIsOneUnitAndSaysSoUntilThePickingWindowIsThere)
{
    const qint64 doc = Document("G", "OP", "GE", "A", {}, {{D1, "10"}});
    const qint64 cn =
        DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST) VALUES ('ODA', 'CN')")).toLongLong();
    const qint64 cp =
        DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST) VALUES ('ODA', 'CP')")).toLongLong();
    // LinkPicker() hands out a reference to one shared setting, so what is assigned here also
    // holds outside this test's window.
    cDocFI::LinkPicker() = nullptr;
    OnWindow([&](frmFIDoc& f) {
        f.cmdDocA_Click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Funzione non disponibile in questa installazione.")});
        boxes.Clear();
        // With a picker the ticked documents are linked in one unit: the
        // second refused, the first is left as it was.
        cDocFI::LinkPicker() = [&](const QString&) {
            return std::optional<QVector<qint64>>(QVector<qint64>{cn, cp});
        };
        // The picker returns cn before cp, so refusing cp makes the failure come after cn has been
        // changed.
        Refuse("DODA1", "UPDATE", QStringLiteral("NEW.DOCID = %1").arg(cp).toUtf8().constData());
        f.cmdDocA_Click();
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts().at(0).contains(QStringLiteral("Modulo di classe cDocFi->AddRifDoc")));
        EXPECT_EQ(Val("DODA1", "DOCST", "DOCID = ?", {cn}).toString(), "CN");
        DropRefusal();
        f.cmdDocA_Click();
        // The picker holds references to local variables of this test, so it must not stay
        // installed after they are gone.
        cDocFI::LinkPicker() = nullptr;
        f.cmdCancel_Click();
    });
    fi->showDoc(QString::number(doc), true);
    EXPECT_EQ(Val("DODA1", "DOCST", "DOCID = ?", {cn}).toString(), "FT");
    EXPECT_EQ(Val("DODA1", "RFTYP", "DOCID = ?", {cn}).toString(), "P");
    // State and reference type are joined into one string: CP followed by P gives "CPP". Unlike
    // CN, which becomes FT, the state CP is kept and only the reference is set.
    EXPECT_EQ(Val("DODA1", "DOCST", "DOCID = ?", {cp}).toString() + Val("DODA1", "RFTYP", "DOCID = ?", {cp}).toString(),
              "CPP");

    // In view mode the link does nothing.
    const qint64 closed = Document("G", "CL", "GE", "A", {}, {{D1, "10"}});
    boxes.Clear();
    OnWindow([&](frmFIDoc& f) {
        f.cmdDocA_Click();
        f.cmdCancel_Click();
    });
    fi->showDoc(QString::number(closed), true);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// ---- Several workstations ----------------------------------------------------------

TEST_P(FIDoc, ASaveRacingAPaymentNeverLeavesAPaymentBesideAResetDueDate)
{
    // The outcome depends on timing, so the race is repeated, with fewer rounds on SQLite. Each
    // round uses a fresh document, because the last one has been paid or rewritten.
    const int rounds = IsSQLite() ? 2 : 8;
    for (int r = 0; r < rounds; ++r) {
        const qint64 doc = Document("G", "OP", "GE", "A", {{"CASSA", "100", "A"}}, {{D1, "40"}, {D2, "60"}});
        const qint64 recid = modFIPayments::FindDueDate(DB(), doc, D1)->recid;
        // Both clients start from what was read before the race: the save from this loaded state,
        // the payment from the row id. Whichever comes second works on outdated data and must be
        // refused.
        const cFIDocData loaded = cFIDocStore(DB()).Load(doc);
        std::atomic<int> saved{0}, paid{0}, refused{0};
        RunClients(Database(), 2, [&](int c, clsDB& db) {
            try {
                if (c == 0) {
                    cFIHeader h;
                    h.docid = doc;
                    h.date = QDate(2024, 1, 10);
                    h.causal = QStringLiteral("GE");
                    h.side = QStringLiteral("A");
                    h.total = C("100");
                    // The counter is raised only after Run returns, so a unit that throws is never
                    // counted as saved.
                    RetryingUnit::Run(db, [&] {
                        cFIDocStore(db).Update(h, {}, {{D1, QString(), C("40")}, {D2, QString(), C("60")}}, loaded);
                    });
                    ++saved;
                } else {
                    RetryingUnit::Run(db, [&] {
                        modFIPayments::RegisterPayment(db, {doc, recid, "A", D1, C("10"), "8", "COMP", {}});
                    });
                    ++paid;
                }
            } catch (...) {
                // Catches everything, because an exception must not leave a client's function.
                // Exactly one refusal per round is the expected result, not a failure of the test.
                ++refused;
            }
        });
        EXPECT_EQ(saved + paid, 1) << "one of the two stands";
        EXPECT_EQ(refused.load(), 1);
        EXPECT_EQ(Count("DFIN5", "RDDOC = ?", {doc}), paid.load());
        // If the payment won, its 10 must still be on the due dates; if the save won, they must
        // show nothing settled. A mix of the two would be the lost payment this test looks for.
        EXPECT_EQ(SumOf("DFIN4", "IMPSL", "DOCID = ?", {doc}), paid ? C("10") : Currency());
    }
}

// Four clients post invoices and four save general entries, all drawing numbers from the same
// year's series at once.
TEST_P(FIDoc, EightWorkstationsSavingWhilePostingsRunNumberWithoutGaps)
{
    const int clients = 8;
    std::vector<qint32> invoices;
    for (int c = 0; c < clients / 2; ++c)
        invoices.push_back(AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 20 + c, 2024, {{"22", "100", "22"}}));
    std::vector<cPostingPlan> plans;
    {
        // The plans are prepared one after another before the clients start, because this step
        // needs the grid answered. The clients then only write.
        ConfirmGrid grid;
        for (qint32 id : invoices)
            plans.push_back(*fi->PrepareInvoicePosting(QStringLiteral("C"), id));
    }
    std::atomic<int> failed{0};
    RunClients(Database(), clients, [&](int c, clsDB& db) {
        try {
            // Even clients take the plans: 0, 2, 4 and 6 become indexes 0 to 3, so no plan is used
            // twice.
            if (c % 2 == 0) {
                RetryingUnit::Run(db, [&] { modFIPosting::WriteInvoicePosting(db, plans[size_t(c / 2)]); });
            } else {
                cFIHeader h;
                // Only odd clients get here, so the days are 1, 3, 5 and 7. Client 0 would give
                // day 0, which is not a valid date.
                h.date = QDate(2024, 7, c);
                h.causal = QStringLiteral("GE");
                h.side = QStringLiteral("A");
                h.total = C("10");
                cFIPosition p{QStringLiteral("I"), 1, QStringLiteral("CASSA"), QString(), C("10"), QString(),
                              QStringLiteral("A")};
                RetryingUnit::Run(db, [&] { cFIDocStore(db).SaveNew(h, {p}, {{h.date, QString(), C("10")}}); });
            }
        } catch (...) {
            ++failed;
        }
    });
    EXPECT_EQ(failed.load(), 0);
    // Has to be an ASSERT: the loop below runs over the numbers found, so it would pass without
    // checking anything if there were none.
    ASSERT_EQ(Count("DFIN1"), clients);
    QList<int> numbers;
    DB().ReadRows(QStringLiteral("SELECT DOCNR FROM DFIN1 WHERE DOCYE = 2024 ORDER BY DOCNR"), {},
                  [&](const QVariantList& row) { numbers << row.at(0).toInt(); });
    // Sorted numbers that match 1 to 8 rule out gaps and duplicates in one comparison.
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers.at(i), i + 1);
    // One position for each of the four general entries. Postings are of another kind and are left
    // out by the filter.
    EXPECT_EQ(Count("DFIN2", "DOCID IN (SELECT DOCID FROM DFIN1 WHERE FIDOC = 'G')"), clients / 2);
}

} // namespace

/*
 * Drives the cycle window frmCIC1 and its phase dialog frmCICItem and checks what they show, what
 * they refuse and what reaches the tables. Since both are modal, a test first registers a
 * ScopedHandler holding the user's steps and then makes the call that opens the form, and the
 * handler runs while it is open. Open does this for the window, DoubleClick and Add for the dialog
 * inside it. Message and input boxes take their queued answers from boxes, which also records the
 * prompts. Dialog edits change the window's list first and are stored when the window's cmdOk is
 * clicked.
 */
#include "CycleFixture.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cCicLav.h"
#include "services/modServices.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "windows/frmCIC1.h"
#include "windows/frmCICItem.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace production_test;

namespace {

// The cycle window and the phase dialog driven as a user does, offscreen.
class CycleWindow : public CycleTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp ends only that function, so it has to be tested here
        // before the inserts use the database.
        CycleTest::SetUp();
        if (HasFatalFailure())
            return;
        // The names the window shows for the operation and the work centres. Two work centres are
        // needed so that the search test can tell one row from the others.
        Run({"INSERT INTO MOPER (OPERID, STEXT) VALUES ('OP1', 'Tornitura')",
             "INSERT INTO MCLAV (CDLID, STEXT) VALUES ('CDL1', 'Reparto Presse')",
             "INSERT INTO MCLAV (CDLID, STEXT) VALUES ('CDL2', 'Reparto Torni')"});
        AddItem(QStringLiteral("A1"), QStringLiteral("Albero motore"));
    }
    // The window of the item's cycle, in edit or view mode, with the user's steps.
    void Open(const QString& item, bool edit, const std::function<void(frmCIC1&)>& steps)
    {
        // The handler has to exist before ShowCicLav opens the window. If the steps did not end in
        // an accepted window, because they only looked or their save was refused, it is closed
        // here with Cancel and the unsaved edits are dropped.
        modModal::ScopedHandler<frmCIC1> h([&](frmCIC1& w) {
            steps(w);
            if (w.result() != QDialog::Accepted)
                w.cmdCancel->click();
        });
        mat->ShowCicLav(item, QString(), edit);
    }
    static QTreeWidgetItem* RowOf(frmCIC1& w, const QString& nr)
    {
        // Compares the shown text of column 0, so the number is passed as text. The result is null
        // when the list has no such row.
        for (int i = 0; i < w.lvPos->topLevelItemCount(); ++i)
            if (w.lvPos->topLevelItem(i)->text(0) == nr)
                return w.lvPos->topLevelItem(i);
        return nullptr;
    }
    static QStringList Shown(const QTreeWidget& lv, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < lv.topLevelItemCount(); ++i)
            out << lv.topLevelItem(i)->text(column);
        return out;
    }
    // The row's phase opened with a double click; the dialog's steps run while it is open.
    static void DoubleClick(frmCIC1& w, const QString& nr, const std::function<void(frmCICItem&)>& steps)
    {
        QTreeWidgetItem* row = RowOf(w, nr);
        // This ends only the helper, not the calling test, so the steps after a missing row still
        // run.
        ASSERT_TRUE(row) << nr.toStdString();
        // Registered before the signal is emitted, because the dialog opens inside that call.
        modModal::ScopedHandler<frmCICItem> d([&](frmCICItem& dlg) { steps(dlg); });
        emit w.lvPos->itemDoubleClicked(row, 0);
    }
    static void Add(frmCIC1& w, const std::function<void(frmCICItem&)>& steps)
    {
        modModal::ScopedHandler<frmCICItem> d([&](frmCICItem& dlg) { steps(dlg); });
        // click() also works on a hidden button, so a phase can be added without switching to the
        // phase page first.
        w.cmdAdd->click();
    }
    // The stored phases as "number|time 1|time 3|pieces 3|operations|instruction", by number.
    QStringList Stored(const QString& item)
    {
        auto phases = cCycleStore(DB()).ReadPhases(item);
        // Sorted here so that the result does not depend on the order ReadPhases gives.
        std::sort(phases.begin(), phases.end(), [](const auto& a, const auto& b) { return a.posNr < b.posNr; });
        // A value that was never set becomes an empty field and a stored zero becomes "0", so the
        // two stay distinct in the expected strings.
        auto plain = [](const std::optional<Quantity>& q) { return q ? q->ToPlainDisplay() : QString(); };
        QStringList out;
        for (const auto& p : phases)
            out << QStringList{QString::number(p.posNr), plain(p.tcic[0]), plain(p.tcic[2]), plain(p.pcic[2]),
                               plain(p.nfQty), p.pText}
                       .join(u'|');
        return out;
    }
};

TORVIK_ON_BOTH_BACKENDS(CycleWindow);

TEST_P(CycleWindow, CaptionsAndButtonsByMode)
{
    Cycle("A1", {10});
    // Mode 0 creates a cycle for B1, mode 1 edits the one of A1 and mode 2 views it.
    struct Case
    {
        const char* name;
        int mode;
        QString caption, ok, cancel;
        bool okShown, actions, locked;
    };
    const std::vector<Case> cases{
        {"new", 0, "Nuovo ciclo di lavoro: B1", "Aggiungi", "Annulla", true, true, false},
        {"edit", 1, "Modifica ciclo di lavoro: A1", "Aggiorna", "Interrompi", true, true, false},
        {"view", 2, "Visualizza ciclo di lavoro: A1", "", "Chiudi", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int seen = 0;
        modModal::ScopedHandler<frmCIC1> h([&](frmCIC1& w) {
            // Counted because the checks below sit in a handler. If the window never opened they
            // would all be skipped, and only the count after the call would tell.
            ++seen;
            EXPECT_EQ(w.windowTitle(), c.caption);
            EXPECT_EQ(w.cmdOk->isHidden(), !c.okShown);
            // The caption is compared only where the button is visible, so the view case leaves it
            // empty.
            if (c.okShown) {
                EXPECT_EQ(w.cmdOk->text(), c.ok);
            }
            EXPECT_EQ(w.cmdCancel->text(), c.cancel);
            EXPECT_TRUE(w.ebcShow->BarByKey("SHOW"));
            EXPECT_EQ(w.ebcShow->BarByKey("ACT") != nullptr, c.actions);
            EXPECT_EQ(w.txtSText->isReadOnly(), c.locked);
            EXPECT_EQ(w.cmbMatID->currentText(), c.mode == 0 ? "B1" : "A1");
            EXPECT_TRUE(w.cmbMatID->lineEdit()->isReadOnly()) << "the item is locked in every mode";
            // Opened on the header page; the phase buttons come with the phase page.
            EXPECT_FALSE(w.frame1->isHidden());
            EXPECT_TRUE(w.frame2->isHidden());
            for (QPushButton* b : {w.cmdFind, w.cmdAdd, w.cmdDel})
                EXPECT_TRUE(b->isHidden());
            // Switches to the phase page and back, since the buttons depend on both the page and
            // the mode: searching is offered in view mode too, adding and deleting are not.
            w.ebcShow_ItemClick("VIEW2");
            EXPECT_FALSE(w.frame2->isHidden());
            EXPECT_FALSE(w.cmdFind->isHidden());
            EXPECT_EQ(w.cmdAdd->isHidden(), c.mode == 2);
            EXPECT_EQ(w.cmdDel->isHidden(), c.mode == 2);
            w.ebcShow_ItemClick("VIEW1");
            EXPECT_TRUE(w.cmdFind->isHidden());
            w.cmdCancel->click();
            EXPECT_FALSE(w.OK);
        });
        // A cancelled new cycle gives back an empty string, where a saved one gives the item's
        // code.
        if (c.mode == 0)
            EXPECT_EQ(mat->AddCicLav(QString(), "B1"), QString());
        else
            mat->ShowCicLav("A1", QString(), c.mode == 1);
        EXPECT_EQ(seen, 1);
    }
    // Only the header of A1, so the cancelled new cycle has left nothing for B1.
    EXPECT_EQ(Count("MCIC1"), 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(CycleWindow, TheListShowsStoredNumbersSortedAsNumbersAndFindsByWorkCentre)
{
    // Stored as 10, 9, 0. Sorted as text they would come out as 0, 10, 9, so the expected 0, 9, 10
    // proves a numeric sort.
    CycleHeader("A1");
    Phase("A1", 10);
    Phase("A1", 9);
    Phase("A1", 0);
    DB().Exec("UPDATE MCIC2 SET CDLID = 'CDL2' WHERE POSNR = 9");
    Open("A1", true, [&](frmCIC1& w) {
        EXPECT_EQ(Shown(*w.lvPos), QStringList({"0", "9", "10"}));
        EXPECT_EQ(w.lblMatDes->text(), "Albero motore");
        EXPECT_EQ(w.lvPos->columnCount(), 15);
        EXPECT_EQ(w.lvPos->headerItem()->text(14), "N° Fasi");
        EXPECT_EQ(w.lvPos->headerItem()->data(12, Qt::UserRole).toString(), "STEXT");
        QTreeWidgetItem* nine = RowOf(w, "9");
        ASSERT_TRUE(nine);
        // Columns 3, 5, 7 and 9 hold the four times, each followed by its unit. Only the third
        // time is set, "1,5" with "H", and the others show 0 with no unit. Column 11 is the phase
        // text, which later tests read by that index.
        const QStringList cells{"9", "Tornitura", "Reparto Torni", "0", "", "0", "", "1,5", "H", "0", "", "F9", "", "", ""};
        for (int c = 0; c < 15; ++c)
            EXPECT_EQ(nine->text(c), cells[c]) << c;
        // Find: nothing for an empty answer or a phase number; part of a work centre in any case.
        w.ebcShow_ItemClick("VIEW2");
        // With no current row to begin with, a selection after the click is the search's own
        // doing.
        w.lvPos->setCurrentItem(nullptr);
        for (const char* answer : {"", "10"}) {
            // The answer is queued before the click, because the input box is opened and answered
            // inside it. "10" is the number of a listed phase and still must not match.
            boxes.QueueInput(QString::fromLatin1(answer));
            w.cmdFind->click();
            EXPECT_TRUE(w.lvPos->selectedItems().isEmpty()) << answer;
        }
        // "Tornitura", the operation of phase 9, contains these letters as well. Only phase 9 was
        // moved to "Reparto Torni", so a single selected row shows that the search goes by work
        // centre.
        boxes.QueueInput("tOrN");
        w.cmdFind->click();
        ASSERT_EQ(w.lvPos->selectedItems().size(), 1);
        EXPECT_EQ(w.lvPos->selectedItems()[0]->text(0), "9");
    });
    // One input box for each of the three searches and nothing else, so a search without a result
    // stays silent.
    ASSERT_EQ(boxes.Messages().size(), 3);
    EXPECT_EQ(boxes.Messages()[0].prompt, "Digita codice da cercare");
    EXPECT_EQ(boxes.Messages()[0].title, "TORVIK");
    // An item without an item row leaves the description empty.
    CycleHeader("NOITEM");
    Open("NOITEM", false, [](frmCIC1& w) {
        EXPECT_EQ(w.lblMatDes->text(), "");
        EXPECT_EQ(w.lvPos->topLevelItemCount(), 0);
    });
}

TEST_P(CycleWindow, EditingPhasesThroughTheDialogAndSaving)
{
    Cycle("A1", {10, 20});
    Open("A1", true, [&](frmCIC1& w) {
        w.ebcShow_ItemClick("VIEW2");
        // An existing phase shows its figures in their Italian form and keeps an
        // unchanged piece count; its number changes to a free one.
        DoubleClick(w, "10", [](frmCICItem& d) {
            EXPECT_EQ(d.windowTitle(), "Modifica fase");
            EXPECT_EQ(d.lblTitle->text(), "fase 10 per ciclo A1");
            EXPECT_EQ(d.cmbLav->currentText(), "Tornitura");
            EXPECT_EQ(d.cmbCDL->currentText(), "Reparto Presse");
            EXPECT_EQ(d.txtTmp[2]->text(), "1,5");
            EXPECT_EQ(d.txtUt[2]->text(), "2,5");
            EXPECT_EQ(d.txtTmp[0]->text(), "");
            EXPECT_EQ(d.UmType, "T");
            EXPECT_FALSE(d.txtPos->isHidden());
            EXPECT_EQ(d.lblPos->text(), "Fase");
            d.txtPos->setText("15");
            d.txtTmp[0]->setText("0,25");
            d.cmdOk->click();
        });
        // The renumbered phase replaces its old row in the list. 10 must not stay beside 15.
        EXPECT_EQ(Shown(*w.lvPos), QStringList({"15", "20"}));
        // A new phase: proposed after the counter; with a cycle set, no operation,
        // work centre or time is needed. A cancel keeps the proposal.
        for (bool confirm : {false, true})
            Add(w, [&](frmCICItem& d) {
                EXPECT_EQ(d.windowTitle(), "Nuova fase");
                EXPECT_EQ(d.lblTitle->text(), "nuova fase per ciclo A1");
                // The highest number is 20, so 30 is proposed. Cancelling the first dialog does
                // not use it up, and the second proposes 30 again. Once that is confirmed, the
                // next proposal further down is 40, although 20 has been deleted by then.
                EXPECT_EQ(d.txtPos->text(), "30");
                EXPECT_EQ(modServices::ControlTag(d.txtPos), "");
                d.txtTmp[2]->setText("1,5");
                d.txtUt[2]->setText("3");
                d.txtPText->setText("Nuova");
                confirm ? d.cmdOk->click() : d.cmdCancel->click();
            });
        EXPECT_EQ(Shown(*w.lvPos), QStringList({"15", "20", "30"}));
        // Deleting 20, then adding 20 again is refused while the deleted row is there.
        QTreeWidgetItem* twenty = RowOf(w, "20");
        w.lvPos->setCurrentItem(twenty);
        twenty->setSelected(true);
        // The answer to the question must be queued before the click that asks it.
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        EXPECT_EQ(Shown(*w.lvPos), QStringList({"15", "30"}));
        Add(w, [&](frmCICItem& d) {
            EXPECT_EQ(d.txtPos->text(), "40");
            // The deleted phase has left the list, but its number stays taken until the cycle is
            // saved. The refused dialog remains open with OK false and has to be cancelled.
            d.txtPos->setText("20");
            d.cmdOk->click();
            EXPECT_FALSE(d.OK);
            d.cmdCancel->click();
        });
        w.txtSText->setText("Ciclo rivisto");
        w.cmdOk->click();
        EXPECT_TRUE(w.OK);
    });
    EXPECT_EQ(boxes.Prompts(), QStringList({"Eliminare la posizione con materiale 'Tornitura' dalla distinta?",
                                            "Esiste già la fase:  '20'. Modificare il numero di fase"}));
    // Phase 15 keeps the piece count and text it had as 10 and gains the time 0,25. In the new
    // phase the time left blank is stored as 0 and the number of operations as 1. Phase 20 is
    // gone.
    EXPECT_EQ(Stored("A1"), QStringList({"15|0,25|1,5|2,5||F10", "30|0|1,5|3|1|Nuova"}));
    EXPECT_EQ(Rows("SELECT HTEXT FROM MCIC1"), QStringList{"Ciclo rivisto"});
}

// A time the phase cannot take once added the phase anyway with every time 0
// ("Errore 13 ... cCicLav->AddItem"): the cycle's own check refuses it with
// the dialog keeping the text, and a dialog confirmed past that check adds
// no phase, new or changed.
TEST_P(CycleWindow, ATimeThePhaseCannotTakeAddsOrChangesNoPhase)
{
    Cycle("A1", {10});
    const QStringList before = Stored("A1");
    // A negative number, a text with two commas and a number with more than 12 digits before the
    // comma. Each has its own message, which quotes the text as typed.
    const std::pair<QString, QString> times[] = {
        {"-1", "Il valore '-1' non è valido per il campo 'Tempo Setup': indicare un numero non inferiore a 0."},
        {"1,2,3", "Il valore '1,2,3' non è un numero valido per il campo 'Tempo Setup'."},
        {"99999999999999999999", "Il valore '99999999999999999999' non è valido per il campo 'Tempo Setup': "
                                 "indicare un numero con non più di 12 cifre prima della virgola."},
    };
    QStringList expected;
    Open("A1", true, [&](frmCIC1& w) {
        w.ebcShow_ItemClick("VIEW2");
        for (const auto& [time, refusal] : times) {
            const auto steps = [&](frmCICItem& d) {
                d.txtTmp[0]->setText(time);
                // Called directly, so the dialog stays open whatever the answer. The typed text
                // must survive for the user to correct.
                EXPECT_FALSE(d.mCIC->ValidateItem(d));
                EXPECT_EQ(d.txtTmp[0]->text(), time);
                // Past the dialog's checks, as another caller would hand it over.
                d.OK = true;
                d.hide();
            };
            Add(w, steps);
            DoubleClick(w, "10", steps);
            // Each dialog gives the refusal twice, once from ValidateItem and once when the values
            // are taken over. With a new phase and a changed one that makes four for each time,
            // twelve in all.
            expected << refusal << refusal << refusal << refusal;
        }
        EXPECT_EQ(Shown(*w.lvPos), QStringList({"10"}));
        // The window is saved all the same, so the comparison below would show a phase with zero
        // times if one had slipped in.
        w.cmdOk->click();
    });
    EXPECT_EQ(boxes.Prompts(), expected);
    EXPECT_EQ(Stored("A1"), before);
}

TEST_P(CycleWindow, AStoredPhaseZeroIsOpenedAsItselfAndViewModeWritesNothing)
{
    // 0 is a valid phase number here and must not be mistaken for a phase without one, which would
    // open as new.
    Cycle("A1", {0, 10});
    Open("A1", true, [&](frmCIC1& w) {
        DoubleClick(w, "0", [](frmCICItem& d) {
            EXPECT_EQ(d.lblTitle->text(), "fase 0 per ciclo A1");
            EXPECT_EQ(d.txtPos->text(), "0");
            d.txtPText->setText("Zero");
            d.cmdOk->click();
            EXPECT_TRUE(d.OK) << "its own number is not checked again";
        });
        w.cmdOk->click();
    });
    EXPECT_EQ(Phases("A1"), QStringList({"0:Zero", "10:F10"}));

    // Viewing: the dialog offers only "Chiudi", locked, and nothing changes.
    Open("A1", false, [&](frmCIC1& w) {
        // A double click opens the dialog in view mode as well, so the lock has to reach its
        // fields too.
        DoubleClick(w, "10", [](frmCICItem& d) {
            EXPECT_TRUE(d.cmdOk->isHidden());
            EXPECT_EQ(d.cmdCancel->text(), "Chiudi");
            EXPECT_TRUE(d.txtPText->isReadOnly());
            d.cmdCancel->click();
        });
        EXPECT_EQ(RowOf(w, "10")->text(11), "F10");
    });
    EXPECT_EQ(Phases("A1"), QStringList({"0:Zero", "10:F10"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(CycleWindow, ANewCycleThroughTheWindow)
{
    QString result;
    // Registered for the whole test, since AddCicLav is called further down and runs these steps.
    modModal::ScopedHandler<frmCIC1> h([&](frmCIC1& w) {
        // No phase yet: refused, and the window stays open.
        w.cmdOk->click();
        EXPECT_FALSE(w.OK);
        Add(w, [](frmCICItem& d) {
            // Without any phase the first proposal is 10.
            EXPECT_EQ(d.txtPos->text(), "10");
            d.cmdOk->click();
        });
        w.txtSText->setText("Ciclo nuovo");
        w.txtEText->setPlainText("Esteso");
        w.cmdOk->click();
        EXPECT_TRUE(w.OK);
    });
    result = mat->AddCicLav(QString(), "B1");
    EXPECT_EQ(result, "B1");
    EXPECT_EQ(boxes.Prompts(), QStringList{"Non è stata inserita nessuna posizione."});
    EXPECT_EQ(Rows("SELECT MATID, TDCIC, HTEXT, ETEXT FROM MCIC1"), QStringList{"B1|00|Ciclo nuovo|Esteso"});
    // Confirmed without typing anything: the times are stored as 0, the pieces and the number of
    // operations as 1, and the instruction is empty.
    EXPECT_EQ(Stored("B1"), QStringList{"10|0|0|1|1|"});
}

TEST_P(CycleWindow, AFailedSaveKeepsTheWindowOpenWithTheEdits)
{
    Cycle("A1", {10, 20});
    // The test creates its own cycle object so that it can reach its store and set the hook before
    // the window opens.
    cCicLav doc(*app);
    doc.Materials = mat;
    int statements = 0;
    doc.Store().AfterStatement = [&](const QString&) {
        // Only the first statement fails. The count goes on, so a later statement would not throw.
        if (++statements == 1)
            throw TorvikError(DataError::InvalidArgument, QStringLiteral("test"), QStringLiteral("guasto"));
    };
    int confirms = 0;
    modModal::ScopedHandler<frmCIC1> h([&](frmCIC1& w) {
        DoubleClick(w, "10", [](frmCICItem& d) {
            d.txtPText->setText("Cambiata");
            d.cmdOk->click();
        });
        w.txtSText->setText("Cambiato");
        w.cmdOk->click();
        // Shows that the steps ran to this point, and ran once. Without it, a window that never
        // opened would go unnoticed.
        ++confirms;
        EXPECT_FALSE(w.OK);
        EXPECT_EQ(w.result(), 0) << "the window is still open";
        EXPECT_EQ(w.txtSText->text(), "Cambiato");
        EXPECT_EQ(RowOf(w, "10")->text(11), "Cambiata");
        w.cmdCancel->click();
    });
    // Show gives true although the save failed and the window was cancelled, so its result says
    // nothing about whether the cycle was stored.
    EXPECT_TRUE(doc.Show("A1", QString(), true));
    EXPECT_EQ(confirms, 1);
    ASSERT_EQ(boxes.Messages().size(), 1);
    // Only the end is compared: the place the error is reported from.
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith("nella procedura Modulo di classe cCicLav->pUpdateItems"))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(Phases("A1"), QStringList({"10:F10", "20:F20"}));
    EXPECT_EQ(Rows("SELECT HTEXT FROM MCIC1"), QStringList{"Ciclo A1"});
}

// A phase another workstation saved after the window read it: the user's
// change of it is refused once in Italian, the window stays with the edit.
// Opened again, another workstation's change of another phase is kept beside
// the user's.
TEST_P(CycleWindow, APhaseChangedElsewhereIsRefusedAndTheWindowKeepsTheEdit)
{
    Cycle("A1", {10, 20});
    // A second connection plays the other workstation, so its updates do not pass through the
    // window's own objects.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    Open("A1", true, [&](frmCIC1& w) {
        // Runs inside the steps, when the window has already read the cycle. Done any earlier, the
        // window would simply have loaded "Altrove".
        other->Exec(QStringLiteral("UPDATE MCIC2 SET PTEXT = 'Altrove' WHERE MATID = 'A1' AND POSNR = 10"));
        DoubleClick(w, "10", [](frmCICItem& d) {
            d.txtPText->clear();
            // Sends key events, as typing does, instead of setting the text from the program.
            QTest::keyClicks(d.txtPText, QStringLiteral("Mia"));
            d.cmdOk->click();
        });
        // Drops what was recorded so far, so that the check sees only the boxes of this save.
        boxes.Clear();
        w.cmdOk->click();
        EXPECT_FALSE(w.OK);
        EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
        EXPECT_EQ(RowOf(w, "10")->text(11), "Mia");
    });
    // Open cancelled the refused window, so the other workstation's text stands.
    EXPECT_EQ(Phases("A1"), QStringList({"10:Altrove", "20:F20"}));
    Open("A1", true, [&](frmCIC1& w) {
        DoubleClick(w, "10", [](frmCICItem& d) {
            d.txtPText->clear();
            QTest::keyClicks(d.txtPText, QStringLiteral("Mia"));
            d.cmdOk->click();
        });
        // This time the other workstation changes phase 20, which the user leaves alone. The save
        // writes only phase 10, so there is no conflict and "Altrove" survives.
        other->Exec(QStringLiteral("UPDATE MCIC2 SET PTEXT = 'Altrove' WHERE MATID = 'A1' AND POSNR = 20"));
        boxes.Clear();
        w.cmdOk->click();
        EXPECT_TRUE(w.OK);
        EXPECT_TRUE(boxes.Prompts().isEmpty());
    });
    EXPECT_EQ(Phases("A1"), QStringList({"10:Mia", "20:Altrove"}));
    other->CloseDB();
}

// Grown past the size it was built at, the window keeps the item's
// description on its line, above the texts.
TEST_P(CycleWindow, TheItemsDescriptionStaysInSightAtAnySize)
{
    Cycle("A1", {10});
    int shown = 0;
    Open("A1", false, [&](frmCIC1& w) {
        ++shown;
        // Taken before resizing, since the label must keep this height while the window grows.
        const int height = w.lblMatDes->height();
        w.resize(w.width() + 200, w.height() + 240);
        EXPECT_EQ(w.lblMatDes->text(), QStringLiteral("Albero motore"));
        EXPECT_EQ(w.lblMatDes->height(), height);
        // Its text's line ends above the text box under it.
        EXPECT_TRUE(w.lblMatDes->alignment() & Qt::AlignTop);
        // The top of the label plus one line of its font must not pass the top of the text box.
        // With top alignment that is where the text is drawn.
        EXPECT_LE(w.lblMatDes->y() + w.lblMatDes->fontMetrics().height(), w.txtSText->y());
    });
    // The checks sit in a handler, so this makes sure that it ran.
    EXPECT_EQ(shown, 1);
}

} // namespace

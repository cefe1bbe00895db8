/*
 * Drives the window for choosing a bank and branch as a user would, with keys, pastes and clicks,
 * against a small set of seeded codes. EditBank opens the window modally; a handler registered
 * beforehand receives it, runs the test's steps and must end by confirming or cancelling. Windows
 * opened from inside it, the pick list and the code dialog, are answered by handlers of their own
 * in the same way. The tests then compare the returned record, the recorded boxes and the tables.
 */
#include "BanksFixture.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmABICAB.h"
#include "windows/frmBanK.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Seeds two banks with one branch each, so a branch code also tells which bank it belongs to.
class BankWindow : public BanksTest
{
protected:
    void SetUp() override
    {
        BanksTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this test
        // the inserts would run on a database that may not be ready.
        if (HasFatalFailure())
            return;
        DB().Exec(QStringLiteral("INSERT INTO MBNK1 (ABICD, ABITX) VALUES ('05428', 'Banca A'), ('03069', 'Banca B')"));
        DB().Exec(QStringLiteral("INSERT INTO MBNK2 (ABICD, CABCD, ABITX, CABTX) VALUES "
                                 "('05428', '11101', 'Banca A', 'Filiale A1'), ('03069', '00123', 'Banca B', 'Filiale B1')"));
    }

    // Runs EditBank with the user's actions; the record it gives back.
    bool Edit(BankRecord& rec, const std::function<void(frmBanK&)>& user)
    {
        // The handler must be in place before EditBank is called, because that call does not
        // return until the window is closed. Key presses and focus changes need an active window,
        // so the steps wait for it. The result is true after a confirm and false after a cancel,
        // and rec is both the starting value and the answer.
        modModal::ScopedHandler<frmBanK> h([&](frmBanK& frm) {
            frm.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
            user(frm);
        });
        return base->EditBank(rec);
    }

    static void Type(QLineEdit* box, const QString& text)
    {
        // Selecting the old text first makes the typed text replace it. Real key presses are used
        // because QLineEdit does not emit textEdited for setText, so the two are not the same to a
        // window that listens for it.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static void Enter(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }
};

} // namespace

TEST_P(BankWindow, CodesAreLookedUpWithEnterAndFormattedToFiveDigitsWhenLeft)
{
    // An empty record: the window starts with neither code known.
    BankRecord rec;
    EXPECT_TRUE(Edit(rec, [](frmBanK& frm) {
        EXPECT_FALSE(frm.bABI);
        Type(frm.txtABI, QStringLiteral("3069"));
        Enter(frm.txtABI); // looks up 3069 as typed: not found
        EXPECT_FALSE(frm.bABI);
        // Leaving the box pads 3069 to 03069 but does not stand in for the lookup, so Enter is
        // pressed again afterwards.
        frm.txtCAB->setFocus();
        EXPECT_EQ(frm.txtABI->text(), QStringLiteral("03069"));
        frm.txtABI->setFocus();
        Enter(frm.txtABI);
        EXPECT_TRUE(frm.bABI);
        EXPECT_EQ(frm.lblABI->text(), QStringLiteral("Banca B"));
        Type(frm.txtCAB, QStringLiteral("123"));
        // click() does not move the focus, so the branch box is not left and still holds 123,
        // neither padded nor looked up. The window simply stays open.
        frm.cmdOk->click(); // the branch is not known yet
        EXPECT_TRUE(frm.isVisible());
        frm.txtABI->setFocus();
        EXPECT_EQ(frm.txtCAB->text(), QStringLiteral("00123"));
        // Enter now finds 00123 within bank 03069, and with both flags set the next confirm is
        // accepted.
        frm.txtCAB->setFocus();
        Enter(frm.txtCAB);
        EXPECT_TRUE(frm.bCAB);
        frm.cmdOk->click();
    }));
    EXPECT_EQ(rec.abiCode, QStringLiteral("03069"));
    EXPECT_EQ(rec.abiText, QStringLiteral("Banca B"));
    EXPECT_EQ(rec.cabCode, QStringLiteral("00123"));
    EXPECT_EQ(rec.cabText, QStringLiteral("Filiale B1"));
    // The failed lookup and the early confirm were both turned down without a box.
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(BankWindow, AnotherBankDropsTheBranchUntilOneOfItIsChosen)
{
    // The codes come with their texts, as a caller would pass a record saved earlier.
    BankRecord rec{QStringLiteral("05428"), QStringLiteral("Banca A"), QStringLiteral("11101"), QStringLiteral("Filiale A1")};
    // Given codes are known: confirmed at once.
    EXPECT_TRUE(Edit(rec, [](frmBanK& frm) { frm.cmdOk->click(); }));
    EXPECT_EQ(rec.cabText, QStringLiteral("Filiale A1"));

    // Another bank picked from the list.
    QString wanted = QStringLiteral("03069");
    // Serves the bank list and the branch list alike: it selects the row whose code equals wanted
    // at that moment. wanted is captured by reference, so the test changes it between the two
    // clicks.
    modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& list) {
        for (int i = 0; i < list.lvList->topLevelItemCount(); ++i)
            if (list.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == wanted)
                list.lvList->setCurrentItem(list.lvList->topLevelItem(i));
        list.cmdOk_Click();
    });
    EXPECT_TRUE(Edit(rec, [&](frmBanK& frm) {
        // Choosing 03069 in place of 05428 blanks the branch code and its caption, since 11101
        // belongs to the former bank. The confirm is then refused until a branch is chosen again.
        frm.cmdABI->click();
        EXPECT_EQ(frm.txtABI->text(), QStringLiteral("03069"));
        EXPECT_EQ(frm.lblABI->text(), QStringLiteral("Banca B"));
        EXPECT_TRUE(frm.txtCAB->text().isEmpty());
        EXPECT_TRUE(frm.lblCAB->text().isEmpty());
        frm.cmdOk->click();
        EXPECT_TRUE(frm.isVisible());
        wanted = QStringLiteral("00123");
        frm.cmdCAB->click(); // the branches of the new bank
        EXPECT_EQ(frm.txtCAB->text(), QStringLiteral("00123"));
        frm.cmdOk->click();
    }));
    EXPECT_EQ(rec.abiCode, QStringLiteral("03069"));
    EXPECT_EQ(rec.cabCode, QStringLiteral("00123"));
    EXPECT_EQ(rec.cabText, QStringLiteral("Filiale B1"));

    // A typed bank code is unknown until looked up, and drops the branch too.
    EXPECT_FALSE(Edit(rec, [](frmBanK& frm) {
        Type(frm.txtABI, QStringLiteral("05428"));
        EXPECT_FALSE(frm.bABI);
        EXPECT_TRUE(frm.txtCAB->text().isEmpty());
        frm.cmdOk->click();
        EXPECT_TRUE(frm.isVisible());
        frm.cmdCancel->click();
    }));
}

TEST_P(BankWindow, CreatingAndRenamingCodes)
{
    BankRecord rec;
    std::function<void(frmABICAB&)> dialog;
    // Calls whatever dialog holds at the time, so each step assigns its own answer before the
    // click that opens the window. An empty std::function would throw when called.
    modModal::ScopedHandler<frmABICAB> h([&](frmABICAB& d) { dialog(d); });
    EXPECT_FALSE(Edit(rec, [&](frmBanK& frm) {
        // With both codes blank, each of the four buttons stops at a box and the code dialog is
        // not opened, which is why dialog may still be empty.
        frm.cmdABIM->click();
        frm.cmdABIN->click();
        frm.cmdCABN->click();
        frm.cmdCABM->click();
        EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Digitare o selezionare il codice ABI"),
                                                QStringLiteral("Digitare prima il codice ABI"),
                                                QStringLiteral("Digitare prima i codici ABI/CAB"),
                                                QStringLiteral("Digitare o selezionare i codici ABI/CAB")}));
        boxes.Clear();

        // A code that exists is refused with a warning of its own; nothing changes.
        frm.txtABI->setText(QStringLiteral("05428"));
        frm.lblABI->setText(QStringLiteral("Banca A"));
        dialog = [](frmABICAB& d) {
            EXPECT_EQ(d.txtCode->text(), QStringLiteral("05428"));
            EXPECT_TRUE(d.txtDesc->text().isEmpty());
            d.txtDesc->setText(QStringLiteral("Doppione"));
            d.cmdOk->click();
        };
        // The duplicate is noticed after the description has been confirmed: the dialog opens and
        // closes normally, then the warning comes.
        frm.cmdABIN->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione il codice '05428' è già presente in elenco")});
        EXPECT_EQ(frm.lblABI->text(), QStringLiteral("Banca A"));
        boxes.Clear();

        // Rename the bank.
        dialog = [](frmABICAB& d) {
            EXPECT_EQ(d.txtDesc->text(), QStringLiteral("Banca A"));
            d.txtDesc->setText(QStringLiteral("Banca A nuova"));
            d.cmdOk->click();
        };
        frm.cmdABIM->click();
        EXPECT_EQ(frm.lblABI->text(), QStringLiteral("Banca A nuova"));

        // A new bank and a branch of it; the branch takes the caption shown.
        frm.txtABI->setText(QStringLiteral("07601"));
        frm.txtCAB->setText(QStringLiteral("01600"));
        frm.cmdCABN->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione il codice ABI '07601' non risulta in elenco")});
        boxes.Clear();
        frm.cmdCABM->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione il codice '01600' non risulta in elenco")});
        boxes.Clear();
        dialog = [](frmABICAB& d) {
            d.txtDesc->setText(QStringLiteral("Poste"));
            d.cmdOk->click();
        };
        frm.cmdABIN->click();
        dialog = [](frmABICAB& d) {
            EXPECT_EQ(d.lblCode->text(), QStringLiteral("Codice CAB"));
            d.txtDesc->setText(QStringLiteral("Sportello P1"));
            d.cmdOk->click();
        };
        frm.cmdCABN->click();
        EXPECT_EQ(frm.lblCAB->text(), QStringLiteral("Sportello P1"));
        EXPECT_FALSE(frm.bABI); // creating a code does not make it chosen
        frm.cmdOk->click();
        EXPECT_TRUE(frm.isVisible());
        // The window is cancelled on purpose: the checks below find the new and renamed codes all
        // the same, so they are written when their dialog is confirmed and do not wait for this
        // window.
        frm.cmdCancel->click();
    }));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    EXPECT_EQ(Text(QStringLiteral("MBNK1"), QStringLiteral("ABITX"), QStringLiteral("ABICD = ?"), {QStringLiteral("05428")}),
              QStringLiteral("Banca A nuova"));
    EXPECT_EQ(Text(QStringLiteral("MBNK2"), QStringLiteral("ABITX"), QStringLiteral("ABICD = ?"), {QStringLiteral("05428")}),
              QStringLiteral("Banca A")); // the branches keep the name they were made with
    // The two seeded banks and 07601; the refused duplicate added none.
    EXPECT_EQ(Count(QStringLiteral("MBNK1")), 3);
    // Both texts are joined in the query so that one read checks the bank name copied into the
    // branch and the branch's own description.
    EXPECT_EQ(Text(QStringLiteral("MBNK2"), QStringLiteral("ABITX || '|' || CABTX"), QStringLiteral("ABICD = ? AND CABCD = ?"),
                   {QStringLiteral("07601"), QStringLiteral("01600")}),
              QStringLiteral("Poste|Sportello P1"));
}

// A pasted "-1" was stored as the bank "-0000" and twenty nines were cut to
// "99999": a code box takes its digits and no more. A pasted text of other
// characters, thousands points included, stays in the box refused by its
// name when the box is left, again when a command would create the bank and
// at the confirm; nothing is written and no code is made of it.
TEST_P(BankWindow, ACodeBoxRefusesAPastedTextThatIsNotItsDigits)
{
    // The common start of the refusals. For -1 the whole text is this sentence with -1 in it,
    // followed by "un numero intero senza segno."; abc has a sentence of its own.
    const QString field = QStringLiteral("Il valore '%1' non è valido per il campo 'Codice ABI': indicare ");
    const struct
    {
        const char* pasted;
        const char* wanted; // what the refusal asks for; "" taken
        // A refused text is kept as pasted, while 123 becomes 00123 and 3069 loses its blanks and
        // is padded to 03069.
        const char* kept;   // the box's text once left
    } cases[] = {
        {"-1", "un numero intero senza segno.", "-1"},
        {"99999999999999999999", "un numero intero di non più di 5 cifre.", "99999999999999999999"},
        {"123456", "un numero intero di non più di 5 cifre.", "123456"},
        {"12,5", "un numero intero.", "12,5"},
        {"1.234", "un codice di sole cifre, non più di 5.", "1.234"},
        {"12.345", "un codice di sole cifre, non più di 5.", "12.345"},
        {"abc", "", "abc"},
        {"123", "", "00123"},
        {" 3069 ", "", "03069"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        const QString text = QString::fromUtf8(c.pasted).trimmed();
        // abc has an empty wanted text like the accepted rows, so it must be named here to count
        // as refused.
        const bool refused = *c.wanted || text == u"abc";
        const QString refusal = text == u"abc" ? QStringLiteral("Il valore 'abc' non è un numero valido per il campo 'Codice ABI'.")
                                               : field.arg(text) + QString::fromUtf8(c.wanted);
        // Counts the code dialogs opened. The handler cancels, so if one did open the test would
        // go on and fail on the count instead of hanging in a modal window.
        int dialogs = 0;
        modModal::ScopedHandler<frmABICAB> created([&](frmABICAB& d) {
            ++dialogs;
            d.cmdCancel->click();
        });
        BankRecord rec;
        EXPECT_FALSE(Edit(rec, [&](frmBanK& frm) {
            boxes.Clear();
            frm.txtABI->setFocus();
            // The text goes through the clipboard and Ctrl+V, so the box meets it as a user's
            // paste and not as setText; Tab then leaves the box.
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(frm.txtABI, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(frm.txtABI, Qt::Key_Tab);
            // The handler does not return to the event loop between its steps, so posted events
            // get their turn here, before the checks.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(frm.txtABI->text(), QLatin1String(c.kept));
            if (!refused) {
                EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
                frm.cmdCancel->click();
                return;
            }
            // The refusal brings the focus back to the box although Tab had moved it on.
            EXPECT_TRUE(frm.txtABI->hasFocus());
            // Left, a new bank asked for, confirmed: refused each time.
            QTest::mouseClick(frm.cmdABIN, Qt::LeftButton);
            QCoreApplication::processEvents();
            // Both flags are forced on, so an unknown code cannot be what stops the confirm; what
            // is left is the refused text itself.
            frm.bABI = frm.bCAB = true;
            QTest::mouseClick(frm.cmdOk, Qt::LeftButton);
            QCoreApplication::processEvents();
            // One box each for Tab, the new-bank button and the confirm, three in all with the
            // same words.
            EXPECT_EQ(boxes.Prompts(), QStringList(3, refusal));
            EXPECT_TRUE(frm.isVisible());
            EXPECT_EQ(frm.txtABI->text(), QLatin1String(c.kept));
            frm.cmdCancel->click();
        }));
        EXPECT_EQ(dialogs, 0);
        // Still the two seeded banks.
        EXPECT_EQ(Count(QStringLiteral("MBNK1")), 2);
    }
}

TEST_P(BankWindow, PickersAnswerWithoutAWindowWhereThereIsNothingToPick)
{
    MatchDef def;
    // Without a bank code there are no branches to offer, so the answer is false and no list is
    // shown.
    EXPECT_FALSE(base->GetCABCode(def, QString(), nullptr));
    EXPECT_EQ(modModal::ShownCount("frmMatchList"), 0);
    EXPECT_EQ(base->GetABIText(QStringLiteral("99999")), QString());
    QLabel lbl(QStringLiteral("prima"));
    EXPECT_EQ(base->GetCABText(QStringLiteral("05428"), QStringLiteral("11101"), &lbl), QStringLiteral("Filiale A1"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Filiale A1"));
    // An unknown branch returns an empty text but leaves the label as it was, here with the
    // caption of the previous hit. A caller that wants it blank has to clear it.
    EXPECT_EQ(base->GetCABText(QStringLiteral("05428"), QStringLiteral("00000"), &lbl), QString());
    EXPECT_EQ(lbl.text(), QStringLiteral("Filiale A1"));
}

// Instantiates the parameterised tests above; without it they would not run.
TORVIK_ON_BOTH_BACKENDS(BankWindow);

/*
 * Opens the dialogs through their static entry points and checks their texts and answers. A modal
 * handler stands in for the user: it receives the dialog, reads it, presses a button or nothing,
 * and the entry point then returns the answer. Each scoped handler takes the place of the failing
 * one WizardTest registered. The notice is not modal, so its tests hold the object itself, stop
 * its timer and drive it by hand. Names, script files and messages come from the shared run state,
 * which must be filled before a dialog opens.
 */
#include "WizardFixture.h"
#include "windows/frmDialogs.h"
#include "windows/frmNotify.h"

#include <QTest>

using namespace modGlobal;

namespace {
// Gives the dialogs an application name and two script files, the first optional and the second
// required. The tests name them by number counted from 1, so "1" is ScriptFiles[0].
class DialogTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (HasFatalFailure())
            return;
        modGlobal::Run().ScriptSetup.AppShortName = QStringLiteral("Torvik");
        modGlobal::Run().ScriptSetup.AppLongName = QStringLiteral("Torvik gestionale");
        tScriptFile f;
        f.Description = QStringLiteral("Programma principale");
        modGlobal::Run().ScriptFiles = {f, f};
        // The ampersand has to come out unchanged in the error text, not be taken as an access key
        // mark.
        modGlobal::Run().ScriptFiles[1].Description = QStringLiteral("Schema & dati");
        modGlobal::Run().ScriptFiles[1].MustUpdate = true;
    }
};
} // namespace

TEST_F(DialogTest, ExitQuestionAnswersAndItsText)
{
    // The "close" case presses nothing in the handler, and leaving the question that way counts as
    // No.
    const struct { const char* press; int answer; } cases[] = {{"yes", 1}, {"no", 0}, {"close", 0}};
    for (const auto& c : cases) {
        ScopedModalHandler<frmExit> h([&](frmExit& d) {
            EXPECT_EQ(d.Text(), QStringLiteral("Novalink non è stato completato, sei sicuro di voler uscire?"));
            EXPECT_EQ(d.CaptionText(), QStringLiteral("Torvik Novalink"));
            EXPECT_EQ(d.windowTitle(), QStringLiteral("CaskelAppExitForm"));
            EXPECT_EQ(d.cmdYes->Caption(), QStringLiteral("&Yes"));
            EXPECT_EQ(d.cmdNo->Caption(), QStringLiteral("&No"));
            EXPECT_EQ(d.size(), QSize(367, 135));
            // Wrapped in QByteArray to compare the characters; two plain char pointers would
            // compare addresses.
            if (QByteArray(c.press) == "yes")
                d.cmdYes->PerformClick();
            else if (QByteArray(c.press) == "no")
                d.cmdNo->PerformClick();
        });
        EXPECT_EQ(frmExit::ShowYesNo(), c.answer) << c.press;
    }
}

TEST_F(DialogTest, DownloadErrorOffersWhatTheFileAllows)
{
    // A file that may be skipped: three buttons, text 407; a connection error.
    {
        // The second argument of RequestAction picks the wording, 1 for a connection error and 2
        // for a transfer error. The answer is the index of the pressed button: 0 Retry, 1
        // Continue, 2 Cancel.
        ScopedModalHandler<frmDLError> h([](frmDLError& d) {
            // The space before the closing quote belongs to the expected text.
            EXPECT_EQ(d.FirstText(), QStringLiteral("Novalink experienced a connection error while attempting to "
                                                    "download update component 'Programma principale '."));
            EXPECT_EQ(d.SecondText(), ResText(407));
            EXPECT_EQ(d.CaptionText(), QStringLiteral("Component Download Error"));
            EXPECT_EQ(d.cmd[0]->Caption(), QStringLiteral("&Riprova"));
            EXPECT_EQ(d.cmd[1]->Caption(), QStringLiteral("C&ontinua"));
            EXPECT_EQ(d.cmd[2]->Caption(), QStringLiteral("&Annulla"));
            EXPECT_EQ(d.cmd[1]->toolTip(), QStringLiteral("Continue Novalink without this file"));
            EXPECT_NE(d.cmd[1]->pos(), d.cmd[2]->pos());
            EXPECT_EQ(d.cmd[1]->focusPolicy(), Qt::StrongFocus);
            d.cmd[1]->PerformClick();
        });
        EXPECT_EQ(frmDLError::RequestAction(QStringLiteral("1"), 1), 1);
    }
    // A required file: Retry and Cancel only, Cancel over Continue, text 406; a transfer error.
    {
        ScopedModalHandler<frmDLError> h([](frmDLError& d) {
            EXPECT_EQ(d.FirstText(), QStringLiteral("Novalink experienced a transfer error while attempting to "
                                                    "download update component 'Schema & dati '."));
            EXPECT_EQ(d.SecondText(), ResText(406));
            EXPECT_EQ(d.SecondText(), QStringLiteral("This file is required to complete this update. Select Retry "
                                                     "to attempt this download again, or Cancel to abort Novalink."));
            // Cancel covers Continue at the same position, and Continue takes no focus, so neither
            // the mouse nor the Tab key leads to skipping a required file.
            EXPECT_EQ(d.cmd[2]->pos(), d.cmd[1]->pos());
            EXPECT_EQ(d.cmd[1]->focusPolicy(), Qt::NoFocus);
            d.cmd[2]->PerformClick();
        });
        EXPECT_EQ(frmDLError::RequestAction(QStringLiteral("2"), 2), 2);
    }
    // Closed another way: Retry.
    ScopedModalHandler<frmDLError> h([](frmDLError&) {});
    EXPECT_EQ(frmDLError::RequestAction(QStringLiteral("1"), 2), 0);
}

TEST_F(DialogTest, RunningApplicationWarningAndUpdateMessages)
{
    {
        ScopedModalHandler<frmCloseApp> h([](frmCloseApp& d) {
            EXPECT_EQ(d.Text(), QStringLiteral("Novalink has found an instance of Torvik currently running. To "
                                               "minimize the chance of requiring a reboot following this update, "
                                               "please exit Torvik now and select C&ontinue when you are ready to "
                                               "continue installing updates."));
            EXPECT_EQ(d.CaptionText(), QStringLiteral("Warning - Update Application Running"));
            d.cmdContinue->PerformClick();
        });
        EXPECT_TRUE(frmCloseApp::WarnAppIsRunning());
    }
    {
        // Leaving the warning without pressing Continue gives false.
        ScopedModalHandler<frmCloseApp> h([](frmCloseApp&) {});
        EXPECT_FALSE(frmCloseApp::WarnAppIsRunning());
    }
    modGlobal::Run().UpdateMessages = QStringLiteral("Programma principale - Riavviare dopo l'aggiornamento\r\n\r\n");
    ScopedModalHandler<frmUpdateMessage> h([](frmUpdateMessage& d) {
        EXPECT_EQ(d.Text(), QStringLiteral("L'aggiornamento ha prodotto le seguenti informazioni specifiche:"));
        EXPECT_EQ(d.CaptionText(), QStringLiteral("Torvik gestionale"));
        EXPECT_TRUE(d.txtInfo->isReadOnly());
        // The message ends in blank lines, which are trimmed so that the comparison is about the
        // text.
        EXPECT_EQ(d.txtInfo->toPlainText().trimmed(), QStringLiteral("Programma principale - Riavviare dopo l'aggiornamento"));
        d.cmdOK->PerformClick();
    });
    frmUpdateMessage::ShowMessages();
    // ShowMessages returns nothing that is checked, so this count proves that the dialog appeared
    // and the expectations in its handler ran.
    EXPECT_EQ(ModalShownCount("frmUpdateMessage"), 1);
}

TEST_F(DialogTest, TheNoticeRisesTwoPixelsATickAndShowsItsTexts)
{
    // Both kinds of notice go through the same steps and differ in title and link text.
    for (const bool complete : {false, true}) {
        frmNotify* n = frmNotify::Notify(complete);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->TitleText(), complete ? QStringLiteral("Torvik Update Complete") : QStringLiteral("Torvik Updates Available"));
        EXPECT_EQ(n->LinkText(), complete ? QStringLiteral("Review Installed Updates") : QStringLiteral("Review and Install Updates"));
        // No icon file has been put in the work folder, so the default one is used.
        EXPECT_FALSE(n->UsesDownloadedIcon());
        EXPECT_TRUE(n->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(n->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        EXPECT_EQ(n->tmrShowForm.interval(), 10);
        EXPECT_EQ(n->tmrShowForm.timerType(), Qt::PreciseTimer);
        ASSERT_TRUE(n->tmrShowForm.isActive());
        // From here the ticks come from the loop alone, which makes the recorded heights exact.
        n->tmrShowForm.stop();
        QList<int> heights;
        // Ticks at least once, then until full height. The limit of 60 ends the loop if the notice
        // stops growing; at 4, 6, 8 and so on, 60 ticks would reach 122.
        for (int i = 0; i < 60 && (i == 0 || n->height() < frmNotify::H); ++i) {
            n->ShowTick();
            heights << n->height();
        }
        ASSERT_GE(heights.size(), 3);
        EXPECT_EQ(heights.first(), 4);
        EXPECT_EQ(heights[1], 6);
        EXPECT_EQ(heights.last(), frmNotify::H);
        // QRect::bottom() is top + height - 1, hence the + 1. With top 100 and height 50 it gives
        // 149, and the edge is at 150. The lower edge stays on the anchor, so the notice grows
        // upwards.
        EXPECT_EQ(n->geometry().bottom() + 1, n->Anchor().y());
        n->ShowTick(); // full height: the timer stops
        EXPECT_FALSE(n->tmrShowForm.isActive());
        // Removed before the next turn, so the second notice starts from its own first height.
        delete n;
    }
}

TEST_F(DialogTest, ADownloadedIconReplacesTheDefaultAndAClickBetweenTheRectanglesDoesNothing)
{
    const QString ico = Work() + QStringLiteral("/Notify.ico");
    // The file holds PNG data despite its .ico name. It has to be in place before Notify, since
    // the icon is checked right after.
    ASSERT_TRUE(modFrame::ResPicture(207).save(ico, "PNG"));
    frmNotify* n = frmNotify::Notify(false);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->UsesDownloadedIcon());
    // Keeps the rising animation from moving the notice while positions are clicked.
    n->tmrShowForm.stop();
    n->ClickAt(QPoint(100, 40)); // under the title, above the link
    EXPECT_FALSE(n->tmrHideForm.isActive());
    EXPECT_FALSE(n->Opened());
    n->ClickAt(QPoint(175, 12)); // the cross, no restart pending: it sinks
    EXPECT_TRUE(n->tmrHideForm.isActive());
    delete n;
}

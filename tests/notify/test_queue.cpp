/*
 * Checks which requests become popups, when, and which are merged or dropped. Requests wait in
 * cNotify, whose 1000 ms timer shows the next one at a tick that finds no popup on screen and
 * stops once the queue is empty. A request whose title matches the popup on screen goes into that
 * popup, unless allowSameType is set; among waiting requests a newer one can replace an older.
 * Most tests compare the list from RunTo, which holds the time and texts of popups that appeared,
 * while the last one runs on real timers.
 */
#include "NotifyFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using Queue = NotifyTest;

TEST_F(Queue, OneRequestShowsAtTheFirstTickWhichAlsoStopsTheTimer)
{
    notify.RequestUserNotification("NEWMSG", "Nuovo Messaggio", "Nuovo messaggio arrivato da: ROSSI", false, true);
    EXPECT_TRUE(RunTo(999).empty());
    StepTo(1000);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Part(popup, "lblTitle")->text(), "Nuovo Messaggio");
    EXPECT_EQ(Part(popup, "lblDescription")->text(), "Nuovo messaggio arrivato da: ROSSI");
    // Only the popup's own timer is left: the queue's stopped on the tick that emptied it.
    EXPECT_EQ(modTickClock::RunningTimers(), 1);

    StepTo(1000 + kCourse - 1);
    EXPECT_EQ(Popups().size(), 1u);
    StepTo(1000 + kCourse);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(modTickClock::RunningTimers(), 0);
}

// The requests share a title, so allowSameType has to be true; with false the title would be the
// queue key and only the last would remain. The second closes at 8000 + 6005 = 14005, hence 15000
// for the third.
TEST_F(Queue, ShowsOneAtATimeInOrderEachAtTheFirstTickAfterThePreviousClosed)
{
    notify.RequestUserNotification("1", "Avviso", "primo", true, false);
    notify.RequestUserNotification("2", "Avviso", "secondo", true, false);
    notify.RequestUserNotification("3", "Avviso", "terzo", true, false);
    // The first closes at 7005, between the ticks at 7000 and 8000.
    const std::vector<Shown> expected{{1000, "Avviso", "primo"}, {8000, "Avviso", "secondo"}, {15000, "Avviso", "terzo"}};
    EXPECT_EQ(RunTo(23000), expected);
}

TEST_F(Queue, ARunningTimerKeepsItsPhase)
{
    notify.RequestUserNotification("1", "Uno", "a", false, false);
    StepTo(1500);
    // The queue timer stopped at 1000; this one starts it again from 1500.
    notify.RequestUserNotification("2", "Due", "b", false, false);
    StepTo(1700);
    // Must not restart the timer: from 1700 the ticks would fall on 7700 and 14700 instead.
    notify.RequestUserNotification("3", "Tre", "c", false, false);
    // Open at 1000 + 6005 = 7005: the next ticks of the timer started at 1500 are 7500 and 14500.
    const std::vector<Shown> expected{{7500, "Due", "b"}, {14500, "Tre", "c"}};
    EXPECT_EQ(RunTo(21000), expected);
}

// A newer request with the same queue key takes the older one's place at the
// end of the line; the older one is never shown.
TEST_F(Queue, SameQueueKeyReplacesTheOlderRequestIgnoringCase)
{
    struct Request {
        const char* key;
        const char* title;
        const char* description;
    };
    struct Case {
        const char* name;
        bool allowSameType;
        std::vector<Request> requests;
        std::vector<std::pair<QString, QString>> shown; // title, description
    };
    // With allowSameType false the title is the queue key, with true the description. In the first
    // case NUOVO replaces Nuovo but goes to the end, so Altro, asked for second, is shown first.
    const std::vector<Case> cases{
        {"title is the key", false, {{"A", "Nuovo", "uno"}, {"B", "Altro", "due"}, {"C", "NUOVO", "tre"}},
         {{"Altro", "due"}, {"NUOVO", "tre"}}},
        {"description is the key", true, {{"A", "T", "Sono presenti 2"}, {"B", "T", "altro"}, {"C", "U", "sono PRESENTI 2"}},
         {{"T", "altro"}, {"U", "sono PRESENTI 2"}}},
        {"the caller's key plays no part", false, {{"K", "Uno", "a"}, {"K", "Due", "b"}}, {{"Uno", "a"}, {"Due", "b"}}},
    };
    qint64 end = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Request& r : c.requests)
            notify.RequestUserNotification(r.key, r.title, r.description, c.allowSameType, false);
        // Room for two popups, shown 1000 and 8000 ms into the case and closed by 14005, so the
        // next case finds an empty queue and a clear screen.
        end += 30000;
        std::vector<std::pair<QString, QString>> shown;
        for (const Shown& s : RunTo(end))
            shown.emplace_back(s.title, s.description);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Queue, SameTitleMergesIntoThePopupOnScreenWithoutSound)
{
    const QString wav = WriteWave("suono.wav");
    notify.RequestUserNotification("K1", "Nuovo Messaggio", "Nuovo messaggio arrivato da: ROSSI", false, false,
                                   QVariant(), wav);
    StepTo(3000); // holding since 1510
    // Differs from the first request in key, text and click setting, so the checks below can tell
    // which of the two the popup now follows.
    notify.RequestUserNotification("NEWMSG", "Nuovo Messaggio", "Sono presenti 2 nuovi messaggi", false, true,
                                   QVariant(), wav);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Part(popup, "lblDescription")->text(), "Sono presenti 2 nuovi messaggi");
    // One entry, from the first showing: the merge brought a sound path too, and it was not
    // played.
    EXPECT_EQ(sounds, QStringList{wav});

    // The key and click setting came with the new texts.
    QSignalSpy clicks(&notify, &cNotify::ClicAction);
    QTest::mouseClick(Part(popup, "lblDescription"), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "NEWMSG");

    // The hold that ends at 6510 finds it grown again and holds anew, to 11510.
    EXPECT_TRUE(RunTo(11510 + 33 * 15 - 1).empty()); // still the same popup, nothing new
    EXPECT_EQ(Popups().size(), 1u);
    StepTo(11510 + 33 * 15);
    EXPECT_TRUE(Popups().empty());
    EXPECT_TRUE(RunTo(20000).empty()); // nothing was queued
}

// Two comparisons differ here. Against the popup on screen case counts, so both requests are
// queued; within the queue it does not, so the third replaces the second. The timer started again
// at 2000 ticks at 8000, the first time after the close at 7005.
TEST_F(Queue, TitleDifferingInCaseFromThePopupIsQueuedNotMerged)
{
    notify.RequestUserNotification("1", "Nuovo Messaggio", "uno", false, false);
    StepTo(2000);
    notify.RequestUserNotification("2", "NUOVO MESSAGGIO", "due", false, false);
    notify.RequestUserNotification("3", "nuovo messaggio", "tre", false, false);
    EXPECT_EQ(Part(Popup(), "lblDescription")->text(), "uno");
    const std::vector<Shown> expected{{8000, "nuovo messaggio", "tre"}};
    EXPECT_EQ(RunTo(20000), expected);
}

TEST_F(Queue, AllowSameTypeNeverTouchesThePopupOnScreen)
{
    notify.RequestUserNotification("1", "Nuovo Messaggio", "uno", true, false);
    StepTo(2000);
    // Title and description both equal those on screen, and still a second popup follows.
    notify.RequestUserNotification("2", "Nuovo Messaggio", "uno", true, true);
    const std::vector<Shown> expected{{8000, "Nuovo Messaggio", "uno"}};
    EXPECT_EQ(RunTo(20000), expected);
}

TEST_F(Queue, ClickOnTheDescriptionRaisesClicActionOnlyWhenAsked)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        const qint64 start = Elapsed();
        notify.RequestUserNotification("NEWMSG", "Nuovo Messaggio", "Sono presenti 3 nuovi messaggi", false, enabled);
        // Fully risen, so that the labels lie inside the window when they are clicked.
        StepTo(start + 1000 + kRise);
        QWidget* popup = Popup();
        ASSERT_NE(popup, nullptr);
        QSignalSpy clicks(&notify, &cNotify::ClicAction);
        // Title, picture and background never report.
        QTest::mouseClick(Part(popup, "lblTitle"), Qt::LeftButton);
        QTest::mouseClick(Part(popup, "imgNotificationIcon"), Qt::LeftButton);
        // Left of the picture, which begins at x = 8, so the click lands on the bare window.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(2, 40));
        QTest::mouseClick(Part(popup, "lblDescription"), Qt::RightButton);
        EXPECT_EQ(clicks.count(), 0);
        QTest::mouseClick(Part(popup, "lblDescription"), Qt::LeftButton);
        EXPECT_EQ(clicks.count(), enabled ? 1 : 0);
        if (enabled) {
            EXPECT_EQ(clicks.at(0).at(0).toString(), "NEWMSG");
        }
        // The popup goes on with its course.
        StepTo(start + 1000 + kCourse - 1);
        EXPECT_EQ(Popups().size(), 1u);
        StepTo(start + 1000 + kCourse);
        EXPECT_TRUE(Popups().empty());
    }
}

TEST_F(Queue, ReleasingDropsTheQueueAndLeavesThePopupItsCourse)
{
    auto host = std::make_unique<cNotify>();
    host->RequestUserNotification("1", "Uno", "a", false, true);
    StepTo(1000);
    host->RequestUserNotification("2", "Due", "b", false, true);
    host->RequestUserNotification("3", "Tre", "c", true, true);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // Destroys the sender while its popup is rising and two requests wait. The popup has to live
    // on by itself, as its pointer is used again below.
    host.reset();

    StepTo(1000 + kRise);
    QTest::mouseClick(Part(popup, "lblDescription"), Qt::LeftButton); // must reach nothing
    StepTo(1000 + kCourse - 1);
    EXPECT_EQ(Popups().size(), 1u);
    // Starts a millisecond before the popup closes and runs far past 8000, where the next request
    // would have been shown.
    EXPECT_TRUE(RunTo(30000).empty());
}

TEST_F(Queue, ReleasingBeforeTheFirstTickShowsNothing)
{
    {
        // The inner block destroys the host at 500, halfway to the first tick; its timer must not
        // fire after that.
        cNotify host;
        host.RequestUserNotification("1", "Uno", "a", false, false);
        StepTo(500);
    }
    EXPECT_TRUE(RunTo(5000).empty());
}

// The same course on Qt's own timers, as a host runs it.
TEST(QueueOnRealTimers, ShowsTheNextAfterThePopupIsClosed)
{
    modTickClock::SetManual(false);
    {
        cNotify host;
        host.RequestUserNotification("1", "Uno", "a", false, false);
        host.RequestUserNotification("2", "Due", "b", false, false);
        QWidget* popup = nullptr;
        auto onScreen = [&popup](const char* description) {
            // Cleared before each search, so a miss cannot leave the pointer on a popup that was
            // closed earlier.
            popup = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmNotification") && w->isVisible()
                    && w->findChild<QLabel*>("lblDescription")->text() == QLatin1String(description))
                    popup = w;
            return popup != nullptr;
        };
        // The 30 seconds are an upper limit; qWaitFor returns as soon as the popup is found.
        ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen("a"); }, 30000)) << "the first popup never showed";
        // Whatever closes the popup, the queue moves on.
        popup->close();
        // Closed by hand, the first popup never reaches the end of its course, and the queue has
        // to notice all the same.
        ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen("b"); }, 30000)) << "the second popup never followed";
        popup->close();
        // Lets pending events run while the host still exists.
        QTest::qWait(0);
    }
    // Back to manual only after the host and its timers are gone.
    modTickClock::SetManual(true);
}

// The message manager's watch: the login's check, the popups it asks for, its
// end at the logout, a failed check retried, and the click on a real popup.
#include "MessagesFixture.h"

#include "modTickClock.h"
#include "windows/frmMessages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

using Watch = MessagesTest;
TORVIK_ON_BOTH_BACKENDS(Watch);

TEST_P(Watch, TheLoginAnnouncesTheWaitingMessagesInOnePopupAndTheNextCheckIsSilent)
{
    // titles holds the expected notices as "title|text", the form Titles() gives.
    struct Case { int waiting; QStringList titles; };
    const Case cases[] = {
        {0, {}},
        {1, {"Nuovo Messaggio|Nuovo messaggio arrivato da: ADMIN"}},
        {3, {"Nuovi Messaggi|Sono presenti 3 nuovi messaggi"}},
    };
    // The cases share one database, so messages of earlier rounds are still unread. They were
    // claimed then, however, and the last case still says 3, not 4: the announcement counts
    // unclaimed rows, not unread ones.
    for (const Case& c : cases) {
        notices.clear();
        for (int i = 0; i < c.waiting; ++i)
            Post(Admin, User1);
        Post(User1, Admin); // someone else's
        ASSERT_TRUE(LoginAs(User1, Pwd));
        EXPECT_TRUE(mess->Watching());
        EXPECT_EQ(mess->Timer().interval(), 30000);
        EXPECT_EQ(Titles(), c.titles) << c.waiting;
        // With nothing waiting there is no notice at all, so front() may only be used when there
        // is one.
        if (!notices.empty()) {
            const cMessageNotice& n = notices.front();
            EXPECT_EQ(n.key, QStringLiteral("NEWMSG"));
            EXPECT_TRUE(n.allowSameType);
            EXPECT_TRUE(n.enableClickEvent);
            EXPECT_TRUE(n.soundFile.isEmpty());
            // QPixmap has no equality operator, so the pictures are compared as images.
            EXPECT_EQ(n.icon.value<QPixmap>().toImage(), app->imlBar32().Picture(7).toImage());
        }
        notices.clear();
        // The login already claimed the rows, so a further check must find nothing, although the
        // messages are still unread.
        CheckAgain();
        EXPECT_TRUE(notices.empty());
        mgr->Logout();
        Settle();
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Watch, AMessageSentWithoutNoticeIsNeverAnnouncedButIsNewAndADeletedOneIsAnnouncedOnce)
{
    ASSERT_TRUE(LoginAs(Admin, Pwd));
    QString sender;
    // The false stores the message without its announcement flag; it is still an unread message in
    // the receiver's folder.
    ASSERT_TRUE(mess->SendMessage(User1, QStringLiteral("Silenzioso"), QString(), false, sender));
    EXPECT_EQ(sender, Admin); // written back
    const qint32 deleted = Post(Admin, User1, QStringLiteral("Cancellato"));
    // Deleted before the receiver ever logs in. Deleting leaves NOTIFY set, so this is the row the
    // next login announces.
    ASSERT_TRUE(cMessageStore(DB()).FlagDeleted(deleted, User1));
    mgr->Logout();
    Settle();

    notices.clear();
    ASSERT_TRUE(LoginAs(User1, Pwd));
    // The singular text shows that one message was counted: the deleted one, not the silent one.
    EXPECT_EQ(Titles(), QStringList{"Nuovo Messaggio|Nuovo messaggio arrivato da: ADMIN"});
    CheckAgain();
    EXPECT_EQ(notices.size(), 1u);
    const RecordsetPtr fresh = cMessageStore(DB()).FolderRows(cMessageStore::NewMessages, User1);
    // The folder goes by the other flags and so shows the reverse: the silent message is listed
    // and the deleted one is not.
    ASSERT_EQ(fresh->RecordCount(), 1);
    EXPECT_EQ(fresh->Value(QStringLiteral("MSGOBJ")).toString(), QStringLiteral("Silenzioso"));
}

TEST_P(Watch, AfterTheLogoutNoCheckRunsAndTheMailboxGoes)
{
    ASSERT_TRUE(LoginAs(User1, Pwd));
    mess->NewMessage(QString(), QString(), QString()); // loads the mailbox, hidden
    ASSERT_NE(mess->FoldersWindow(false), nullptr);
    mgr->Logout();
    Settle();
    EXPECT_FALSE(mess->Watching());
    EXPECT_EQ(mess->FoldersWindow(false), nullptr);
    EXPECT_EQ(mess->ComposeWindow(), nullptr);
    // Stored while nobody is logged in. It must stay unannounced now and still be waiting for the
    // login below.
    Post(Admin, User1);
    Pump(50);
    EXPECT_TRUE(notices.empty());
    // The next login watches again.
    ASSERT_TRUE(LoginAs(User1, Pwd));
    EXPECT_TRUE(mess->Watching());
    // The message posted during the logout is announced by the login's own check, without waiting
    // for a tick.
    EXPECT_EQ(notices.size(), 1u);
}

TEST_P(Watch, AFailedCheckIsRetriedAtTheNextTickAndAClosedConnectionEndsTheWatch)
{
    ASSERT_TRUE(LoginAs(User1, Pwd));
    // With the table renamed each check fails in its SQL while the connection stays open, which
    // separates this case from the closed connection further down.
    DB().Exec(QStringLiteral("ALTER TABLE BMSG1 RENAME TO BMSG1_X"));
    // Starts the watch again at 20 ms instead of 30 s, so about five ticks fall into the 100 ms
    // pumped below.
    mess->StartWatch(*app->DB(), app->Notify(), User1, 20);
    Pump(100); // several ticks fail
    EXPECT_TRUE(mess->Watching());
    EXPECT_TRUE(notices.empty());
    DB().Exec(QStringLiteral("ALTER TABLE BMSG1_X RENAME TO BMSG1"));
    // Possible only after the table has its name back, because the insert goes into BMSG1.
    Post(Admin, User1);
    // Nothing restarts the watch in between, so a notice here proves that the failed ticks left it
    // running.
    EXPECT_TRUE(WaitFor([&] { return !notices.empty(); }));
    EXPECT_EQ(Titles(), QStringList{"Nuovo Messaggio|Nuovo messaggio arrivato da: ADMIN"});

    // A tick with the connection closed ends the watch without a word.
    app->DB()->CloseDB();
    EXPECT_TRUE(WaitFor([&] { return !mess->Watching(); }));
    // Covers the whole test: neither the failing ticks nor the end of the watch may interrupt the
    // user with a box.
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Watch, TheMailboxNeedsALogin)
{
    const QString refusal = QStringLiteral("Non si dispone delle autorizzazioni necessarie per "
                                           "l'operazione richiesta.Contattare l'amministratore di sistema");
    // Nobody is logged in yet. The menu code and the click on a popup are two ways to the same
    // mailbox, and both must meet the refusal.
    app->RunFCode(QStringLiteral("MsgMng"));
    // A popup clicked after its user logged out.
    emit app->Notify()->ClicAction(QStringLiteral("NEWMSG"));
    // One refusal for each way, and no window loaded behind them.
    EXPECT_EQ(boxes.Prompts(), (QStringList{refusal, refusal}));
    EXPECT_EQ(mess->FoldersWindow(false), nullptr);
    boxes.Clear();
    ASSERT_TRUE(LoginAs(User1, Pwd));
    app->RunFCode(QStringLiteral("MsgMng"));
    ASSERT_NE(mess->FoldersWindow(false), nullptr);
    EXPECT_TRUE(mess->FoldersWindow(false)->isVisible());
    EXPECT_EQ(mess->FoldersWindow(false)->windowTitle(), QStringLiteral("Visualizzazione lista"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// The popup of the notification library, on its own clock.
class RealPopup : public MessagesTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that whatever it starts already runs on the clock the
        // tests advance by hand.
        modTickClock::SetManual(true);
        MessagesTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be asked for before going on.
        if (HasFatalFailure())
            return;
        // An empty notifier takes the place of the one that records into notices, so requests
        // reach the notification library and raise a popup. Tests of this class therefore look at
        // widgets, not at notices.
        cMessages::SetNotifier({});
    }
    void TearDown() override
    {
        // Must come before the base TearDown and while the clock is still manual, as open popups
        // move on only when it is advanced.
        modTickClock::Advance(60000); // the popups finish their course
        MessagesTest::TearDown();
        modTickClock::SetManual(false);
    }
    // Looks before each step and moves the clock by 1 at a time, so the popup is caught as soon as
    // it is visible, at the start of its rise. After 2000 steps without one the result is null,
    // which callers must check.
    static QWidget* Popup()
    {
        for (int i = 0; i < 2000; ++i) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmNotification") && w->isVisible())
                    return w;
            modTickClock::Advance(1);
        }
        return nullptr;
    }
};
// These tests are about the popup rather than the SQL, and run on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Db, RealPopup, ::testing::Values(testdb::Backend::SQLite), testdb::BackendName);

TEST_P(RealPopup, AClickOnTheDescriptionShowsTheMailboxOnItsNewMessagesReloaded)
{
    ASSERT_TRUE(LoginAs(User1, Pwd));
    mess->OpenMessages(); // nothing new: "Ricevuti"
    frmMessages* box = mess->FoldersWindow(false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CurrentFolder(), cMessageStore::Received);

    // The mailbox is already open and does not know this row, so finding it listed below requires
    // a reload and not just a change of folder.
    const qint32 id = Post(Admin, User1, QStringLiteral("Appena arrivato"));
    CheckAgain();
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    auto* description = popup->findChild<QLabel*>(QStringLiteral("lblDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(), QStringLiteral("Nuovo messaggio arrivato da: ADMIN"));
    // The click lands on the label, not on the popup itself, so the label has to pass it on for
    // the mailbox to react.
    QTest::mouseClick(description, Qt::LeftButton);
    EXPECT_EQ(box->CurrentFolder(), cMessageStore::NewMessages);
    EXPECT_EQ(box->ShownIds(), QList<qint32>{id});
    EXPECT_TRUE(box->isVisible());
}

// A message stored at another workstation (the fixture's own connection)
// for the user logged in here: this workstation's next check claims it and
// its popup rises in front at the bottom right of the screen's free area,
// stays there for its display time, sinks back and closes.
TEST_P(RealPopup, AMessageFromAnotherWorkstationShowsInFrontForItsDisplayTime)
{
    ASSERT_TRUE(LoginAs(User1, Pwd));
    const qint32 id = Post(Admin, User1, QStringLiteral("Da un'altra postazione"));
    EXPECT_EQ(Col(id, "NOTIFY").toInt(), 1);
    CheckAgain();
    // The row is claimed by the check itself, before the popup is looked for.
    EXPECT_EQ(Col(id, "NOTIFY").toInt(), 0);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(popup->isWindow());
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("lblDescription"))->text(),
              QStringLiteral("Nuovo messaggio arrivato da: ADMIN"));
    // Risen whole: at the right end of the free area, its bottom edge on the area's bottom.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    int risen = 0;
    // Ends at the full height of 690 or after 2000 on the clock, so a popup that stops rising
    // fails the assertion below instead of hanging the test.
    while (popup->property("HeightTwips").toInt() < 690 && risen < 2000) {
        modTickClock::Advance(15);
        risen += 15;
    }
    ASSERT_EQ(popup->property("HeightTwips").toInt(), 690);
    EXPECT_TRUE(area.contains(popup->geometry())) << popup->geometry().x() << "," << popup->geometry().y();
    // Both are QRect bottoms, counted the same way, so they can be compared directly.
    EXPECT_EQ(popup->geometry().bottom(), area.bottom());
    // The left edge lies beyond the middle, so the whole popup is in the right half of the area.
    EXPECT_GT(popup->geometry().left(), area.center().x());
    // Held for its display time, then gone.
    modTickClock::Advance(4900);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->property("HeightTwips").toInt(), 690);
    // The popup may be deleted when it closes. QPointer then turns null, whereas popup would
    // dangle, so only watched is used from here on; hidden and deleted both count as gone.
    QPointer<QWidget> watched(popup);
    modTickClock::Advance(2000);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    // Announced once: the next check stays silent.
    CheckAgain();
    // Gives a wrongly requested popup the time to appear before the windows are searched.
    modTickClock::Advance(2000);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("frmNotification") && w->isVisible());
}

TEST_P(RealPopup, AClickOnAnotherKindOfNoticeOpensNothing)
{
    ASSERT_TRUE(LoginAs(User1, Pwd));
    // A notice with a key other than NEWMSG, asked for directly from the library that the message
    // manager also uses. The manager hears this click too and has to tell the kinds apart by the
    // key.
    app->Notify()->RequestUserNotification(QStringLiteral("ALTRO"), QStringLiteral("Avviso"), QStringLiteral("Altro"),
                                           true, true);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup->findChild<QLabel*>(QStringLiteral("lblDescription")), Qt::LeftButton);
    // Nothing here loads the mailbox beforehand, so null means the click did not even create it
    // hidden.
    EXPECT_EQ(mess->FoldersWindow(false), nullptr);
}

} // namespace

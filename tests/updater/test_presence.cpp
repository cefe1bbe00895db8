/*
 * Exercises both ends of the channel through which the updater finds and closes a running program.
 * The test process plays both parts: a cAppPresence object listens on a socket named after the
 * process id, while the query functions look in the same folder, connect and ask for windows or
 * for closing. Results also land in the shared Run() state, which some tests set or clear before a
 * call. The listener has to be alive while the queries run, so its place in each test matters.
 */
#include "UpdaterFixture.h"
#include "cAppPresence.h"
#include "modEnvironment.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace modGlobal;

namespace {
class PresenceTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before App() is used.
        if (HasFatalFailure())
            return;
        modEnvironment::SetProgramFolder(App());
    }
    void TearDown() override
    {
        // The program folder is global state and would otherwise carry over into the next test.
        modEnvironment::SetProgramFolder(QString());
        UpdaterTest::TearDown();
    }
    const qint64 m_pid = QCoreApplication::applicationPid();
};

// Ignoring the close event keeps the widget visible, like a program that asks about unsaved work
// and is told to stay.
class Refusing : public QWidget {
protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};
} // namespace

TEST_F(PresenceTest, TheListenerAndItsClientAgreeOnTheFolder)
{
    // Listener and client each work out the folder; if the two differed, no running program would
    // be found.
    EXPECT_EQ(cAppPresence::Folder(), PresenceFolder());
    EXPECT_FALSE(AnyInstanceRunning());
    cAppPresence presence;
    ASSERT_TRUE(presence.IsListening());
    EXPECT_EQ(presence.SocketPath(), PresenceFolder() + "/" + QString::number(m_pid));
    EXPECT_EQ(RunningInstances(), QList<qint64>{m_pid});
}

TEST_F(PresenceTest, FindAppWindowMatchesTitleAndClass)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("Ordini - Torvik gestionale"));
    main.show();
    // Without a listener nothing is seen, whatever the windows' titles.
    EXPECT_FALSE(FindAppWindow(QStringLiteral("torvik"), QString()));

    cAppPresence presence;
    // The title matches as a part of the window title, without regard to case. The class also
    // ignores case, but an empty one accepts any window.
    const struct { const char* title; const char* cls; bool found; } cases[] = {
        {"torvik", "", true},
        {"ORDINI - TORVIK", "", true},
        {"Torvik", "qwidget", true},
        {"Torvik", "frmMain", false},
        {"Magazzino", "", false},
    };
    for (const auto& c : cases) {
        // Cleared on each pass, so that an id found by an earlier row cannot pass for the result
        // of this one; a miss has to leave it at 0.
        modGlobal::Run().AppProcessID = 0;
        EXPECT_EQ(FindAppWindow(QString::fromLatin1(c.title), QString::fromLatin1(c.cls)), c.found) << c.title;
        EXPECT_EQ(modGlobal::Run().AppProcessID, c.found ? m_pid : 0) << c.title;
    }
    QList<tAppWindow> windows;
    ASSERT_TRUE(QueryWindows(m_pid, windows));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].className, QStringLiteral("QWidget"));
    EXPECT_FALSE(windows[0].hasParent);
}

TEST_F(PresenceTest, AStaleSocketIsRemoved)
{
    QDir().mkpath(PresenceFolder());
    const QString stale = PresenceFolder() + "/999999";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(stale);
    // The strict comparison leaves room for the closing zero, which comes from the zeroed
    // structure because memcpy copies only the name.
    ASSERT_LT(p.size(), static_cast<qsizetype>(sizeof addr.sun_path));
    std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
    // bind creates the socket file, and closing the descriptor does not remove it, so the name
    // outlives its owner.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd); // the process that listened is gone
    ASSERT_TRUE(QFileInfo::exists(stale));
    // The query itself does the cleaning up: it finds nobody behind the socket and deletes the
    // file.
    EXPECT_FALSE(AnyInstanceRunning());
    EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST_F(PresenceTest, CloseClosesTheParentlessWindowsOnly)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("Torvik"));
    main.show();
    QWidget owner;
    // A dialog with a parent is still a top-level window, so it is listed; owner is never shown
    // and is not, which gives two windows.
    QDialog owned(&owner);
    owned.setWindowTitle(QStringLiteral("Torvik - finestra figlia"));
    owned.show();
    cAppPresence presence;
    QList<tAppWindow> windows;
    ASSERT_TRUE(QueryWindows(m_pid, windows));
    ASSERT_EQ(windows.size(), 2);

    modGlobal::Run().ScriptSetup.UpdateAppKill = true;
    ASSERT_TRUE(FindAppWindow(QStringLiteral("torvik"), QString()));
    EXPECT_EQ(modGlobal::Run().AppWindowCount, 2);
    // One entry is kept per matching window, not per process, so the same id appears twice.
    EXPECT_EQ(modGlobal::Run().AppWindowPIDs, (QList<qint64>{m_pid, m_pid}));
    CloseAppWindows();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(owned.isVisible()); // a window with a parent is not closed
    // Once the close request is accepted the listener stops, so the program no longer counts as
    // running.
    EXPECT_FALSE(presence.IsListening());
}

TEST_F(PresenceTest, AWindowThatStaysOpenRefuses)
{
    Refusing main;
    main.setWindowTitle(QStringLiteral("Torvik"));
    main.show();
    cAppPresence presence;
    // The request reports failure because the window is still there, and the listener goes on so
    // that later queries still see the program.
    EXPECT_FALSE(RequestClose(m_pid, 5000));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(presence.IsListening());
}

TEST_F(PresenceTest, ABatchJobListsNoWindowAndNeverCloses)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("Torvik"));
    main.show();
    // The flag marks a batch job: it counts as a running instance, yet its visible window is
    // neither listed nor closed.
    cAppPresence presence(true);
    EXPECT_TRUE(AnyInstanceRunning());
    EXPECT_FALSE(FindAppWindow(QStringLiteral("Torvik"), QString()));
    EXPECT_FALSE(RequestClose(m_pid, 5000));
    EXPECT_TRUE(main.isVisible());
}

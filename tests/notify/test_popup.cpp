/*
 * Checks the popup window itself: its size and place through rise, hold and sinking, its width,
 * picture, window flags and sound. A test sends a request at some time t, steps the clock to t +
 * 1000, where the queue's tick shows the popup, and reads the widget's twip properties, pixels and
 * labels from there. Tests that show several popups in a row let one finish its course before
 * asking for the next, since a request with the title on screen would change that popup instead.
 */
#include "NotifyFixture.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using PopupWindow = NotifyTest;

namespace {

// One fixed format with alpha, so that pixel colours and transparency compare the same whatever
// the pixmap's own format.
QImage PictureOf(QLabel* img)
{
    return img->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

QPixmap Filled(QColor colour)
{
    QPixmap p(32, 32);
    p.fill(colour);
    return p;
}

} // namespace

// Walks the whole course a millisecond at a time. The height starts at 10 twips and gains 20 on
// each of 34 ticks, 10 + 34 * 20 = 690, then loses 20 per tick after the hold.
TEST_F(PopupWindow, RisesHoldsAndSinksOnTheBottomEdgeOfTheWorkArea)
{
    const QRect work = WorkArea();
    notify.RequestUserNotification("K", "Nuovo Messaggio", "Nuovo messaggio arrivato da: ROSSI", false, false);
    StepTo(1000);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    const QRect start = Twips(popup);
    EXPECT_EQ(start.height(), 10);
    // The right edge stays 100 twips, 6.67 pixels, inside the work area.
    EXPECT_EQ(start.x() + start.width(), work.x() + work.width() - 100);

    // Every tick keeps the bottom edge, left and width, in twips and in pixels.
    const QRect px = QGuiApplication::primaryScreen()->availableGeometry();
    auto checkEdges = [&](QWidget* w) {
        const QRect t = Twips(w);
        EXPECT_EQ(t.y() + t.height(), work.y() + work.height());
        EXPECT_EQ(t.x(), start.x());
        EXPECT_EQ(t.width(), start.width());
        EXPECT_EQ(w->geometry().y() + w->geometry().height(), px.y() + px.height());
    };
    std::vector<int> heights;
    // Stops a millisecond short of the end, because the tick at kCourse closes the popup and the
    // widget may not be touched after that.
    for (int ms = 1; ms <= kCourse - 1; ++ms) {
        StepTo(1000 + ms);
        ASSERT_EQ(Popups().size(), 1u) << ms;
        checkEdges(popup);
        // Only changes are noted, so the 5000 ms hold leaves a single 690 in the list.
        if (heights.empty() || heights.back() != Twips(popup).height())
            heights.push_back(Twips(popup).height());
        // Leaves at the first bad step; otherwise one wrong edge could be reported some 6000
        // times.
        if (testing::Test::HasFailure())
            return;
    }
    std::vector<int> expected;
    for (int h = 10; h <= 690; h += 20)
        expected.push_back(h);
    // Sinking ends at 30: the 34th tick down, which would give 10, closes the window.
    for (int h = 670; h >= 30; h -= 20)
        expected.push_back(h);
    EXPECT_EQ(heights, expected);

    StepTo(1000 + kCourse);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(PopupWindow, GeometryAtItsSteps)
{
    const QRect work = WorkArea();
    const QRect px = QGuiApplication::primaryScreen()->availableGeometry();
    notify.RequestUserNotification("K", "Nuovi Messaggi", "Sono presenti 2 nuovi messaggi", false, false);
    struct Step {
        int at; // ms after the popup was shown
        int height;
    };
    // The pairs sit on both sides of a tick. At kRise - 1 = 509 ms 33 ticks have passed, 10 + 33 *
    // 20 = 670; the 34th at 510 brings 690. The hold lasts through kRise + 4999, and the next
    // millisecond takes the first 20 twips off.
    for (const Step& s : {Step{0, 10}, Step{15, 30}, Step{kRise - 1, 670}, Step{kRise, 690}, Step{kRise + 4999, 690},
                          Step{kRise + 5000, 670}, Step{kCourse - 1, 30}}) {
        SCOPED_TRACE(s.at);
        StepTo(1000 + s.at);
        QWidget* popup = Popup();
        ASSERT_NE(popup, nullptr);
        const QRect t = Twips(popup);
        EXPECT_EQ(t.height(), s.height);
        EXPECT_EQ(t.y(), work.y() + work.height() - s.height);
        EXPECT_EQ(t.x() + t.width(), work.x() + work.width() - 100);
        // In pixels, from the twip edges.
        const QRect g = popup->geometry();
        EXPECT_EQ(g.y() + g.height(), px.y() + px.height());
        // The edges are rounded, not the size. At height 10 the top lies 0.67 pixel above the
        // bottom and rounds to a full pixel, so the window is one pixel high.
        EXPECT_EQ(g.y(), qRound(double(t.y()) / kTwipsPerPixel));
        EXPECT_EQ(g.x(), qRound(double(t.x()) / kTwipsPerPixel));
        EXPECT_EQ(g.x() + g.width(), qRound(double(t.x() + t.width()) / kTwipsPerPixel));
    }
    StepTo(1000 + kCourse);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(PopupWindow, TheDescriptionDecidesTheWidth)
{
    const QRect work = WorkArea();
    struct Case {
        const char* title;
        const char* description;
    };
    int previousWidth = 0;
    for (const Case& c : {Case{"Avviso", "breve"}, Case{"Avviso", "Nuovo messaggio arrivato da: ROSSI MARIO"},
                          Case{"Un titolo molto più lungo della descrizione che segue", "corta ma non troppo, ecco"}}) {
        SCOPED_TRACE(c.description);
        const qint64 start = Elapsed();
        notify.RequestUserNotification("K", c.title, c.description, false, false);
        StepTo(start + 1000 + kRise);
        QWidget* popup = Popup();
        ASSERT_NE(popup, nullptr);
        QLabel* description = Part(popup, "lblDescription");
        const QRect t = Twips(popup);
        // 720 twips are the 48 pixels left of the description, and 10 pixels follow it. A
        // description 200 pixels wide gives 258 pixels, or 3870 twips; the title has no part in
        // it.
        EXPECT_EQ(t.width(), (description->width() + 720 / kTwipsPerPixel + 10) * kTwipsPerPixel);
        EXPECT_EQ(t.x() + t.width(), work.x() + work.width() - 100);
        EXPECT_EQ(description->x(), 48);
        EXPECT_EQ(Part(popup, "lblTitle")->width(), Part(popup, "lblTitle")->sizeHint().width());
        EXPECT_NE(t.width(), previousWidth);
        previousWidth = t.width();
        // The popup must be gone before the next round: the first two cases share a title, and the
        // second would otherwise merge into the first.
        StepTo(start + 1000 + kCourse);
    }
    // The long title runs past the window's right edge: cut off.
    const QString title = "Un titolo molto più lungo della descrizione che segue";
    notify.RequestUserNotification("K", title, "x", false, false);
    StepTo(Elapsed() + 1000);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(Part(popup, "lblTitle")->geometry().right(), popup->width());
}

TEST_F(PopupWindow, UpdateWhileSinkingRisesAgainAndHoldsAnew)
{
    notify.RequestUserNotification("1", "Nuovo Messaggio", "uno", false, false);
    // Shown at 1000, hold ends at 6510, then 20 twips less every 15 ms: 470 after the tick at 6660.
    StepTo(6661);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(Twips(popup).height(), 470);
    const int widthBefore = Twips(popup).width();
    // Same title and no allowSameType, so this goes into the popup on screen although it is
    // already sinking.
    notify.RequestUserNotification("2", "Nuovo Messaggio", "un testo ben più lungo di prima", false, false);
    // Width and left change at once, height and top wait for the ticks.
    EXPECT_GT(Twips(popup).width(), widthBefore);
    EXPECT_EQ(Twips(popup).height(), 470);
    EXPECT_EQ(Twips(popup).y() + Twips(popup).height(), WorkArea().y() + WorkArea().height());
    // The update does not restart the 15 ms timer: the next tick is still 6660 + 15, not 6661 +
    // 15.
    StepTo(6675);
    EXPECT_EQ(Twips(popup).height(), 490);
    StepTo(6825); // 11 ticks up
    EXPECT_EQ(Twips(popup).height(), 690);
    StepTo(6825 + 4999);
    EXPECT_EQ(Twips(popup).height(), 690);
    StepTo(6825 + 5000);
    EXPECT_EQ(Twips(popup).height(), 670);
    StepTo(6825 + 5000 + 33 * 15 - 1);
    EXPECT_EQ(Popups().size(), 1u);
    // The new hold ends at 11825 with the first tick down, and 33 more ticks close the popup at
    // 12320.
    StepTo(6825 + 5000 + 33 * 15);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(PopupWindow, PictureBuiltInGivenOrKept)
{
    // Without a picture of its own a new popup shows the orange warning triangle.
    notify.RequestUserNotification("1", "Avviso", "a", false, false, QVariant(42));
    StepTo(1000);
    QLabel* img = Part(Popup(), "imgNotificationIcon");
    EXPECT_EQ(img->geometry(), QRect(8, 8, 32, 32));
    QImage builtIn = PictureOf(img);
    ASSERT_EQ(builtIn.size(), QSize(32, 32));
    // Three probes of the drawing: the orange body near the lower left, the white mark in the
    // middle, and a corner outside the triangle, which must be transparent.
    const QColor body = builtIn.pixelColor(9, 25);
    EXPECT_GT(body.red(), 200);
    EXPECT_GT(body.green(), 100);
    EXPECT_LT(body.blue(), 60);
    EXPECT_EQ(builtIn.pixelColor(16, 15), QColor(Qt::white));
    EXPECT_EQ(builtIn.pixelColor(1, 1).alpha(), 0);

    // A picture on update replaces it; an update without one keeps what is shown.
    notify.RequestUserNotification("2", "Avviso", "b", false, false, QVariant(Filled(Qt::red)));
    // The label found before the update is still the one in use, since the update changes the same
    // window.
    EXPECT_EQ(PictureOf(img).pixelColor(16, 16), QColor(Qt::red));
    notify.RequestUserNotification("3", "Avviso", "c", false, false);
    EXPECT_EQ(PictureOf(img).pixelColor(16, 16), QColor(Qt::red));
    // Well past the close at 7005, so the pictures below arrive on new popups and not as updates.
    StepTo(20000);

    // Every kind of picture object is taken.
    const std::vector<std::pair<QVariant, QColor>> pictures{
        {QVariant(Filled(Qt::green).toImage()), Qt::green},
        {QVariant(QIcon(Filled(Qt::blue))), Qt::blue},
        {QVariant(Filled(Qt::yellow)), Qt::yellow},
    };
    for (const auto& [icon, colour] : pictures) {
        SCOPED_TRACE(colour.name().toStdString());
        const qint64 start = Elapsed();
        notify.RequestUserNotification("K", "Avviso", "d", false, false, icon);
        StepTo(start + 1000);
        EXPECT_EQ(PictureOf(Part(Popup(), "imgNotificationIcon")).pixelColor(16, 16), colour);
        StepTo(start + 1000 + kCourse);
    }
}

TEST_F(PopupWindow, FramelessOnTopOutOfTheTaskBarWithoutFocus)
{
    // Compared again after the popup is shown: it must not take activation from whatever window
    // had it, or from none.
    QWidget* before = QApplication::activeWindow();
    notify.RequestUserNotification("1", "Avviso", "a", false, false);
    StepTo(1000);
    QWidget* popup = Popup();
    ASSERT_NE(popup, nullptr);
    const Qt::WindowFlags flags = popup->windowFlags();
    // Qt::Tool is what keeps the window out of the task bar; the type bits are masked out because
    // the flags below share the same value.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(QApplication::activeWindow(), before);
    EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(PopupWindow, SoundOnlyFromAFileThatIsThere)
{
    const QString wav = WriteWave("avviso.wav");
    struct Case {
        const char* name;
        QString path;
        QStringList played;
    };
    // Being there is not enough: an empty file and a folder both exist and must stay silent.
    const std::vector<Case> cases{
        {"no path", QString(), {}},
        {"missing file", dir.filePath("manca.wav"), {}},
        {"empty file", WriteFile("vuoto.wav", QByteArray()), {}},
        {"a folder", dir.path(), {}},
        {"a wave file", wav, {wav}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the list afresh, so that a case is compared with its own sounds alone.
        sounds.clear();
        const qint64 start = Elapsed();
        notify.RequestUserNotification("K", "Avviso", "a", false, false, QVariant(), c.path);
        StepTo(start + 999);
        EXPECT_TRUE(sounds.isEmpty()); // played when shown, not when asked
        StepTo(start + 1000);
        EXPECT_EQ(Popups().size(), 1u); // the popup behaves the same
        EXPECT_EQ(sounds, c.played);
        StepTo(start + 1000 + kCourse);
    }
}

// Without an audio device (as here) or with one, the real output never blocks,
// never shows a window and never throws.
TEST_F(PopupWindow, RealSoundOutputIsQuietWithoutADevice)
{
    // An empty function selects the real output. TearDown restores the saved one afterwards, so
    // nothing needs undoing here.
    modNotify::SetSoundOutput({});
    const QString wav = WriteWave("reale.wav");
    const QString junk = WriteFile("rotto.wav", "not a wave at all");
    notify.RequestUserNotification("1", "Uno", "a", false, false, QVariant(), wav);
    notify.RequestUserNotification("2", "Due", "b", false, false, QVariant(), junk);
    StepTo(1000);
    // Real time for the sound output to work or fail in; the manual clock stands still meanwhile
    // and the popup does not move.
    QTest::qWait(200);
    StepTo(1000 + kCourse);
    // The first popup closes at 7005, so the tick at 8000 shows the second one with the broken
    // wave file.
    StepTo(8000);
    QTest::qWait(200);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_TRUE(w->objectName() == QLatin1String("frmNotification") || !w->isVisible())
            << w->metaObject()->className();
}

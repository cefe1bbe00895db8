/*
 * Checks ccXPButton through its state, its signals and the pixels it paints. The fixture shows a
 * form with two buttons and sends activation and mouse movement straight to the widgets, so most
 * checks need no real pointer or window manager. Events are handled before the sending call
 * returns, which is why the state can be read on the next line. The caption test stands outside
 * the fixture because it needs a form without buttons.
 */
#include "windows/ccXPButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// qRgb sets the alpha byte to 255. Both helpers mask it away, so comparisons see just the 24
// colour bits: (0, 60, 116) becomes 0x003C74.
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// The form owns both buttons as its children, so they go with it and are not deleted here.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(300, 120);
        button = new ccXPButton(&form, QStringLiteral("cmdSalva"), QStringLiteral("&Salva"));
        button->setGeometry(20, 20, 82, 27);
        other = new ccXPButton(&form, QStringLiteral("cmdAltro"), QStringLiteral("&Altro"));
        other->setGeometry(120, 20, 82, 27);
        form.show();
        Activate(true);
    }
    void Activate(bool on)
    {
        QEvent e(on ? QEvent::WindowActivate : QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&form, &e);
    }
    // The point is in button coordinates and may lie outside its 82 by 27 area. A move has no
    // button of its own; those held down during a drag go in held.
    void MoveTo(const QPoint& p, Qt::MouseButtons held = Qt::NoButton)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), button->mapToGlobal(QPointF(p)), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &e);
    }
    QWidget form;
    ccXPButton* button = nullptr;
    ccXPButton* other = nullptr;
};
} // namespace

TEST_F(ButtonTest, TheDisabledLookIgnoresTheForeColour)
{
    button->SetForeColor(Qt::red);
    button->setEnabled(false);
    EXPECT_EQ(button->State(), ccXPButton::StDisabled);
    const QImage img = button->grab().toImage();
    // Row 13 is the middle of the 27 rows, away from the corners.
    EXPECT_EQ(At(img, 0, 13), Rgb(201, 199, 186)); // frame
    EXPECT_EQ(At(img, 2, 13), Rgb(245, 244, 234)); // flat face
    EXPECT_EQ(At(img, 1, 1), Rgb(196, 177, 140));  // corner C
    // The caption is searched for inside a margin of three pixels, which leaves out the frame. One
    // exact grey pixel is enough, while red is matched loosely so that blended edges of red
    // letters count too.
    bool grey = false, red = false;
    for (int x = 3; x < img.width() - 3; ++x)
        for (int y = 3; y < img.height() - 3; ++y) {
            grey = grey || At(img, x, y) == Rgb(161, 161, 146);
            red = red || (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80);
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(red);

    button->setEnabled(true);
    EXPECT_EQ(button->State(), ccXPButton::StNormal);
    const QImage normal = button->grab().toImage();
    EXPECT_EQ(At(normal, 0, 13), Rgb(0, 60, 116));
    // Neighbouring rows differ by one level, so the enabled face is shaded where the disabled one
    // is flat.
    EXPECT_EQ(At(normal, 10, 1), Rgb(255, 255, 255));
    EXPECT_EQ(At(normal, 10, 2), Rgb(254, 254, 254));
}

TEST_F(ButtonTest, PressMoveOutAndReleaseGivesNoClickMovingBackInDoes)
{
    QSignalSpy clicks(button, &ccXPButton::Click);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(button->State(), ccXPButton::StPressed);
    // x = 200 is beyond the width of 82, so the held button leaves its pressed look.
    MoveTo(QPoint(200, 10), Qt::LeftButton);
    EXPECT_EQ(button->State(), ccXPButton::StFocused);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(clicks.count(), 0);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    MoveTo(QPoint(200, 10), Qt::LeftButton);
    MoveTo(QPoint(10, 10), Qt::LeftButton);
    EXPECT_EQ(button->State(), ccXPButton::StPressed);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    // The pointer is still over the button, and hot wins over focused.
    EXPECT_EQ(button->State(), ccXPButton::StHot);
}

TEST_F(ButtonTest, SpaceClicksOnceOnReleaseEnterAtOnce)
{
    QSignalSpy clicks(button, &ccXPButton::Click);
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(button->State(), ccXPButton::StPressed);
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button->State(), ccXPButton::StFocused);

    QTest::keyPress(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2); // on key down
    QTest::keyRelease(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ButtonTest, AnInactiveWindowIgnoresMovementAndReportsItsActivation)
{
    QSignalSpy moves(button, &ccXPButton::MouseMove);
    QSignalSpy activation(button, &ccXPButton::FormActivate);
    // The fixture activated the window before the spies were attached, so counting starts from
    // zero here.
    Activate(false);
    ASSERT_EQ(activation.count(), 1);
    EXPECT_EQ(activation.at(0).at(0).toInt(), 0);
    MoveTo(QPoint(10, 10));
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(button->State(), ccXPButton::StNormal);

    Activate(true);
    EXPECT_EQ(activation.at(1).at(0).toInt(), 1);
    MoveTo(QPoint(10, 10));
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(button->State(), ccXPButton::StHot);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->State(), ccXPButton::StNormal);
}

TEST_F(ButtonTest, TheFocusRectangleOnlyWhenAskedFor)
{
    // Keyboard focus needs a window that is really active; the fixture's sent event does not
    // provide that.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    button->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(button->State(), ccXPButton::StFocused);
    // Counts black pixels along row 3. Dots leave gaps, so the check below asks for more than ten
    // instead of an exact number.
    auto dotted = [&] {
        const QImage img = button->grab().toImage();
        int black = 0;
        for (int x = 3; x < img.width() - 3; ++x)
            black += At(img, x, 3) == Rgb(0, 0, 0);
        return black;
    };
    EXPECT_GT(dotted(), 10);
    button->SetFocusRect(false);
    EXPECT_EQ(dotted(), 0);
    EXPECT_EQ(At(button->grab().toImage(), 10, 1), Rgb(206, 231, 255)); // still the focused look
}

TEST(Button, CaptionsAccessKeysAndDefaults)
{
    QWidget form;
    // A doubled ampersand is a literal one and marks no key. In "&&&Esci" the first two form such
    // a pair and the third marks the e. Keys are reported in lower case, and a null QChar means
    // none.
    const struct { const char* caption; QChar key; } cases[] = {
        {"&Salva", u's'}, {"Salva && &Chiudi", u'c'}, {"A&&B", QChar()}, {"Nessuno", QChar()}, {"&&&Esci", u'e'},
    };
    for (const auto& c : cases) {
        // Lives for one turn and leaves the form when destroyed, so no caption from this loop
        // affects the defaults below.
        ccXPButton b(&form, QStringLiteral("cmd"), QString::fromUtf8(c.caption));
        EXPECT_EQ(b.AccessKey(), c.key) << c.caption;
    }
    // Buttons made without a caption take the first default their window lacks.
    auto* b1 = new ccXPButton(&form, QStringLiteral("cmdA"));
    auto* b2 = new ccXPButton(&form, QStringLiteral("cmdB"));
    auto* b3 = new ccXPButton(&form, QStringLiteral("cmdC"));
    auto* b4 = new ccXPButton(&form, QStringLiteral("cmdD"));
    EXPECT_EQ(b1->Caption(), QStringLiteral("&OK"));
    EXPECT_EQ(b2->Caption(), QStringLiteral("&Cancel"));
    EXPECT_EQ(b3->Caption(), QStringLiteral("&Apply"));
    // With all three defaults taken, the object name serves as the caption.
    EXPECT_EQ(b4->Caption(), QStringLiteral("cmdD"));
}

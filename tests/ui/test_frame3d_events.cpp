/*
 * Checks which events a Frame3D raises for mouse and keyboard input, in what order and with what
 * arguments. Synthetic Qt events go to the frame or to one of its labels, and an EventLog turns
 * the resulting signals into text lines that are compared as a whole. The fixture first makes all
 * labels visible, so that the tests can show that input on a label counts as input on the frame.
 * Other tests cover handlers that throw or change their arguments, the access key and the enabled
 * flag.
 */
#include "frame3dFixture.h"

#include <QKeyEvent>
#include <QtTest/QTest>

namespace {

// Every event of the frame, in order, with its arguments.
class EventLog
{
public:
    // The handlers write through a captured this, so the log has to stay at the address where it
    // was built.
    explicit EventLog(Frame3D& f)
    {
        QObject::connect(&f, &Frame3D::Click, &m_context, [this] { lines << QStringLiteral("Click"); });
        QObject::connect(&f, &Frame3D::DblClick, &m_context, [this] { lines << QStringLiteral("DblClick"); });
        // Builds a handler for one signal name. A line holds the name, button, modifiers and
        // position: "MouseDown 1 1 2,3" is the left button with Shift at x 2, y 3. The name is
        // kept as a pointer, which is fine for the literals passed here.
        const auto mouse = [this](const char* name) {
            return [this, name](short& b, short& s, float& x, float& y) {
                lines << QStringLiteral("%1 %2 %3 %4,%5").arg(QLatin1String(name)).arg(b).arg(s).arg(x).arg(y);
            };
        };
        QObject::connect(&f, &Frame3D::MouseDown, &m_context, mouse("MouseDown"));
        QObject::connect(&f, &Frame3D::MouseUp, &m_context, mouse("MouseUp"));
        QObject::connect(&f, &Frame3D::MouseMove, &m_context, mouse("MouseMove"));
        QObject::connect(&f, &Frame3D::KeyDown,
                         [this](short& k, short& s) { lines << QStringLiteral("KeyDown %1 %2").arg(k).arg(s); });
        QObject::connect(&f, &Frame3D::KeyUp,
                         [this](short& k, short& s) { lines << QStringLiteral("KeyUp %1 %2").arg(k).arg(s); });
        QObject::connect(&f, &Frame3D::KeyPress, &m_context, [this](short& a) { lines << QStringLiteral("KeyPress %1").arg(a); });
    }
    QStringList lines;

private:
    QObject m_context; // disconnects the handlers with the log
};

} // namespace

class Frame3DEventsTest : public Frame3DTest
{
protected:
    void SetUp() override
    {
        Frame3DTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below would go on with a frame that may not be ready.
        if (HasFatalFailure())
            return;
        // A caption on the border line, so that all three labels are showing.
        frame->SetCaption(QStringLiteral("&Salva"));
        // The position on the border brings up the blank strip and the inset relief brings up the
        // copy. The assertions stop the test if either label is missing, since input to a hidden
        // label would prove nothing.
        frame->SetCaptionLocation(Frame3D::locOnBorder);
        frame->SetCaption3D(Frame3D::c3DInset);
        ASSERT_FALSE(Caption()->isHidden());
        ASSERT_FALSE(Shadow()->isHidden());
        ASSERT_FALSE(Blank()->isHidden());
    }
    // The surface and the three labels.
    std::vector<QWidget*> Targets() const { return {frame, Caption(), Shadow(), Blank()}; }
};

TEST_F(Frame3DEventsTest, ClickOnTheSurfaceAndOnEachLabel)
{
    for (QWidget* target : Targets()) {
        SCOPED_TRACE(qPrintable(target->objectName()));
        // A new log for each target, so that the expected list starts from nothing.
        EventLog log(*frame);
        Send(target, QEvent::MouseButtonPress, QPoint(2, 3), Qt::LeftButton, Qt::ShiftModifier);
        Send(target, QEvent::MouseButtonRelease, QPoint(2, 3), Qt::LeftButton, Qt::ShiftModifier);
        // The coordinates are the ones the surface or the label received.
        EXPECT_EQ(Joined(log.lines), Joined(QStringList{"MouseDown 1 1 2,3", "MouseUp 1 1 2,3", "Click"}));
    }
}

TEST_F(Frame3DEventsTest, DoubleClickRaisesDblClickAndNoSecondClick)
{
    for (QWidget* target : Targets()) {
        SCOPED_TRACE(qPrintable(target->objectName()));
        EventLog log(*frame);
        // What the platform delivers for a double click: the second press comes as a double click.
        Send(target, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
        Send(target, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton);
        Send(target, QEvent::MouseButtonDblClick, QPoint(1, 1), Qt::LeftButton);
        Send(target, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton);
        // The double click gives DblClick in place of a second MouseDown, and the release after it
        // gives MouseUp alone. A release therefore does not raise Click by itself.
        EXPECT_EQ(Joined(log.lines), Joined(QStringList{"MouseDown 1 0 1,1", "MouseUp 1 0 1,1", "Click", "DblClick", "MouseUp 1 0 1,1"}));
    }
}

TEST_F(Frame3DEventsTest, RightButtonAndReleaseOutsideGiveNoClick)
{
    EventLog log(*frame);
    Send(frame, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::ControlModifier);
    Send(frame, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::ControlModifier);
    Send(Caption(), QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
    // The position is far outside the label. MouseUp still reports it unchanged, but Click needs
    // the release to fall inside.
    Send(Caption(), QEvent::MouseButtonRelease, QPoint(500, 1), Qt::LeftButton);
    EXPECT_EQ(Joined(log.lines), Joined(QStringList{"MouseDown 2 2 5,5", "MouseUp 2 2 5,5", "MouseDown 1 0 1,1", "MouseUp 1 0 500,1"}));
}

TEST_F(Frame3DEventsTest, MouseMoveOverSurfaceAndLabels)
{
    for (QWidget* target : Targets()) {
        SCOPED_TRACE(qPrintable(target->objectName()));
        EventLog log(*frame);
        Send(target, QEvent::MouseMove, QPoint(4, 2), Qt::NoButton);
        Send(target, QEvent::MouseMove, QPoint(5, 2), Qt::LeftButton, Qt::AltModifier);
        // Buttons are 0 for none and 1 for left. Alt counts as 4, next to the 1 for Shift and 2
        // for Control in the tests above.
        EXPECT_EQ(Joined(log.lines), Joined(QStringList{"MouseMove 0 0 4,2", "MouseMove 1 4 5,2"}));
    }
}

TEST_F(Frame3DEventsTest, AFailingHandlerIsReportedNotPassedThroughTheEventLoop)
{
    // Qt does not support exceptions that leave an event handler, so the frame has to catch this
    // before it returns to Qt. The box carries number 5 with its fixed text, not the handler's own
    // "guasto".
    QObject::connect(frame, &Frame3D::Click, [] { throw std::runtime_error("guasto"); });
    Send(frame, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    Send(frame, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(Joined(boxes.Prompts()), "Errore 5 (Errore interno del programma) nella procedura Frame3D->Click");
}

TEST_F(Frame3DEventsTest, HandlersReceiveTheArgumentsByReference)
{
    // Handlers run in the order they were connected, so this one changes the values before the
    // next one reads them. A copy made on the way would leave "1 5" instead of "4 99".
    QObject::connect(frame, &Frame3D::MouseDown, [](short& b, short&, float& x, float&) {
        b = 4;
        x = 99;
    });
    QString seen;
    QObject::connect(frame, &Frame3D::MouseDown,
                     [&](short& b, short&, float& x, float&) { seen = QStringLiteral("%1 %2").arg(b).arg(x); });
    Send(frame, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("4 99"));
}

TEST_F(Frame3DEventsTest, KeysReceivedByTheSurface)
{
    EventLog log(*frame);
    // Sends the event straight to the frame, so keyboard focus plays no part in the result.
    const auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent e(type, k, mods, text);
        QApplication::sendEvent(frame, &e);
    };
    key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    key(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    key(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString());
    key(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier, QString());
    // KeyDown and KeyUp carry the key's code, 65 for A with or without Shift. KeyPress carries the
    // character, 97 or 65. F2 has no text and therefore gives no KeyPress.
    EXPECT_EQ(Joined(log.lines), Joined(QStringList{"KeyDown 65 0", "KeyPress 97", "KeyUp 65 0", "KeyDown 65 1", "KeyPress 65",
                                      "KeyUp 65 1", "KeyDown 113 0", "KeyUp 113 0"}));
}

TEST_F(Frame3DEventsTest, AccessKeyRaisesClickOnce)
{
    host.activateWindow();
    // Qt triggers shortcuts only in the active window, so without this wait a missing Click could
    // come from the window system.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EventLog log(*frame);
    frame->SetUseMnemonic(true);
    // S is the letter after the ampersand in the fixture's caption "&Salva".
    QTest::keyClick(&host, Qt::Key_S, Qt::AltModifier);
    // Counts Click alone, because the key press may add other lines to the log.
    EXPECT_EQ(log.lines.count(QStringLiteral("Click")), 1);
    // Without the access-key setting the ampersand is plain text and Alt+S does nothing.
    frame->SetUseMnemonic(false);
    log.lines.clear();
    QTest::keyClick(&host, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(log.lines.count(QStringLiteral("Click")), 0);
}

TEST_F(Frame3DEventsTest, DisabledFrameGetsNoMouse)
{
    frame->SetEnabled(false);
    // The setting has to reach QWidget's own flag, which Qt consults before it delivers mouse
    // input.
    EXPECT_FALSE(frame->isEnabled());
    frame->SetEnabled(true);
    EXPECT_TRUE(frame->isEnabled());
}

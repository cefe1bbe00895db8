#pragma once

#include "controls/Frame3D.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <ostream>

// A list as one readable text, for comparisons whose failure shows it.
inline std::string Joined(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

// Plain colours that tell at each pixel which part drew it.
inline constexpr quint32 Hi = 0x0000FF00;    // green
inline constexpr quint32 Sh = 0x000000FF;    // red
inline constexpr quint32 Back = 0x00FF0000;  // blue
inline constexpr quint32 Flood = 0x0000FFFF; // yellow

inline quint32 Bgr(const QColor& c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }

// A frame placed anew on a shown host window, in plain colours, with its
// error log pointed at a folder of its own and every message box answered.
class Frame3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_programFolder.isValid());
        modEnvironment::SetProgramFolder(m_programFolder.path());
        host.resize(400, 300);
        frame = new Frame3D(&host);
        frame->UserControl_InitProperties();
        frame->setGeometry(10, 10, 100, 60);
        frame->SetBorder3DHighlight(Hi);
        frame->SetBorder3DShadow(Sh);
        frame->SetBackColor(Back);
        host.show();
    }
    void TearDown() override
    {
        modEnvironment::SetProgramFolder(QString());
        modEnvironment::SetUserDataFolder(QString());
    }

    QImage Shot() const { return frame->grab().toImage(); }
    QLabel* Label(const char* name) const { return frame->findChild<QLabel*>(QLatin1String(name)); }
    QLabel* Caption() const { return Label("lblCaption"); }
    QLabel* Shadow() const { return Label("lblCaptionShadow"); }
    QLabel* Blank() const { return Label("lblCaptionBlank"); }

    QString LogPath() const { return m_programFolder.filePath(Frame3D::ErrorLogName); }
    static QStringList LogLinesAt(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast(); // after the last line break
        return lines;
    }
    QStringList LogLines() const { return LogLinesAt(LogPath()); }

    static void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                     Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, mods);
        QApplication::sendEvent(target, &e);
    }

    static qint32 Even(double v) { return qint32(std::nearbyint(v)); }

    modMessage::ScriptedResponder boxes;
    QTemporaryDir m_programFolder;
    QWidget host;
    Frame3D* frame = nullptr;
};

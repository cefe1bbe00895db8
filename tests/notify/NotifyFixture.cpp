/*
 * Drives popups on a manual clock and reads them back from Qt's top-level widgets. SetUp stops
 * real time and routes sounds into a list; StepTo and RunTo move the clock to a time counted from
 * the start of the test; Popups, Part and Twips then look at what is on screen. TearDown runs the
 * clock out and puts the former sound output back.
 */
#include "NotifyFixture.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>

void NotifyTest::SetUp()
{
    modTickClock::SetManual(true);
    m_Start = modTickClock::Now();
    // The lambda holds this fixture's address, so TearDown has to hand the old output back before
    // the object goes.
    m_PreviousOutput = modNotify::SetSoundOutput([this](const QString& path) { sounds << path; });
}

void NotifyTest::TearDown()
{
    // Long enough for any popup a test left running to finish its course.
    modTickClock::Advance(60000);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(modTickClock::RunningTimers(), 0);
    modNotify::SetSoundOutput(m_PreviousOutput);
}

void NotifyTest::StepTo(qint64 elapsed)
{
    // An ASSERT in a helper ends only the helper: the test itself goes on with the clock unmoved.
    ASSERT_GE(elapsed, Elapsed());
    modTickClock::Advance(int(elapsed - Elapsed()));
}

std::vector<Shown> NotifyTest::RunTo(qint64 elapsed)
{
    std::vector<Shown> shown;
    const std::vector<QWidget*> before = Popups();
    // A popup already on screen counts as seen. Popups are told apart by widget, so new texts
    // merged into the same window add no entry.
    QWidget* last = before.empty() ? nullptr : before.front();
    while (Elapsed() < elapsed) {
        modTickClock::Advance(1);
        const std::vector<QWidget*> now = Popups();
        QWidget* current = now.empty() ? nullptr : now.front();
        if (current && current != last)
            shown.push_back({Elapsed(), Part(current, "lblTitle")->text(), Part(current, "lblDescription")->text()});
        last = current;
    }
    return shown;
}

std::vector<QWidget*> NotifyTest::Popups()
{
    std::vector<QWidget*> popups;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmNotification") && w->isVisible())
            popups.push_back(w);
    return popups;
}

QWidget* NotifyTest::Popup()
{
    const std::vector<QWidget*> popups = Popups();
    EXPECT_EQ(popups.size(), 1u);
    return popups.empty() ? nullptr : popups.front();
}

QLabel* NotifyTest::Part(QWidget* popup, const char* name)
{
    auto* label = popup->findChild<QLabel*>(QLatin1String(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
}

QRect NotifyTest::Twips(QWidget* popup)
{
    return QRect(popup->property("LeftTwips").toInt(), popup->property("TopTwips").toInt(),
                 popup->property("WidthTwips").toInt(), popup->property("HeightTwips").toInt());
}

QRect NotifyTest::WorkArea()
{
    const QRect px = QGuiApplication::primaryScreen()->availableGeometry();
    return QRect(px.x() * kTwipsPerPixel, px.y() * kTwipsPerPixel, px.width() * kTwipsPerPixel,
                 px.height() * kTwipsPerPixel);
}

QString NotifyTest::WriteFile(const QString& name, const QByteArray& content) const
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed, and so flushed, when f goes out of scope on return.
    f.write(content);
    return path;
}

QString NotifyTest::WriteWave(const QString& name) const
{
    // A tenth of a second of silence: 8 kHz, mono, 16 bit.
    const quint32 samples = 800, rate = 8000, dataBytes = samples * 2;
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&wav](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav.append("RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
    // then 1600 of samples, 1636 in all.
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataBytes);
    wav.append(QByteArray(int(dataBytes), '\0'));
    return WriteFile(name, wav);
}

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "{" << s.at << " ms, \"" << s.title.toStdString() << "\", \"" << s.description.toStdString() << "\"}";
}

#pragma once

#include "cNotify.h"
#include "modNotify.h"
#include "modTickClock.h"

#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

// A popup's course at the design values, from ShowNotification: 34 rising
// ticks of 15 ms, the 5000 ms hold, then 34 sinking ticks (the first ends the hold).
constexpr int kRise = 34 * 15;
constexpr int kCourse = kRise + 5000 + 33 * 15;
constexpr int kTwipsPerPixel = 15;

// A popup as it appeared: when, with which texts.
struct Shown {
    qint64 at;
    QString title;
    QString description;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os);

// Runs on the manual clock from time 0 of each test, records the sounds that
// would play, and leaves no popup behind.
class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Milliseconds since the test began.
    qint64 Elapsed() const { return modTickClock::Now() - m_Start; }
    void StepTo(qint64 elapsed);

    // Steps the clock a millisecond at a time up to `elapsed`, noting each popup as it appears.
    std::vector<Shown> RunTo(qint64 elapsed);

    static std::vector<QWidget*> Popups();
    // The one popup on screen; fails the test when there is none or more than one.
    static QWidget* Popup();
    static QLabel* Part(QWidget* popup, const char* name);
    static QRect Twips(QWidget* popup);
    // The available area of the screen, in twips.
    static QRect WorkArea();

    QString WriteFile(const QString& name, const QByteArray& content) const;
    QString WriteWave(const QString& name) const;

    cNotify notify;
    QStringList sounds;
    QTemporaryDir dir;

private:
    qint64 m_Start = 0;
    modNotify::SoundOutput m_PreviousOutput;
};

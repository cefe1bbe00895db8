/*
 * Emits ThatTime at a set interval, driven by a QTimer or by a manual clock that moves only when
 * Advance is called. Timers on the manual clock stand in the shared list s_Running, where Advance
 * finds the next one due; the modTickClock functions just forward to the static members.
 */
#include "cTickTimer.h"
#include "modTickClock.h"

#include <QCoreApplication>
#include <algorithm>

cTickTimer::cTickTimer(QObject* parent)
    : QObject(parent)
{
    m_Timer.setTimerType(Qt::PreciseTimer);
    connect(&m_Timer, &QTimer::timeout, this, &cTickTimer::ThatTime);
}

cTickTimer::~cTickTimer()
{
    Unschedule();
}

void cTickTimer::SetInterval(int ms)
{
    ms = std::max(ms, 0);
    if (ms == m_Interval)
        return;
    m_Timer.stop();
    Unschedule();
    m_Interval = ms;
    if (ms == 0)
        return;
    // The clock is chosen at the start and kept: a later SetManual does not move a running timer.
    m_OnManualClock = s_Manual;
    if (m_OnManualClock) {
        m_Due = s_Now + ms;
        m_Order = s_NextOrder++;
        s_Running.push_back(this);
    } else {
        m_Timer.start(ms);
    }
}

void cTickTimer::Unschedule()
{
    if (!m_OnManualClock)
        return;
    std::erase(s_Running, this);
    m_OnManualClock = false;
}

void cTickTimer::Advance(int ms)
{
    const qint64 target = s_Now + std::max(ms, 0);
    for (;;) {
        // Ticks may start, stop or delete timers, so look again after each one.
        auto next = std::min_element(s_Running.begin(), s_Running.end(), [](const cTickTimer* a, const cTickTimer* b) {
            return a->m_Due != b->m_Due ? a->m_Due < b->m_Due : a->m_Order < b->m_Order;
        });
        if (next == s_Running.end() || (*next)->m_Due > target)
            break;
        cTickTimer* t = *next;
        s_Now = t->m_Due;
        // Set before the signal, since a slot may delete t, which must not be touched afterwards.
        // Started at 0 with interval 1000, Advance(2500) fires at 1000 and 2000 and ends at 2500.
        t->m_Due = s_Now + t->m_Interval;
        emit t->ThatTime();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    s_Now = target;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace modTickClock {

void SetManual(bool manual) { cTickTimer::SetManual(manual); }
bool IsManual() { return cTickTimer::IsManual(); }
void Advance(int ms) { cTickTimer::Advance(ms); }
qint64 Now() { return cTickTimer::Now(); }
int RunningTimers() { return cTickTimer::RunningManual(); }

} // namespace modTickClock

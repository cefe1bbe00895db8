#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

#include <ctime>

#include <sys/resource.h>

// The CPU time a piece of work used. A guard against a hang or a runaway walk
// (a loop, a quadratic pass over a large input) counts this, not the wall
// clock: other processes' load on the machine stretches the wall time of any
// work, never the CPU time the work itself takes.
namespace cputime {

inline qint64 Ms(const timeval& t)
{
    return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000;
}

// This thread's CPU time so far, user and system.
inline qint64 ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The CPU time of the whole process (every thread), or of the children it has
// waited for, user and system.
inline qint64 UsageMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return Ms(u.ru_utime) + Ms(u.ru_stime);
}

// What this thread, and the child processes it ran and waited for, used
// since the meter was made.
class Meter
{
public:
    Meter() : m_thread(cputime::ThreadMs()), m_children(UsageMs(RUSAGE_CHILDREN)) {}
    qint64 ThreadMs() const { return cputime::ThreadMs() - m_thread; }
    qint64 ChildrenMs() const { return UsageMs(RUSAGE_CHILDREN) - m_children; }

private:
    qint64 m_thread, m_children;
};

// The work used less CPU time than its ceiling.
inline ::testing::AssertionResult Below(qint64 usedMs, qint64 ceilingMs)
{
    if (usedMs >= 0 && usedMs < ceilingMs)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "used " << usedMs << " ms of CPU time, " << ceilingMs << " ms at most";
}

} // namespace cputime

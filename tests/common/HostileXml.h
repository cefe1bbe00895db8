#pragma once

#include <gtest/gtest.h>

#include "CpuTime.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// XML that a reader must refuse quickly: elements nested without end,
// documents far larger than their kind of file, and flat crowds of small
// elements whose tree costs far more than their text.
namespace hostile {

// open + depth times "<e>" + depth times "</e>" + close: at 100,000 levels, about 1.4 MB.
inline QByteArray Nested(const QByteArray& open, const QByteArray& close, int depth = 100000,
                         const QByteArray& element = "e")
{
    const QByteArray start = '<' + element + '>', end = "</" + element + '>';
    QByteArray out = open;
    out.reserve(open.size() + close.size() + depth * (start.size() + end.size()));
    for (int i = 0; i < depth; ++i)
        out += start;
    for (int i = 0; i < depth; ++i)
        out += end;
    return out + close;
}

// open + a comment of the given size + close: well formed, only too large.
inline QByteArray Oversized(const QByteArray& open, const QByteArray& close, qint64 bytes)
{
    return open + "<!--" + QByteArray(bytes, 'x') + "-->" + close;
}

// open + elements times <element a0="…" a1="…"/> + close: the attributes
// spread evenly over the elements, their values padded with 'x' so that the
// whole is about bytes long (never longer). A million elements take about 10 MB.
inline QByteArray Flat(const QByteArray& open, const QByteArray& close, qint64 elements, qint64 attributes,
                       qint64 bytes = 0, const QByteArray& element = "q")
{
    const qint64 each = elements > 0 ? attributes / elements : 0, extra = elements > 0 ? attributes % elements : 0;
    auto nameSize = [](qint64 i) { return qint64(QByteArray::number(i).size()) + 5; }; // ' a' + i + '=""'
    qint64 skeleton = open.size() + close.size() + elements * (element.size() + 3);
    for (qint64 i = 0; i < each + (extra > 0); ++i)
        skeleton += nameSize(i) * (i < each ? elements : extra);
    const qint64 pad = attributes > 0 && bytes > skeleton ? (bytes - skeleton) / attributes : 0;
    const QByteArray value(pad, 'x');
    QByteArray out = open;
    out.reserve(skeleton + pad * attributes);
    for (qint64 e = 0; e < elements; ++e) {
        out += '<' + element;
        for (qint64 i = 0; i < each + (e < extra); ++i)
            out += " a" + QByteArray::number(i) + "=\"" + value + '"';
        out += "/>";
    }
    return out + close;
}

// What a reading cost: run in a child process, so that nothing the test did
// before counts, with the growth of its peak memory and the CPU time it used
// (the wall time is whatever the machine's other work leaves it). A child
// that takes more than 2 GB more than it had, or runs past the CPU ceiling,
// is stopped by the system.
struct Cost
{
    qint64 cpuMs = -1;
    qint64 megabytes = -1;
    int signal = 0; // what stopped the child: SIGXCPU past the CPU ceiling, or a crash
    QString result; // what the reading returned: a refusal, or empty
};

// The largest reading at the caps takes about a second of CPU time; ten
// seconds are crossed only by a walk that does not end or grows past linear.
constexpr qint64 CpuCeilingMs = 10000;

// A reading of a hostile file loads or is refused within the CPU ceiling and 256 MB.
inline ::testing::AssertionResult WithinLimits(const Cost& cost)
{
    if (cost.cpuMs < 0 || cost.megabytes < 0)
        return ::testing::AssertionFailure() << "the reading was not measured";
    if (cost.signal != 0)
        return ::testing::AssertionFailure() << "the reading was stopped by signal " << cost.signal << " after " << cost.cpuMs
                                             << " ms of CPU time";
    if (cost.cpuMs >= CpuCeilingMs || cost.megabytes >= 256)
        return ::testing::AssertionFailure() << "took " << cost.cpuMs << " ms of CPU time and " << cost.megabytes << " MB";
    return ::testing::AssertionSuccess();
}

inline Cost Measure(const std::function<QString()>& reading)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const qint64 childrenBefore = cputime::UsageMs(RUSAGE_CHILDREN);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        long pages = 0;
        if (FILE* statm = fopen("/proc/self/statm", "r")) {
            if (fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            fclose(statm);
        }
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 30);
        const rlimit cap{room, room};
        setrlimit(RLIMIT_AS, &cap);
        const rlim_t seconds = rlim_t(CpuCeilingMs / 1000 + 2);
        const rlimit cpuCap{seconds, seconds + 5};
        setrlimit(RLIMIT_CPU, &cpuCap);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const qint64 cpuBefore = cputime::UsageMs(RUSAGE_SELF);
        QString result;
        try {
            result = reading();
        } catch (...) {
            result = QStringLiteral("eccezione");
        }
        const qint64 cpu = cputime::UsageMs(RUSAGE_SELF) - cpuBefore;
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const QByteArray out = QByteArray::number(cpu) + ' ' + QByteArray::number((after.ru_maxrss - before.ru_maxrss) >> 10)
                               + ' ' + result.toUtf8();
        for (qsizetype at = 0; at < out.size();) {
            const ssize_t n = write(pipeEnds[1], out.constData() + at, size_t(out.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    Cost cost;
    if (child > 0 && WIFSIGNALED(status)) { // stopped past the CPU ceiling, or crashed
        cost.cpuMs = cputime::UsageMs(RUSAGE_CHILDREN) - childrenBefore;
        cost.megabytes = 0;
        cost.signal = WTERMSIG(status);
        return cost;
    }
    const qsizetype first = in.indexOf(' '), second = in.indexOf(' ', first + 1);
    if (child < 0 || first < 0 || second < 0)
        return cost;
    cost.cpuMs = in.left(first).toLongLong();
    cost.megabytes = in.mid(first + 1, second - first - 1).toLongLong();
    cost.result = QString::fromUtf8(in.mid(second + 1));
    return cost;
}

} // namespace hostile

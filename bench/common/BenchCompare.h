#pragma once

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times the baseline and the subject one after the other in every iteration,
// so a busy machine slows both alike, and reports their medians in ms under
// the two names and the median of the iterations' ratios as "ratio". Each
// pass returns false when its result is wrong.
template <class Baseline, class Subject>
void CompareAlternating(benchmark::State& state, const std::string& baselineName, const std::string& subjectName,
                        Baseline baseline, Subject subject)
{
    std::vector<double> base, subj, ratio;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool baseOk = baseline();
        const double baseMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const bool subjOk = subject();
        const double subjMs = t.nsecsElapsed() / 1e6;
        if (!baseOk || !subjOk)
            state.SkipWithError("wrong result");
        base.push_back(baseMs);
        subj.push_back(subjMs);
        ratio.push_back(subjMs / baseMs);
    }
    state.counters[baselineName] = Median(base);
    state.counters[subjectName] = Median(subj);
    state.counters["ratio"] = Median(ratio);
}

// The milliseconds one call of f takes.
template <class F>
double ElapsedMs(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The same alternation outside a benchmark loop: in each of runs the
// reference and the subject (the subject first where the reference reads
// what it wrote), each giving the ms of its measured part; their medians and
// the median of the runs' ratios.
struct Alternated
{
    double reference = 0, subject = 0, ratio = 0;
};
template <class Reference, class Subject>
Alternated AlternateMs(int runs, Reference&& reference, Subject&& subject, bool subjectFirst = false)
{
    std::vector<double> ref, subj, ratio;
    for (int i = 0; i < runs; ++i) {
        if (subjectFirst)
            subj.push_back(subject());
        ref.push_back(reference());
        if (!subjectFirst)
            subj.push_back(subject());
        ratio.push_back(subj.back() / ref.back());
    }
    return {Median(ref), Median(subj), Median(ratio)};
}

} // namespace bench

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

} // namespace bench

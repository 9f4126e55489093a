#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace Corvel::Bench
{

// Times our work and its yardstick in alternating batches within one benchmark, so that
// what drifts on a shared machine (clock speed, neighbours) hits both sides alike. Reports
// each side's median time per call ("ns", "<yardstick>_ns") and the ratio of the medians
// ("x_<yardstick>" = ours ÷ yardstick). The loop's own time covers both sides.
class CPairedTimes
{
public:
    explicit CPairedTimes(std::string yardstick, int callsPerBatch = 32)
        : m_Yardstick(std::move(yardstick))
        , m_CallsPerBatch(callsPerBatch > 0 ? callsPerBatch : 1)
    {
    }

    template <class Ours, class Yardstick> void Run(benchmark::State& state, Ours&& ours, Yardstick&& yardstick)
    {
        m_Ours.clear();
        m_Theirs.clear();
        for (auto _ : state)
        {
            m_Ours.push_back(TimeBatch(ours));
            m_Theirs.push_back(TimeBatch(yardstick));
        }
        if (m_Ours.empty())
            return;
        const double oursNs = Median(m_Ours);
        const double theirsNs = Median(m_Theirs);
        state.counters["ns"] = oursNs;
        state.counters[m_Yardstick + "_ns"] = theirsNs;
        state.counters["x_" + m_Yardstick] = theirsNs > 0.0 ? oursNs / theirsNs : 0.0;
    }

private:
    template <class Work> double TimeBatch(Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < m_CallsPerBatch; ++i)
            work();
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::nano>(end - start).count() / m_CallsPerBatch;
    }

    static double Median(std::vector<double>& times)
    {
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        return *middle;
    }

    std::string m_Yardstick;
    int m_CallsPerBatch;
    std::vector<double> m_Ours;
    std::vector<double> m_Theirs;
};

} // namespace Corvel::Bench

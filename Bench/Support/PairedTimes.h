#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace Corvel::Bench
{

// The time from start until now, in milliseconds.
inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of the times (reorders them); 0 for none.
inline double Median(std::vector<double>& times)
{
    if (times.empty())
        return 0.0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// Times our work and its yardsticks in alternating batches within one benchmark, so that
// what drifts on a shared machine (clock speed, neighbours) hits every side alike. Reports
// each side's median time per call ("ns", "<yardstick>_ns") and the ratio of the medians
// ("x_<yardstick>" = ours ÷ yardstick). The loop's own time covers every side.
class CPairedTimes
{
public:
    explicit CPairedTimes(std::string yardstick, int callsPerBatch = 32)
        : CPairedTimes(std::vector<std::string>{std::move(yardstick)}, callsPerBatch)
    {
    }

    // Yardsticks in the order Run takes them.
    CPairedTimes(std::vector<std::string> yardsticks, int callsPerBatch)
        : m_Yardsticks(std::move(yardsticks))
        , m_CallsPerBatch(callsPerBatch > 0 ? callsPerBatch : 1)
    {
    }

    template <class Ours, class... Yardsticks>
    void Run(benchmark::State& state, Ours&& ours, Yardsticks&&... yardsticks)
    {
        m_Times.assign(1 + sizeof...(Yardsticks), {});
        for (auto _ : state)
        {
            std::size_t side = 0;
            m_Times[side++].push_back(TimeBatch(ours));
            ((m_Times[side++].push_back(TimeBatch(yardsticks))), ...);
        }
        if (m_Times[0].empty() || m_Yardsticks.size() != sizeof...(Yardsticks))
            return;
        const double oursNs = Median(m_Times[0]);
        state.counters["ns"] = oursNs;
        for (std::size_t i = 0; i < m_Yardsticks.size(); ++i)
        {
            const double theirsNs = Median(m_Times[i + 1]);
            state.counters[m_Yardsticks[i] + "_ns"] = theirsNs;
            state.counters["x_" + m_Yardsticks[i]] = theirsNs > 0.0 ? oursNs / theirsNs : 0.0;
        }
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

    std::vector<std::string> m_Yardsticks;
    int m_CallsPerBatch;
    std::vector<std::vector<double>> m_Times;
};

} // namespace Corvel::Bench

#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace Corvel::Bench
{

// Each block's duration on the side, so that the 99th percentile ("p99_ns"), what a
// host's audio thread feels, shows next to the mean. The clock reads cost the same in
// every benchmark that uses it.
class CBlockTimes
{
public:
    CBlockTimes() { m_Times.reserve(1 << 20); }

    template <class Block> void Run(Block&& block)
    {
        const auto start = std::chrono::steady_clock::now();
        block();
        const auto end = std::chrono::steady_clock::now();
        if (m_Times.size() < m_Times.capacity())
            m_Times.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }

    // For blocks timed by the caller (another clock, or only some of the blocks).
    void Record(double nanoseconds)
    {
        if (m_Times.size() < m_Times.capacity())
            m_Times.push_back(nanoseconds);
    }

    void Clear() { m_Times.clear(); }
    std::size_t GetCount() const { return m_Times.size(); }

    // The time that the given share of the blocks (0.5, 0.99, 1.0) did not exceed; 0 without blocks.
    double Percentile(double share)
    {
        if (m_Times.empty())
            return 0.0;
        const auto last = m_Times.size() - 1;
        const auto index = std::min<std::size_t>(last, static_cast<std::size_t>(share * double(m_Times.size())));
        std::nth_element(m_Times.begin(), m_Times.begin() + static_cast<std::ptrdiff_t>(index), m_Times.end());
        return m_Times[index];
    }

    void Report(benchmark::State& state)
    {
        if (m_Times.empty())
            return;
        state.counters["p99_ns"] = Percentile(0.99);
    }

private:
    std::vector<double> m_Times;
};

} // namespace Corvel::Bench

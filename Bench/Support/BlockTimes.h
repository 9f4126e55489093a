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

    void Report(benchmark::State& state)
    {
        if (m_Times.empty())
            return;
        const std::size_t index = m_Times.size() * 99 / 100;
        std::nth_element(m_Times.begin(), m_Times.begin() + static_cast<std::ptrdiff_t>(index), m_Times.end());
        state.counters["p99_ns"] = m_Times[index];
    }

private:
    std::vector<double> m_Times;
};

} // namespace Corvel::Bench

#pragma once

#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IFilter.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"
#include "Tests/Audio/DSP/Filters/SectionFilterTestSupport.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <initializer_list>

// What the filter benchmarks share: noise blocks, a filter set up for them, and the
// timed loop of whole blocks.
namespace Corvel::Audio::DSP::BenchSupport {

// The same noise in every run and every benchmark, so that filters and their
// reference loops see the same samples.
inline void FillWithNoise(CStereo& block)
{
    std::uint32_t state = 12345u;
    for (float& sample : block.samples)
    {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
}

// The reference loops' flush of a double state: biased exponent 0 or 1 means zero.
inline double FlushTiny(double value)
{
    return (std::bit_cast<std::uint64_t>(value) & 0x7FE0000000000000ull) == 0 ? 0.0 : value;
}

// Sets the filter up for the benchmark's blocks at 48 kHz with the values in force.
inline void SetUpForBlocks(IFilter& filter, std::initializer_list<double> values)
{
    CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    filter.Setup(setup, 48000.0);
    TestSupport::SetParams(filter, values);
}

// Times whole noise blocks through the filter; nextVariations() gives each block's
// parameter moves (null for none).
template <class TNextVariations>
void RunBlocks(benchmark::State& state, IFilter& filter, TNextVariations nextVariations)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    CProcessData data = StereoBlock(in, out);
    for (auto _ : state)
    {
        data.variations = nextVariations();
        filter.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

inline void RunSteadyBlocks(benchmark::State& state, IFilter& filter)
{
    RunBlocks(state, filter, []() -> const IConstFilterPropertiesVariations* { return nullptr; });
}

} // namespace Corvel::Audio::DSP::BenchSupport

#include "Bench/Audio/DSP/FilterBlockBench.h"
#include "PluginsFilters/CBodyCombFilter.h"
#include "PluginsFilters/CGuitarToneFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace Corvel::Audio::DSP;
using namespace Corvel::Audio::DSP::BenchSupport;

// Goal: the tone and comb filters in steady state, per sample and channel, cost at most
// 1.25x a plain loop doing the same arithmetic over the same streams (stereo blocks of
// 512 samples, planar, 48 kHz).

namespace {

void BM_ToneFilterSteady(benchmark::State& state)
{
    PluginsFilters::CGuitarToneFilter filter(kChannels);
    SetUpForBlocks(filter, {4.0});
    RunSteadyBlocks(state, filter);
}

void BM_CombFilterSteady(benchmark::State& state)
{
    PluginsFilters::CBodyCombFilter filter(kChannels);
    SetUpForBlocks(filter, {37.0, 60.0, 0.0});
    RunSteadyBlocks(state, filter);
}

// Direct form I over the same streams, frame by frame.
void BM_ToneReferenceLoop(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    double b0 = 0.02, b1 = 0.04, b2 = 0.02, f1 = 1.6, f2 = -0.68;
    benchmark::DoNotOptimize(b0);
    benchmark::DoNotOptimize(b1);
    benchmark::DoNotOptimize(b2);
    benchmark::DoNotOptimize(f1);
    benchmark::DoNotOptimize(f2);
    double x1[kChannels] = {}, x2[kChannels] = {}, y1[kChannels] = {}, y2[kChannels] = {};
    for (auto _ : state)
    {
        const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* dst[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                const double x = src[c][t];
                const double y = FlushTiny(b0 * x + b1 * x1[c] + b2 * x2[c] + f1 * y1[c] + f2 * y2[c]);
                dst[c][t] = Flush(static_cast<float>(y));
                x2[c] = x1[c], x1[c] = x, y2[c] = y1[c], y1[c] = y;
            }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

// The comb's per-sample work: glide of the delay, then per channel a write and an
// interpolated read of a 32-sample ring, and the wet/dry mix. Its time swings from run
// to run (about 1.3-1.7 us or 8-9 us a block on the build machine, same binary); read
// the goal against its fast runs.
void BM_CombReferenceLoop(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    // Rings on the heap with a mask known only at run time, as a set-up sizes them.
    std::vector<double> storage(kChannels * 32, 0.0);
    double* lines[kChannels] = {storage.data(), storage.data() + 32};
    std::int32_t mask = 31;
    benchmark::DoNotOptimize(mask);
    std::int32_t position[kChannels] = {};
    // Values the filter reads from its state, not constants the compiler could fold.
    double target = 10.447, coefficient = 0.00095, wet = 0.3, dry = 0.7;
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(coefficient);
    benchmark::DoNotOptimize(wet);
    benchmark::DoNotOptimize(dry);
    double current = target;
    for (auto _ : state)
    {
        const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* dst[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            current = FlushTiny(current + (target - current) * coefficient);
            const std::int32_t e = static_cast<std::int32_t>(current);
            const double f = current - e;
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                const double x = src[c][t];
                const std::int32_t at = (position[c] + 1) & mask;
                position[c] = at;
                lines[c][at] = x;
                const double g0 = lines[c][(at - e) & mask];
                const double g1 = lines[c][(at - e - 1) & mask];
                dst[c][t] = Flush(static_cast<float>((g0 + (g1 - g0) * f) * wet + x * dry));
            }
        }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

} // namespace

BENCHMARK(BM_ToneFilterSteady);
BENCHMARK(BM_ToneReferenceLoop);
BENCHMARK(BM_CombFilterSteady);
BENCHMARK(BM_CombReferenceLoop);

/*
 * Times three shelf filter classes in two modes, next to two hand-written recursive loops that
 * serve as yardsticks. The filter cases go through the shared block runners: Steady leaves the
 * parameters alone, while Ramp passes a callable that fetches new variations from CShelfRamp. The
 * reference loops run on noise with fixed coefficients that are not derived from the filters'
 * settings, so their times can be compared but not their samples.
 */
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/Filters/CHighShelfFilter.h"
#include "Audio/DSP/Filters/CHighShelfMonoQuadFilter.h"
#include "Audio/DSP/Filters/CLowShelfFilter.h"
#include "Bench/Audio/DSP/FilterBlockBench.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace Corvel::Audio::DSP;
using namespace Corvel::Audio::DSP::BenchSupport;
using namespace Corvel::Audio::DSP::Filters;

// Goal: each shelf, per sample and channel, costs at most 1.2x a plain direct-form-I
// loop over the same streams in steady state, and at most 4x that loop while its
// coefficients ramp every sample (stereo blocks of 512 samples, planar).

namespace {

// Keeps both parameters ramping over every block, as the plug-in core's variations do.
class CShelfRamp
{
public:
    explicit CShelfRamp(const IFilter& filter) { m_Variations.Init(filter, 1); }
    // Reverses the direction on each call, so a block starts where the last one ended: parameter 0
    // goes 500 to 2000, then 2000 to 500, while parameter 1 goes -6 to 6 and back. The result
    // refers to the member that the next call rewrites, so it must be used before then.
    const IConstFilterPropertiesVariations& Next()
    {
        m_Up = !m_Up;
        CFilterProperties& start = m_Variations.GetStartValues();
        CFilterProperties& end = m_Variations.GetEndValues();
        start.GetParamsValues().SetValue(0, m_Up ? 500.0 : 2000.0);
        start.GetParamsValues().SetValue(1, m_Up ? -6.0 : 6.0);
        end.GetParamsValues().SetValue(0, m_Up ? 2000.0 : 500.0);
        end.GetParamsValues().SetValue(1, m_Up ? 6.0 : -6.0);
        for (std::int32_t i = 0; i < 2; ++i)
        {
            start.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
            end.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
        }
        m_Variations.PrepareVariations(kBlock, nullptr, nullptr);
        return m_Variations;
    }

private:
    CFilterPropertiesVariations m_Variations;
    bool m_Up = false;
};

template <class TFilter>
void Steady(benchmark::State& state)
{
    TFilter filter(kChannels);
    SetUpForBlocks(filter, {1000.0, 6.0});
    RunSteadyBlocks(state, filter);
}

template <class TFilter>
void Ramp(benchmark::State& state)
{
    // The callable below holds a reference to the ramp, so both locals must outlive the run.
    TFilter filter(kChannels);
    SetUpForBlocks(filter, {1000.0, 6.0});
    CShelfRamp ramp(filter);
    RunBlocks(state, filter, [&ramp] { return &ramp.Next(); });
}

// The plain loop: the same difference equation in double precision, the same flushes,
// frame by frame over both channels.
void BM_BiquadReference(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    const double b0 = 1.2, b1 = -1.9, b2 = 0.75, f1 = 1.74, f2 = -0.77;
    // Per channel: the last two inputs, then the last two outputs, newest first. It lives outside
    // the timing loop, so the recursion carries on from block to block.
    double s[kChannels][4] = {};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(in.samples.data());
        const float* input[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* output[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                const double x = input[c][t];
                // Feedback terms are added, so f1 and f2 already carry their sign. An input of 1
                // then 0 from rest gives 1.2, then -1.9 + 1.74 * 1.2 = 0.188.
                const double y = FlushTiny(b0 * x + b1 * s[c][0] + b2 * s[c][1] + f1 * s[c][2] + f2 * s[c][3]);
                // The older slot is filled first; the other way round, both slots would hold the
                // newest value.
                s[c][1] = s[c][0];
                s[c][0] = x;
                s[c][3] = s[c][2];
                s[c][2] = y;
                output[c][t] = Flush(static_cast<float>(y));
            }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    // Counts 512 * 2 = 1024 items per iteration, one per sample and channel.
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_BiquadReference);

void BM_FirstOrderReference(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    const double b0 = 1.4, b1 = -1.3, f1 = 0.9;
    // Per channel: the previous input, then the previous output, kept in double before narrowing
    // to float.
    double s[kChannels][2] = {};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(in.samples.data());
        const float* input[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* output[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                const double x = input[c][t];
                // An input of 1 then 0 from rest gives 1.4, then -1.3 + 0.9 * 1.4 = -0.04.
                const double y = FlushTiny(b0 * x + b1 * s[c][0] + f1 * s[c][1]);
                s[c][0] = x;
                s[c][1] = y;
                output[c][t] = Flush(static_cast<float>(y));
            }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_FirstOrderReference);

BENCHMARK_TEMPLATE(Steady, CHighShelfFilter)->Name("BM_HighShelfSteady");
BENCHMARK_TEMPLATE(Steady, CLowShelfFilter)->Name("BM_LowShelfSteady");
BENCHMARK_TEMPLATE(Steady, CHighShelfMonoQuadFilter)->Name("BM_HighShelfMonoQuadSteady");
BENCHMARK_TEMPLATE(Ramp, CHighShelfFilter)->Name("BM_HighShelfRamp");
BENCHMARK_TEMPLATE(Ramp, CLowShelfFilter)->Name("BM_LowShelfRamp");
BENCHMARK_TEMPLATE(Ramp, CHighShelfMonoQuadFilter)->Name("BM_HighShelfMonoQuadRamp");

} // namespace

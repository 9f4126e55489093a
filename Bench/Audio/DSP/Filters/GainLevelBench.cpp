#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/Filters/CGain.h"
#include "Audio/DSP/Filters/CLevel.h"
#include "Bench/Audio/DSP/Filters/GainBenchSupport.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Math/FunctionsLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace Corvel::Audio::DSP;
using namespace Corvel::Audio::DSP::BenchSupport;
using namespace Corvel::Audio::DSP::Filters;
using Corvel::Bench::CPairedTimes;

// Goal: the gain and level filters, in steady state and during a ramp, cost at most 1.2x
// a plain loop doing the same arithmetic in the same per-sample order over the same
// streams (stereo blocks of 512 samples, planar).

namespace {

const char* const kYardstick = "loop";

// What a plain block loop takes from the streams: each channel's samples.
struct CChannelPointers
{
    CChannelPointers(CStereo& in, CStereo& out)
    {
        for (std::int32_t c = 0; c < kChannels; ++c)
        {
            input[c] = in.streams.GetAt(c).GetConstData();
            output[c] = out.streams.GetAt(c).GetData();
        }
    }
    // The bench's streams are contiguous, as a plain loop written for them would assume.
    float In(std::int32_t c, std::int32_t t) const { return input[c][t]; }
    float& Out(std::int32_t c, std::int32_t t) { return output[c][t]; }

    const float* input[kChannels];
    float* output[kChannels];
};

// Keeps one parameter ramping over every block: the plug-in core's variations, with the
// values and flags rewritten before each block.
class CRamp
{
public:
    CRamp(const IFilter& filter, double from, double to)
        : m_From(from)
        , m_To(to)
    {
        m_Variations.Init(filter, 1);
    }
    const IConstFilterPropertiesVariations& Next()
    {
        CFilterProperties& start = m_Variations.GetStartValues();
        CFilterProperties& end = m_Variations.GetEndValues();
        start.GetParamsValues().SetValue(0, m_From);
        start.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        end.GetParamsValues().SetValue(0, m_To);
        end.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        m_Variations.PrepareVariations(kBlock, nullptr, nullptr);
        return m_Variations;
    }

private:
    CFilterPropertiesVariations m_Variations;
    double m_From;
    double m_To;
};

template <class TFilter>
void SetUp(TFilter& filter, double value)
{
    CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    filter.Setup(setup, 48000.0);
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    properties.GetParamsValues().SetValue(0, value);
    properties.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    filter.SetInputParams(properties);
}

// One block of the filter with no parameter moving.
template <class TFilter>
auto SteadyBlock(TFilter& filter, CStereo& in, CStereo& out)
{
    return [&filter, &out, data = StereoBlock(in, out)] {
        filter.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    };
}

// One block of the filter with its parameter ramping over the block.
template <class TFilter>
auto RampBlock(TFilter& filter, CRamp& ramp, CStereo& in, CStereo& out)
{
    return [&filter, &ramp, &out, data = StereoBlock(in, out)]() mutable {
        data.variations = &ramp.Next();
        filter.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    };
}

// The loop is the filter's yardstick only while it writes the same samples: one block of
// each from the same input, compared before anything is timed.
template <class TOurs, class TLoop>
bool CheckSameBlock(benchmark::State& state, TOurs& ours, TLoop& loop, CStereo& out, CStereo& loopOut)
{
    ours();
    loop();
    return Corvel::Bench::CheckSameSamples(state, "the filter and the plain loop", out.samples.data(),
                                           loopOut.samples.data(), out.samples.size());
}

// Each benchmark times the filter and the plain loop in alternating batches ("x_loop" =
// filter ÷ plain loop, from the medians of both).

void BM_GainSteady(benchmark::State& state)
{
    CGain gain(StereoGain());
    SetUp(gain, -6.0);
    CStereo in(0.5f), out(0.0f), loopOut(0.0f);
    const float g = static_cast<float>(Corvel::Math::FunctionsLibrary::FromdB(-6.0));
    auto ours = SteadyBlock(gain, in, out);
    auto loop = [&] {
        benchmark::DoNotOptimize(in.samples.data());
        CChannelPointers p(in, loopOut);
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
                p.Out(c, t) = Flush(p.In(c, t) * g);
        benchmark::DoNotOptimize(loopOut.samples.data());
        benchmark::ClobberMemory();
    };
    if (!CheckSameBlock(state, ours, loop, out, loopOut))
        return;
    CPairedTimes(kYardstick).Run(state, ours, loop);
}
BENCHMARK(BM_GainSteady);

void BM_GainRamp(benchmark::State& state)
{
    CGain gain(StereoGain());
    SetUp(gain, -6.0);
    CRamp ramp(gain, -6.0, 0.0);
    // The same preparation of the block's variations on the loop's side, so that only the
    // loops differ.
    CGain loopGain(StereoGain());
    CRamp loopRamp(loopGain, -6.0, 0.0);
    CStereo in(0.5f), out(0.0f), loopOut(0.0f);
    const float start = static_cast<float>(Corvel::Math::FunctionsLibrary::FromdB(-6.0));
    const float step = static_cast<float>(Corvel::Math::FunctionsLibrary::FromdB(6.0 / kBlock));
    auto ours = RampBlock(gain, ramp, in, out);
    auto loop = [&] {
        benchmark::DoNotOptimize(&loopRamp.Next());
        benchmark::DoNotOptimize(in.samples.data());
        CChannelPointers p(in, loopOut);
        float g = start;
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            for (std::int32_t c = 0; c < kChannels; ++c)
                p.Out(c, t) = Flush(p.In(c, t) * g);
            g *= step;
        }
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(loopOut.samples.data());
        benchmark::ClobberMemory();
    };
    if (!CheckSameBlock(state, ours, loop, out, loopOut))
        return;
    CPairedTimes(kYardstick).Run(state, ours, loop);
}
BENCHMARK(BM_GainRamp);

void BM_LevelSteady(benchmark::State& state)
{
    CLevel level(kChannels);
    SetUp(level, 70.0);
    CStereo in(0.5f), out(0.0f), loopOut(0.0f);
    const double gain = 0.7 * 0.7;
    auto ours = SteadyBlock(level, in, out);
    auto loop = [&] {
        benchmark::DoNotOptimize(in.samples.data());
        CChannelPointers p(in, loopOut);
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
                p.Out(c, t) = Flush(static_cast<float>(static_cast<double>(p.In(c, t)) * gain));
        benchmark::DoNotOptimize(loopOut.samples.data());
        benchmark::ClobberMemory();
    };
    if (!CheckSameBlock(state, ours, loop, out, loopOut))
        return;
    CPairedTimes(kYardstick).Run(state, ours, loop);
}
BENCHMARK(BM_LevelSteady);

void BM_LevelRamp(benchmark::State& state)
{
    CLevel level(kChannels);
    SetUp(level, 100.0);
    CRamp ramp(level, 100.0, 30.0);
    CLevel loopLevel(kChannels);
    CRamp loopRamp(loopLevel, 100.0, 30.0);
    CStereo in(0.5f), out(0.0f), loopOut(0.0f);
    const double step = -0.7 / kBlock;
    auto ours = RampBlock(level, ramp, in, out);
    auto loop = [&] {
        benchmark::DoNotOptimize(&loopRamp.Next());
        benchmark::DoNotOptimize(in.samples.data());
        CChannelPointers p(in, loopOut);
        double fraction = 1.0;
        double gain = 1.0;
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            for (std::int32_t c = 0; c < kChannels; ++c)
                p.Out(c, t) = Flush(static_cast<float>(static_cast<double>(p.In(c, t)) * gain));
            fraction += step;
            gain = fraction * fraction;
        }
        benchmark::DoNotOptimize(gain);
        benchmark::DoNotOptimize(loopOut.samples.data());
        benchmark::ClobberMemory();
    };
    if (!CheckSameBlock(state, ours, loop, out, loopOut))
        return;
    CPairedTimes(kYardstick).Run(state, ours, loop);
}
BENCHMARK(BM_LevelRamp);

} // namespace

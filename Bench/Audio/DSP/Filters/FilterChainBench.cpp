#include "Audio/DSP/CFilterChain.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/Filters/CGain.h"
#include "Bench/Audio/DSP/Filters/GainBenchSupport.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

using namespace Corvel::Audio::DSP;
using namespace Corvel::Audio::DSP::BenchSupport;
using namespace Corvel::Audio::DSP::Filters;

// Goal: a chain of 7 gain items costs at most 1.15x the same 7 gain filters run one after
// the other on the same streams (the first from the input into the output, the others in
// place), stereo blocks of 512 samples.

namespace {

constexpr std::int32_t kItems = 7;

// Alternating so that the signal stays bounded; no gain is unity, which would be a copy.
double GainOf(std::int32_t item) { return item % 2 == 0 ? 0.5 : -0.25; }

CProcessSetup BlockSetup()
{
    CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    return setup;
}

// Every parameter k of the filter takes GainOf(k), flagged as changed.
void ApplyGains(IFilter& filter)
{
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    for (std::int32_t k = 0; k < properties.GetParamsValues().GetCount(); ++k)
    {
        properties.GetParamsValues().SetValue(k, GainOf(k));
        properties.GetDirtyFlags(kParamsKind).GetAt(k).SetDirty();
    }
    filter.SetInputParams(properties);
}

void BM_GainChain(benchmark::State& state)
{
    CFilterChain chain(kItems);
    for (std::int32_t k = 0; k < kItems; ++k)
    {
        chain.AddFilter(new CGain(StereoGain()), true);
        chain.ExposeItemParam(0);
    }
    chain.Setup(BlockSetup(), 48000.0);
    ApplyGains(chain);

    CStereo in(0.5f), out(0.0f);
    const CProcessData data = StereoBlock(in, out);
    for (auto _ : state)
    {
        chain.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GainChain);

void BM_GainChainReference(benchmark::State& state)
{
    std::unique_ptr<CGain> gains[kItems];
    for (std::int32_t k = 0; k < kItems; ++k)
    {
        gains[k] = std::make_unique<CGain>(StereoGain());
        gains[k]->Setup(BlockSetup(), 48000.0);
        CFilterProperties properties;
        properties.SetSizeFromFilter(*gains[k]);
        properties.GetParamsValues().SetValue(0, GainOf(k));
        properties.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        gains[k]->SetInputParams(properties);
    }

    CStereo in(0.5f), out(0.0f);
    const CProcessData first = StereoBlock(in, out);
    const CProcessData inPlace = StereoBlock(out, out);
    for (auto _ : state)
    {
        gains[0]->ProcessNoSilenceCheck(first);
        for (std::int32_t k = 1; k < kItems; ++k)
            gains[k]->ProcessNoSilenceCheck(inPlace);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GainChainReference);

} // namespace

/*
 * Measures the time the filter chain takes per block, once with its parameters at rest and once
 * with two of them moving in every block. Both benchmarks build the same setup, which owns the
 * chain, its noise input, its output and the process data that ties them together. Each runs 16
 * untimed blocks first, then times the same call over and over on the same input.
 */
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessSetup.h"
#include "PluginsFilters/CStrumfold.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// The product's chain at its defaults, one block at a time, from one sample to 1024:
// the time of a one-sample block is what every block costs whatever its length.

namespace
{

namespace DSP = Corvel::Audio::DSP;
using Corvel::Audio::DSP::TestSupport::CTestAudioBuffers;

// The buffers and the chain are sized for this length whatever block is measured, so no block
// length registered below may exceed it.
constexpr std::int32_t kChainBenchMaxBlock = 1024;

// The chain with its defaults and noise on the inputs, for blocks of up to the maximum.
struct CChainBenchSetup
{
    CChainBenchSetup(std::int32_t channels, std::int32_t block)
        : in(channels, kChainBenchMaxBlock)
        , out(channels, kChainBenchMaxBlock)
    {
        DSP::CProcessSetup setup;
        setup.applyDefaults = true;
        setup.maxBlockSize = kChainBenchMaxBlock;
        setup.inputCount = channels;
        setup.outputCount = channels;
        chain.Setup(setup, 48000.0);
        std::uint32_t seed = 12345u;
        for (float& sample : in.Raw())
        {
            // The fixed seed gives the same noise in every run, and the unsigned arithmetic wraps
            // modulo 2^32 by definition.
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly, and dividing by 2^24 and
            // subtracting 0.5 gives values from -0.5 up to but not including 0.5. A shifted value
            // of 8388608 becomes 0.
            sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
        // data points into this object's own buffers, so a copy of the setup would still refer to
        // the buffers of the original.
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = block;
    }

    PluginsFilters::CStrumfold chain;
    CTestAudioBuffers in;
    CTestAudioBuffers out;
    DSP::CProcessData data;
};

void BM_StrumfoldChainBlock(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const auto channels = static_cast<std::int32_t>(state.range(1));
    CChainBenchSetup bench(channels, block);
    for (int i = 0; i < 16; ++i)
        bench.chain.ProcessNoSilenceCheck(bench.data);
    for (auto _ : state)
    {
        bench.chain.ProcessNoSilenceCheck(bench.data);
        benchmark::DoNotOptimize(bench.out.At(0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block * channels);
}

// "Gain" and "Brightness" move over every block, as a host's automation moves them.
void BM_StrumfoldChainAutomated(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    CChainBenchSetup bench(static_cast<std::int32_t>(state.range(1)), block);
    DSP::CFilterPropertiesVariations variations;
    // Returning here, before the timed loop is entered, reports the entry as an error instead of a
    // time.
    if (!variations.Init(bench.chain, 1))
    {
        state.SkipWithError("no memory for the variations");
        return;
    }
    bench.chain.SetInputParams(variations.GetStartValues());
    variations.CopyDirtyValues(true);
    constexpr std::int32_t kBrightness = 9;
    constexpr std::int32_t kGain = 10;
    std::int64_t step = 0;
    auto automatedBlock = [&] {
        // The phase climbs in 64 steps and then jumps back: gain goes from -4 to 3.875 in steps of
        // 0.125, brightness from -40 to 38.75 in steps of 1.25.
        const double phase = static_cast<double>(step++ % 64) / 64.0;
        auto& end = variations.GetEndValues();
        end.GetParamsValues().SetValue(kGain, -4.0 + 8.0 * phase);
        end.GetParamsValues().SetValue(kBrightness, -40.0 + 80.0 * phase);
        end.GetDirtyFlags(DSP::kParamsKind).GetAt(kGain).SetDirty();
        end.GetDirtyFlags(DSP::kParamsKind).GetAt(kBrightness).SetDirty();
        // The end values and their dirty flags must be in place before this call, and the chain
        // then reads the result through data.variations.
        variations.PrepareVariations(block, nullptr, nullptr);
        bench.data.variations = &variations;
        bench.chain.ProcessNoSilenceCheck(bench.data);
        // Runs only after the chain has processed the block, since data.variations points at this
        // same object.
        variations.CopyDirtyValues(true);
    };
    for (int i = 0; i < 16; ++i)
        automatedBlock();
    // step carries on from the warm-up, so the first timed block has phase 16 / 64 = 0.25 and a
    // gain of -2. Setting and preparing the values is timed together with the processing.
    for (auto _ : state)
    {
        automatedBlock();
        benchmark::DoNotOptimize(bench.out.At(0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block * state.range(1));
}

} // namespace

BENCHMARK(BM_StrumfoldChainAutomated)->ArgsProduct({{64, 1024}, {1, 2}})->ArgNames({"block", "channels"});
// Five lengths times two channel counts give ten entries, with the block length as range(0) and
// the channels as range(1).
BENCHMARK(BM_StrumfoldChainBlock)
    ->ArgsProduct({{1, 16, 64, 256, 1024}, {1, 2}})
    ->ArgNames({"block", "channels"});

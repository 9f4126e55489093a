#include "Audio/DSP/CProcessData.h"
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

constexpr std::int32_t kChainBenchMaxBlock = 1024;

void BM_StrumfoldChainBlock(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const auto channels = static_cast<std::int32_t>(state.range(1));
    PluginsFilters::CStrumfold chain;
    DSP::CProcessSetup setup;
    setup.applyDefaults = true;
    setup.maxBlockSize = kChainBenchMaxBlock;
    setup.inputCount = channels;
    setup.outputCount = channels;
    chain.Setup(setup, 48000.0);
    CTestAudioBuffers in(channels, kChainBenchMaxBlock), out(channels, kChainBenchMaxBlock);
    std::uint32_t seed = 12345u;
    for (float& sample : in.Raw())
    {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = block;
    for (int i = 0; i < 16; ++i)
        chain.ProcessNoSilenceCheck(data);
    for (auto _ : state)
    {
        chain.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.At(0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block * channels);
}

} // namespace

BENCHMARK(BM_StrumfoldChainBlock)
    ->ArgsProduct({{1, 16, 64, 256, 1024}, {1, 2}})
    ->ArgNames({"block", "channels"});

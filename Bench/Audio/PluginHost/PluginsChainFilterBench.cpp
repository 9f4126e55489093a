#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

using namespace Corvel::Audio;
using namespace Corvel::Audio::DSP::BenchSupport;

// Goal: a plugins chain whose slots are all empty costs at most 1.2x a plain copy of
// each channel of the block (planar stereo, 512 samples).
//   ratio = BM_EmptyPluginsChain / BM_BlockChannelCopy
// (medians of repetitions, pinned to one core). The block is what a filter is handed:
// channels behind the stream interface, copied one by one with the framework's stream
// copy, as a host or filter does without a chain. BM_PlainChannelCopy copies the same
// samples straight between the arrays behind the streams, for the cost of the stream
// interface itself.

namespace {

void BM_EmptyPluginsChain(benchmark::State& state)
{
    DSP::CProcessInfo stereo(2, 2);
    DSP::Filters::CPluginsChainSettings settings;
    settings.slotCount = static_cast<std::int32_t>(state.range(0));
    DSP::Filters::CPluginsChainFilter chain(stereo, settings);
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    chain.Setup(setup, 48000.0);

    CStereo in(0.25f), out(0.0f);
    const DSP::CProcessData data = StereoBlock(in, out);
    for (auto _ : state)
    {
        chain.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_EmptyPluginsChain)->Arg(1)->Arg(4);

// The yardstick: the block's channels copied one by one, as code without a chain does.
void BM_BlockChannelCopy(benchmark::State& state)
{
    CStereo in(0.25f), out(0.0f);
    const DSP::CProcessData data = StereoBlock(in, out);
    for (auto _ : state)
    {
        for (std::int32_t c = 0; c < data.outputs->GetCount(); ++c)
            DSP::CopyAudioStream(data.inputs->GetAt(c), data.outputs->GetAt(c), data.sampleCount);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_BlockChannelCopy);

// The arrays behind the streams, copied without the stream interface.
void BM_PlainChannelCopy(benchmark::State& state)
{
    CStereo in(0.25f), out(0.0f);
    for (auto _ : state)
    {
        for (std::int32_t c = 0; c < kChannels; ++c)
        {
            const float* source = in.samples.data() + c * kBlock;
            std::copy(source, source + kBlock, out.samples.data() + c * kBlock);
        }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_PlainChannelCopy);

} // namespace

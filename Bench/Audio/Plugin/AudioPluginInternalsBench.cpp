#include "Audio/DSP/AudioStreamHelpers.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"
#include "Bench/Support/BlockTimes.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

using namespace Corvel::Audio;
using namespace Corvel::Audio::DSP::BenchSupport;
using Corvel::Audio::Plugin::TestSupport::CInternalsHarness;
using Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter;

// Goal: the plug-in core's whole per-block road (the twelve calls a format wrapper
// makes, around a pass-through filter of 15 parameters, no MIDI, stereo blocks of 512
// samples) costs at most 1.5x the yardstick: the filter's own Process plus one copy
// of the block, which is what a wrapper that skipped the core would still do.

namespace
{

constexpr std::int32_t kParams = 15;

CInternalsTestFilter::COptions PassThrough()
{
    CInternalsTestFilter::COptions options;
    options.params = kParams;
    options.outputs = 1;
    return options;
}

using Corvel::Bench::CBlockTimes;

// Without a timed argument the medians compare the plain loops; with argument 1 each
// block is timed on its own (the clock reads then add to both sides) for the 99th
// percentile.
void BM_InternalsRoad(benchmark::State& state)
{
    CInternalsHarness::CConfig config;
    config.filter = PassThrough();
    CInternalsHarness harness(config);
    harness.Connect();
    harness.Prepare(48000.0, kBlock);
    harness.RunBlock(kBlock);
    CBlockTimes times;
    const bool timed = state.range(0) != 0;
    for (auto _ : state)
    {
        if (timed)
            times.Run([&harness] { harness.RunBlock(kBlock); });
        else
            harness.RunBlock(kBlock);
        benchmark::ClobberMemory();
    }
    times.Report(state);
}
BENCHMARK(BM_InternalsRoad)->Arg(0)->Arg(1);

// The same with a host parameter moving every block, so that every block ramps.
void BM_InternalsRoadMovingParameter(benchmark::State& state)
{
    CInternalsHarness::CConfig config;
    config.filter = PassThrough();
    CInternalsHarness harness(config);
    harness.Connect();
    harness.Prepare(48000.0, kBlock);
    harness.RunBlock(kBlock);
    CBlockTimes times;
    const bool timed = state.range(0) != 0;
    double value = 0.0;
    for (auto _ : state)
    {
        value = value < 9.0 ? value + 0.5 : 0.0;
        harness.SetInput(1, value);
        if (timed)
            times.Run([&harness] { harness.RunBlock(kBlock); });
        else
            harness.RunBlock(kBlock);
        benchmark::ClobberMemory();
    }
    times.Report(state);
}
BENCHMARK(BM_InternalsRoadMovingParameter)->Arg(0)->Arg(1);

void BM_InternalsYardstick(benchmark::State& state)
{
    CInternalsTestFilter filter(PassThrough());
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    setup.inputCount = kChannels;
    setup.outputCount = kChannels;
    filter.Setup(setup, 48000.0);
    CStereo in(0.25f), out(0.0f), host(0.0f);
    DSP::CProcessData data = StereoBlock(in, out);
    CBlockTimes times;
    const bool timed = state.range(0) != 0;
    auto block = [&]
    {
        filter.ProcessNoSilenceCheck(data);
        DSP::CopyAudioStreams(out.streams, host.streams, kBlock);
    };
    for (auto _ : state)
    {
        if (timed)
            times.Run(block);
        else
            block();
        benchmark::DoNotOptimize(host.samples.data());
        benchmark::ClobberMemory();
    }
    times.Report(state);
}
BENCHMARK(BM_InternalsYardstick)->Arg(0)->Arg(1);

} // namespace

/*
 * Runs the same sine block through one plug-in along two paths, once by calling its C entry points
 * by hand and once through the adapter's audio processor. Both paths share the signal, block size,
 * rate and planar buffer layout, so the difference in time comes from the code around the plug-in.
 * The direct path also needs a host callback and a time record, which live at namespace scope
 * because the callback is a plain function. Each benchmark prepares its plug-in before the loop,
 * times the blocks one by one and stops processing only after the times are reported.
 */
#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/VSTHost/BundleFunctions.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Bench/Support/BlockTimes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Corvel::Audio;
namespace VST2 = Corvel::Platform::VST2;

// Goal: our processor around a real DPF plug-in (Debian's 3 Band EQ, stereo) costs at
// most 1.05x calling the plug-in's processReplacing directly, 256-frame blocks over
// contiguous streams.
//   ratio = BM_VSTAudioProcessor / BM_DirectProcessReplacing
// (medians of repetitions, pinned to one core). Each also reports its per-block 99th
// percentile ("p99_ns"), what the host's audio thread feels.

namespace {

constexpr const char* kPlugin = "/usr/lib/vst/3BandEQ-vst.so";
// At 48 kHz a block of 256 frames lasts about 5.33 ms, the real-time budget the per-block times
// can be held against.
constexpr std::int32_t kBlock = 256;
constexpr std::int32_t kChannels = 2;
constexpr double kRate = 48000.0;

using Corvel::Bench::CBlockTimes;

// A sine on both channels, planar.
std::vector<float> Signal()
{
    // Channel c starts at index c * 256 of the 512 samples, the layout both benchmarks slice into
    // channel pointers. The phase shift of c radians keeps the channels different: frame 0 is 0 on
    // the left and about 0.21 on the right.
    std::vector<float> samples(kChannels * kBlock);
    for (std::int32_t c = 0; c < kChannels; ++c)
        for (std::int32_t t = 0; t < kBlock; ++t)
            samples[c * kBlock + t] = static_cast<float>(0.25 * std::sin(0.05 * t + c));
    return samples;
}

// The host a plain program would write: the version, the rate, the block size and a
// time record refreshed per block (the plug-in asks for it in every block, and one that
// got none would skip its own transport work).
VST2::VstTimeInfo g_PlainTime{};

// Fields not set here, such as the positions, keep the zeros of the record's initialisation.
void RefreshPlainTime()
{
    g_PlainTime.sampleRate = kRate;
    g_PlainTime.nanoSeconds = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                       std::chrono::steady_clock::now().time_since_epoch())
                                                       .count());
    g_PlainTime.tempo = 100.0;
    g_PlainTime.timeSigNumerator = 4;
    g_PlainTime.timeSigDenominator = 4;
    g_PlainTime.flags = VST2::kVstNanosValid | VST2::kVstPpqPosValid | VST2::kVstBarsValid;
}

// The plug-in may call this from inside its entry function, before an effect exists, so no answer
// depends on the effect argument. The time record is handed out by address and has to outlive the
// call. Zero tells the plug-in that a request is not supported.
VST2::VstIntPtr PlainHost(VST2::AEffect*, VST2::VstInt32 opcode, VST2::VstInt32, VST2::VstIntPtr, void*, float)
{
    switch (opcode)
    {
    case VST2::audioMasterGetTime: return reinterpret_cast<VST2::VstIntPtr>(&g_PlainTime);
    case VST2::audioMasterVersion: return 2400;
    case VST2::audioMasterGetSampleRate: return static_cast<VST2::VstIntPtr>(kRate);
    case VST2::audioMasterGetBlockSize: return kBlock;
    default: return 0;
    }
}

void BM_DirectProcessReplacing(benchmark::State& state)
{
    VSTHost::CBundle* bundle = VSTHost::LoadBundle(kPlugin);
    void* symbol = VSTHost::GetBundleProc(bundle, "VSTPluginMain");
    if (symbol == nullptr)
        symbol = VSTHost::GetBundleProc(bundle, "main"); // what Debian's DPF modules export
    auto entry = reinterpret_cast<VST2::VSTPluginMainProc>(symbol);
    // A missing symbol and an entry function that returns no effect both end as null, so one check
    // covers them.
    VST2::AEffect* effect = entry != nullptr ? entry(&PlainHost) : nullptr;
    if (effect == nullptr)
    {
        state.SkipWithError("the plug-in is not installed");
        return;
    }
    effect->dispatcher(effect, VST2::effOpen, 0, 0, nullptr, 0.0F);
    // The rate travels in the float argument and the block size in the integer one. Both are set
    // before effMainsChanged switches processing on, as VST2 expects them to change only while the
    // effect is suspended.
    effect->dispatcher(effect, VST2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    effect->dispatcher(effect, VST2::effSetBlockSize, 0, kBlock, nullptr, 0.0F);
    effect->dispatcher(effect, VST2::effMainsChanged, 0, 1, nullptr, 0.0F);
    std::vector<float> in = Signal();
    std::vector<float> out(kChannels * kBlock);
    float* inputs[kChannels] = {in.data(), in.data() + kBlock};
    float* outputs[kChannels] = {out.data(), out.data() + kBlock};
    CBlockTimes times;
    for (auto _ : state)
    {
        // The time record is refreshed inside the timed call, so the direct figure includes the
        // clock read a host makes for each block.
        times.Run([&] {
            RefreshPlainTime();
            effect->processReplacing(effect, inputs, outputs, kBlock);
        });
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    times.Report(state);
    // Teardown runs in reverse: processing off, then close, and the bundle last, because the
    // effect's code lives in it.
    effect->dispatcher(effect, VST2::effMainsChanged, 0, 0, nullptr, 0.0F);
    effect->dispatcher(effect, VST2::effClose, 0, 0, nullptr, 0.0F);
    VSTHost::ReleaseBundle(bundle);
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_DirectProcessReplacing);

void BM_VSTAudioProcessor(benchmark::State& state)
{
    std::unique_ptr<VSTHost::CVSTPluginAdapter> adapter(VSTHost::CreateVSTPluginAdapter(kPlugin));
    if (adapter == nullptr)
    {
        state.SkipWithError("the plug-in is not installed");
        return;
    }
    // The processor is borrowed from the adapter, which must stay alive until after Stop.
    auto& processor = adapter->GetAudioProcessor();
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    setup.inputCount = kChannels;
    setup.outputCount = kChannels;
    processor.Prepare(setup, kRate);
    std::vector<float> in = Signal();
    std::vector<float> out(kChannels * kBlock);
    DSP::CAudioStream inStreams[kChannels] = {DSP::CAudioStream(in.data(), kBlock),
                                              DSP::CAudioStream(in.data() + kBlock, kBlock)};
    DSP::CAudioStream outStreams[kChannels] = {DSP::CAudioStream(out.data(), kBlock),
                                               DSP::CAudioStream(out.data() + kBlock, kBlock)};
    DSP::CAudioStreams inputs(kChannels, inStreams, false);
    DSP::CAudioStreams outputs(kChannels, outStreams, false);
    // Filled once and reused for every block; it points at the local streams, so they have to
    // outlive the loop.
    DSP::CProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.sampleCount = kBlock;
    CBlockTimes times;
    for (auto _ : state)
    {
        times.Run([&] { processor.Process(data); });
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    times.Report(state);
    processor.Stop();
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_VSTAudioProcessor);

} // namespace

/*
 * Three benchmarks split the cost of an oversampled plug-in into parts that can be compared. The
 * first drives a wrapper around a plug-in that only copies, so its time is conversion plus one
 * copy at the raised block size. The second times that copy alone, to be subtracted, and the third
 * makes the same trip up and down with bare libsamplerate converters. All three read sine blocks
 * built once before their loops, and the converters keep their state from one iteration to the
 * next, so the loops measure a running stream rather than a cold start.
 */
#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/PluginHost/CAudioPluginWrapper.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"
#include "Bench/Support/BlockTimes.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Corvel::Audio;
using namespace Corvel::Audio::DSP::BenchSupport;

// Goal: the oversampling wrapper at ratio 4, quality 1, on stereo blocks of 256 samples
// costs, once the wrapped processor's own time is taken off, at most 1.15x calling
// libsamplerate directly for the same up and down conversion of each channel.
//   ratio = (BM_OversamplingWrapper - BM_WrappedProcessorAlone) / BM_LibsamplerateUpDown
// (medians of repetitions, pinned to one core). Each also reports its per-block 99th
// percentile ("p99_ns"), what the host's audio thread feels.

namespace {

constexpr std::int32_t kHostBlock = 256;
constexpr double kRatio = 4.0;
// Must stay kHostBlock * kRatio: 256 * 4 = 1024. It sizes both the blocks of the copy-only run and
// the scratch buffer of the libsamplerate run, so changing the block or the ratio alone would make
// the subtraction compare unequal work.
constexpr std::int32_t kRaisedBlock = 1024;
constexpr double kRate = 48000.0;

using Corvel::Bench::CBlockTimes;

// An empty list for interfaces that must return a reference to one. With a count of 0 no index is
// valid, and there is no element to refer to, so GetAt ends the process.
template <class I>
class CNoItems : public Corvel::Containers::IVector<I>
{
public:
    std::int32_t GetCount() const override { return 0; }
    const I& GetAt(std::int32_t) const override { std::abort(); }
    I& GetAt(std::int32_t) override { std::abort(); }
};

// Copies its inputs to its outputs: the wrapped plug-in whose time is taken off.
class CCopyProcessor : public Plugin::IAudioProcessor
{
public:
    // One object answers both as the set of configurations and as the current one, so the two
    // cannot disagree.
    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_Configurations; }
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_Configurations; }
    std::int32_t GetTailLength() const override { return 0; }
    std::int32_t GetLatency() const override { return 0; }
    void Prepare(const DSP::CProcessSetup&, double) override {}
    void Start() override {}
    void Process(const DSP::CProcessData& data) override
    {
        // Runs over kChannels whatever the caller passed, so both stream lists need at least that
        // many entries, each holding sampleCount samples.
        for (std::int32_t c = 0; c < kChannels; ++c)
            DSP::CopyAudioStream(data.inputs->GetAt(c), data.outputs->GetAt(c), data.sampleCount);
    }
    void Reset() override {}
    void Stop() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }
    Corvel::Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    Corvel::Containers::IVector<Parameter>& GetParameters() override { return m_Parameters; }
    const Corvel::Containers::IConstVector<Parameter>& GetParameters() const override { return m_Parameters; }
    Corvel::Containers::IVector<InputString>* GetInputStrings() override { return nullptr; }
    const Corvel::Containers::IConstVector<InputString>* GetInputStrings() const override { return nullptr; }
    void SetParameterValue(std::int32_t, double) override {}

private:
    DSP::CProcessInfo m_Configurations{kChannels, kChannels};
    CNoItems<Parameter> m_Parameters;
};

class CCopyPlugin : public Plugin::IAudioPlugin
{
public:
    // The plug-in has no state: nothing is written or read, and both directions report success.
    bool Serialize(Corvel::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Corvel::Serialization::IReadDataStream&) override { return true; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_Info; }
    Plugin::IAudioProcessor& GetAudioProcessor() override { return m_Processor; }
    Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Corvel::Containers::IVector<Plugin::IPreset>* GetPresets() override { return nullptr; }
    Corvel::DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    Corvel::DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

private:
    CCopyProcessor m_Processor;
    DSP::CFilterProductInfo m_Info{"Ferrand Audio", "Copy"};
};

// A planar stereo block of the given length holding a 1 kHz sine.
struct CSineBlock
{
    // The members initialise in declaration order, so elements has to stay declared before
    // streams, which is built from it. The views are filled in afterwards through elements, which
    // relies on streams referring to that array. They point into samples, so that vector must not
    // be resized.
    explicit CSineBlock(std::int32_t length)
        : samples(static_cast<std::size_t>(kChannels * length))
        , elements(new DSP::CAudioStream[kChannels])
        , streams(kChannels, elements, true)
    {
        for (std::int32_t c = 0; c < kChannels; ++c)
        {
            // Channels lie one after the other: with length 256, channel 1 starts at index 256. A
            // period is 48 samples at kRate, for raised blocks too; the copy's cost does not
            // depend on the pitch.
            for (std::int32_t t = 0; t < length; ++t)
                samples[static_cast<std::size_t>(c * length + t)] =
                    0.5f * static_cast<float>(std::sin(2.0 * 3.141592653589793 * 1000.0 * t / kRate));
            elements[c] = DSP::CAudioStream(samples.data() + c * length, length);
        }
    }
    std::vector<float> samples;
    DSP::CAudioStream* elements;
    DSP::CAudioStreams streams;
};

void BM_OversamplingWrapper(benchmark::State& state)
{
    PluginHost::CAudioPluginWrapper wrapper(new CCopyPlugin, 1, kRatio);
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kHostBlock;
    // Prepare comes before the first Process and announces the largest block, here the very size
    // each call passes, at the host's rate rather than the raised one.
    wrapper.GetAudioProcessor().Prepare(setup, kRate);
    CSineBlock in(kHostBlock), out(kHostBlock);
    DSP::CProcessData data;
    data.inputs = &in.streams;
    data.outputs = &out.streams;
    data.sampleCount = kHostBlock;
    CBlockTimes times;
    for (auto _ : state)
    {
        // One timed run is one whole stereo block, the same unit as in the libsamplerate loop, so
        // the percentiles compare like with like.
        times.Run([&] { wrapper.GetAudioProcessor().Process(data); });
        // Makes the output count as used, so the compiler cannot drop the work; it stays outside
        // the block's own timing.
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    times.Report(state);
}
BENCHMARK(BM_OversamplingWrapper);

// The wrapped processor alone on the raised blocks the wrapper hands it.
void BM_WrappedProcessorAlone(benchmark::State& state)
{
    CCopyProcessor processor;
    CSineBlock in(kRaisedBlock), out(kRaisedBlock);
    DSP::CProcessData data;
    data.inputs = &in.streams;
    data.outputs = &out.streams;
    data.sampleCount = kRaisedBlock;
    for (auto _ : state)
    {
        processor.Process(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WrappedProcessorAlone);

// The yardstick: one mono converter per channel and direction, each block converted up
// into a raised buffer and straight back down.
void BM_LibsamplerateUpDown(benchmark::State& state)
{
    // A converter carries filter history between calls, so channels and directions cannot share
    // one. Creating them before the loop keeps their allocation out of the measurement.
    SRC_STATE* up[kChannels];
    SRC_STATE* down[kChannels];
    for (std::int32_t c = 0; c < kChannels; ++c)
    {
        int error = 0;
        up[c] = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &error);
        down[c] = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &error);
    }
    CSineBlock in(kHostBlock), out(kHostBlock);
    std::vector<float> raised(static_cast<std::size_t>(kChannels * kRaisedBlock));
    CBlockTimes times;
    for (auto _ : state)
    {
        times.Run([&] {
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                float* raisedChannel = raised.data() + c * kRaisedBlock;
                // Zeroing leaves end_of_input at 0, so each block continues the stream instead of
                // flushing it.
                SRC_DATA upData{};
                upData.data_in = in.samples.data() + c * kHostBlock;
                upData.data_out = raisedChannel;
                upData.input_frames = kHostBlock;
                // This is the room available, not a promise: the converter may produce fewer
                // frames, notably on the first blocks while its filter fills.
                upData.output_frames = kRaisedBlock;
                upData.src_ratio = kRatio;
                src_process(up[c], &upData);
                SRC_DATA downData{};
                downData.data_in = raisedChannel;
                downData.data_out = out.samples.data() + c * kHostBlock;
                // Passes on only the frames really produced, so no stale samples from the scratch
                // buffer are converted.
                downData.input_frames = upData.output_frames_gen;
                downData.output_frames = kHostBlock;
                // The ratio is output rate over input rate, so 0.25 here brings 1024 raised frames
                // back to 256.
                downData.src_ratio = 1.0 / kRatio;
                src_process(down[c], &downData);
            }
        });
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    times.Report(state);
    for (std::int32_t c = 0; c < kChannels; ++c)
    {
        src_delete(up[c]);
        src_delete(down[c]);
    }
}
BENCHMARK(BM_LibsamplerateUpDown);

} // namespace

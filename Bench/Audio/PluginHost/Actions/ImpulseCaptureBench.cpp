#include "Audio/DSP/CProcessData.h"
#include "Audio/PluginHost/Actions/CCapturePluginAsImpulseAction.h"
#include "Audio/PluginHost/CAudioData.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/ScratchHome.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Goal: "Capture As Impulse" of a plug-in whose response dies out in about 2 s (48 kHz,
// blocks of 512) takes at most 1.2x processing the same blocks directly into a buffer and
// writing it as a float WAV file with libsndfile. Ours copies the plug-in, runs the blocks on
// the action's own worker and hands the result back to the model's thread.
//   ratio = x_direct_and_sndfile of BM_CaptureTwoSecondResponse
// (medians of alternating batches, pinned to one core, e.g. taskset -c 3).

namespace {

using namespace Corvel;
using namespace Corvel::Audio::PluginHost;
using namespace Corvel::Audio::PluginHost::TestSupport;

constexpr double kRate = 48000.0;
constexpr std::int32_t kBlock = 512;
constexpr float kSilence = 1e-10f;

// y = x + decay * y on every output: the response falls below 1e-10 after 2 s.
class CDecayProcessor : public CIdentityTestProcessor
{
public:
    void Process(const Audio::DSP::CProcessData& data) override
    {
        const float* in = data.inputs->GetAt(0).GetConstData();
        float* first = data.outputs->GetAt(0).GetData();
        for (std::int32_t t = 0; t < data.sampleCount; ++t)
        {
            m_State = in[t] + m_Decay * m_State;
            first[t] = m_State;
        }
        for (std::int32_t i = 1; i < data.outputs->GetCount(); ++i)
            std::copy(first, first + data.sampleCount, data.outputs->GetAt(i).GetData());
    }

private:
    const float m_Decay = static_cast<float>(std::exp(std::log(1e-10) / (2.0 * kRate)));
    float m_State = 0.0f;
};

class CDecayPlugin : public CTestAudioPlugin
{
public:
    static constexpr const char* kClassID = "{0D6E2B8F-93A1-4E57-B2C4-6F18A7D35E90}";
    Audio::Plugin::IAudioProcessor& GetAudioProcessor() override { return decay; }
    CDecayProcessor decay;
};

} // namespace

namespace Corvel::Runtime {
template <>
struct TTypeInfo<CDecayPlugin>
{
    static const char* GetID() { return CDecayPlugin::kClassID; }
    static const char* GetName() { return "CDecayPlugin"; }
};
} // namespace Corvel::Runtime

namespace {

const bool g_DecayPluginRegistered = Runtime::RegisterObjectFactory(
    CDecayPlugin::kClassID, Audio::Plugin::IAudioPlugin::kInterfaceID,
    &Runtime::TObjectFactory<CDecayPlugin, Audio::Plugin::IAudioPlugin>::GetInstance());

std::filesystem::path DocumentsFolder()
{
    Bench::UseScratchHome();
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Documents";
    std::filesystem::create_directories(folder);
    return folder;
}

// The plain capture: the same warm-up, impulse and stopping rule, the outputs appended to a
// growing buffer, trimmed and written by libsndfile (equal channels, so one).
bool CaptureDirectly(const std::string& path)
{
    CDecayProcessor processor;
    Audio::CAudioData ins;
    Audio::CAudioData outs;
    if (!ins.AllocateChannels(2, kBlock) || !outs.AllocateChannels(2, kBlock))
        return false;
    float* inputs[2] = {ins.GetChannels().GetAt(0).GetData(), ins.GetChannels().GetAt(1).GetData()};
    const float* outputs[2] = {outs.GetChannels().GetAt(0).GetConstData(), outs.GetChannels().GetAt(1).GetConstData()};
    Audio::DSP::CProcessData data;
    data.inputs = &ins.GetChannels();
    data.outputs = &outs.GetChannels();
    data.sampleCount = kBlock;
    data.offline = true;
    processor.Start();
    const int warmUp = static_cast<int>(kRate / kBlock + 0.5);
    for (int k = 0; k < warmUp; ++k)
        processor.Process(data);
    std::vector<float> captured;
    inputs[0][0] = inputs[1][0] = 1.0f;
    int silentRun = 0;
    for (int k = 0; silentRun < warmUp; ++k)
    {
        processor.Process(data);
        if (k == 0)
            inputs[0][0] = inputs[1][0] = 0.0f;
        captured.insert(captured.end(), outputs[0], outputs[0] + kBlock);
        bool silent = true;
        for (int i = 0; i < 2 && silent; ++i)
            for (std::int32_t t = 0; t < kBlock; ++t)
                silent = silent && std::fabs(outputs[i][t]) <= kSilence;
        silentRun = k > 0 && silent ? silentRun + 1 : 0;
    }
    processor.Stop();
    std::size_t length = captured.size();
    while (length > 0 && std::fabs(captured[length - 1]) <= kSilence)
        --length;
    SF_INFO info{};
    info.samplerate = static_cast<int>(kRate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    const bool written = sf_writef_float(file, captured.data(), static_cast<sf_count_t>(length)) ==
                         static_cast<sf_count_t>(length);
    sf_close(file);
    return written;
}

// The first channel of a sound file, every frame; empty when it cannot be read.
std::vector<float> FirstChannelOf(const std::filesystem::path& path, int& channels)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    channels = file != nullptr ? info.channels : 0;
    if (file == nullptr || info.channels < 1 || info.frames <= 0)
    {
        if (file != nullptr)
            sf_close(file);
        return {};
    }
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> first(static_cast<std::size_t>(read));
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = frames[i * static_cast<std::size_t>(info.channels)];
    return first;
}

void BM_CaptureTwoSecondResponse(benchmark::State& state)
{
    const std::filesystem::path documents = DocumentsFolder();
    const std::filesystem::path ours = documents / "IRCapture0.wav";
    const std::filesystem::path theirs = documents / "direct.wav";
    CSlotTestModel model;
    auto& slot = AddSlotBasics(model, "dsp.input_property1");
    auto value = std::make_unique<Audio::PluginHost::CBuiltInPluginPropertyValue>();
    value->LoadPlugin(new CDecayPlugin, CDecayPlugin::kClassID);
    slot.SetValue(*value);
    CCapturePluginAsImpulseAction action;
    action.SetPluginPropertyID("dsp.input_property1");
    action.SetSampleRateParamID("dsp.sample_rate");
    action.SetMaxBlockSizeParamID("dsp.max_block_size");
    if (!g_DecayPluginRegistered || !action.Connect(model))
    {
        state.SkipWithError("the capture action did not connect");
        return;
    }
    bool ok = true;
    auto capture = [&] {
        action.Execute();
        // The worker hands the result back to the model's thread, drained here; pinned
        // to one core, the wait must leave it to the worker.
        while (model.invoker.GetPendingCount() == 0)
            std::this_thread::yield();
        model.invoker.Drain();
    };
    // Both files hold the same response.
    capture();
    const bool directWritten = CaptureDirectly(theirs.string());
    int ourChannels = 0, theirChannels = 0;
    const std::vector<float> ourResponse = FirstChannelOf(ours, ourChannels);
    const std::vector<float> theirResponse = FirstChannelOf(theirs, theirChannels);
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
    if (!directWritten || ourResponse.empty() || ourResponse.size() != theirResponse.size())
    {
        state.SkipWithError("the capture and the direct run wrote responses of different lengths");
        action.Disconnect();
        return;
    }
    if (!Bench::CheckSameSamples(state, "the capture and the direct run", ourResponse.data(), theirResponse.data(),
                                 ourResponse.size()))
    {
        action.Disconnect();
        return;
    }
    Bench::CPairedTimes times("direct_and_sndfile", 1);
    times.Run(
        state,
        [&] {
            capture();
            ok = std::filesystem::remove(ours) && ok;
        },
        [&] {
            ok = CaptureDirectly(theirs.string()) && ok;
            std::filesystem::remove(theirs);
        });
    action.Disconnect();
    if (!ok)
        state.SkipWithError("a capture wrote no file");
}
BENCHMARK(BM_CaptureTwoSecondResponse)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

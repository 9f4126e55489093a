// The product as a format wrapper runs it: the plug-in internals configured from the
// product definition, driven block by block in the wrapper's call order.

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "PluginsFilters/CStrumfold.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "PluginsFilters/StrumfoldProduct.h"
#include "System/CCriticalSection.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/PluginsFilters/StrumfoldTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace PluginsFilters
{
namespace
{

using namespace Corvel::Audio;
using Plugin::TestSupport::CHostParamAdapter;
using Corvel::Audio::DSP::TestSupport::CTestAudioBuffers;
using TestHelpers::Input;
using TestHelpers::kBlock;
using TestHelpers::kRate;

constexpr double kPi = 3.141592653589793;
constexpr float kInputAmplitude = 0.25f;

// The product inside the plug-in internals, with host adapters and stereo buffers, run
// in the wrapper's per-block call order. Nothing of a block allocates in the driver.
class CProductHost
{
public:
    CProductHost() : m_In(2, kBlock), m_Out(2, kBlock)
    {
        Plugin::CAudioPluginSetup setup;
        InitProductPluginSetup(setup);
        m_pInternals = std::make_unique<Plugin::CAudioPluginInternals>(setup, "TEST");

        // Host automation (the test's thread) and preset loads (another) both write the
        // adapters.
        Plugin::TestSupport::BuildHostAdapters(*m_pInternals, m_Inputs, m_Outputs, m_OutputObjects,
                                               &m_AdapterLock);
        m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);

        DSP::CProcessSetup processSetup;
        processSetup.maxBlockSize = kBlock;
        processSetup.inputCount = 2;
        processSetup.outputCount = 2;
        m_pInternals->PrepareProcessing(processSetup, kRate);
        m_Data.inputs = &m_In.Streams();
        m_Data.outputs = &m_Out.Streams();
    }

    ~CProductHost() { m_pInternals.reset(); }

    Plugin::CAudioPluginInternals& Internals() { return *m_pInternals; }
    CStrumfold& Chain() { return *dynamic_cast<CStrumfold*>(m_pInternals->GetMainFilter()); }

    // A host automation write, from the host's side.
    void Set(std::int32_t chainParam, double value) { m_Inputs.GetAt(Input(chainParam)).SetValue(value); }

    float& In(std::int32_t channel, std::int32_t t) { return m_In.At(channel, t); }
    float Out(std::int32_t channel, std::int32_t t) { return m_Out.At(channel, t); }

    void RunBlock(std::int32_t n = kBlock) // audio thread
    {
        Plugin::CAudioPluginInternalsBase& core = *m_pInternals;
        core.BeginAudioBlock();
        core.AdvanceTimers(n);
        core.GetBypassManager().SetBypass(m_Inputs.GetAt(0).GetValue() > 0.5);
        const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(n);
        m_Data.sampleCount = n;
        m_Data.variations = variations;
        core.GetBypassManager().ProcessBlockNoSilenceCheck(m_Data);
        core.AdvanceOutputTimers(n);
        if (variations != nullptr)
            core.GetParamsVariations().CopyDirtyValues(true);
        core.PostProcessBlock();
        if (core.IsMIDIOutForInputParamsEnabled())
            for (std::int32_t i = 0; i < m_Inputs.GetCount(); ++i)
                for (std::int32_t k = 0; k < 4 && core.MakeInputParamCC(i, m_Sent, k); ++k)
                {
                }
        DSP::IOutputDataSync& sync = core.GetOutputDataSync();
        if (sync.IsSyncDue())
        {
            sync.ResetCounter();
            core.GetMainFilter()->UpdateOutputs();
            for (std::int32_t j = 0; j < m_Outputs.GetCount(); ++j)
            {
                m_OutputObjects[j]->StoreValue(core.GetMainFilter()->GetOutputParamsValues().GetValue(j));
                core.MakeOutputParamCC(j, m_Sent);
            }
            core.SetOutputSyncPending(!core.SyncOutputs(false));
        }
        if (core.IsOutputSyncPending())
            core.SetOutputSyncPending(!core.SyncOutputs(false));
        m_Latency = core.GetMainFilter()->GetLatency();
        core.EndAudioBlock(n);
    }

private:
    std::unique_ptr<Plugin::CAudioPluginInternals> m_pInternals;
    // Before the adapters, which use it until they go.
    Corvel::System::CCriticalSection m_AdapterLock;
    Plugin::TestSupport::CHostInputAdapters m_Inputs;
    Plugin::TestSupport::CHostOutputAdapters m_Outputs;
    std::vector<CHostParamAdapter*> m_OutputObjects;
    CTestAudioBuffers m_In;
    CTestAudioBuffers m_Out;
    DSP::CProcessData m_Data;
    MIDI::CMIDIEvent m_Sent;
    std::int32_t m_Latency = 0;
};

// The internals keep their preferences and presets under HOME: each test gets its own.
class StrumfoldEndToEnd : public Corvel::Test::CTemporaryHomeTest
{
};

double Sine(double frequency, std::int64_t t)
{
    return kInputAmplitude * std::sin(2.0 * kPi * frequency / kRate * static_cast<double>(t));
}

// Steady-state amplitude of channel 0 for a sine of the input amplitude, fitted over the
// second half of `blocks` blocks; the other channel must carry the same signal.
double OutputAmplitude(CProductHost& host, double frequency, std::int32_t blocks = 32)
{
    const double w = 2.0 * kPi * frequency / kRate;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (std::int32_t b = 0; b < blocks; ++b)
    {
        for (std::int32_t t = 0; t < kBlock; ++t)
            host.In(0, t) = host.In(1, t) = static_cast<float>(Sine(frequency, std::int64_t{b} * kBlock + t));
        host.RunBlock();
        if (b < blocks / 2)
            continue;
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            const double n = static_cast<double>(std::int64_t{b} * kBlock + t);
            const double s = std::sin(w * n), c = std::cos(w * n), y = host.Out(0, t);
            EXPECT_EQ(host.Out(1, t), host.Out(0, t)) << "both channels alike";
            ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
        }
    }
    const double det = ss * cc - sc * sc;
    return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}

double LevelDB(const std::vector<std::pair<std::int32_t, double>>& settings, double frequency)
{
    CProductHost host;
    for (const auto& setting : settings)
        host.Set(setting.first, setting.second);
    return 20.0 * std::log10(OutputAmplitude(host, frequency) / kInputAmplitude);
}

TEST_F(StrumfoldEndToEnd, VolumeAndBrightnessShapeTheLevelThroughThePluginCore)
{
    struct
    {
        std::int32_t param;
        double value, frequency, expectedDB;
    } const cases[] = {
        // Level (5/10)^2 = -12.04 dB plus the volume shelf's -2.5 dB at 4500 Hz, -0.42 dB at 1 kHz.
        {CStrumfold::kVolume, 5.0, 1000.0, -12.46},
        {CStrumfold::kBrightness, 100.0, 16000.0, 11.89},
        {CStrumfold::kBrightness, -100.0, 16000.0, -11.89},
        {CStrumfold::kBrightness, 100.0, 100.0, 0.03},
        {CStrumfold::kBrightness, -100.0, 100.0, -0.03},
    };
    for (const auto& c : cases)
    {
        const double reference = LevelDB({}, c.frequency);
        EXPECT_NEAR(LevelDB({{c.param, c.value}}, c.frequency) - reference, c.expectedDB, 0.01)
            << c.param << " = " << c.value << " at " << c.frequency << " Hz";
    }
}

// |H| of the biquad y = b0 x + b1 x1 + b2 x2 + f1 y1 + f2 y2 at angular frequency w.
double Magnitude(double b0, double b1, double b2, double f1, double f2, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 - f1 * z1 - f2 * z2));
}

// The default sound at frequency f, from the band formulas alone: pickup section gain
// +0.07 x 100 dB, then the "Single Hot" model at full mix (first-order low cut at
// 43.0897 Hz, bell at 4379.7 Hz of 1.32194 octaves and +10 dB, first-order high cut at
// 10492.5 Hz, output -8.2 dB); every other band and item is flat at the defaults.
double DefaultLevelDB(double f)
{
    const double w = 2.0 * kPi * f / kRate;
    double dB = 0.07 * 100.0 - 8.2;

    // One-pole cuts by the bilinear transform: d = 1 / (1 + sin wc + cos wc).
    const double wLow = 2.0 * kPi * 43.0897 / kRate;
    double s = std::sin(wLow), k = std::cos(wLow), d = 1.0 / (1.0 + s + k);
    dB += 20.0 * std::log10(Magnitude((1 + k) * d, -(1 + k) * d, 0.0, (1 + k - s) * d, 0.0, w));
    const double wHigh = 2.0 * kPi * 10492.5 / kRate;
    s = std::sin(wHigh), k = std::cos(wHigh), d = 1.0 / (1.0 + s + k);
    dB += 20.0 * std::log10(Magnitude(s * d, s * d, 0.0, (1 - s + k) * d, 0.0, w));

    // Bell: alpha = sin(w0) x bandwidth / 2, a = 10^(G/40).
    const double w0 = 2.0 * kPi * 4379.7 / kRate;
    const double alpha = std::sin(w0) * 1.32194 * 0.5, a = std::pow(10.0, 10.0 / 40.0), c = std::cos(w0);
    const double n = 1.0 / (alpha / a + 1.0);
    dB += 20.0 * std::log10(
        Magnitude((alpha * a + 1) * n, -2 * c * n, (1 - alpha * a) * n, 2 * c * n, (alpha / a - 1) * n, w));
    return dB;
}

TEST_F(StrumfoldEndToEnd, DefaultSoundMatchesTheBandFormulas)
{
    for (const double frequency : {1000.0, 4379.7})
        EXPECT_NEAR(LevelDB({}, frequency), DefaultLevelDB(frequency), 0.05) << frequency << " Hz";
}

// Gives a stand-alone chain its defaults, all flagged as changed.
void ApplyDefaults(DSP::IFilter& filter)
{
    DSP::CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    const DSP::ParamsInfo& infos = filter.GetInputParamsInfo();
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
    {
        properties.GetParamsValues().SetValue(i, infos.GetAt(i).GetDefaultValue());
        properties.GetDirtyFlags(DSP::kParamsKind).GetAt(i).SetDirty();
    }
    filter.SetInputParams(properties);
}

TEST_F(StrumfoldEndToEnd, ToneBackAtTenSoundsAsTheChainWithoutItsToneItem)
{
    CProductHost host;
    // The yardstick: a chain of its own run item by item, the tone item left out.
    CStrumfold parts;
    DSP::CProcessSetup setup;
    setup.applyDefaults = true;
    setup.maxBlockSize = kBlock;
    setup.inputCount = 2;
    setup.outputCount = 2;
    parts.Setup(setup, kRate);
    ApplyDefaults(parts);
    CTestAudioBuffers work(2, kBlock);
    CTestAudioBuffers next(2, kBlock);

    constexpr std::int32_t kToneDown = 4, kToneBack = 12, kSettled = 16, kBlocks = 28;
    std::int32_t differingBlocks = 0;
    for (std::int32_t b = 0; b < kBlocks; ++b)
    {
        if (b == kToneDown)
            host.Set(CStrumfold::kTone, 5.0);
        if (b == kToneBack)
            host.Set(CStrumfold::kTone, 10.0);
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            const std::int64_t n = std::int64_t{b} * kBlock + t;
            for (std::int32_t ch = 0; ch < 2; ++ch)
            {
                const float x = static_cast<float>(0.4 * std::sin(0.37 * n + ch) + 0.2 * std::sin(2.9 * n));
                host.In(ch, t) = x;
                work.At(ch, t) = x;
            }
        }
        host.RunBlock();
        for (std::int32_t item = 0; item < CStrumfold::kToneItem; ++item)
        {
            DSP::CProcessData step;
            step.inputs = &work.Streams();
            step.outputs = &next.Streams();
            step.sampleCount = kBlock;
            const_cast<DSP::IFilter*>(parts.GetItemFilter(item))->ProcessNoSilenceCheck(step);
            work.Raw() = next.Raw();
        }
        bool same = true;
        for (std::int32_t ch = 0; ch < 2; ++ch)
            for (std::int32_t t = 0; t < kBlock; ++t)
            {
                same = same && host.Out(ch, t) == work.At(ch, t);
                if (b >= kSettled)
                {
                    ASSERT_EQ(host.Out(ch, t), work.At(ch, t)) << "block " << b << " channel " << ch << " sample " << t;
                }
            }
        if (b < kToneDown)
        {
            EXPECT_TRUE(same) << "block " << b << ": tone at its default 10";
        }
        if (b >= kToneDown && b < kToneBack && !same)
            ++differingBlocks;
    }
    EXPECT_EQ(differingBlocks, kToneBack - kToneDown) << "Tone 5 must be heard in every block it is set";
    EXPECT_TRUE(host.Chain().IsItemBypassed(CStrumfold::kToneItem));
}

TEST_F(StrumfoldEndToEnd, ProcessingAllocatesNothingThroughAutomationModelsMIDIAndPresetLoads)
{
    CProductHost host;
    const std::string preset = Home() + "/e2e.preset";
    host.Set(CStrumfold::kBrightness, 40.0);
    host.RunBlock();
    ASSERT_TRUE(host.Internals().SavePresetFile(preset.c_str()));

    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    std::atomic<int> failedLoads{0};
    std::thread loader(
        [&]
        {
            while (!stop.load())
            {
                if (host.Internals().LoadPresetFile(preset.c_str()))
                    loads.fetch_add(1);
                else
                    failedLoads.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    // "Pickup To": a stock model, another stock model, then the first custom plane.
    const double models[] = {0.0, 13.0, 27.0};
    std::size_t allocations = 0;
    std::int32_t block = 0;
    // However slowly the loader runs beside it, the last model's audio goes on until a
    // whole load, begun after the audio started, has come and gone (a loader that never
    // gets there is given up after a generous while).
    const int attemptsBeforeAudio = loads.load() + failedLoads.load();
    const auto loadRanDuringAudio = [&] { return loads.load() + failedLoads.load() >= attemptsBeforeAudio + 2; };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (const double model : models)
    {
        const bool last = model == models[std::size(models) - 1];
        host.Set(CStrumfold::kPickupTo, model);
        for (std::int32_t i = 0;
             i < 24 || (last && !loadRanDuringAudio() && std::chrono::steady_clock::now() < giveUp); ++i, ++block)
        {
            // Automation on every block: a ramp for each moving parameter.
            host.Set(CStrumfold::kGain, -6.0 + 0.5 * (block % 24));
            host.Set(CStrumfold::kVolume, 4.0 + 0.25 * (block % 20));
            host.Set(CStrumfold::kTone, block % 3 == 0 ? 10.0 : 2.0 + 0.3 * (block % 25));
            host.Set(CStrumfold::kCustomX, 100.0 * (block % 11) / 10.0);
            host.Set(CStrumfold::kCustomY, 100.0 * (block % 7) / 6.0);
            host.Set(CStrumfold::kAmount, 50.0 + 2.0 * (block % 26));
            host.Set(CStrumfold::kPickupFrom, static_cast<double>(block % 4));
            host.Set(CStrumfold::kBodyAmount, 5.0 * (block % 13));
            for (std::int32_t t = 0; t < kBlock; ++t)
                host.In(0, t) = host.In(1, t) = static_cast<float>(Sine(440.0, std::int64_t{block} * kBlock + t));
            const MIDI::CMIDIEvent cc = Plugin::TestSupport::ControlChange(1 + block % 16, 7, block % 128);
            Corvel::Test::CAllocationCounter counter;
            Plugin::MIDICCRecord record;
            host.Internals().HandleMIDIEvent(cc, record);
            host.RunBlock();
            allocations += counter.GetCount();
            EXPECT_EQ(counter.GetCount(), 0u) << "block " << block << ", model " << model;
        }
    }
    stop.store(true);
    loader.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(loadRanDuringAudio()) << "the preset loads ran while audio ran";
    EXPECT_GT(loads.load(), 0);
    EXPECT_EQ(failedLoads.load(), 0);
    for (std::int32_t t = 0; t < kBlock; ++t)
        ASSERT_TRUE(std::isfinite(host.Out(0, t))) << t;
}

} // namespace
} // namespace PluginsFilters

// The product of the Audio Unit probe bundle that the bundle tests load: a pass-through
// filter with two input parameters ("Gain", real, scaling the audio, 1 by default; "Mute",
// boolean) and one output ("Level"). Its layouts: 2-in/2-out by default, alternatives
// mono 1/1, stereo 2/2 and stereo in with two stereo output buses ("Main", "Aux"). Every
// MIDI event goes out again, so that a host sees what reached the filter. Building a
// filter takes a while and fails when another build runs at the same moment, so that a
// host sees overlapping constructions as a failed open.

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CIOConfiguration.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/IAudioStream.h"
#include "Audio/MIDI/IMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Containers/TCollection.h"
#include "DataModel/CParamInfo.h"
#include "Tests/Support/Probe/ProbeProduct.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <thread>

namespace PluginsFilters
{

namespace
{

namespace DSP = Corvel::Audio::DSP;
namespace Objects = Corvel::DataModel::Objects;

constexpr std::int32_t kGainParam = 0;
constexpr std::int32_t kInputParams = 2;
constexpr std::int32_t kOutputParams = 1;

const DSP::CFilterProductInfo g_ProductInfo("Ferrand Audio", "Corvel AU Probe", "2.05", "", "", 0,
                                            "AU Probe");
const Corvel::Audio::Plugin::CPackageInfo g_PackageInfo("Ferrand Audio", "Corvel AU Probe", "");

std::atomic<int> g_Building{0};

DSP::CIOConfiguration MainAndAux()
{
    DSP::CIOConfiguration layout(2, 4, "Stereo+Aux");
    layout.outputBuses.GetVector().SetSize(2);
    const char* names[2] = {"Main", "Aux"};
    for (std::int32_t b = 0; b < 2; ++b)
    {
        auto& bus = layout.outputBuses.GetVector()[b];
        bus.SetName(names[b]);
        bus.firstChannel = 2 * b;
        bus.channelCount = 2;
    }
    return layout;
}

class CProbeFilter : public DSP::CBaseCoreDSPFilter
{
public:
    CProbeFilter() : m_ProcessInfo(2), m_OutputValues(kOutputParams)
    {
        Corvel::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo> infos;
        infos.Add(new Objects::CParamInfo(Objects::kParamReal, "Gain", "", nullptr, nullptr, 0.0, 4.0, 1.0));
        infos.Add(
            new Objects::CParamInfo(Objects::kParamBoolean, "Mute", "", nullptr, nullptr, 0.0, 1.0, 0.0));
        SetInputParamsInfo(infos);
        m_OutputParamsInfo.GetVector().SetSize(kOutputParams);
        m_OutputParamsInfo.GetVector()[0] =
            Objects::CParamInfo(Objects::kParamReal, "Level", "", nullptr, nullptr, 0.0, 1.0, 0.0);

        m_ProcessInfo.configurations.GetVector().SetSize(3);
        m_ProcessInfo.configurations.GetVector()[0] = DSP::CIOConfiguration(1, 1, "Mono");
        m_ProcessInfo.configurations.GetVector()[1] = DSP::CIOConfiguration(2, 2, "Stereo");
        m_ProcessInfo.configurations.GetVector()[2] = MainAndAux();
    }

    DSP::IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return g_ProductInfo; }
    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }
    const DSP::OutputParamsValues& GetOutputParamsValues() const override { return m_OutputValues; }

protected:
    void
    OnInputParamsChanged(const Corvel::Containers::IConstValueVector<double>& values) override // audio thread
    {
        for (std::int32_t i = 0; i < values.GetCount() && i < kInputParams; ++i)
            m_Current[i] = values.GetValue(i);
    }

    void OnUpdateOutputs() override // audio thread
    {
        m_OutputValues.SetValue(0, 0.0);
    }

    bool ConsumesMIDI() const override { return true; } // audio thread

    void ProcessBlock(const DSP::CProcessData& data) override // audio thread
    {
        if (data.inputs != nullptr && data.outputs != nullptr)
        {
            DSP::CopyAudioStreams(*data.inputs, *data.outputs, data.sampleCount);
            const auto gain = static_cast<float>(m_Current[kGainParam]);
            if (gain != 1.0f)
                for (std::int32_t c = 0; c < data.outputs->GetCount(); ++c)
                {
                    DSP::IAudioStream& out = data.outputs->GetAt(c);
                    float* samples = out.GetData();
                    for (std::int32_t t = 0; samples != nullptr && t < data.sampleCount; ++t)
                        samples[t * out.GetStride()] *= gain;
                }
        }
        if (data.midiInput != nullptr && data.midiOutput != nullptr)
            for (std::int32_t i = 0; i < data.midiInput->GetCount(); ++i)
                data.midiOutput->ReceiveEvent(data.midiInput->GetAt(i));
    }

private:
    DSP::CProcessInfo m_ProcessInfo;
    DSP::CDynamicParamsValues m_OutputValues;
    double m_Current[kInputParams] = {1.0, 0.0};
};

DSP::IFilter* CreateProbeFilter()
{
    // Long enough that two unserialised opens from two threads meet here.
    if (g_Building.fetch_add(1) != 0)
    {
        g_Building.fetch_sub(1);
        return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DSP::IFilter* filter = new (std::nothrow) CProbeFilter;
    g_Building.fetch_sub(1);
    return filter;
}

} // namespace

} // namespace PluginsFilters

const Corvel::TestSupport::SProbeProduct& Corvel::TestSupport::GetProbeProduct()
{
    static const SProbeProduct product{
        &PluginsFilters::CreateProbeFilter, &PluginsFilters::g_ProductInfo,
        &PluginsFilters::g_PackageInfo,     {0x2C5B91E7u, 0x6A1D4E08u, 0xB3F5C7A2u, 0x91D06E3Cu},
        0x43617562u /* 'Caub' */,           "com.ferrandaudio.auprobe"};
    return product;
}

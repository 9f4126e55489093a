// The product of the AAX probe bundle that the bundle tests load: a pass-through filter with
// 9 input and 3 output parameters (two of them named alike in their first 31 characters), whose alternative
// layouts are 1-in/1-out and 2-in/2-out. "Gain" scales the audio (1, pass-through, by default); the outputs
// show the transport's musical and sample positions and the number of set-ups; MIDI events go out as they
// came in.

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CIOConfiguration.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/IAudioStream.h"
#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/IMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Containers/TCollection.h"
#include "DataModel/CParamInfo.h"
#include "Tests/Support/Probe/ProbeProduct.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

namespace PluginsFilters
{

namespace
{

namespace DSP = Corvel::Audio::DSP;
namespace Objects = Corvel::DataModel::Objects;

constexpr std::int32_t kInputParams = 9;
constexpr std::int32_t kOutputParams = 3;
constexpr std::int32_t kGainParam = 8;
constexpr double kMaxQuarters = 1000.0;
constexpr double kMaxSamples = 10000000.0;
constexpr double kMaxSetups = 1000.0;

const DSP::CFilterProductInfo g_ProductInfo("Ferrand Audio", "Corvel AAX Probe", "0.5", "", "", 0,
                                            "AAX Probe");
const Corvel::Audio::Plugin::CPackageInfo g_PackageInfo("Ferrand Audio", "Corvel AAX Probe", "");

class CProbeFilter : public DSP::CBaseCoreDSPFilter
{
public:
    CProbeFilter() : m_ProcessInfo(2), m_OutputValues(kOutputParams)
    {
        // Two names alike in their first 31 characters, the most a host keeps of an identifier.
        static const char* const names[kInputParams] = {"Alpha",
                                                        "Bravo",
                                                        "Charlie",
                                                        "Delta",
                                                        "Echo",
                                                        "Foxtrot",
                                                        "Sympathetic string resonance of bass",
                                                        "Sympathetic string resonance of treble",
                                                        "Gain"};
        Corvel::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo> infos;
        for (std::int32_t i = 0; i < kInputParams; ++i)
        {
            infos.Add(
                new Objects::CParamInfo(Objects::kParamReal, names[i], "", nullptr, nullptr, 0.0, 10.0, 1.0));
            m_Current[i] = infos.GetAt(i).GetDefaultValue();
        }
        SetInputParamsInfo(infos);
        m_OutputParamsInfo.GetVector().SetSize(kOutputParams);
        m_OutputParamsInfo.GetVector()[0] = Objects::CParamInfo(Objects::kParamReal, "Quarters", "", nullptr,
                                                                nullptr, 0.0, kMaxQuarters, 0.0);
        m_OutputParamsInfo.GetVector()[1] =
            Objects::CParamInfo(Objects::kParamReal, "Samples", "", nullptr, nullptr, 0.0, kMaxSamples, 0.0);
        m_OutputParamsInfo.GetVector()[2] =
            Objects::CParamInfo(Objects::kParamReal, "Setups", "", nullptr, nullptr, 0.0, kMaxSetups, 0.0);

        // Alternatives without buses: mono and stereo.
        m_ProcessInfo.configurations.GetVector().SetSize(2);
        m_ProcessInfo.configurations.GetVector()[0] = DSP::CIOConfiguration(1, 1, "Mono");
        m_ProcessInfo.configurations.GetVector()[1] = DSP::CIOConfiguration(2, 2, "Stereo");
    }

    // Counted so that a host can see, through output "Setups", how often it prepared.
    void Setup(const DSP::CProcessSetup& setup, double sampleRate) override
    {
        m_Setups = std::min(m_Setups + 1.0, kMaxSetups);
        CBaseCoreDSPFilter::Setup(setup, sampleRate);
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
        m_OutputValues.SetValue(0, std::clamp(m_Quarters, 0.0, kMaxQuarters));
        m_OutputValues.SetValue(1, std::clamp(m_Samples, 0.0, kMaxSamples));
        m_OutputValues.SetValue(2, m_Setups);
    }

    bool ConsumesMIDI() const override { return true; } // audio thread

    void ProcessBlock(const DSP::CProcessData& data) override // audio thread
    {
        if (data.transport != nullptr)
        {
            m_Quarters = data.transport->GetMusicalPosition();
            m_Samples = static_cast<double>(data.transport->GetSamplePosition());
        }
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
        // Every MIDI event goes out again, so that a host sees what reached the filter.
        if (data.midiInput != nullptr && data.midiOutput != nullptr)
            for (std::int32_t i = 0; i < data.midiInput->GetCount(); ++i)
                data.midiOutput->ReceiveEvent(data.midiInput->GetAt(i));
    }

private:
    DSP::CProcessInfo m_ProcessInfo;
    DSP::CDynamicParamsValues m_OutputValues;
    double m_Current[kInputParams] = {};
    double m_Quarters = 0.0;
    double m_Samples = 0.0;
    double m_Setups = 0.0;
};

DSP::IFilter* CreateProbeFilter()
{
    return new (std::nothrow) CProbeFilter;
}

} // namespace

} // namespace PluginsFilters

const Corvel::TestSupport::SProbeProduct& Corvel::TestSupport::GetProbeProduct()
{
    static const SProbeProduct product{
        &PluginsFilters::CreateProbeFilter, &PluginsFilters::g_ProductInfo,
        &PluginsFilters::g_PackageInfo,     {0x5E2B7C19u, 0x0A4D4F83u, 0x96C1E25Bu, 0x3F70D8A4u},
        0x43767062u /* 'Cvpb' */,           "com.ferrandaudio.test"};
    return product;
}

// The product of the probe bundle that the bundle tests load: a pass-through filter with
// 11 input and 3 output parameters, named so that the tests can tell every parameter
// apart. The last parameter scales the audio (1, pass-through, by default); outputs show
// the first two parameters and the number of set-ups; MIDI events go out as they came in.

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterProductInfo.h"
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
#include <cstdint>
#include <new>

namespace PluginsFilters
{

namespace
{

namespace DSP = Corvel::Audio::DSP;
namespace Objects = Corvel::DataModel::Objects;

constexpr std::int32_t kInputParams = 11;
constexpr std::int32_t kOutputParams = 3;
constexpr double kMaxSetups = 1000.0;
constexpr std::int32_t kGainParam = 10;

const DSP::CFilterProductInfo g_ProductInfo("Ferrand Audio", "Corvel VST3 Probe", "0.5", "", "", 0,
                                            "VST3 Probe");
const Corvel::Audio::Plugin::CPackageInfo g_PackageInfo("Ferrand Audio", "Corvel VST3 Probe", "");

class CProbeFilter : public DSP::CBaseCoreDSPFilter
{
public:
    CProbeFilter() : m_ProcessInfo(2), m_OutputValues(kOutputParams)
    {
        static const char* const names[kInputParams] = {"Alpha", "Bravo",   "Charlie", "Delta",
                                                        "Echo",  "Foxtrot", "Golf",    "Hotel",
                                                        "India", "Juliett", "Kilo"};
        Corvel::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo> infos;
        for (std::int32_t i = 0; i < kInputParams; ++i)
        {
            // One integer and one boolean parameter among the real ones, for the step counts.
            if (i == 3)
                infos.Add(new Objects::CParamInfo(Objects::kParamInteger, names[i], "st", nullptr, nullptr,
                                                  -12.0, 12.0, 0.0));
            else if (i == 4)
                infos.Add(new Objects::CParamInfo(Objects::kParamBoolean, names[i], "", nullptr, nullptr, 0.0,
                                                  1.0, 0.0));
            else
                infos.Add(new Objects::CParamInfo(Objects::kParamReal, names[i], "dB", nullptr, nullptr, 0.0,
                                                  10.0, 1.0));
            m_Current[i] = infos.GetAt(i).GetDefaultValue();
        }
        SetInputParamsInfo(infos);
        m_OutputParamsInfo.GetVector().SetSize(kOutputParams);
        m_OutputParamsInfo.GetVector()[0] =
            Objects::CParamInfo(Objects::kParamReal, "Meter A", "", nullptr, nullptr, 0.0, 10.0, 0.0);
        m_OutputParamsInfo.GetVector()[1] =
            Objects::CParamInfo(Objects::kParamReal, "Meter B", "", nullptr, nullptr, 0.0, 10.0, 0.0);
        m_OutputParamsInfo.GetVector()[2] =
            Objects::CParamInfo(Objects::kParamReal, "Setups", "", nullptr, nullptr, 0.0, kMaxSetups, 0.0);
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
        m_OutputValues.SetValue(0, std::clamp(m_Current[0], 0.0, 10.0));
        m_OutputValues.SetValue(1, std::clamp(m_Current[1], 0.0, 10.0));
        m_OutputValues.SetValue(2, m_Setups);
    }

    // Every MIDI event goes out again as it came in, so that a host sees what reached the
    // filter; silent blocks with events run too.
    bool ConsumesMIDI() const override { return true; } // audio thread

    void ProcessBlock(const DSP::CProcessData& data) override // audio thread
    {
        if (data.inputs != nullptr && data.outputs != nullptr)
        {
            DSP::CopyAudioStreams(*data.inputs, *data.outputs, data.sampleCount);
            // "Kilo" is the gain, 1 by default, so that a host can tell the filter ran.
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
    double m_Current[kInputParams] = {};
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
    static const SProbeProduct product{&PluginsFilters::CreateProbeFilter,
                                       &PluginsFilters::g_ProductInfo,
                                       &PluginsFilters::g_PackageInfo,
                                       {0x2C51E0A7u, 0x44D36B19u, 0x8E0F7A35u, 0x13B96C48u},
                                       0,
                                       "com.ferrandaudio.test"};
    return product;
}

/*
 * Hosts a plug-in in a one-item filter chain and passes the chain's changed parameters on to it.
 * Construction puts the class identifier into the slot and wraps the slot in a plugins chain;
 * Setup later hands the slot the matching audio set-up. Both process calls forward parameter
 * values before the base class runs the block. The plug-in is looked up through the slot at each
 * use, and forwarding does nothing when there is none.
 */
#include "Audio/PluginHost/CBuiltInPluginDSPFilter.h"

#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/ModelContextConnection.h"

#include <new>

namespace Corvel::Audio::PluginHost {

CBuiltInPluginDSPFilter::CBuiltInPluginDSPFilter(const DSP::IProcessInfo& configuration, const char* classID)
    : CFilterChain(1)
    , m_ClassID(classID)
{
    // Has to come first, because CreatePluginAndItem builds the plugins chain from
    // GetIOConfigurations().
    SetIOConfiguration(configuration);
    CreatePluginAndItem();
}

// The virtual base IFilter is copied, while chain, slot and mapping start afresh, so a derived
// copy constructor has to fill the mapping again before ApplyParamsToPlugin here forwards
// anything.
CBuiltInPluginDSPFilter::CBuiltInPluginDSPFilter(const CBuiltInPluginDSPFilter& other)
    : IFilter(other)
    , CFilterChain(1)
    , m_ClassID(other.m_ClassID)
{
    CreatePluginAndItem();
}

CBuiltInPluginDSPFilter::~CBuiltInPluginDSPFilter() = default;

void CBuiltInPluginDSPFilter::CreatePluginAndItem()
{
    // A plug-in this build lacks leaves the slot empty; the chain then passes audio.
    m_Slot.SetPluginID(m_ClassID.GetString());
    DSP::Filters::CPluginsChainSettings settings;
    settings.slotCount = 1;
    settings.readOnlyMetadata = true;
    settings.isReferenceMetadata = true;
    // The slot is passed by address, so every filter, clones included, builds its own plugins
    // chain around its own m_Slot.
    settings.fixedValue = &m_Slot;
    m_pChain = new DSP::Filters::CPluginsChainFilter(GetIOConfigurations(), settings);
    AddFilter(m_pChain, true);
}

// Only an allocation failure turns into null; other exceptions reach the caller. The result is a
// plain CBuiltInPluginDSPFilter, so a derived class needs its own override to keep its type.
DSP::IFilter* CBuiltInPluginDSPFilter::Clone() const
{
    try
    {
        return new CBuiltInPluginDSPFilter(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void CBuiltInPluginDSPFilter::Setup(const DSP::CProcessSetup& setup, double sampleRate)
{
    CFilterChain::Setup(setup, sampleRate);

    const DSP::IIOConfiguration& configuration = GetCurrentIOConfiguration();
    DSP::CAudioInitInfo info;
    info.sampleRate = sampleRate;
    info.maxBlockSize = setup.maxBlockSize;
    // Inputs always from the configuration, outputs from the set-up first.
    info.inputChannels = configuration.GetInputs().GetCount();
    // Only a negative count falls back to the configuration: -1 with a stereo one gives 2 outputs,
    // while 0 stays 0.
    info.outputChannels = setup.outputCount >= 0 ? setup.outputCount : configuration.GetOutputs().GetCount();
    info.inputBuses = configuration.GetInputBuses().GetCount();
    info.outputBuses = configuration.GetOutputBuses().GetCount();
    const DSP::CustomPropertiesInfo& slots = m_pChain->GetInputCustomPropertiesInfo();
    ConnectModelContext(m_Slot, slots.GetCount() > 0 ? &slots.GetAt(0) : nullptr, nullptr, &info);
}

void CBuiltInPluginDSPFilter::SetInputParams(const DSP::IConstFilterProperties& properties) // audio thread
{
    CFilterChain::SetInputParams(properties);
    ApplyParamsToPlugin(properties);
}

void CBuiltInPluginDSPFilter::ProcessNoSilenceCheck(const DSP::CProcessData& data) // audio thread
{
    if (data.variations != nullptr)
    {
        // The end values go last so that they win: a parameter flagged in both sets, going from
        // 0.2 to 0.8, is left at 0.8 for the whole block.
        ApplyParamsToPlugin(data.variations->GetStartValues());
        ApplyParamsToPlugin(data.variations->GetEndValues());
    }
    CFilterChain::ProcessNoSilenceCheck(data);
}

bool CBuiltInPluginDSPFilter::Process(const DSP::CProcessData& data) // audio thread
{
    if (data.variations != nullptr)
    {
        ApplyParamsToPlugin(data.variations->GetStartValues());
        ApplyParamsToPlugin(data.variations->GetEndValues());
    }
    return CFilterChain::Process(data);
}

Plugin::IAudioPlugin* CBuiltInPluginDSPFilter::GetPlugin() const
{
    return static_cast<Plugin::IAudioPlugin*>(
        const_cast<CBuiltInPluginPropertyValue&>(m_Slot).GetInterface(Plugin::IAudioPlugin::kInterfaceID));
}

void CBuiltInPluginDSPFilter::ApplyParamsToPlugin(const DSP::IConstFilterProperties& properties) // audio thread
{
    Plugin::IAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr)
        return;
    const auto& values = properties.GetParamsValues();
    const auto& changed = properties.GetDirtyFlags(DSP::kParamsKind);
    Plugin::IAudioProcessor& processor = plugin->GetAudioProcessor();
    const Containers::IConstVector<Plugin::IAudioProcessor::Parameter>& hosted =
        static_cast<const Plugin::IAudioProcessor&>(processor).GetParameters();
    const auto count = static_cast<std::int32_t>(m_ParamMapping.size());
    // The shortest of the three lists sets the limit: with 3 mapping entries and 5 values,
    // parameters 3 and 4 are not forwarded.
    for (std::int32_t i = 0; i < count && i < values.GetCount() && i < changed.GetCount(); ++i)
    {
        if (!changed.GetAt(i).IsDirty())
            continue;
        const std::int32_t target = m_ParamMapping[static_cast<std::size_t>(i)].pluginParamIndex;
        if (target < 0 || target >= hosted.GetCount())
            continue;
        processor.SetParameterValue(target, ConvertParamValue(i, hosted.GetAt(target).GetInfo(), values.GetValue(i)));
    }
}

double CBuiltInPluginDSPFilter::ConvertParamValue(std::int32_t index, const DataModel::Objects::IConstParamInfo& hosted,
                                                  double value) const // audio thread
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_ParamMapping.size()) ||
        !m_ParamMapping[static_cast<std::size_t>(index)].mapByPosition)
        return value;
    const DSP::ParamsInfo& own = GetInputParamsInfo();
    if (index >= own.GetCount())
        return value;
    // The position is the scale both sides share: with linear ranges of 0 to 10 here and 0 to 100
    // in the plug-in, 5 lies halfway and becomes 50.
    const double position = own.GetAt(index).GetPositionMapper()->ValueToPosition(value);
    return hosted.GetPositionMapper()->PositionToValue(position);
}

} // namespace Corvel::Audio::PluginHost

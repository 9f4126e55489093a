/*
 * Holds the state of a plug-in slot and keeps the plug-in prepared for it. Setters compare first,
 * store the change, and then either prepare the same plug-in again (routing, audio set-up) or have
 * the derived class create a new one (oversampling). SetPlugin only installs a plug-in, and
 * LoadCommonAttributes only stores values and reports a change, so preparing or reloading after
 * them is up to the caller. Copies share the plug-in and the adjuster by count but carry their own
 * routing, options and set-ups.
 */
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"

#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/CAudioPluginWrapper.h"
#include "Audio/PluginHost/InterfaceIDMatch.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

// What the plug-in slot writes into the third field of a processing set-up.
constexpr std::int32_t kSlotSetupMode = 2;

} // namespace

CAudioPluginPropertyValue::CAudioPluginPropertyValue() = default;

CAudioPluginPropertyValue::CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other)
    : m_EffectiveConfig(other.m_EffectiveConfig)
    , m_RequestedConfig(other.m_RequestedConfig)
    , m_pPlugin(other.m_pPlugin)
    , m_IOMap(other.m_IOMap)
    , m_OversamplingRatio(other.m_OversamplingRatio)
    , m_OversamplingQuality(other.m_OversamplingQuality)
    , m_InfiniteTail(other.m_InfiniteTail)
    , m_Latency(other.m_Latency)
    , m_pAudioInitConfig(other.m_pAudioInitConfig)
{
    // The initialisers copied bare pointers. Without these counts the two destructors would
    // release the same reference twice.
    if (m_pPlugin != nullptr)
        m_pPlugin->AddRef();
    if (m_pAudioInitConfig != nullptr)
        m_pAudioInitConfig->AddRef();
}

CAudioPluginPropertyValue::~CAudioPluginPropertyValue()
{
    ReleasePlugin();
    ReleaseAudioInitConfig();
}

const void* CAudioPluginPropertyValue::GetInterface(const char* interfaceID) const
{
    // One table serves both overloads; the cast is harmless to the object because the lookup
    // changes no member.
    return const_cast<CAudioPluginPropertyValue*>(this)->GetInterface(interfaceID);
}

// Each pointer is cast to the exact interface before it becomes void*. Base subobjects can lie at
// different addresses, and the caller casts back from void* without any adjustment.
void* CAudioPluginPropertyValue::GetInterface(const char* interfaceID)
{
    if (interfaceID == nullptr)
        return nullptr;
    if (IsID(interfaceID, kInterfaceID))
        return static_cast<CAudioPluginPropertyValue*>(this);
    if (IsID(interfaceID, IAudioPluginPropertyValue::kInterfaceID))
        return static_cast<IAudioPluginPropertyValue*>(this);
    if (IsID(interfaceID, DSP::IAudioInit::kInterfaceID))
        return static_cast<DSP::IAudioInit*>(this);
    if (IsID(interfaceID, Plugin::IPreferencesConnect::kInterfaceID))
        return static_cast<Plugin::IPreferencesConnect*>(this);
    if (IsID(interfaceID, Plugin::IMetadataConnect::kInterfaceID))
        return static_cast<Plugin::IMetadataConnect*>(this);
    // Null for an empty slot. No count is taken here, so the pointer is good only while some copy
    // holds the plug-in.
    if (IsID(interfaceID, Plugin::IAudioPlugin::kInterfaceID))
        return GetHeldPlugin();
    if (IsID(interfaceID, DSP::CProcessorIOMap::kInterfaceID))
        return &m_IOMap;
    if (IsID(interfaceID, Plugin::IAudioProcessingOptions::kInterfaceID))
        return static_cast<Plugin::IAudioProcessingOptions*>(this);
    return nullptr;
}

bool CAudioPluginPropertyValue::Equals(const DataModel::Objects::IDynamicPropertyValue&) const
{
    return false;
}

CAudioPluginPropertyValue::PluginItem* CAudioPluginPropertyValue::GetPlugin() const
{
    return m_pPlugin;
}

const DSP::CProcessorIOMap& CAudioPluginPropertyValue::GetIOMap() const
{
    return m_IOMap;
}

void CAudioPluginPropertyValue::SetIOMap(const DSP::CProcessorIOMap& map)
{
    if (map == m_IOMap)
        return;
    m_IOMap = map;
    PreparePlugin(false);
}

void CAudioPluginPropertyValue::SetOversampling(double ratio, std::int32_t quality)
{
    // Not a number never equals the stored ratio, so it would reload on every call.
    if (std::isnan(ratio))
        ratio = m_OversamplingRatio;
    if (ratio == m_OversamplingRatio && quality == m_OversamplingQuality)
        return;
    // Stored before the reload, because SetPlugin reads both when it decides on the wrapper.
    m_OversamplingRatio = ratio;
    m_OversamplingQuality = quality;
    ReloadPlugin();
}

double CAudioPluginPropertyValue::GetOversamplingRatio() const
{
    return m_OversamplingRatio;
}

std::int32_t CAudioPluginPropertyValue::GetOversamplingQuality() const
{
    return m_OversamplingQuality;
}

void CAudioPluginPropertyValue::ConnectMetadata(const Runtime::INamedObjectsFactory& metadata)
{
    // The old adjuster goes first, so metadata that offers none leaves the slot without
    // adjustment. The plug-in is not prepared here; a new adjuster takes effect with the next
    // SetAudioConfig or PreparePlugin.
    ReleaseAudioInitConfig();
    auto* adjuster = static_cast<DSP::IAudioInitConfig*>(
        metadata.CreateObject("AudioInitConfig", DSP::IAudioInitConfig::kInterfaceID, nullptr));
    if (adjuster == nullptr)
        return;
    m_pAudioInitConfig = new (std::nothrow) CAudioInitConfigItem(adjuster);
    // With no item to own it, the adjuster is offered back to the metadata and deleted here only
    // when that declines.
    if (m_pAudioInitConfig == nullptr && !metadata.DestroyObject(adjuster, DSP::IAudioInitConfig::kInterfaceID))
        delete adjuster;
}

void CAudioPluginPropertyValue::DisconnectMetadata()
{
    ReleaseAudioInitConfig();
}

void CAudioPluginPropertyValue::SetAudioConfig(const DSP::CAudioInitInfo& config)
{
    // Worked out before the comparison because it also depends on the adjuster and the held
    // plug-in: the same request can give a different result after either was replaced, and the
    // plug-in must then be prepared again.
    const DSP::CAudioInitInfo effective = ComputeEffectiveConfig(config);
    if (m_RequestedConfig == config && m_EffectiveConfig == effective)
        return;
    m_RequestedConfig = config;
    m_EffectiveConfig = effective;
    PreparePlugin(false);
}

void CAudioPluginPropertyValue::SetInfiniteTail(bool infinite)
{
    m_InfiniteTail = infinite;
}

bool CAudioPluginPropertyValue::GetInfiniteTail() const
{
    return m_InfiniteTail;
}

void CAudioPluginPropertyValue::SetLatency(std::int32_t latency)
{
    m_Latency = latency;
}

std::int32_t CAudioPluginPropertyValue::GetLatency() const
{
    return m_Latency;
}

bool CAudioPluginPropertyValue::SetPlugin(Plugin::IAudioPlugin* plugin)
{
    // The old plug-in is dropped before anything can fail, so each false return leaves the slot
    // empty.
    ReleasePlugin();
    if (plugin == nullptr)
        return false;
    Plugin::IAudioPlugin* held = plugin;
    // At exactly 1 the plug-in is held bare and the quality has no effect; at 2.0, for example, it
    // sits inside a wrapper that owns it.
    if (m_OversamplingRatio != 1.0)
    {
        try
        {
            held = new CAudioPluginWrapper(plugin, m_OversamplingQuality, m_OversamplingRatio);
        }
        catch (const std::bad_alloc&)
        {
            // The wrapper was never completed, so its destructor does not run and the plug-in has
            // to be deleted here.
            delete plugin;
            return false;
        }
    }
    m_pPlugin = new (std::nothrow) CPluginItem(held);
    if (m_pPlugin == nullptr)
    {
        // Deletes the wrapper when there is one, and the plug-in with it.
        delete held;
        return false;
    }
    return true;
}

void CAudioPluginPropertyValue::ReleasePlugin()
{
    if (m_pPlugin != nullptr)
        m_pPlugin->Release();
    m_pPlugin = nullptr;
}

void CAudioPluginPropertyValue::PreparePlugin(bool loadInitialState)
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    if (plugin == nullptr)
        return;
    // Computed afresh, since the plug-in or the adjuster may have changed after the last
    // SetAudioConfig.
    if (m_pAudioInitConfig != nullptr)
        m_EffectiveConfig = ComputeEffectiveConfig(m_RequestedConfig);
    // Without an adjuster the requested set-up is used, as the effective one may still come from
    // an adjuster that has since been disconnected.
    const DSP::CAudioInitInfo& config = m_pAudioInitConfig != nullptr ? m_EffectiveConfig : m_RequestedConfig;
    // Without a sample rate there is no set-up to prepare for yet.
    if (!(config.sampleRate > 0.0))
        return;

    // An active map overrides the set-up's counts, and a negative count in the map leaves them
    // alone. The result is then capped by what the processor reports: a set-up of 6 inputs with a
    // map of 2 gives 2, and with a map of -1 and 4 reported inputs it gives 4. A count that is
    // still negative skips the cap and is passed on as it is.
    std::int32_t inputs = config.inputChannels;
    std::int32_t outputs = config.outputChannels;
    if (m_IOMap.IsActive())
    {
        if (m_IOMap.GetInputsCount() >= 0)
            inputs = m_IOMap.GetInputsCount();
        if (m_IOMap.GetOutputsCount() >= 0)
            outputs = m_IOMap.GetOutputsCount();
    }
    Plugin::IAudioProcessor& processor = plugin->GetAudioProcessor();
    const DSP::IProcessInfo& configurations = processor.GetIOConfigurations();
    if (inputs >= 0)
        inputs = std::min(inputs, configurations.GetInputs().GetCount());
    if (outputs >= 0)
        outputs = std::min(outputs, configurations.GetOutputs().GetCount());

    DSP::CProcessSetup setup;
    setup.applyDefaults = loadInitialState;
    setup.maxBlockSize = config.maxBlockSize;
    setup.maxVariationCount = kSlotSetupMode;
    setup.ioConfigurationIndex =
        Plugin::FindBestIOConfiguration(configurations, inputs, outputs, config.inputBuses, config.outputBuses);
    setup.inputCount = inputs;
    setup.outputCount = outputs;
    setup.offline = false;
    processor.Prepare(setup, config.sampleRate);
}

bool CAudioPluginPropertyValue::SaveCommonAttributes(Serialization::IWriteDataStream& stream) const
{
    // Each write stands before "&& ok", so one failure does not keep the later attributes from
    // being written.
    bool ok = stream.WriteObject("ioMap", m_IOMap);
    ok = stream.WriteDouble("oversamplingRatio", m_OversamplingRatio) && ok;
    ok = stream.WriteInt32("oversamplingQuality", m_OversamplingQuality) && ok;
    ok = stream.WriteBool("infiniteTail", m_InfiniteTail) && ok;
    ok = stream.WriteInt32("latency", m_Latency) && ok;
    return ok;
}

bool CAudioPluginPropertyValue::LoadCommonAttributes(const Serialization::IReadDataStream& stream)
{
    // A missing value means "unchanged" in a partial stream and "default" in a full one. With a
    // stored ratio of 2.0, a full stream lacking it sets 1.0 and reports a change, while a partial
    // one keeps 2.0 and reports none.
    const bool partial = stream.IsPartial();
    bool changed = false;

    DSP::CProcessorIOMap map(m_IOMap);
    if (!stream.ReadObject("ioMap", map) && !partial)
        map = DSP::CProcessorIOMap();
    if (!(map == m_IOMap))
    {
        m_IOMap = map;
        changed = true;
    }

    double ratio = m_OversamplingRatio;
    std::int32_t quality = m_OversamplingQuality;
    // A ratio that is not a number counts as missing: taken, it would differ from
    // itself and count as a change on every read.
    if (!stream.ReadDouble("oversamplingRatio", ratio) || std::isnan(ratio))
        ratio = partial ? m_OversamplingRatio : 1.0;
    if (!stream.ReadInt32("oversamplingQuality", quality) && !partial)
        quality = 1;
    if (ratio != m_OversamplingRatio || quality != m_OversamplingQuality)
    {
        m_OversamplingRatio = ratio;
        m_OversamplingQuality = quality;
        changed = true;
    }

    // These two do not count as a change, because neither creating nor preparing the plug-in reads
    // them.
    if (!stream.ReadBool("infiniteTail", m_InfiniteTail) && !partial)
        m_InfiniteTail = false;
    if (!stream.ReadInt32("latency", m_Latency) && !partial)
        m_Latency = -1;
    return changed;
}

DSP::CAudioInitInfo CAudioPluginPropertyValue::ComputeEffectiveConfig(const DSP::CAudioInitInfo& requested) const
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    // Adjusting needs the channel configurations of a held plug-in, so an empty slot passes the
    // request through.
    if (m_pAudioInitConfig == nullptr || plugin == nullptr)
        return requested;
    return m_pAudioInitConfig->Get().Adjust(plugin->GetAudioProcessor().GetIOConfigurations(), requested);
}

void CAudioPluginPropertyValue::ReleaseAudioInitConfig()
{
    if (m_pAudioInitConfig != nullptr)
        m_pAudioInitConfig->Release();
    m_pAudioInitConfig = nullptr;
}

} // namespace Corvel::Audio::PluginHost

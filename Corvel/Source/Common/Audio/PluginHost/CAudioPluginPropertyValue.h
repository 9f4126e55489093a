#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/DSP/IAudioInitConfig.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessingOptions.h"
#include "Audio/PluginHost/CProcessorIOMap.h"
#include "Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Core/CCharString.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"

#include <cstdint>

namespace Corvel::Audio::PluginHost {

// The format-blind part of a plug-in slot value: the plug-in (shared by every copy of
// the value through an atomic reference count, deleted with the last one), its channel
// routing, its oversampling and processing options, and its preparation for the audio
// set-up. Each format derives its own value from it.
//
// One thread uses an instance at a time (the model's thread for the current value, the
// DSP side for its own copy); only the plug-in item crosses threads. Whoever drops the
// last copy deletes the plug-in, so the audio side hands its copies to a release queue.
class CAudioPluginPropertyValue : public virtual IAudioPluginPropertyValue,
                                  public virtual Plugin::IAudioProcessingOptions
{
public:
    static constexpr const char* kInterfaceID = "{5E522DDD-C426-466f-ACBD-6CBAA35C2FE6}";

    using PluginItem = Core::IRefCountItem<Plugin::IAudioPlugin*>;
    using CPluginItem = Core::MTRefCountItem<Plugin::IAudioPlugin*, Core::OwnedPtr<Plugin::IAudioPlugin>>;
    using AudioInitConfigItem = Core::IRefCountItem<DSP::IAudioInitConfig&>;
    using CAudioInitConfigItem =
        Core::MTRefCountItem<DSP::IAudioInitConfig&, Core::OwnedPtr<DSP::IAudioInitConfig>>;

    CAudioPluginPropertyValue& operator=(const CAudioPluginPropertyValue&) = delete;
    ~CAudioPluginPropertyValue() override;

    // The table of identifiers every slot answers; the held plug-in for IAudioPlugin's.
    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    // Always false: storing a slot value always counts as a change, so that copies that
    // share the plug-in reach the processing side.
    bool Equals(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    virtual Core::CCharString GetPluginName() const = 0;
    // The shared plug-in item, or null; a caller that keeps it takes a reference.
    virtual PluginItem* GetPlugin() const;
    virtual const DSP::CProcessorIOMap& GetIOMap() const;
    // Prepares the plug-in again when the map differs.
    virtual void SetIOMap(const DSP::CProcessorIOMap& map);
    // Re-creates the plug-in (ReloadPlugin) when ratio or quality differs; a ratio that
    // is not a number is refused and the stored one kept.
    virtual void SetOversampling(double ratio, std::int32_t quality);
    virtual double GetOversamplingRatio() const;
    virtual std::int32_t GetOversamplingQuality() const;
    // Takes the "AudioInitConfig" adjuster of the metadata, when it has one.
    void ConnectMetadata(const Runtime::INamedObjectsFactory& metadata) override;
    void DisconnectMetadata() override;
    // Prepares the plug-in when the requested or the adjusted set-up changed.
    void SetAudioConfig(const DSP::CAudioInitInfo& config) override;
    void SetInfiniteTail(bool infinite) override;
    bool GetInfiniteTail() const override;
    void SetLatency(std::int32_t latency) override;
    std::int32_t GetLatency() const override;
    // Re-creates the plug-in with its current state.
    virtual void ReloadPlugin() = 0;

    // The set-up last given to SetAudioConfig, and the one the plug-in is prepared with.
    const DSP::CAudioInitInfo& GetRequestedConfig() const { return m_RequestedConfig; }
    const DSP::CAudioInitInfo& GetEffectiveConfig() const { return m_EffectiveConfig; }

protected:
    CAudioPluginPropertyValue();
    // Shares the plug-in and the metadata adjuster (one more reference each).
    CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other);

    // Installs a newly created plug-in (taken over; never null), wrapped for
    // oversampling when the ratio is not 1, in place of the current one. False, with
    // the plug-in deleted and the slot empty, when memory ran out.
    bool SetPlugin(Plugin::IAudioPlugin* plugin);
    // Drops this value's reference to the plug-in; other copies keep theirs.
    void ReleasePlugin();
    Plugin::IAudioPlugin* GetHeldPlugin() const { return m_pPlugin != nullptr ? m_pPlugin->Get() : nullptr; }
    // Prepares the held plug-in for the (adjusted) set-up; nothing without a plug-in.
    void PreparePlugin(bool loadInitialState);

    // "ioMap", "oversamplingRatio", "oversamplingQuality", "infiniteTail", "latency";
    // true when all were written.
    bool SaveCommonAttributes(Serialization::IWriteDataStream& stream) const;
    // True when the map or the oversampling changed; the caller re-creates or prepares
    // its plug-in. Values a full stream lacks take their defaults.
    bool LoadCommonAttributes(const Serialization::IReadDataStream& stream);

private:
    // The requested set-up as the metadata's adjuster fits it to the plug-in.
    DSP::CAudioInitInfo ComputeEffectiveConfig(const DSP::CAudioInitInfo& requested) const;
    void ReleaseAudioInitConfig();

    DSP::CAudioInitInfo m_EffectiveConfig;
    DSP::CAudioInitInfo m_RequestedConfig;
    PluginItem* m_pPlugin = nullptr;
    DSP::CProcessorIOMap m_IOMap;
    double m_OversamplingRatio = 1.0;
    std::int32_t m_OversamplingQuality = 1;
    bool m_InfiniteTail = false;
    std::int32_t m_Latency = -1;
    AudioInitConfigItem* m_pAudioInitConfig = nullptr;
};

} // namespace Corvel::Audio::PluginHost

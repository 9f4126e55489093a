#pragma once

#include "Audio/DSP/IAudioInitConfig.h"
#include "Audio/PluginHost/TClassObjectFactory.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// Adjusts a slot's requested audio set-up: raises the channel counts to minimums and
// reconciles unequal input and output counts with the plug-in's buses, so that plug-ins
// with a side-chain input or several output buses are driven sensibly.
class CAutoAudioIOMapper : public virtual IAudioInitConfig
{
public:
    // next, when given, adjusts the request first; it is not owned.
    explicit CAutoAudioIOMapper(std::int32_t minInputs = 0, std::int32_t minOutputs = 0,
                                const IAudioInitConfig* next = nullptr);
    CAutoAudioIOMapper(const CAutoAudioIOMapper& other) = default;
    CAutoAudioIOMapper& operator=(const CAutoAudioIOMapper& other) = default;
    ~CAutoAudioIOMapper() override = default;

    CAudioInitInfo Adjust(const IProcessInfo& configurations, const CAudioInitInfo& requested) const override;

    std::int32_t GetMinInputs() const { return m_MinInputs; }
    std::int32_t GetMinOutputs() const { return m_MinOutputs; }
    const IAudioInitConfig* GetNext() const { return m_pNext; }

private:
    std::int32_t m_MinInputs;
    std::int32_t m_MinOutputs;
    const IAudioInitConfig* m_pNext;
};

// Publishes the mapper in a slot's metadata: creates a CAutoAudioIOMapper with the
// prototype's settings for the name "AudioInitConfig" under IAudioInitConfig's
// identifier, and nothing for any other pair.
class CAutoAudioIOMappingFactory
    : public DataModel::Objects::TClassObjectFactory<IAudioInitConfig, CAutoAudioIOMapper>
{
public:
    static constexpr const char* kObjectName = "AudioInitConfig";

    // Without a prototype the mappers have no minimums and no next adjuster.
    explicit CAutoAudioIOMappingFactory(const CAutoAudioIOMapper* prototype = nullptr);
    CAutoAudioIOMappingFactory(const CAutoAudioIOMappingFactory& other) = default;

    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker* context) const override;
    Runtime::IClonableNamedObjectsFactory* Clone() const override;

private:
    CAutoAudioIOMapper m_Prototype;
};

} // namespace Corvel::Audio::DSP

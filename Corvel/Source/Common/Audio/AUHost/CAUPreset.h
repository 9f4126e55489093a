#pragma once

#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Core/CCharString.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <cstdint>

namespace Corvel::Audio::AUHost {

// One factory preset of a hosted Audio Unit, known by the number the Audio Unit gives it.
class CAUPreset : public Plugin::IPreset
{
public:
    CAUPreset() = default;
    // The instance is not owned; the adapter that holds the preset keeps it.
    CAUPreset(AudioUnit instance, std::int32_t presetNumber) : m_Instance(instance), m_PresetNumber(presetNumber) {}
    CAUPreset(const CAUPreset& other) = default;
    CAUPreset& operator=(const CAUPreset& other) = default;
    ~CAUPreset() override = default;
    bool operator==(const CAUPreset& other) const
    {
        return m_Instance == other.m_Instance && m_PresetNumber == other.m_PresetNumber;
    }

    // Looks the name up among the Audio Unit's factory presets by this preset's number;
    // keeps the last name found (empty when none was ever found).
    const char* GetName() const override;
    // Makes this preset the Audio Unit's present preset; nothing without an instance.
    void Load() override;

    std::int32_t GetPresetNumber() const { return m_PresetNumber; }
    AudioUnit GetInstance() const { return m_Instance; }

private:
    AudioUnit m_Instance = nullptr;
    std::int32_t m_PresetNumber = 0;
    mutable Core::CCharString m_Name;
};

} // namespace Corvel::Audio::AUHost

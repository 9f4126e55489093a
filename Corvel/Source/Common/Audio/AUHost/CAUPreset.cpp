/*
 * Answers a preset's name and applies the preset by asking the Audio Unit on each call, with the
 * preset number as the key.
 */
#include "Audio/AUHost/CAUPreset.h"

#include "Audio/AUHost/AUStringConversion.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFArray.h"

namespace Corvel::Audio::AUHost {

const char* CAUPreset::GetName() const
{
    CFArrayRef presets = nullptr;
    UInt32 size = sizeof(presets);
    if (m_Instance != nullptr &&
        AudioUnitGetProperty(m_Instance, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &presets,
                             &size) == noErr &&
        presets != nullptr)
    {
        const CFIndex count = CFArrayGetCount(presets);
        for (CFIndex i = 0; i < count; ++i)
        {
            const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, i));
            if (preset != nullptr && preset->presetNumber == m_PresetNumber)
            {
                // The name belongs to an entry of the array, so it has to be converted before the
                // array is released below.
                m_Name = ToUTF8String(preset->presetName);
                break;
            }
        }
        // Reading this property gives the caller a reference to the array, and the early break
        // above still reaches this release.
        CFRelease(presets);
    }
    return m_Name.GetString();
}

void CAUPreset::Load()
{
    if (m_Instance == nullptr)
        return;
    const AUPreset preset{m_PresetNumber, CFSTR("")};
    AudioUnitSetProperty(m_Instance, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset,
                         sizeof(preset));
}

} // namespace Corvel::Audio::AUHost

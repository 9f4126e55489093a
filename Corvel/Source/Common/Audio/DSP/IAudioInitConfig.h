#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/DSP/IProcessInfo.h"

namespace Corvel::Audio::DSP {

// Adjusts the audio set-up that a plug-in slot is about to request from its plug-in.
// Slots find one in their metadata under the name "AudioInitConfig".
class IAudioInitConfig
{
public:
    static constexpr const char* kInterfaceID = "{A0BE585B-1E48-4115-926B-735420DD2024}";

    // configurations: the plug-in's I/O description; returns the set-up to request.
    virtual CAudioInitInfo Adjust(const IProcessInfo& configurations, const CAudioInitInfo& requested) const = 0;
    virtual ~IAudioInitConfig() = default;
};

} // namespace Corvel::Audio::DSP

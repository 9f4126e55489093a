#pragma once

#include "Audio/DSP/CAudioInitInfo.h"

namespace Corvel::Audio::DSP {

// A custom property value that prepares something for processing (a plug-in slot) and
// so must follow the audio set-up of the filter or plug-in that owns it.
class IAudioInit
{
public:
    static constexpr const char* kInterfaceID = "{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}";

    virtual void SetAudioConfig(const CAudioInitInfo& config) = 0;
    virtual ~IAudioInit() = default;
};

} // namespace Corvel::Audio::DSP

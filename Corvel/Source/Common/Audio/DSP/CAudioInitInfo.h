#pragma once

#include <cstdint>

namespace Corvel::Audio::DSP {

// The audio set-up handed to custom property values that prepare something for
// processing (plug-in slots). A sample rate of 0 or less means no set-up was given yet;
// negative channel counts mean "as many as the plug-in offers".
struct CAudioInitInfo
{
    double sampleRate = 0.0;
    std::int32_t maxBlockSize = 0;
    std::int32_t inputChannels = -1;
    std::int32_t outputChannels = -1;
    std::int32_t inputBuses = 0;
    std::int32_t outputBuses = 0;

    bool operator==(const CAudioInitInfo& other) const = default;
};

} // namespace Corvel::Audio::DSP

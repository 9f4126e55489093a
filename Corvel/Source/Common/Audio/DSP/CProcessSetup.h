#pragma once

#include <cstdint>

namespace Corvel::Audio::DSP {

// What a filter is set up for. Negative channel counts take every channel of the chosen
// configuration; an index of -1 (or any index outside the list) chooses the main one.
struct CProcessSetup
{
    bool applyDefaults = false;           // reset every input value to its descriptor's default
    std::int32_t maxBlockSize = -1;       // negative when the caller cannot tell
    std::int32_t maxVariationCount = 1;   // entries reserved per variation list
    std::int32_t ioConfigurationIndex = -1;
    std::int32_t inputCount = -1;
    std::int32_t outputCount = -1;
    bool offline = false;                 // passed along; no filter reads it
};

} // namespace Corvel::Audio::DSP

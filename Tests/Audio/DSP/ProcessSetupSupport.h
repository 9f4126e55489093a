#pragma once

#include "Audio/DSP/CProcessSetup.h"

#include <cstdint>

namespace Corvel::Audio::DSP::TestSupport {

// A setup of blocks of up to maxBlockSize samples on the filter's own I/O configuration.
inline CProcessSetup MakeBlockSetup(std::int32_t maxBlockSize, bool applyDefaults = false)
{
    CProcessSetup setup;
    setup.maxBlockSize = maxBlockSize;
    setup.applyDefaults = applyDefaults;
    return setup;
}

} // namespace Corvel::Audio::DSP::TestSupport

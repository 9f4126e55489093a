#pragma once

#include "Audio/DSP/Filters/CGain.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"

namespace Corvel::Audio::DSP::BenchSupport {

// A gain filter's settings for the benchmarks' stereo blocks.
inline Filters::CGain::CSettings StereoGain()
{
    Filters::CGain::CSettings settings;
    settings.channels = kChannels;
    return settings;
}

} // namespace Corvel::Audio::DSP::BenchSupport

/*
 * Fills test buffers with repeatable noise; one integer generator runs on from channel to channel,
 * so channels differ.
 */
#pragma once

#include "Tests/Audio/DSP/Filters/FilterRunSupport.h"
#include "Tests/Audio/DSP/Filters/ParamsRamp.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <cstdint>

namespace Corvel::Audio::DSP::TestSupport {

// A deterministic signal in [−0.5, 0.5) for channel c.
inline void FillNoise(CTestAudioBuffers& buffers, std::int32_t channels, std::int32_t length, std::uint32_t seed = 1)
{
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::int32_t c = 0; c < channels; ++c)
        for (std::int32_t t = 0; t < length; ++t)
        {
            state = state * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly: 0 gives -0.5, 16777215 just
            // under 0.5.
            buffers.At(c, t) = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        }
}

} // namespace Corvel::Audio::DSP::TestSupport

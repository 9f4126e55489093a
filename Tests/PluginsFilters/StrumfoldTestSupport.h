#pragma once

// Shared by the filter and chain tests: a block over test buffers, the rate and block size
// the chain runs at, and where a chain parameter sits among the plug-in's inputs.

#include "Audio/DSP/CProcessData.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <cstdint>

namespace PluginsFilters::TestHelpers
{

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kRate = 48000.0;
inline constexpr std::int32_t kBlock = 512;

inline Corvel::Audio::DSP::CProcessData Block(Corvel::Audio::DSP::TestSupport::CTestAudioBuffers& in,
                                              Corvel::Audio::DSP::TestSupport::CTestAudioBuffers& out,
                                              std::int32_t samples,
                                              const Corvel::Audio::DSP::IConstFilterPropertiesVariations* variations = nullptr)
{
    Corvel::Audio::DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = samples;
    data.variations = variations;
    return data;
}

// Plug-in input index of a chain parameter: the internals put "Bypass" first.
constexpr std::int32_t Input(std::int32_t chainParam)
{
    return chainParam + 1;
}

} // namespace PluginsFilters::TestHelpers

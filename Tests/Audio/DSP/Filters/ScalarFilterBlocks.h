#pragma once

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <bit>
#include <cstdint>

// Kept out of TestSupport so that argument lookup never pairs these with a test's own helpers.
namespace Corvel::Audio::DSP::ScalarFilterTest {

// One block from the test buffers, with the parameter moves if any.
inline CProcessData Block(TestSupport::CTestAudioBuffers& in, TestSupport::CTestAudioBuffers& out,
                          std::int32_t samples, const IConstFilterPropertiesVariations* variations = nullptr)
{
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = samples;
    data.variations = variations;
    return data;
}

inline bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace Corvel::Audio::DSP::ScalarFilterTest

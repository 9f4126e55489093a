#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CProcessData.h"

#include <bit>
#include <cstdint>
#include <vector>

// What the DSP benchmarks measure on: planar stereo blocks of 512 samples.
namespace Corvel::Audio::DSP::BenchSupport {

constexpr std::int32_t kBlock = 512;
constexpr std::int32_t kChannels = 2;

// One planar block, every sample set to the same value.
struct CStereo
{
    explicit CStereo(float fill)
        : samples(kChannels * kBlock, fill)
        , elements(new CAudioStream[kChannels])
        , streams(kChannels, elements, true)
    {
        for (std::int32_t c = 0; c < kChannels; ++c)
            elements[c] = CAudioStream(samples.data() + c * kBlock, kBlock);
    }
    std::vector<float> samples;
    CAudioStream* elements;
    CAudioStreams streams;
};

// A whole block from one set of streams into another, with no parameter moves.
inline CProcessData StereoBlock(CStereo& in, CStereo& out)
{
    CProcessData data;
    data.inputs = &in.streams;
    data.outputs = &out.streams;
    data.sampleCount = kBlock;
    return data;
}

// The reference loops' subnormal flush: exponent bits all zero means zero.
inline float Flush(float value)
{
    return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0 ? 0.0f : value;
}

} // namespace Corvel::Audio::DSP::BenchSupport

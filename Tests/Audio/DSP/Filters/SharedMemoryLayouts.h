#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CProcessData.h"

#include <cstdint>
#include <vector>

// Streams laid over one shared memory, so that inputs and outputs may coincide, cross or
// partly overlap, with the result a frame-by-frame filter must leave there.
namespace Corvel::Audio::DSP::SharedMemoryTest {

constexpr std::int32_t kLength = 37; // odd, so no vector width divides it

// Where a stream lies in the shared memory.
struct CPlace
{
    std::int32_t offset;
    std::int32_t stride;
};

struct CLayout
{
    const char* name;
    std::vector<CPlace> inputs;
    std::vector<CPlace> outputs;
};

// Memory for four planar channels and room for shifted ones.
inline std::vector<float> MakeMemory()
{
    std::vector<float> memory(4 * kLength + 8);
    for (std::size_t k = 0; k < memory.size(); ++k)
        memory[k] = (k % 5 == 3) ? 1e-39f * static_cast<float>(k) : 0.25f + 0.01f * static_cast<float>(k % 50) - 0.3f * static_cast<float>(k % 3);
    return memory;
}

// What a frame-by-frame filter leaves: each sample reads every input first, then writes
// each output; outputs beyond the inputs take the last input.
template <class TScale>
void ExpectedFrames(std::vector<float>& memory, const CLayout& layout, TScale scale)
{
    const std::int32_t inputCount = static_cast<std::int32_t>(layout.inputs.size());
    std::vector<float> frame(layout.inputs.size());
    for (std::int32_t t = 0; t < kLength; ++t)
    {
        for (std::int32_t i = 0; i < inputCount; ++i)
            frame[i] = memory[layout.inputs[i].offset + t * layout.inputs[i].stride];
        for (std::size_t j = 0; j < layout.outputs.size(); ++j)
        {
            const std::int32_t source = static_cast<std::int32_t>(j) < inputCount ? static_cast<std::int32_t>(j) : inputCount - 1;
            memory[layout.outputs[j].offset + t * layout.outputs[j].stride] = scale(frame[source]);
        }
    }
}

// The layout's streams over memory, for one block of kLength samples.
class CSharedStreams
{
public:
    CSharedStreams(std::vector<float>& memory, const CLayout& layout)
        : m_Inputs(Make(memory, layout.inputs))
        , m_Outputs(Make(memory, layout.outputs))
        , m_InputStreams(static_cast<std::int32_t>(m_Inputs.size()), m_Inputs.data(), false)
        , m_OutputStreams(static_cast<std::int32_t>(m_Outputs.size()), m_Outputs.data(), false)
    {
    }

    CProcessData Block()
    {
        CProcessData data;
        data.inputs = &m_InputStreams;
        data.outputs = &m_OutputStreams;
        data.sampleCount = kLength;
        return data;
    }

private:
    static std::vector<CAudioStream> Make(std::vector<float>& memory, const std::vector<CPlace>& places)
    {
        std::vector<CAudioStream> streams;
        for (const CPlace& place : places)
            streams.emplace_back(memory.data(), kLength, place.offset, place.stride);
        return streams;
    }

    std::vector<CAudioStream> m_Inputs;
    std::vector<CAudioStream> m_Outputs;
    CAudioStreams m_InputStreams;
    CAudioStreams m_OutputStreams;
};

// Separate, in place, crossed, shifted, interleaved, one input feeding two outputs in
// place, and two outputs on the same memory.
inline std::vector<CLayout> Layouts()
{
    const std::int32_t n = kLength;
    return {
        {"separate", {{0, 1}, {n, 1}}, {{2 * n, 1}, {3 * n, 1}}},
        {"in place", {{0, 1}, {n, 1}}, {{0, 1}, {n, 1}}},
        {"first in place", {{0, 1}, {n, 1}}, {{0, 1}, {3 * n, 1}}},
        {"crossed", {{0, 1}, {n, 1}}, {{n, 1}, {0, 1}}},
        {"first output into second input", {{0, 1}, {n, 1}}, {{n, 1}, {3 * n, 1}}},
        {"shifted by one sample", {{0, 1}, {n, 1}}, {{1, 1}, {3 * n, 1}}},
        {"interleaved", {{0, 2}, {1, 2}}, {{2 * n, 1}, {3 * n, 1}}},
        {"mono to stereo in place", {{0, 1}}, {{0, 1}, {n, 1}}},
        {"mono to stereo separate", {{0, 1}}, {{2 * n, 1}, {3 * n, 1}}},
        {"outputs on one memory", {{0, 1}, {n, 1}}, {{2 * n, 1}, {2 * n, 1}}},
        {"three channels in place", {{0, 1}, {n, 1}, {2 * n, 1}}, {{0, 1}, {n, 1}, {2 * n, 1}}},
    };
}

} // namespace Corvel::Audio::DSP::SharedMemoryTest

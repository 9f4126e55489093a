#pragma once

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IFilter.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Corvel::Audio::DSP::TestSupport {

// Hands every parameter to the filter as a changed value, in index order.
inline void SetParams(IFilter& filter, std::initializer_list<double> values)
{
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    std::int32_t i = 0;
    for (const double value : values)
    {
        properties.GetParamsValues().SetValue(i, value);
        properties.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
        ++i;
    }
    filter.SetInputParams(properties);
}

// The variations of one block that ramps every parameter from one set of values to
// another, as the plug-in core prepares them: both sets flag every value and one
// entry holds the per-sample increments.
class CParamsRamp
{
public:
    explicit CParamsRamp(const IFilter& filter) { m_Variations.Init(filter, 1); }

    const IConstFilterPropertiesVariations& Prepare(const std::vector<double>& from, const std::vector<double>& to,
                                                    std::int32_t sampleCount)
    {
        CFilterProperties& start = m_Variations.GetStartValues();
        CFilterProperties& end = m_Variations.GetEndValues();
        start.ClearDirty();
        end.ClearDirty();
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(from.size()); ++i)
        {
            start.GetParamsValues().SetValue(i, from[i]);
            start.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
            end.GetParamsValues().SetValue(i, to[i]);
            end.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
        }
        m_Variations.PrepareVariations(sampleCount, nullptr, nullptr);
        return m_Variations;
    }

private:
    CFilterPropertiesVariations m_Variations;
};

inline CProcessData Block(CTestAudioBuffers& in, CTestAudioBuffers& out, std::int32_t samples,
                          const IConstFilterPropertiesVariations* variations = nullptr)
{
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = samples;
    data.variations = variations;
    return data;
}

// A deterministic signal in [−0.5, 0.5) for channel c.
inline void FillNoise(CTestAudioBuffers& buffers, std::int32_t channels, std::int32_t length, std::uint32_t seed = 1)
{
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::int32_t c = 0; c < channels; ++c)
        for (std::int32_t t = 0; t < length; ++t)
        {
            state = state * 1664525u + 1013904223u;
            buffers.At(c, t) = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        }
}

} // namespace Corvel::Audio::DSP::TestSupport

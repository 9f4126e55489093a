#pragma once

#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IFilter.h"

#include <cstdint>

namespace Corvel::Audio::DSP::TestSupport {

// Sets a filter up with its defaults applied.
inline void SetUpWithDefaults(IFilter& filter, std::int32_t maxBlockSize, double sampleRate = 48000.0,
                              std::int32_t inputCount = -1, std::int32_t outputCount = -1)
{
    CProcessSetup setup;
    setup.applyDefaults = true;
    setup.maxBlockSize = maxBlockSize;
    setup.inputCount = inputCount;
    setup.outputCount = outputCount;
    filter.Setup(setup, sampleRate);
}

// Hands parameter 0 to the filter as a changed value.
inline void SetParam(IFilter& filter, double value)
{
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    properties.GetParamsValues().SetValue(0, value);
    properties.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    filter.SetInputParams(properties);
}

// The variations of one block that ramps parameter 0 of a filter from `from` to `to`,
// as the plug-in core prepares them: the start set flags the start value, the end set
// the target, and one entry holds the per-sample increment.
class CSingleParamRamp
{
public:
    explicit CSingleParamRamp(const IFilter& filter) { m_Variations.Init(filter, 1); }

    const IConstFilterPropertiesVariations& Prepare(double from, double to, std::int32_t sampleCount,
                                                    bool flagStart = true)
    {
        CFilterProperties& start = m_Variations.GetStartValues();
        CFilterProperties& end = m_Variations.GetEndValues();
        start.ClearDirty();
        end.ClearDirty();
        start.GetParamsValues().SetValue(0, from);
        if (flagStart)
            start.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        end.GetParamsValues().SetValue(0, to);
        end.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        m_Variations.PrepareVariations(sampleCount, nullptr, nullptr);
        return m_Variations;
    }

    CFilterPropertiesVariations& Variations() { return m_Variations; }

private:
    CFilterPropertiesVariations m_Variations;
};

} // namespace Corvel::Audio::DSP::TestSupport

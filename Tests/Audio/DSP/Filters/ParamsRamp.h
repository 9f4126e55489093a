#pragma once

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IFilter.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Corvel::Audio::DSP::TestSupport {

// Hands every parameter of a filter to it as a changed value.
inline void SetParams(IFilter& filter, std::initializer_list<double> values)
{
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    std::int32_t i = 0;
    for (double value : values)
    {
        properties.GetParamsValues().SetValue(i, value);
        properties.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
        ++i;
    }
    filter.SetInputParams(properties);
}

// The variations of one block that ramps every parameter of a filter from `from` to
// `to`: both sets flag all parameters, one entry holds the per-sample increments.
class CParamsRamp
{
public:
    explicit CParamsRamp(const IFilter& filter) { m_Variations.Init(filter, 1); }

    const IConstFilterPropertiesVariations& Prepare(std::initializer_list<double> from, std::initializer_list<double> to,
                                                    std::int32_t sampleCount)
    {
        Fill(m_Variations.GetStartValues(), from);
        Fill(m_Variations.GetEndValues(), to);
        m_Variations.PrepareVariations(sampleCount, nullptr, nullptr);
        return m_Variations;
    }

private:
    static void Fill(CFilterProperties& properties, std::initializer_list<double> values)
    {
        properties.ClearDirty();
        std::int32_t i = 0;
        for (double value : values)
        {
            properties.GetParamsValues().SetValue(i, value);
            properties.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
            ++i;
        }
    }

    CFilterPropertiesVariations m_Variations;
};

// The response at `frequency` of a filter whose impulse response is `impulse`.
inline std::complex<double> ResponseAt(const std::vector<float>& impulse, double frequency, double sampleRate)
{
    const double w = 6.283185307179586 * frequency / sampleRate;
    std::complex<double> sum(0.0, 0.0);
    for (std::size_t n = 0; n < impulse.size(); ++n)
        sum += static_cast<double>(impulse[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return sum;
}

inline double MagnitudedB(const std::complex<double>& response)
{
    return 20.0 * std::log10(std::abs(response));
}

} // namespace Corvel::Audio::DSP::TestSupport

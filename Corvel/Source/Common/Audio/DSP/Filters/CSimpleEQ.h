#pragma once

#include "Audio/DSP/CFilterChain.h"
#include "Audio/DSP/Filters/CButterworthHighPassFilter.h"
#include "Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Audio/DSP/Filters/CConvolver.h"
#include "Audio/DSP/Filters/CGain.h"
#include "Audio/DSP/Filters/CHighShelfFilter.h"
#include "Audio/DSP/Filters/CLowShelfFilter.h"
#include "Audio/DSP/Filters/CPeakFilter.h"
#include "Audio/DSP/Filters/CSpectrumAnalyzer.h"
#include "Math/CFunctionsComposition.h"
#include "Math/FunctionsLibrary.h"
#include "Math/TFunctionsOperation.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP::Filters {

// A parametric equaliser assembled as a filter chain: low cut, low shelf, N bells, high
// shelf, high cut, output gain, convolver and spectrum analyser, in series. The bands are
// members; the chain only refers to them. A band sits bypassed while it would do nothing
// (0 dB, or slope 0 for the cuts). Other code addresses the parameters by index, so the
// order in which the bands are built and exposed is an interface.
class CSimpleEQ : public CFilterChain
{
public:
    struct CSettings
    {
        std::int32_t channels = 2;
        std::int32_t bands = 3; // bell bands, N >= 0
    };

    explicit CSimpleEQ(const CSettings& settings);
    ~CSimpleEQ() override;
    CSimpleEQ& operator=(const CSimpleEQ&) = delete;

    // What the built-in plug-in factory is bound to; null when memory runs out.
    static IFilter* Create(const CSettings& settings);

    IFilter* Clone() const override;
    // The chain's refresh, then the total response follows the bands' current
    // response objects and is flagged when any of them changed.
    void RefreshOutputObjects() override; // audio thread

    std::int32_t GetBandCount() const { return static_cast<std::int32_t>(m_Bells.size()); }

private:
    // A fresh chain base around copies of the other's members.
    CSimpleEQ(const CSimpleEQ& other);

    void Build(std::int32_t channels);
    // Points the total gain at the members' current gain-response objects.
    void BindTotalResponse(); // audio thread

    CGain m_OutputGain;
    CButterworthHighPassFilter m_LowCut;
    CLowShelfFilter m_LowShelf;
    // Room for every band is taken before the first is added, so the chain's pointers
    // to them never move.
    std::vector<CPeakFilter> m_Bells;
    CHighShelfFilter m_HighShelf;
    CButterworthLowPassFilter m_HighCut;
    CConvolver m_Convolver;
    CSpectrumAnalyzer m_Analyzer;
    Math::TFunctionsOperation<&Math::FunctionsLibrary::Product> m_TotalGain{false};
    Math::CFunctionsComposition m_TotalResponse{0, false};
    std::int32_t m_TotalResponseCurve = 0;
};

} // namespace Corvel::Audio::DSP::Filters

#pragma once

#include "Audio/DSP/Filters/CBiquadGain.h"
#include "Audio/DSP/Filters/CBiquadPhaseShift.h"
#include "Audio/DSP/Filters/TRecursiveFilter.h"

#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// The second-order recursion in direct form I.
struct CBiquadKernel
{
    // y = inputCoeff0·x + inputCoeff1·x1 + inputCoeff2·x2 + outputCoeff1·y1 + outputCoeff2·y2:
    // the feedback coefficients carry the sign under which they are added.
    struct CCoefficients
    {
        double inputCoeff0 = 0.0;
        double inputCoeff1 = 0.0;
        double inputCoeff2 = 0.0;
        double outputCoeff1 = 0.0;
        double outputCoeff2 = 0.0;
    };

    struct CChannelState
    {
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    using Gain = Functions::CBiquadGain;
    using PhaseShift = Functions::CBiquadPhaseShift;
    static constexpr std::int32_t kCoefficientCount = 5;

    static double Step(const CCoefficients& c, CChannelState& s, double x) // audio thread
    {
        const double y = FlushTinyToZero(c.inputCoeff0 * x + c.inputCoeff1 * s.x1 + c.inputCoeff2 * s.x2 +
                                         c.outputCoeff1 * s.y1 + c.outputCoeff2 * s.y2);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    static void Pack(const CCoefficients& c, double* values) // audio thread
    {
        values[0] = c.inputCoeff0;
        values[1] = c.inputCoeff1;
        values[2] = c.inputCoeff2;
        values[3] = c.outputCoeff1;
        values[4] = c.outputCoeff2;
    }

    static bool CopyChanged(Functions::CBiquadFrequencyResponse& response, const double* values);
};

extern template class TRecursiveFilter<CBiquadKernel>;

// The base of the second-order filters: one set of coefficients runs over every
// channel in direct form I, one state per channel. It publishes the magnitude (linear
// and in decibels) and phase responses of the coefficients as three output curves.
//
// A derived filter chooses its parameters and, in its hooks, computes m_Coefficients
// and calls CoefficientsChanged. Its ProcessBlock calls RunFrameLoop(*this, data). It
// gives the frame processor ConvertVariationToStep, AdvanceSteps and
// UpdateDerivedValues, inherits the kernel ProcessFrame from here, and befriends
// TSampleFrameProcessor<double>.
class CBiquadFilter : public TRecursiveFilter<CBiquadKernel>
{
public:
    struct CSettings
    {
        std::int32_t channels = 1;
    };

    explicit CBiquadFilter(const CSettings& settings) : TRecursiveFilter(settings.channels) {}

protected:
    // The block loops of the base. Its one-step ramp loop moves the filter's ramps on
    // from here, so it runs only for a filter that befriends this class.
    template <class TFilter>
    void RunFrameLoop(TFilter& filter, const CProcessData& data) // audio thread
    {
        if constexpr (requires(TFilter& f) {
                          f.AdvanceSteps(1);
                          f.UpdateDerivedValues();
                      })
            RunFrames(filter, data, [&filter] {
                filter.AdvanceSteps(1);
                filter.UpdateDerivedValues();
            });
        else
            RunFrames(filter, data, nullptr);
    }
};

} // namespace Corvel::Audio::DSP::Filters

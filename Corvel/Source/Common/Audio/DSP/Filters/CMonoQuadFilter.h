#pragma once

#include "Audio/DSP/Filters/TRecursiveFilter.h"
#include "Math/CMonoQuadGain.h"
#include "Math/CMonoQuadPhaseShift.h"

#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// The first-order recursion: one pole, one zero.
struct CMonoQuadKernel
{
    // y = inputCoeff0·x + inputCoeff1·x1 + outputCoeff1·y1: the feedback coefficient
    // carries the sign under which it is added.
    struct CCoefficients
    {
        double inputCoeff0 = 0.0;
        double inputCoeff1 = 0.0;
        double outputCoeff1 = 0.0;
    };

    struct CChannelState
    {
        double x1 = 0.0;
        double y1 = 0.0;
    };

    using Gain = Functions::CMonoQuadGain;
    using PhaseShift = Functions::CMonoQuadPhaseShift;
    static constexpr std::int32_t kCoefficientCount = 3;

    static double Step(const CCoefficients& c, CChannelState& s, double x) // audio thread
    {
        const double y = FlushTinyToZero(c.inputCoeff0 * x + c.inputCoeff1 * s.x1 + c.outputCoeff1 * s.y1);
        s.x1 = x;
        s.y1 = y;
        return y;
    }

    static void Pack(const CCoefficients& c, double* values) // audio thread
    {
        values[0] = c.inputCoeff0;
        values[1] = c.inputCoeff1;
        values[2] = c.outputCoeff1;
    }

    static bool CopyChanged(Functions::CMonoQuadFrequencyResponse& response, const double* values);
};

extern template class TRecursiveFilter<CMonoQuadKernel>;

// The base of the first-order filters: one set of coefficients over every channel,
// one state per channel. It publishes the magnitude (linear and in decibels) and
// phase responses of the coefficients as three output curves.
//
// A derived filter computes m_Coefficients in its hooks and calls
// CoefficientsChanged; its ProcessBlock calls RunFrameLoop(*this, data). It gives the
// frame processor ConvertVariationToStep, AdvanceSteps and UpdateDerivedValues,
// inherits the kernel ProcessFrame from here, and befriends TSampleFrameProcessor<double>.
class CMonoQuadFilter : public TRecursiveFilter<CMonoQuadKernel>
{
public:
    explicit CMonoQuadFilter(std::int32_t channels) : TRecursiveFilter(channels) {}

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

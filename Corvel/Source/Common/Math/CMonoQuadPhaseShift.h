#pragma once

#include "Math/CMonoQuadFrequencyResponse.h"

namespace Corvel::Audio::DSP::Functions
{

// The phase lag of the section's response in turns, in (−1, 1): the numerator's
// and the denominator's angles are each taken in [0, 1) and subtracted, so the
// lag is exact up to a whole turn, as for the second-order sections.
class CMonoQuadPhaseShift : public CMonoQuadFrequencyResponse
{
public:
    static constexpr const char* kClassID = "{48B0C70A-D795-4688-B588-A030C7283963}";

    CMonoQuadPhaseShift() = default;
    CMonoQuadPhaseShift(const CMonoQuadPhaseShift& source) = default;

    const char* GetTypeID() const override;
    // 0 above half the sample rate.
    double Evaluate(double frequency) const override; // audio thread
    Math::IFunction* Clone() const override;
};

} // namespace Corvel::Audio::DSP::Functions

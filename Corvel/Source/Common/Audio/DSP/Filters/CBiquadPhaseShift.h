#pragma once

#include "Audio/DSP/Filters/CBiquadFrequencyResponse.h"

namespace Corvel::Audio::DSP::Functions
{

// The phase lag of the section in turns, between −1 and 1: the angles of numerator
// and denominator are each taken in [0, 1) and their difference is not folded again.
// 0 above half the sample rate.
class CBiquadPhaseShift : public CBiquadFrequencyResponse
{
public:
    static constexpr const char* kClassID = "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}";

    CBiquadPhaseShift() = default;
    CBiquadPhaseShift(const CBiquadPhaseShift& source) = default;
    CBiquadPhaseShift& operator=(const CBiquadPhaseShift& source) = default;

    const char* GetTypeID() const override;
    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override;
};

} // namespace Corvel::Audio::DSP::Functions

#pragma once

#include "Audio/DSP/Filters/CBiquadFrequencyResponse.h"

namespace Corvel::Audio::DSP::Functions
{

// The linear magnitude of the section's response.
class CBiquadGain : public CBiquadFrequencyResponse
{
public:
    static constexpr const char* kClassID = "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}";

    CBiquadGain() = default;
    CBiquadGain(const CBiquadGain& source) = default;
    CBiquadGain& operator=(const CBiquadGain& source) = default;

    const char* GetTypeID() const override;
    // Frequencies above half the sample rate (and NaN) take the value at half the
    // sample rate; with no sample rate every frequency reads as 0 Hz.
    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override;
};

} // namespace Corvel::Audio::DSP::Functions

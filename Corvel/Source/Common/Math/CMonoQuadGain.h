#pragma once

#include "Math/CMonoQuadFrequencyResponse.h"

namespace Corvel::Audio::DSP::Functions
{

// The linear magnitude of the section's response.
class CMonoQuadGain : public CMonoQuadFrequencyResponse
{
public:
    static constexpr const char* kClassID = "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}";

    CMonoQuadGain() = default;
    CMonoQuadGain(const CMonoQuadGain& source) = default;

    const char* GetTypeID() const override;
    // Frequencies above half the sample rate (and NaN) take the value at half the
    // sample rate. A pole on the unit circle gives +inf or NaN.
    double Evaluate(double frequency) const override; // audio thread
    Math::IFunction* Clone() const override;
};

} // namespace Corvel::Audio::DSP::Functions

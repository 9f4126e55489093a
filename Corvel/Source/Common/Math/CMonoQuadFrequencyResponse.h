#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"

namespace Corvel::Audio::DSP::Functions
{

// A response curve, over the frequency in Hz, of the first-order section
// y[n] = b0·x[n] + b1·x[n−1] + a1·y[n−1] (a1 is added), whose transfer function
// is (b0 + b1·z⁻¹) / (1 − a1·z⁻¹). The owning filter writes the fields directly.
class CMonoQuadFrequencyResponse : public virtual Math::IFunction
{
public:
    CMonoQuadFrequencyResponse() = default;
    CMonoQuadFrequencyResponse(const CMonoQuadFrequencyResponse& source) = default;
    CMonoQuadFrequencyResponse& operator=(const CMonoQuadFrequencyResponse&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CMonoQuadFrequencyResponse() override = default;
    // An absent value is reset to 0 by a full stream and kept by a partial one.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    double inputCoeff0 = 0.0;   // b0
    double inputCoeff1 = 0.0;   // b1
    double outputCoeff1 = 0.0;  // a1
    double invSampleRate = 0.0; // 1 / sample rate in Hz
};

} // namespace Corvel::Audio::DSP::Functions

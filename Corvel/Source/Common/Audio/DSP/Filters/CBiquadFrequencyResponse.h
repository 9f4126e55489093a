#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"

namespace Corvel::Audio::DSP::Functions
{

// A response curve, over the frequency in Hz, of the second-order section
// y[n] = b0·x[n] + b1·x[n−1] + b2·x[n−2] + f1·y[n−1] + f2·y[n−2] (f1, f2 are added),
// whose transfer function is (b0 + b1·z⁻¹ + b2·z⁻²) / (1 − f1·z⁻¹ − f2·z⁻²). The
// owning filter writes the fields directly.
class CBiquadFrequencyResponse : public virtual Math::IFunction
{
public:
    CBiquadFrequencyResponse() = default;
    CBiquadFrequencyResponse(const CBiquadFrequencyResponse& source) = default;
    // Cascade responses keep their sections in arrays that copy by assignment.
    CBiquadFrequencyResponse& operator=(const CBiquadFrequencyResponse& source) = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CBiquadFrequencyResponse() override = default;
    // An absent value is reset to its default by a full stream and kept by a partial one.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // The same six fields, compared exactly.
    bool HasSameValues(const CBiquadFrequencyResponse& other) const;

    double inputCoeff0 = 1.0;   // b0
    double inputCoeff1 = 0.0;   // b1
    double inputCoeff2 = 0.0;   // b2
    double outputCoeff1 = 0.0;  // f1
    double outputCoeff2 = 0.0;  // f2
    double invSampleRate = 0.0; // 1 / sample rate in Hz
};

} // namespace Corvel::Audio::DSP::Functions

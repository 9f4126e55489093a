/*
 * Stores, restores and compares the five coefficients and the inverse sample rate of a biquad
 * response. Both stream directions use the same field names, which therefore have to change
 * together.
 */
#include "Audio/DSP/Filters/CBiquadFrequencyResponse.h"

#include "Audio/DSP/Filters/CBiquadGain.h"
#include "Audio/DSP/Filters/CBiquadPhaseShift.h"
#include "Audio/DSP/Filters/CFilterCascadeGainResponse.h"
#include "Math/FunctionOperands.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Audio::DSP::Functions
{

namespace
{

// Saved curves re-create the responses through the object factory.
[[maybe_unused]] const bool s_Registered =
    Math::RegisterFunctionClasses<Math::IFunction, CBiquadGain, CBiquadPhaseShift, CFilterCascadeGainResponse>();

} // namespace

bool CBiquadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Each later call stands left of the &&, so a failed write does not keep the remaining fields
    // from being written, yet the result is still false.
    bool written = stream.WriteDouble("inputCoeff0", inputCoeff0);
    written = stream.WriteDouble("inputCoeff1", inputCoeff1) && written;
    written = stream.WriteDouble("inputCoeff2", inputCoeff2) && written;
    written = stream.WriteDouble("outputCoeff1", outputCoeff1) && written;
    written = stream.WriteDouble("outputCoeff2", outputCoeff2) && written;
    written = stream.WriteDouble("invSampleRate", invSampleRate) && written;
    return written;
}

bool CBiquadFrequencyResponse::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The last arguments, 1 for inputCoeff0 and 0 for the other coefficients, describe a section
    // that passes its input through unchanged.
    bool read = Math::ReadStoredDouble(stream, "inputCoeff0", inputCoeff0, 1.0);
    read = Math::ReadStoredDouble(stream, "inputCoeff1", inputCoeff1, 0.0) && read;
    read = Math::ReadStoredDouble(stream, "inputCoeff2", inputCoeff2, 0.0) && read;
    read = Math::ReadStoredDouble(stream, "outputCoeff1", outputCoeff1, 0.0) && read;
    read = Math::ReadStoredDouble(stream, "outputCoeff2", outputCoeff2, 0.0) && read;
    read = Math::ReadStoredDouble(stream, "invSampleRate", invSampleRate, 0.0) && read;
    return read;
}

bool CBiquadFrequencyResponse::HasSameValues(const CBiquadFrequencyResponse& other) const
{
    // The comparison is exact, without tolerance. A NaN in any field makes the responses differ,
    // even when an object is compared with itself.
    return inputCoeff0 == other.inputCoeff0 && inputCoeff1 == other.inputCoeff1 &&
           inputCoeff2 == other.inputCoeff2 && outputCoeff1 == other.outputCoeff1 &&
           outputCoeff2 == other.outputCoeff2 && invSampleRate == other.invSampleRate;
}

} // namespace Corvel::Audio::DSP::Functions

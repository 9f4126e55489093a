/*
 * Writes and reads the coefficients and the inverse sample rate that the gain and phase curves
 * both use, and registers those two classes.
 */
#include "Math/CMonoQuadFrequencyResponse.h"

#include "Math/CMonoQuadGain.h"
#include "Math/CMonoQuadPhaseShift.h"
#include "Math/FunctionOperands.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Audio::DSP::Functions
{

namespace
{

// The initialiser is there for its effect, the registration; the value is not read, hence the
// attribute.
[[maybe_unused]] const bool s_Registered =
    Math::RegisterFunctionClasses<Math::IFunction, CMonoQuadGain, CMonoQuadPhaseShift>();

} // namespace

bool CMonoQuadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteDouble("inputCoeff0", inputCoeff0);
    // The call stands left of && so that it runs even after an earlier failure; swapped, one
    // failed write would skip the remaining values.
    written = stream.WriteDouble("inputCoeff1", inputCoeff1) && written;
    written = stream.WriteDouble("outputCoeff1", outputCoeff1) && written;
    written = stream.WriteDouble("invSampleRate", invSampleRate) && written;
    return written;
}

bool CMonoQuadFrequencyResponse::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Each value is read whatever happened to the one before, so none misses its default.
    bool read = Math::ReadStoredDouble(stream, "inputCoeff0", inputCoeff0, 0.0);
    read = Math::ReadStoredDouble(stream, "inputCoeff1", inputCoeff1, 0.0) && read;
    read = Math::ReadStoredDouble(stream, "outputCoeff1", outputCoeff1, 0.0) && read;
    read = Math::ReadStoredDouble(stream, "invSampleRate", invSampleRate, 0.0) && read;
    return read;
}

} // namespace Corvel::Audio::DSP::Functions

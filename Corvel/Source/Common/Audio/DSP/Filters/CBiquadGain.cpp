/*
 * Computes the magnitude as |numerator| / |denominator| on the unit circle, from the coefficients
 * and rate held in the base class.
 */
#include "Audio/DSP/Filters/CBiquadGain.h"

#include <cmath>
#include <new>

namespace Corvel::Audio::DSP::Functions
{

const char* CBiquadGain::GetTypeID() const
{
    return kClassID;
}

double CBiquadGain::Evaluate(double frequency) const
{
    double cycles = frequency * invSampleRate;
    // The negated test also catches NaN; 30000 Hz at a rate of 48000 Hz gives 0.625 cycles and
    // becomes 0.5.
    if (!(cycles <= 0.5))
        cycles = 0.5;
    const double angle = 6.283185307179586 * cycles;
    const double doubleAngle = cycles * 12.566370614359172;
    const double c1 = std::cos(angle);
    const double s1 = std::sin(angle);
    const double c2 = std::cos(doubleAngle);
    const double s2 = std::sin(doubleAngle);
    // Both imaginary parts have the opposite sign to the transfer function's; a conjugate has the
    // same magnitude.
    const double numeratorRe = inputCoeff0 + inputCoeff1 * c1 + inputCoeff2 * c2;
    const double numeratorIm = inputCoeff1 * s1 + inputCoeff2 * s2;
    const double denominatorRe = 1.0 - outputCoeff1 * c1 - outputCoeff2 * c2;
    const double denominatorIm = -(outputCoeff1 * s1 + outputCoeff2 * s2);
    return std::sqrt(numeratorRe * numeratorRe + numeratorIm * numeratorIm) /
           std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
}

Math::IFunction* CBiquadGain::Clone() const
{
    return new (std::nothrow) CBiquadGain(*this);
}

} // namespace Corvel::Audio::DSP::Functions

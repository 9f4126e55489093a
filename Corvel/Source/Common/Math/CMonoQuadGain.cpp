/*
 * Computes the section's gain at a frequency by taking the numerator and the denominator as
 * complex numbers and dividing their magnitudes.
 */
#include "Math/CMonoQuadGain.h"

#include <cmath>
#include <new>

namespace Corvel::Audio::DSP::Functions
{

const char* CMonoQuadGain::GetTypeID() const
{
    return kClassID;
}

double CMonoQuadGain::Evaluate(double frequency) const // audio thread
{
    double cycles = frequency * invSampleRate;
    // Written as a negation because NaN fails every comparison: cycles > 0.5 would let it through.
    if (!(cycles <= 0.5))
        cycles = 0.5;
    const double angle = 6.283185307179586 * cycles;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double numeratorRe = inputCoeff0 + inputCoeff1 * c;
    // The true imaginary part is -b1·s; the sign is lost in the squaring below.
    const double numeratorIm = inputCoeff1 * s;
    const double denominatorRe = 1.0 - outputCoeff1 * c;
    const double denominatorIm = outputCoeff1 * s;
    // With b0 = b1 = 0.5 and a1 = 0, the gain is 1 at 0 Hz, about 0.707 at a quarter of the sample
    // rate and 0 at half.
    return std::sqrt(numeratorRe * numeratorRe + numeratorIm * numeratorIm) /
           std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
}

Math::IFunction* CMonoQuadGain::Clone() const
{
    return new (std::nothrow) CMonoQuadGain(*this);
}

} // namespace Corvel::Audio::DSP::Functions

#include "Math/CMonoQuadPhaseShift.h"

#include <cmath>
#include <new>

namespace Corvel::Audio::DSP::Functions
{

namespace
{

// The angle of (re, im) in turns, in [0, 1); 0 for the origin and for NaN.
double Turns(double re, double im)
{
    const double magnitude = std::sqrt(re * re + im * im);
    if (!(magnitude > 0.0))
        return 0.0;
    // Rounding may carry the cosine a hair past ±1, where acos has no value.
    const double cosine = std::fmin(1.0, std::fmax(-1.0, re / magnitude));
    const double turns = std::acos(cosine) * 0.15915494309189535;
    return im >= 0.0 ? turns : 1.0 - turns;
}

} // namespace

const char* CMonoQuadPhaseShift::GetTypeID() const
{
    return kClassID;
}

// Both angles are those of the conjugates, −arg N and −arg D, so their difference
// is the lag −arg H(e^jw) with N = b0 + b1·e^−jw and D = 1 − a1·e^−jw.
double CMonoQuadPhaseShift::Evaluate(double frequency) const // audio thread
{
    const double cycles = frequency * invSampleRate;
    if (cycles > 0.5)
        return 0.0;
    const double angle = 6.283185307179586 * cycles;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double numerator = Turns(inputCoeff0 + inputCoeff1 * c, inputCoeff1 * s);
    const double denominator = Turns(1.0 - outputCoeff1 * c, -outputCoeff1 * s);
    return numerator - denominator;
}

Math::IFunction* CMonoQuadPhaseShift::Clone() const
{
    return new (std::nothrow) CMonoQuadPhaseShift(*this);
}

} // namespace Corvel::Audio::DSP::Functions

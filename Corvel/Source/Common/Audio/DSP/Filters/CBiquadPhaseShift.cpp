#include "Audio/DSP/Filters/CBiquadPhaseShift.h"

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

const char* CBiquadPhaseShift::GetTypeID() const
{
    return kClassID;
}

// The numerator and denominator are taken at e^−jw, so their angles are −arg N and
// −arg D and the difference is the lag −arg H(e^jw).
double CBiquadPhaseShift::Evaluate(double frequency) const
{
    const double cycles = frequency * invSampleRate;
    if (cycles > 0.5)
        return 0.0;
    const double angle = 6.283185307179586 * cycles;
    const double doubleAngle = cycles * 12.566370614359172;
    const double c1 = std::cos(angle);
    const double s1 = std::sin(angle);
    const double c2 = std::cos(doubleAngle);
    const double s2 = std::sin(doubleAngle);
    const double numerator = Turns(inputCoeff0 + inputCoeff1 * c1 + inputCoeff2 * c2, inputCoeff1 * s1 + inputCoeff2 * s2);
    const double denominator =
        Turns(1.0 - outputCoeff1 * c1 - outputCoeff2 * c2, -(outputCoeff1 * s1 + outputCoeff2 * s2));
    return numerator - denominator;
}

Math::IFunction* CBiquadPhaseShift::Clone() const
{
    return new (std::nothrow) CBiquadPhaseShift(*this);
}

} // namespace Corvel::Audio::DSP::Functions

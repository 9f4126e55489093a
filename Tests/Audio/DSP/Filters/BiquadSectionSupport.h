#pragma once

#include "Tests/Audio/DSP/TestSignals.h"

namespace Corvel::Audio::DSP::TestSupport {

// A section response of type T (gain, phase shift) from its coefficients.
template <class T>
T Section(double b0, double b1, double b2, double f1, double f2, double invSampleRate = 1.0 / kFs)
{
    T response;
    response.inputCoeff0 = b0;
    response.inputCoeff1 = b1;
    response.inputCoeff2 = b2;
    response.outputCoeff1 = f1;
    response.outputCoeff2 = f2;
    response.invSampleRate = invSampleRate;
    return response;
}

} // namespace Corvel::Audio::DSP::TestSupport

/*
 * Moves packed biquad coefficients into a response curve, reporting whether anything changed, and
 * holds the explicit instantiation that the header's extern template declaration relies on.
 */
#include "Audio/DSP/Filters/CBiquadFilter.h"

namespace Corvel::Audio::DSP::Filters {

bool CBiquadKernel::CopyChanged(Functions::CBiquadFrequencyResponse& response, const double* values)
{
    // The indices follow the order Pack writes.
    if (response.inputCoeff0 == values[0] && response.inputCoeff1 == values[1] && response.inputCoeff2 == values[2] &&
        response.outputCoeff1 == values[3] && response.outputCoeff2 == values[4])
        return false;
    response.inputCoeff0 = values[0];
    response.inputCoeff1 = values[1];
    response.inputCoeff2 = values[2];
    response.outputCoeff1 = values[3];
    response.outputCoeff2 = values[4];
    return true;
}

template class TRecursiveFilter<CBiquadKernel>;

} // namespace Corvel::Audio::DSP::Filters

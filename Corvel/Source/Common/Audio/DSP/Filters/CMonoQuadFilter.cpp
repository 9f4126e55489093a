/*
 * Instantiates the recursive base for the first-order kernel, and copies packed coefficients into
 * a response only when at least one of the three differs, reporting whether it did.
 */
#include "Audio/DSP/Filters/CMonoQuadFilter.h"

namespace Corvel::Audio::DSP::Filters {

bool CMonoQuadKernel::CopyChanged(Functions::CMonoQuadFrequencyResponse& response, const double* values)
{
    if (response.inputCoeff0 == values[0] && response.inputCoeff1 == values[1] && response.outputCoeff1 == values[2])
        return false;
    response.inputCoeff0 = values[0];
    response.inputCoeff1 = values[1];
    response.outputCoeff1 = values[2];
    return true;
}

template class TRecursiveFilter<CMonoQuadKernel>;

} // namespace Corvel::Audio::DSP::Filters

/*
 * Supplies the low-shelf coefficients to TShelfFilter, which takes this class as its template
 * argument and is befriended to reach the private ComputeCoefficients.
 */
#pragma once

#include "Audio/DSP/Filters/TShelfFilter.h"

#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// The low shelf.
class CLowShelfFilter : public TShelfFilter<CLowShelfFilter>
{
public:
    explicit CLowShelfFilter(std::int32_t channels = 1);
    CLowShelfFilter(const CLowShelfFilter& other);
    ~CLowShelfFilter() override;

    const IConstFilterProductInfo& GetProductInfo() const override;

private:
    friend class TShelfFilter<CLowShelfFilter>;

    static CCoefficients ComputeCoefficients(double c, double s, double amplitude) // audio thread
    {
        // The gain at 0 Hz comes out as A squared, the fourth power of amplitude, and at half the
        // sample rate as 1: an amplitude of 2 lifts the lows by 16, about 24 dB.
        const double A = amplitude * amplitude;
        const double beta = amplitude * kSqrt2 * s;
        const double sum = A + 1.0;
        const double difference = A - 1.0;
        const double numerator = sum - difference * c;
        const double denominator = sum + difference * c;
        // One division and shared factors: a ramp recomputes these every sample.
        const double scale = 1.0 / (denominator + beta);
        const double numeratorScale = A * scale;
        CCoefficients coefficients;
        coefficients.inputCoeff0 = (numerator + beta) * numeratorScale;
        coefficients.inputCoeff1 = (difference - sum * c) * (2.0 * numeratorScale);
        coefficients.inputCoeff2 = (numerator - beta) * numeratorScale;
        // The feedback terms carry the sign under which they are added. At amplitude 1 they are
        // the exact opposites of inputCoeff1 and inputCoeff2, which cancels the filter.
        coefficients.outputCoeff1 = (difference + sum * c) * (2.0 * scale);
        coefficients.outputCoeff2 = (beta - denominator) * scale;
        return coefficients;
    }
};

} // namespace Corvel::Audio::DSP::Filters

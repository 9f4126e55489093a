#pragma once

#include "Math/IBaseFunction.h"

#include <cmath>

namespace Corvel::Audio::DSP::Filters {

// The gain law of the convolver's impulse-response fades: x to the power of p.
class CMixFunction : public Math::IBaseFunction
{
public:
    explicit CMixFunction(double exponent = 1.0) : m_Exponent(exponent) {}

    double Evaluate(double x) const override { return std::pow(x, m_Exponent); }
    double GetExponent() const { return m_Exponent; }

private:
    double m_Exponent;
};

} // namespace Corvel::Audio::DSP::Filters

#pragma once

namespace Corvel::Math {

// The narrow view of a function of one variable, for code that only evaluates.
class IBaseFunction
{
public:
    // Const and allocation-free, so curves can be sampled from any thread.
    virtual double Evaluate(double x) const = 0;
    virtual ~IBaseFunction() = default;
};

} // namespace Corvel::Math

/*
 * Evaluates two operands at the same x and passes both results to a function of two variables. The
 * operands and their ownership are kept by the base class.
 */
#include "Math/CFunctionsCombination.h"

#include "Math/DefaultFunctions.h"
#include "Runtime/TStaticFactory.h"

namespace Corvel::Runtime
{
template struct TStaticFactory<Math::CFunctionsCombination, Math::IFunction>;
}

namespace Corvel::Math
{

// Not owned: the same identity fills both operand places, so deleting them would destroy a shared
// object twice.
CFunctionsCombination::CFunctionsCombination()
    : TNFunctionsCombination(&GetIdentityFunction(), &GetIdentityFunction(), &GetAverageFunction(), false)
{
}

CFunctionsCombination::CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                                             const IBinaryFunction* combine, bool owned)
    : TNFunctionsCombination(func1, func2, combine, owned)
{
}

CFunctionsCombination::CFunctionsCombination(const CFunctionsCombination& source) = default;

const char* CFunctionsCombination::GetTypeID() const
{
    return kClassID;
}

double CFunctionsCombination::Evaluate(double x) const // audio thread
{
    // The order matters: x*x and x+1 joined by a subtraction give 9 - 4 = 5 at x = 3.
    const double first = m_pFunc1->Evaluate(x);
    const double second = m_pFunc2->Evaluate(x);
    return m_pCombine->Evaluate(first, second);
}

IFunction* CFunctionsCombination::Clone() const
{
    return NewFunctionCopy(*this);
}

IFunction* CFunctionsCombination::CreateDefaultOperand() const
{
    // A separate object, unlike the constructor's operands, so it can be owned and changed.
    return GetIdentityFunction().Clone();
}

} // namespace Corvel::Math

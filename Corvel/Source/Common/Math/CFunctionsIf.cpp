/*
 * Evaluates a condition at x and lets Choose pick, by its value, the branch that is evaluated at
 * the same x.
 */
#include "Math/CFunctionsIf.h"

#include "Math/DefaultFunctions.h"

namespace Corvel::Math {

// Not owned, since one shared identity stands in all three places.
CFunctionsIf::CFunctionsIf()
    : TIfFunction(&GetIdentityFunction(), &GetIdentityFunction(), &GetIdentityFunction(), false)
{
}

CFunctionsIf::CFunctionsIf(const IFunction* condition, const IFunction* whenTrue, const IFunction* whenFalse,
                           bool owned)
    : TIfFunction(condition, whenTrue, whenFalse, owned)
{
}

CFunctionsIf::CFunctionsIf(const CFunctionsIf& source) = default;

const char* CFunctionsIf::GetTypeID() const
{
    return kClassID;
}

double CFunctionsIf::Evaluate(double x) const // audio thread
{
    // The branch not chosen is never evaluated, so it adds no cost on the audio thread.
    return Choose(GetCondition().Evaluate(x)).Evaluate(x);
}

IFunction* CFunctionsIf::Clone() const
{
    return NewFunctionCopy(*this);
}

IFunction* CFunctionsIf::CreateDefaultOperand() const
{
    return GetIdentityFunction().Clone();
}

} // namespace Corvel::Math

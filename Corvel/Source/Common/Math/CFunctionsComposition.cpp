/*
 * Chains a list of functions, feeding each result to the next as its argument. The list lives in
 * the aggregate base, and copying goes through CloneAggregate.
 */
#include "Math/CFunctionsComposition.h"

#include "Runtime/TStaticFactory.h"

namespace Corvel::Runtime
{
template struct TStaticFactory<Math::CFunctionsComposition, Math::IFunction>;
}

namespace Corvel::Math
{

CFunctionsComposition::CFunctionsComposition(std::int32_t count, bool owned)
    : TNFunctionsAggregate(count, owned)
{
}

CFunctionsComposition::CFunctionsComposition(const CFunctionsComposition& source) = default;

const char* CFunctionsComposition::GetTypeID() const
{
    return kClassID;
}

double CFunctionsComposition::Evaluate(double x) const // audio thread
{
    const std::int32_t count = m_Functions.GetCount();
    double value = x;
    // With entries x+1, null, x*2 and x = 3, value goes 3, 4, 4, 8; the opposite order would give
    // 7.
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (const IFunction* function = m_Functions[i])
            value = function->Evaluate(value);
    }
    return value;
}

TNFunctionsAggregate<IFunction>* CFunctionsComposition::CloneAggregate() const
{
    return CopyAggregate(*this);
}

} // namespace Corvel::Math

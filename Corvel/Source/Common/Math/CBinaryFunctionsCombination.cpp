#include "Math/CBinaryFunctionsCombination.h"

#include "Runtime/TStaticFactory.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CBinaryFunctionsCombination, Math::IBinaryFunction>;
}

namespace Corvel::Math {

CBinaryFunctionsCombination::CBinaryFunctionsCombination()
    : TNFunctionsCombination(&GetAverageFunction(), &GetAverageFunction(), &GetAverageFunction(), false)
{
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                                         const IBinaryFunction* combine, bool owned)
    : TNFunctionsCombination(func1, func2, combine, owned)
{
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination(const CBinaryFunctionsCombination& source) = default;

const char* CBinaryFunctionsCombination::GetTypeID() const
{
    return kClassID;
}

double CBinaryFunctionsCombination::Evaluate(double x, double y) const // audio thread
{
    const double first = m_pFunc1->Evaluate(x, y);
    const double second = m_pFunc2->Evaluate(x, y);
    return m_pCombine->Evaluate(first, second);
}

IBinaryFunction* CBinaryFunctionsCombination::Clone() const
{
    return NewFunctionCopy(*this);
}

IBinaryFunction* CBinaryFunctionsCombination::CreateDefaultOperand() const
{
    return GetAverageFunction().Clone();
}

} // namespace Corvel::Math

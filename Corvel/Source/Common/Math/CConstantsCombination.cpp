#include "Math/CConstantsCombination.h"

#include "Math/CConstant.h"
#include "Runtime/TStaticFactory.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CConstantsCombination, Math::IConstant>;
}

namespace Corvel::Math {

CConstantsCombination::CConstantsCombination()
    : TNFunctionsCombination(&GetZeroConstant(), &GetZeroConstant(), &GetAverageFunction(), false)
{
}

CConstantsCombination::CConstantsCombination(const IConstant* func1, const IConstant* func2,
                                             const IBinaryFunction* combine, bool owned)
    : TNFunctionsCombination(func1, func2, combine, owned)
{
}

CConstantsCombination::CConstantsCombination(const CConstantsCombination& source) = default;

const char* CConstantsCombination::GetTypeID() const
{
    return kClassID;
}

double CConstantsCombination::GetValue() const // audio thread
{
    const double first = m_pFunc1->GetValue();
    const double second = m_pFunc2->GetValue();
    return m_pCombine->Evaluate(first, second);
}

IConstant* CConstantsCombination::Clone() const
{
    return NewFunctionCopy(*this);
}

IConstant* CConstantsCombination::CreateDefaultOperand() const
{
    return new (std::nothrow) CConstant(0.0);
}

} // namespace Corvel::Math

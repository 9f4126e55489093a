#include "Math/CBinaryFunctionsIf.h"

#include "Math/DefaultFunctions.h"

namespace Corvel::Math {

CBinaryFunctionsIf::CBinaryFunctionsIf()
    : TIfFunction(&GetAverageFunction(), &GetAverageFunction(), &GetAverageFunction(), false)
{
}

CBinaryFunctionsIf::CBinaryFunctionsIf(const IBinaryFunction* condition, const IBinaryFunction* whenTrue,
                                       const IBinaryFunction* whenFalse, bool owned)
    : TIfFunction(condition, whenTrue, whenFalse, owned)
{
}

CBinaryFunctionsIf::CBinaryFunctionsIf(const CBinaryFunctionsIf& source) = default;

const char* CBinaryFunctionsIf::GetTypeID() const
{
    return kClassID;
}

double CBinaryFunctionsIf::Evaluate(double x, double y) const // audio thread
{
    return Choose(GetCondition().Evaluate(x, y)).Evaluate(x, y);
}

IBinaryFunction* CBinaryFunctionsIf::Clone() const
{
    return NewFunctionCopy(*this);
}

IBinaryFunction* CBinaryFunctionsIf::CreateDefaultOperand() const
{
    return GetAverageFunction().Clone();
}

} // namespace Corvel::Math

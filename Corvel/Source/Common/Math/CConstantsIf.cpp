#include "Math/CConstantsIf.h"

#include "Math/DefaultFunctions.h"

namespace Corvel::Math {

CConstantsIf::CConstantsIf()
    : TIfFunction(&GetZeroConstant(), &GetZeroConstant(), &GetZeroConstant(), false)
{
}

CConstantsIf::CConstantsIf(const IConstant* condition, const IConstant* whenTrue, const IConstant* whenFalse,
                           bool owned)
    : TIfFunction(condition, whenTrue, whenFalse, owned)
{
}

CConstantsIf::CConstantsIf(const CConstantsIf& source) = default;

const char* CConstantsIf::GetTypeID() const
{
    return kClassID;
}

double CConstantsIf::GetValue() const // audio thread
{
    return Choose(GetCondition().GetValue()).GetValue();
}

IConstant* CConstantsIf::Clone() const
{
    return NewFunctionCopy(*this);
}

IConstant* CConstantsIf::CreateDefaultOperand() const
{
    return new (std::nothrow) CConstant(0.0);
}

} // namespace Corvel::Math

#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"
#include "Math/TNFunctionsCombination.h"

namespace Corvel::Math
{

// Two functions of x joined by a function of two variables, the first one's value as x.
class CFunctionsCombination : public TNFunctionsCombination<IFunction>
{
public:
    static constexpr const char* kClassID = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";

    // Factory-made: the shared Identity twice and the shared Average, borrowed
    // until the first DeSerialize.
    CFunctionsCombination();
    CFunctionsCombination(const IFunction* func1, const IFunction* func2, const IBinaryFunction* combine,
                          bool owned);
    CFunctionsCombination(const CFunctionsCombination& source);

    const char* GetTypeID() const override;
    double Evaluate(double x) const override; // audio thread
    IFunction* Clone() const override;
    IFunction* CreateDefaultOperand() const override;
};

} // namespace Corvel::Math

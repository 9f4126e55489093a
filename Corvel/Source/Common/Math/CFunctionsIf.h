#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"
#include "Math/TIfFunction.h"

namespace Corvel::Math {

class CFunctionsIf : public TIfFunction<IFunction>
{
public:
    static constexpr const char* kClassID = "{73BD765D-A0CB-4069-8B58-A08ABA3A88F7}";

    // Factory-made: the shared Identity three times, borrowed until the first
    // DeSerialize.
    CFunctionsIf();
    CFunctionsIf(const IFunction* condition, const IFunction* whenTrue, const IFunction* whenFalse, bool owned);
    CFunctionsIf(const CFunctionsIf& source);

    const char* GetTypeID() const override;
    double Evaluate(double x) const override; // audio thread
    IFunction* Clone() const override;
    IFunction* CreateDefaultOperand() const override;
};

} // namespace Corvel::Math

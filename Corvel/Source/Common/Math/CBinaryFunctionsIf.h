#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IBinaryFunction.h"
#include "Math/TIfFunction.h"

namespace Corvel::Math {

class CBinaryFunctionsIf : public TIfFunction<IBinaryFunction>
{
public:
    static constexpr const char* kClassID = "{3CBEA486-8961-436A-8448-1A70D5E80E37}";

    // Factory-made: the shared Average three times, borrowed until the first
    // DeSerialize.
    CBinaryFunctionsIf();
    CBinaryFunctionsIf(const IBinaryFunction* condition, const IBinaryFunction* whenTrue,
                       const IBinaryFunction* whenFalse, bool owned);
    CBinaryFunctionsIf(const CBinaryFunctionsIf& source);

    const char* GetTypeID() const override;
    double Evaluate(double x, double y) const override; // audio thread
    IBinaryFunction* Clone() const override;
    IBinaryFunction* CreateDefaultOperand() const override;
};

} // namespace Corvel::Math

#pragma once

#include "Math/IBinaryFunction.h"
#include "Math/TNFunctionsCombination.h"

namespace Corvel::Math {

// Two functions of two variables joined by a third, both evaluated at the same (x, y).
class CBinaryFunctionsCombination : public TNFunctionsCombination<IBinaryFunction>
{
public:
    static constexpr const char* kClassID = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";

    // Factory-made: the shared Average three times, borrowed until the first DeSerialize.
    CBinaryFunctionsCombination();
    CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                const IBinaryFunction* combine, bool owned);
    CBinaryFunctionsCombination(const CBinaryFunctionsCombination& source);

    const char* GetTypeID() const override;
    double Evaluate(double x, double y) const override; // audio thread
    IBinaryFunction* Clone() const override;
    IBinaryFunction* CreateDefaultOperand() const override;
};

} // namespace Corvel::Math

#pragma once

#include "Math/IConstant.h"
#include "Math/TNFunctionsCombination.h"

namespace Corvel::Math {

// Two constants joined by a function of two variables.
class CConstantsCombination : public TNFunctionsCombination<IConstant>
{
public:
    static constexpr const char* kClassID = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";

    // Factory-made: the shared zero constant twice, joined by the shared Average,
    // all borrowed until the first DeSerialize.
    CConstantsCombination();
    CConstantsCombination(const IConstant* func1, const IConstant* func2, const IBinaryFunction* combine,
                          bool owned);
    CConstantsCombination(const CConstantsCombination& source);

    const char* GetTypeID() const override;
    double GetValue() const override; // audio thread
    IConstant* Clone() const override;
    IConstant* CreateDefaultOperand() const override;
};

} // namespace Corvel::Math

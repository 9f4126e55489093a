#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IConstant.h"
#include "Math/TIfFunction.h"

namespace Corvel::Math {

class CConstantsIf : public TIfFunction<IConstant>
{
public:
    static constexpr const char* kClassID = "{549EE09F-9F56-4242-88D7-AE4A6F915E8B}";

    // Factory-made: the shared zero constant three times, borrowed until the
    // first DeSerialize.
    CConstantsIf();
    CConstantsIf(const IConstant* condition, const IConstant* whenTrue, const IConstant* whenFalse, bool owned);
    CConstantsIf(const CConstantsIf& source);

    const char* GetTypeID() const override;
    double GetValue() const override; // audio thread
    IConstant* Clone() const override;
    IConstant* CreateDefaultOperand() const override;
};

} // namespace Corvel::Math

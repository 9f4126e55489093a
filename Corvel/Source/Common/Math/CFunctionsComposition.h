#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"
#include "Math/TNFunctionsAggregate.h"

#include <cstdint>

namespace Corvel::Math
{

// Its functions applied one after the other, entry 0 first, null entries skipped:
// with entries (operand, function) the value is function(operand(x)).
class CFunctionsComposition : public TNFunctionsAggregate<IFunction>
{
public:
    static constexpr const char* kClassID = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";

    // count null entries for the caller to fill; owned covers the whole list.
    explicit CFunctionsComposition(std::int32_t count = 0, bool owned = false);
    CFunctionsComposition(const CFunctionsComposition& source);

    const char* GetTypeID() const override;
    // An empty list, or one of null entries only, gives x.
    double Evaluate(double x) const override; // audio thread
    TNFunctionsAggregate* CloneAggregate() const override;
};

} // namespace Corvel::Math

#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/FunctionsLibrary.h"
#include "Math/IFunction.h"
#include "Math/TBinaryFunction.h"
#include "Math/TNFunctionsAggregate.h"

#include <cstdint>

namespace Corvel::Math
{

// The class identifier of each operation.
template <BinaryLibraryFunction F> struct TFunctionsOperationInfo;

template <> struct TFunctionsOperationInfo<&FunctionsLibrary::Difference>
{
    static constexpr const char* kClassID = "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}";
};

template <> struct TFunctionsOperationInfo<&FunctionsLibrary::Product>
{
    static constexpr const char* kClassID = "{3D5E106B-C306-476c-8817-24E755168A5C}";
};

template <> struct TFunctionsOperationInfo<&FunctionsLibrary::Division>
{
    static constexpr const char* kClassID = "{41B8F3B2-540C-4c85-B874-FFA435C71129}";
};

template <> struct TFunctionsOperationInfo<&FunctionsLibrary::Sum>
{
    static constexpr const char* kClassID = "{B8280134-87FF-44ae-809E-1B645160B214}";
};

// The values of its functions at x folded with F from the left: entry 0's value
// (0 for a null entry 0), then F(value, entry i's value) for every later non-null
// entry. An empty list gives 0; a zero divisor is not guarded.
template <BinaryLibraryFunction F> class TFunctionsOperation : public TNFunctionsAggregate<IFunction>
{
public:
    static constexpr const char* kClassID = TFunctionsOperationInfo<F>::kClassID;

    // An empty list; owned covers the entries added later.
    explicit TFunctionsOperation(bool owned = false) : TNFunctionsAggregate(0, owned) {}

    TFunctionsOperation(const TFunctionsOperation& source) = default;

    const char* GetTypeID() const override { return kClassID; }

    double Evaluate(double x) const override // audio thread
    {
        const std::int32_t count = m_Functions.GetCount();
        if (count == 0)
            return 0.0;
        double value = m_Functions[0] != nullptr ? m_Functions[0]->Evaluate(x) : 0.0;
        for (std::int32_t i = 1; i < count; ++i)
        {
            if (const IFunction* function = m_Functions[i])
                value = F(value, function->Evaluate(x));
        }
        return value;
    }

    TNFunctionsAggregate* CloneAggregate() const override { return CopyAggregate(*this); }
};

} // namespace Corvel::Math

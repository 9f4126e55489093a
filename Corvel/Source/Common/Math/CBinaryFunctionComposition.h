#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"
#include "Math/TOwnershipWithClone.h"

namespace Corvel::Math {

// A function of one variable applied to a function of two.
class CBinaryFunctionComposition : public virtual IBinaryFunction
{
public:
    static constexpr const char* kClassID = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";

    // Factory-made: the shared Identity over the shared Average, both borrowed.
    CBinaryFunctionComposition();
    // owned applies to both; neither may be null.
    CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction, bool owned);
    // Owned clones of both children.
    CBinaryFunctionComposition(const CBinaryFunctionComposition& source);
    CBinaryFunctionComposition& operator=(const CBinaryFunctionComposition&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CBinaryFunctionComposition() override;
    const char* GetTypeID() const override;
    double Evaluate(double x, double y) const override; // audio thread
    IBinaryFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool IsComplete() const;

private:
    Core::TOwnershipWithClone<const IFunction> m_Function;
    Core::TOwnershipWithClone<const IBinaryFunction> m_BinaryFunction;
};

} // namespace Corvel::Math

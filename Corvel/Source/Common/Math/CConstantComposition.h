#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IConstant.h"
#include "Math/IFunction.h"
#include "Math/TOwnershipWithClone.h"

namespace Corvel::Math {

// A function applied to a constant.
class CConstantComposition : public virtual IConstant
{
public:
    static constexpr const char* kClassID = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";

    // Factory-made: an owned clone of Identity over an owned constant 0.
    CConstantComposition();
    // owned applies to both; neither may be null.
    CConstantComposition(const IFunction* function, const IConstant* constant, bool owned);
    // Owned clones of both children.
    CConstantComposition(const CConstantComposition& source);
    CConstantComposition& operator=(const CConstantComposition&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantComposition() override;
    const char* GetTypeID() const override;
    double GetValue() const override; // audio thread
    IConstant* Clone() const override;
    // A partial stream that lacks either entry gives false, keeping that child.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool IsComplete() const;

private:
    Core::TOwnershipWithClone<const IFunction> m_Function;
    Core::TOwnershipWithClone<const IConstant> m_Constant;
};

} // namespace Corvel::Math

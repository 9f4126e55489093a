#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IBinaryFunction.h"
#include "Math/TOwnershipWithClone.h"

namespace Corvel::Math {

// Stands in a built function for a surface whose function is set later.
class CBinaryFunctionProxy : public virtual IBinaryFunction
{
public:
    static constexpr const char* kClassID = "{3F409A8F-20F5-4531-80DA-99441215C125}";

    // A null target borrows the shared Average.
    explicit CBinaryFunctionProxy(const IBinaryFunction* function = nullptr, bool owned = true);
    // Owns a clone of the target.
    CBinaryFunctionProxy(const CBinaryFunctionProxy& source);
    CBinaryFunctionProxy& operator=(const CBinaryFunctionProxy&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CBinaryFunctionProxy() override;
    const char* GetTypeID() const override;
    double Evaluate(double x, double y) const override; // audio thread
    IBinaryFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Replaces the target; null borrows the shared Average. An owned previous
    // target is destroyed. Not while another thread evaluates the proxy.
    void SetFunction(const IBinaryFunction* function, bool owned);

    bool IsComplete() const;

private:
    Core::TOwnershipWithClone<const IBinaryFunction> m_Function;
};

} // namespace Corvel::Math

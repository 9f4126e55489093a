#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"
#include "Math/TOwnershipWithClone.h"

namespace Corvel::Math
{

// Stands in a built function for a named curve whose function is set later.
class CFunctionProxy : public virtual IFunction
{
public:
    static constexpr const char* kClassID = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";

    // A null target borrows the shared Identity.
    explicit CFunctionProxy(const IFunction* function = nullptr, bool owned = true);
    // Owns a clone of the target.
    CFunctionProxy(const CFunctionProxy& source);
    CFunctionProxy& operator=(const CFunctionProxy&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CFunctionProxy() override;
    const char* GetTypeID() const override;
    double Evaluate(double x) const override; // audio thread
    IFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Replaces the target; null borrows the shared Identity. An owned previous
    // target is destroyed. Not while another thread evaluates the proxy.
    void SetFunction(const IFunction* function, bool owned);
    const IFunction* GetFunction() const;

    // False only for a copy that ran out of memory while cloning.
    bool IsComplete() const;

private:
    Core::TOwnershipWithClone<const IFunction> m_Function;
};

} // namespace Corvel::Math

#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"

namespace Corvel::Math {

// The same value for every x, NaN included.
class CConstantFunction : public virtual IFunction
{
public:
    static constexpr const char* kClassID = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";

    explicit CConstantFunction(double value = 0.0);
    CConstantFunction(const CConstantFunction& source);
    CConstantFunction& operator=(const CConstantFunction&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantFunction() override;
    const char* GetTypeID() const override;
    double Evaluate(double x) const override; // audio thread
    IFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetValue(double value);
    double GetValue() const;

private:
    double m_Value;
};

} // namespace Corvel::Math

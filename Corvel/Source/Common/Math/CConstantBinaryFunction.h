#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IBinaryFunction.h"

namespace Corvel::Math {

class CConstantBinaryFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* kClassID = "{D21815E0-885C-4996-B493-90E08E953055}";

    explicit CConstantBinaryFunction(double value = 0.0);

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantBinaryFunction() override;
    const char* GetTypeID() const override;
    double Evaluate(double x, double y) const override; // audio thread
    IBinaryFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetValue(double value);

private:
    double m_Value;
};

} // namespace Corvel::Math

#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/IConstant.h"

namespace Corvel::Math {

class CConstant : public virtual IConstant
{
public:
    static constexpr const char* kClassID = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";

    explicit CConstant(double value = 0.0);

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstant() override;
    const char* GetTypeID() const override;
    double GetValue() const override; // audio thread
    IConstant* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetValue(double value);

private:
    double m_Value;
};

// The process-wide constant 0: the borrowed default operand of factory-made
// constant combinations and conditionals.
const IConstant& GetZeroConstant();

} // namespace Corvel::Math

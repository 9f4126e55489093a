#include "Math/CConstantBinaryFunction.h"

#include "Math/FunctionOperands.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CConstantBinaryFunction, Math::IBinaryFunction>;
}

namespace Corvel::Math {

CConstantBinaryFunction::CConstantBinaryFunction(double value)
    : m_Value(value)
{
}

bool CConstantBinaryFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", m_Value);
}

CConstantBinaryFunction::~CConstantBinaryFunction() = default;

const char* CConstantBinaryFunction::GetTypeID() const
{
    return kClassID;
}

double CConstantBinaryFunction::Evaluate(double, double) const // audio thread
{
    return m_Value;
}

IBinaryFunction* CConstantBinaryFunction::Clone() const
{
    return new (std::nothrow) CConstantBinaryFunction(m_Value);
}

bool CConstantBinaryFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadStoredDouble(stream, "value", m_Value, 0.0);
}

void CConstantBinaryFunction::SetValue(double value)
{
    m_Value = value;
}

} // namespace Corvel::Math

#include "Math/CConstantFunction.h"

#include "Math/FunctionOperands.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CConstantFunction, Math::IFunction>;
}

namespace Corvel::Math {

CConstantFunction::CConstantFunction(double value)
    : m_Value(value)
{
}

CConstantFunction::CConstantFunction(const CConstantFunction& source)
    : m_Value(source.m_Value)
{
}

bool CConstantFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", m_Value);
}

CConstantFunction::~CConstantFunction() = default;

const char* CConstantFunction::GetTypeID() const
{
    return kClassID;
}

double CConstantFunction::Evaluate(double) const // audio thread
{
    return m_Value;
}

IFunction* CConstantFunction::Clone() const
{
    return new (std::nothrow) CConstantFunction(m_Value);
}

bool CConstantFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadStoredDouble(stream, "value", m_Value, 0.0);
}

void CConstantFunction::SetValue(double value)
{
    m_Value = value;
}

double CConstantFunction::GetValue() const
{
    return m_Value;
}

} // namespace Corvel::Math

#include "Math/CConstant.h"

#include "Math/FunctionOperands.h"
#include "Math/TSharedPrototype.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CConstant, Math::IConstant>;
}

namespace Corvel::Math {

CConstant::CConstant(double value)
    : m_Value(value)
{
}

bool CConstant::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", m_Value);
}

CConstant::~CConstant() = default;

const char* CConstant::GetTypeID() const
{
    return kClassID;
}

double CConstant::GetValue() const // audio thread
{
    return m_Value;
}

IConstant* CConstant::Clone() const
{
    return new (std::nothrow) CConstant(m_Value);
}

bool CConstant::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadStoredDouble(stream, "value", m_Value, 0.0);
}

void CConstant::SetValue(double value)
{
    m_Value = value;
}

const IConstant& GetZeroConstant()
{
    return TSharedPrototype<CConstant>::Get();
}

} // namespace Corvel::Math

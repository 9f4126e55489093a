#include "Serialization/CReadDataStreamAttribute.h"

#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"

namespace Corvel::Serialization {

CReadDataStreamAttribute::CReadDataStreamAttribute(const IReadDataStream* stream, const char* name)
    : m_Name(name)
    , m_pStream(stream)
{
}

bool CReadDataStreamAttribute::IsPartial() const
{
    return m_pStream != nullptr && m_pStream->IsPartial();
}

bool CReadDataStreamAttribute::ReadBool(bool& value) const
{
    return m_pStream != nullptr && m_pStream->ReadBool(m_Name, value);
}

bool CReadDataStreamAttribute::ReadInt32(int32_t& value) const
{
    return m_pStream != nullptr && m_pStream->ReadInt32(m_Name, value);
}

bool CReadDataStreamAttribute::ReadInt64(int64_t& value) const
{
    return m_pStream != nullptr && m_pStream->ReadInt64(m_Name, value);
}

bool CReadDataStreamAttribute::ReadFloat(float& value) const
{
    return m_pStream != nullptr && m_pStream->ReadFloat(m_Name, value);
}

bool CReadDataStreamAttribute::ReadDouble(double& value) const
{
    return m_pStream != nullptr && m_pStream->ReadDouble(m_Name, value);
}

bool CReadDataStreamAttribute::ReadString(char*& value) const
{
    return m_pStream != nullptr && m_pStream->ReadString(m_Name, value);
}

bool CReadDataStreamAttribute::ReadData(void*& data, int32_t& size) const
{
    return m_pStream != nullptr && m_pStream->ReadData(m_Name, data, size);
}

bool CReadDataStreamAttribute::ReadData64(void*& data, uint64_t& size) const
{
    return m_pStream != nullptr && m_pStream->ReadData64(m_Name, data, size);
}

bool CReadDataStreamAttribute::ReadObject(IDeSerialize& deserializer) const
{
    if (m_pStream == nullptr)
        return false;
    if (m_Name.IsEmpty())
        return deserializer.DeSerialize(*m_pStream);
    return m_pStream->ReadObject(m_Name, deserializer);
}

const Containers::INamedAttributes* CReadDataStreamAttribute::GetContext() const
{
    return m_pStream != nullptr ? m_pStream->GetContext() : nullptr;
}

} // namespace Corvel::Serialization

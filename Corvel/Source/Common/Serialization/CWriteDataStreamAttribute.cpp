/*
 * Forwards typed values to a borrowed stream under the name given at construction, so that code
 * which knows only a value holder can fill one named entry. Without a stream every write returns
 * false; otherwise the result is the stream's own, except that null text is refused before the
 * stream is called.
 */
#include "Serialization/CWriteDataStreamAttribute.h"

#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Serialization {

CWriteDataStreamAttribute::CWriteDataStreamAttribute(IWriteDataStream* stream, const char* name)
    : m_Name(name)
    , m_pStream(stream)
{
}

bool CWriteDataStreamAttribute::WriteBool(const bool& value)
{
    return m_pStream != nullptr && m_pStream->WriteBool(m_Name, value);
}

bool CWriteDataStreamAttribute::WriteInt32(const int32_t& value)
{
    return m_pStream != nullptr && m_pStream->WriteInt32(m_Name, value);
}

bool CWriteDataStreamAttribute::WriteInt64(const int64_t& value)
{
    return m_pStream != nullptr && m_pStream->WriteInt64(m_Name, value);
}

bool CWriteDataStreamAttribute::WriteFloat(const float& value)
{
    return m_pStream != nullptr && m_pStream->WriteFloat(m_Name, value);
}

bool CWriteDataStreamAttribute::WriteDouble(const double& value)
{
    return m_pStream != nullptr && m_pStream->WriteDouble(m_Name, value);
}

bool CWriteDataStreamAttribute::WriteString(const char* text)
{
    return m_pStream != nullptr && text != nullptr && m_pStream->WriteString(m_Name, text);
}

bool CWriteDataStreamAttribute::WriteData(const void* data, uint64_t size)
{
    return m_pStream != nullptr && m_pStream->WriteData(m_Name, data, size);
}

bool CWriteDataStreamAttribute::WriteObject(const ISerialize& serializer)
{
    if (m_pStream == nullptr)
        return false;
    // An empty name gives no entry to nest under, so the serializer writes straight into the
    // stream. The other writes have no such case and pass an empty name on.
    if (m_Name.IsEmpty())
        return serializer.Serialize(*m_pStream);
    return m_pStream->WriteObject(m_Name, serializer);
}

} // namespace Corvel::Serialization

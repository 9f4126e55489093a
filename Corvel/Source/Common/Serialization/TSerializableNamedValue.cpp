#include "Serialization/TSerializableNamedValue.h"

#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Serialization {

TSerializableNamedValue<char*>::TSerializableNamedValue(const char* name, const char* value)
    : m_Name(name)
    , m_Value(value)
{
}

bool TSerializableNamedValue<char*>::Serialize(IWriteDataStream& stream) const
{
    const bool nameWritten = stream.WriteString("name", m_Name.GetString());
    const bool valueWritten = stream.WriteString("value", m_Value.GetString());
    return nameWritten && valueWritten;
}

bool TSerializableNamedValue<char*>::DeSerialize(const IReadDataStream& stream)
{
    char* text = nullptr;
    const bool nameRead = stream.ReadString("name", text);
    if (nameRead)
        m_Name.AdoptBuffer(text);
    text = nullptr;
    const bool valueRead = stream.ReadString("value", text);
    if (valueRead)
        m_Value.AdoptBuffer(text);
    return (nameRead && valueRead) || stream.IsPartial();
}

} // namespace Corvel::Serialization

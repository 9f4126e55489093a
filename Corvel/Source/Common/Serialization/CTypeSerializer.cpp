#include "Serialization/CTypeSerializer.h"

#include "Serialization/ITypeSerializable.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TypeContentName.h"

namespace Corvel::Serialization {

CTypeSerializer::CTypeSerializer(const ITypeSerializable* object)
    : m_pObject(object)
{
}

bool CTypeSerializer::Serialize(IWriteDataStream& stream) const
{
    const bool isNull = m_pObject == nullptr;
    if (!stream.WriteBool("isNull", isNull))
        return false;
    if (isNull)
        return true;
    const char* typeID = m_pObject->GetTypeID();
    if (typeID == nullptr || typeID[0] == '\0')
        return false;
    if (!stream.WriteString("type", typeID))
        return false;
    const Core::CCharString contentName = MakeTypeContentName(typeID);
    if (contentName.IsEmpty())
        return false;
    return stream.WriteObject(contentName.GetString(), *m_pObject);
}

} // namespace Corvel::Serialization

#include "Serialization/CNamedAttributesSerializer.h"

#include "Serialization/IWriteDataStream.h"
#include "Serialization/NamedValueList.h"
#include "Serialization/TStdContainerSerializer.h"

namespace Corvel::Serialization {

CNamedAttributesSerializer::CNamedAttributesSerializer(const Containers::IConstNamedAttributes* attributes)
    : m_pAttributes(attributes)
{
}

bool CNamedAttributesSerializer::Serialize(IWriteDataStream& stream) const
{
    if (m_pAttributes == nullptr)
        return false;
    try {
        NamedValueList pairs;
        CollectSortedNamedValues(*m_pAttributes, pairs);
        const TStdContainerSerializer<NamedValueList> serializer(&pairs, "item");
        return stream.WriteObject("namedValues", serializer);
    } catch (...) {
        return false;
    }
}

} // namespace Corvel::Serialization

#include "Serialization/CSerializableNamedAttributes.h"

#include "Core/INamedAttributes.h"
#include "Serialization/CNamedAttributesDeSerializer.h"
#include "Serialization/CNamedAttributesSerializer.h"

namespace Corvel::Serialization {

CSerializableNamedAttributes::CSerializableNamedAttributes(Containers::INamedAttributes* attributes)
    : m_pAttributes(attributes)
{
}

bool CSerializableNamedAttributes::Serialize(IWriteDataStream& stream) const
{
    return CNamedAttributesSerializer(m_pAttributes).Serialize(stream);
}

bool CSerializableNamedAttributes::DeSerialize(const IReadDataStream& stream)
{
    return CNamedAttributesDeSerializer(m_pAttributes).DeSerialize(stream);
}

} // namespace Corvel::Serialization

#include "Serialization/CNamedAttributesDeSerializer.h"

#include "Core/INamedAttributes.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/NamedValueList.h"
#include "Serialization/TStdContainerDeSerializer.h"

namespace Corvel::Serialization {

CNamedAttributesDeSerializer::CNamedAttributesDeSerializer(Containers::INamedAttributes* attributes)
    : m_pAttributes(attributes)
{
}

bool CNamedAttributesDeSerializer::DeSerialize(const IReadDataStream& stream)
{
    if (m_pAttributes == nullptr)
        return false;
    try {
        NamedValueList pairs;
        // Values a partial stream leaves out keep their current setting.
        if (stream.IsPartial())
            CollectSortedNamedValues(*m_pAttributes, pairs);
        TStdContainerDeSerializer<TSerializableNamedValue<char*>, NamedValueList> deserializer(&pairs, "item");
        const bool read = stream.ReadObject("namedValues", deserializer);
        m_pAttributes->Clear();
        if (!read && !stream.IsPartial())
            return false;
        for (const TSerializableNamedValue<char*>& pair : pairs)
            m_pAttributes->SetValue(pair.GetName(), pair.GetValue());
        return read || stream.IsPartial();
    } catch (...) {
        return false;
    }
}

} // namespace Corvel::Serialization

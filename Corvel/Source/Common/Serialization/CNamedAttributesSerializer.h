#pragma once

#include "Serialization/ISerialize.h"

namespace Corvel::Containers {
class IConstNamedAttributes;
}

namespace Corvel::Serialization {

// Writes an attribute set as the nested object "namedValues": a list of
// "item" pairs in ascending byte order of their names, whatever the set's order.
class CNamedAttributesSerializer : public virtual ISerialize
{
public:
    explicit CNamedAttributesSerializer(const Containers::IConstNamedAttributes* attributes);

    bool Serialize(IWriteDataStream& stream) const override;

private:
    const Containers::IConstNamedAttributes* m_pAttributes;
};

} // namespace Corvel::Serialization

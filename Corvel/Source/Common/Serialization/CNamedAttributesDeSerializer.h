#pragma once

#include "Serialization/IDeSerialize.h"

namespace Corvel::Containers {
class INamedAttributes;
}

namespace Corvel::Serialization {

// Reads an attribute set written by CNamedAttributesSerializer. From a full
// stream the set becomes exactly what was stored (empty, and false, when the
// stored list is missing or unreadable); from a partial stream stored pairs
// update the current ones by position in name order.
class CNamedAttributesDeSerializer : public virtual IDeSerialize
{
public:
    explicit CNamedAttributesDeSerializer(Containers::INamedAttributes* attributes);

    bool DeSerialize(const IReadDataStream& stream) override;

private:
    Containers::INamedAttributes* m_pAttributes;
};

} // namespace Corvel::Serialization

#pragma once

#include "Serialization/ISerializable.h"

namespace Corvel::Containers {
class INamedAttributes;
}

namespace Corvel::Serialization {

// One attribute set as a serializable object: writes and reads it through the named
// attributes serializer and deserializer. Does not own the set.
class CSerializableNamedAttributes : public virtual ISerializable
{
public:
    explicit CSerializableNamedAttributes(Containers::INamedAttributes* attributes);

    bool Serialize(IWriteDataStream& stream) const override;
    bool DeSerialize(const IReadDataStream& stream) override;

private:
    Containers::INamedAttributes* m_pAttributes;
};

} // namespace Corvel::Serialization

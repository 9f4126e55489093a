#pragma once

#include "Serialization/ISerialize.h"

namespace Corvel::Serialization {

class ITypeSerializable;

// Writes a pointer to a typed object so that TRuntimeDeSerializer can re-create
// it: "isNull", then for an object "type" and its values in the nested object
// named after the type.
class CTypeSerializer : public virtual ISerialize
{
public:
    explicit CTypeSerializer(const ITypeSerializable* object = nullptr);

    // An object without a class identifier cannot be read back, so writing it fails.
    bool Serialize(IWriteDataStream& stream) const override;

private:
    const ITypeSerializable* m_pObject;
};

} // namespace Corvel::Serialization

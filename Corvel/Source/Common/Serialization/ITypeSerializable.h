#pragma once

#include "Serialization/ISerializable.h"

namespace Corvel::Serialization {

// A serializable object that names its class, so that a reader can re-create
// it through the runtime object factory.
class ITypeSerializable : public virtual ISerializable
{
public:
    ~ITypeSerializable() override = default;
    // The class identifier, a GUID in braces; null when the object has none.
    virtual const char* GetTypeID() const = 0;
};

} // namespace Corvel::Serialization

#pragma once

namespace Corvel::Runtime {

// Creator of one class for one interface. Objects travel untyped: Create hands
// back the new object already converted to the requested interface.
class IObjectFactory
{
public:
    // A new object seen as the interface, owned by the caller, or null when the
    // pair is not this factory's.
    virtual void* Create(const char* classID, const char* interfaceID) = 0;
    virtual ~IObjectFactory() = default;
    // True when interfaceID is this factory's; a non-null object is then destroyed.
    virtual bool Destroy(const char* interfaceID, void* object) = 0;
};

} // namespace Corvel::Runtime

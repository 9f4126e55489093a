#pragma once

#include "Containers/IConstValueIterator.h"

namespace Corvel::System {
class IThreadInvoker;
}

namespace Corvel::Runtime {

// A source of objects made on request by name and interface identifier: metadata sets,
// factory aggregates and proxy factories. Objects it hands out belong to the caller, who
// gives them back through DestroyObject with the same identifier.
class INamedObjectsFactory
{
public:
    // The interface of a new object of that name, or null when the name or the interface is
    // unknown. The context is the invoker of the caller's thread (may be null).
    virtual void* CreateObject(const char* name, const char* interfaceID,
                               System::IThreadInvoker* context) const = 0;
    // Tells whether this factory destroyed the object.
    virtual bool DestroyObject(void* object, const char* interfaceID) const = 0;
    // A new iterator over the names, owned by the caller.
    virtual Containers::IConstValueIterator<const char*>* NewNameIterator() const = 0;
    virtual ~INamedObjectsFactory() = default;
};

} // namespace Corvel::Runtime

#pragma once

#include "Containers/IConstValueIterator.h"
#include "DataModel/IConstIterator.h"
#include "DataModel/IIterator.h"
#include "DataModel/TIArgEventProvider.h"
#include "Runtime/IDynamicObject.h"

namespace Corvel::Runtime {

// Read access to a registry of dynamic objects under unique, case-sensitive names.
class IConstDynamicObjectsDictionary
{
public:
    // What the added and removed events hand their listeners; valid during the call.
    struct Entry
    {
        const char* name;
        IDynamicObject* object;
    };

    // Null for a null or unknown name.
    virtual IDynamicObject* GetObject(const char* name) const = 0;
    // New iterators owned by the caller, in no particular order; start them with
    // First. Any change to the dictionary invalidates them.
    virtual Containers::IIterator<IDynamicObject>* NewIterator() const = 0;
    virtual Containers::IConstIterator<IDynamicObject>* NewConstIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* NewNameIterator() const = 0;
    // Told after an object was added.
    virtual Core::TIArgEventProvider<Entry&>& GetObjectAddedEvent() const = 0;
    // Told before an object leaves, while it is still alive.
    virtual Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvent() const = 0;
    virtual ~IConstDynamicObjectsDictionary() = default;
};

} // namespace Corvel::Runtime

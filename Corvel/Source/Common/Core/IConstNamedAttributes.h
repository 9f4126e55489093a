#pragma once

#include "Containers/IConstValueIterator.h"

namespace Corvel::Containers {

// A set of text values addressed by text names (byte-wise, case-sensitive).
class IConstNamedAttributes
{
public:
    // Null for an absent name or a name stored without value.
    virtual const char* GetValue(const char* name) const = 0;
    // New iterators that the caller deletes; the two walk the pairs in the same order.
    virtual IConstValueIterator<const char*>* CreateNamesIterator() const = 0;
    virtual IConstValueIterator<const char*>* CreateValuesIterator() const = 0;
    virtual ~IConstNamedAttributes() = default;
};

} // namespace Corvel::Containers

#pragma once
#include <new>

#include "Containers/TStdConstValueIterator.h"
#include "Core/CCharString.h"

namespace Corvel::GUI {

// The type names of an ordered set of names, or the keys of a map keyed by name, handed
// out as C strings that live as long as the container's entries.
struct CTypeNameConverter
{
    const char* operator()(const Core::CCharString& name) const { return name.GetString(); }
    template <class Entry>
    const char* operator()(const Entry& entry) const
    {
        return entry.first.GetString();
    }
};

template <class Container>
using TTypeNameIterator = Containers::TStdConstValueIterator<const char*, Container, CTypeNameConverter>;

// A new iterator over the container (owned by the caller); null without memory.
template <class Container>
Containers::IConstValueIterator<const char*>* NewTypeNameIterator(const Container& container)
{
    return new (std::nothrow) TTypeNameIterator<Container>(container);
}

} // namespace Corvel::GUI

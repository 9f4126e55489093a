#pragma once

#include "Serialization/TSerializableNamedValue.h"

#include <list>

namespace Corvel::Containers {
class IConstNamedAttributes;
}

namespace Corvel::Serialization {

using NamedValueList = std::list<TSerializableNamedValue<char*>>;

// Fills the list with the set's pairs, sorted by name (strcmp). May throw
// std::bad_alloc; callers catch it at their boundary.
void CollectSortedNamedValues(const Containers::IConstNamedAttributes& attributes, NamedValueList& list);

} // namespace Corvel::Serialization

#pragma once

#include "Core/CNamedAttributes.h"

#include <initializer_list>
#include <utility>

namespace Corvel::Test
{

using AttributePairs = std::initializer_list<std::pair<const char*, const char*>>;

// Attributes with the given names and values, as a parser hands them to a handler.
inline Containers::CNamedAttributes Attributes(AttributePairs pairs)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : pairs)
        attributes.SetValue(name, value);
    return attributes;
}

} // namespace Corvel::Test

#pragma once

#include "Core/CCharString.h"

namespace Corvel::Serialization {

// Name of the nested object that holds a typed object's values: "content"
// followed by the class identifier, encoded so that it is a valid XML name.
// Empty when the text cannot be made.
Core::CCharString MakeTypeContentName(const char* typeID);

} // namespace Corvel::Serialization

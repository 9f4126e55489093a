#pragma once

#include <cstdint>

namespace Corvel::Containers
{
class IConstNamedAttributes;
}

namespace Corvel::AppEngine
{

// The response-curve code (EParamValueCurve) named by the attribute; absent or
// unknown gives linear (6).
std::int32_t ReadResponseCurve(const Containers::IConstNamedAttributes& attributes, const char* name);

// The value-type code named by the attribute: "boolean" 0, "integer" and
// "enumeration" 1; absent or anything else gives defaultType.
std::int32_t ReadParamValueType(const Containers::IConstNamedAttributes& attributes, const char* name,
                                std::int32_t defaultType);

} // namespace Corvel::AppEngine

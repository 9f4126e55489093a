#pragma once

#include "DataModel/ParamValueFunctions.h"

#include <cstdint>

namespace Corvel::AppEngine
{

// The nearest whole number, halves away from zero: skin sizes scaled to pixels and back.
// Beyond the integer range it saturates, as the sizes read from a skin do; not a number
// is 0.
inline std::int32_t RoundHalfAway(double value)
{
    return DataModel::Objects::RoundToInt32(value);
}

} // namespace Corvel::AppEngine

#pragma once

#include <cstdint>

#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// The response functions of a display curve kind: inverse maps a position to a
// normalised value, forward a normalised value to a position. Both are static
// library functions. Kinds outside the named ones give the identity pair.
void GetValueCurveFunctions(std::int32_t kind, const Math::IFunction*& inverse, const Math::IFunction*& forward);

} // namespace Corvel::DataModel::Objects

#pragma once

#include <cstdint>

#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// A response curve of parameter links and connections and its inverse: shared
// library functions, never owned by their users.
struct ResponseCurve
{
    const Math::IFunction* curve;
    const Math::IFunction* inverse;
};

// Indexes 6 - k and 6 + k are mirror pairs; 6 is linear.
constexpr std::int32_t kLinearResponseCurve = 6;

// Indexes outside 0..12, and the unnamed 3 and 9, give the identity pair.
ResponseCurve GetResponseCurve(std::int32_t index);

// The index of a curve named in a skin ("log3" ... "exp3"); an absent or unknown
// name gives the linear index.
std::int32_t GetResponseCurveIndex(const char* name);

} // namespace Corvel::DataModel::Objects

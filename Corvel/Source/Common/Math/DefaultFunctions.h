#pragma once

#include "Math/CConstant.h"
#include "Math/IFunction.h"
#include "Math/TBinaryFunction.h"

namespace Corvel::Math {

// The defaults that composites fall back to: Identity for one variable (its
// shared prototype, defined with the library of one variable), Average for two
// (TBinaryFunction.h) and the zero constant (CConstant.h). All are shared
// prototypes: borrow them (owned 0) or clone them.
const IFunction& GetIdentityFunction();

} // namespace Corvel::Math

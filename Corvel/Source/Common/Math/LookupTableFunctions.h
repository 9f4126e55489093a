/*
 * Names the curve types by combining a sample type, an interpolator and a way of reading the
 * argument: straight, as a ring, or as the older ring. Each curve alias wraps one of the table
 * aliases, so the table decides the precision and the interpolation and the wrapper decides how an
 * argument becomes a position. Not every combination exists: double samples have a ring reading
 * only with the spline. The aliases create no new types, so the TTypeInfo specialisations written
 * through them apply to the template instances themselves, which is how a GetTypeID inside a
 * template finds its identifier.
 */
#pragma once

#include "Math/IFunction.h"
#include "Math/TCircularLUTFunction.h"
#include "Math/TConstrainedSplineInterpolator.h"
#include "Math/TDeprecatedCircularLUTFunction.h"
#include "Math/TLUTFunction.h"
#include "Math/TLinearInterpolator.h"
#include "Math/TLookupTable.h"
#include "Math/TNearestInterpolator.h"
#include "Runtime/TTypeInfo.h"

// The lookup tables and lookup-table curves that the system knows by class
// identifier. Include this header, not the templates alone, wherever one of
// these curves is made: their class identifiers are declared here.

namespace Corvel::Math {

using CFloatNearestTable = Core::TLookupTable<float, Core::TNearestInterpolator<float, float>>;
using CFloatLinearTable = Core::TLookupTable<float, Core::TLinearInterpolator<float, float>>;
using CFloatSplineTable = Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float>>;
using CDoubleNearestTable = Core::TLookupTable<double, Core::TNearestInterpolator<double, double>>;
using CDoubleLinearTable = Core::TLookupTable<double, Core::TLinearInterpolator<double, double>>;
using CDoubleSplineTable = Core::TLookupTable<double, Core::TConstrainedSplineInterpolator<double, double>>;

using CFloatNearestLUTFunction = TLUTFunction<CFloatNearestTable>;
using CFloatLinearLUTFunction = TLUTFunction<CFloatLinearTable>;
using CFloatSplineLUTFunction = TLUTFunction<CFloatSplineTable>;
using CFloatNearestCircularLUTFunction = TCircularLUTFunction<CFloatNearestTable>;
using CFloatLinearCircularLUTFunction = TCircularLUTFunction<CFloatLinearTable>;
using CFloatSplineCircularLUTFunction = TCircularLUTFunction<CFloatSplineTable>;
using CFloatSplineDeprecatedCircularLUTFunction = TDeprecatedCircularLUTFunction<CFloatSplineTable>;
using CDoubleNearestLUTFunction = TLUTFunction<CDoubleNearestTable>;
using CDoubleLinearLUTFunction = TLUTFunction<CDoubleLinearTable>;
using CDoubleSplineLUTFunction = TLUTFunction<CDoubleSplineTable>;
using CDoubleSplineCircularLUTFunction = TCircularLUTFunction<CDoubleSplineTable>;

} // namespace Corvel::Math

namespace Corvel::Runtime {

// Only the declarations stand here; the bodies are in LookupTableFunctions.cpp. A specialisation
// has to be declared before anything instantiates TTypeInfo for that curve, and a virtual
// GetTypeID can be instantiated as soon as a curve is constructed.
#define CORVEL_LUT_TYPE_INFO(Function)                                                                                \
    template <>                                                                                                        \
    struct TTypeInfo<Math::Function>                                                                                   \
    {                                                                                                                  \
        static const char* GetID();                                                                                    \
        static const char* GetName();                                                                                  \
    };

CORVEL_LUT_TYPE_INFO(CFloatNearestLUTFunction)
CORVEL_LUT_TYPE_INFO(CFloatLinearLUTFunction)
CORVEL_LUT_TYPE_INFO(CFloatSplineLUTFunction)
CORVEL_LUT_TYPE_INFO(CFloatNearestCircularLUTFunction)
CORVEL_LUT_TYPE_INFO(CFloatLinearCircularLUTFunction)
CORVEL_LUT_TYPE_INFO(CFloatSplineCircularLUTFunction)
CORVEL_LUT_TYPE_INFO(CFloatSplineDeprecatedCircularLUTFunction)
CORVEL_LUT_TYPE_INFO(CDoubleNearestLUTFunction)
CORVEL_LUT_TYPE_INFO(CDoubleLinearLUTFunction)
CORVEL_LUT_TYPE_INFO(CDoubleSplineLUTFunction)
CORVEL_LUT_TYPE_INFO(CDoubleSplineCircularLUTFunction)

#undef CORVEL_LUT_TYPE_INFO

} // namespace Corvel::Runtime

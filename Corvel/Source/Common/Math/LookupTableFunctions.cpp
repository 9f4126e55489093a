/*
 * Ties each lookup-table curve to the identifier and name under which the system knows it, then
 * registers the curves as IFunction classes while the program's static objects are initialised.
 * The circular curves return these identifiers from GetTypeID, so what a curve reports and what
 * TTypeInfo holds come from one place. The type list in the registration call and the macro lines
 * above it must cover the same curves.
 */
#include "Math/LookupTableFunctions.h"

#include "Math/FunctionTypeInfo.h"

namespace Corvel::Runtime {

// No template <> stands here because members of an explicit specialisation are defined like those
// of an ordinary class. #Function turns the alias as written into text, so the name reads
// Math::CFloatLinearLUTFunction and not the template's spelling.
#define CORVEL_LUT_TYPE_INFO(Function, ClassID)                                                                       \
    const char* TTypeInfo<Math::Function>::GetID() { return ClassID; }                                                 \
    const char* TTypeInfo<Math::Function>::GetName() { return "Math::" #Function; }

// Documents name a curve by its identifier, so a changed one no longer matches documents already
// written. Float and double curves have separate identifiers even when they interpolate alike.
CORVEL_LUT_TYPE_INFO(CFloatNearestLUTFunction, "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}")
CORVEL_LUT_TYPE_INFO(CFloatLinearLUTFunction, "{1AB22102-22F5-45b9-BDAF-54B85C61968F}")
CORVEL_LUT_TYPE_INFO(CFloatSplineLUTFunction, "{CBE364D9-829B-4dd4-91B0-69DE39D28923}")
CORVEL_LUT_TYPE_INFO(CFloatNearestCircularLUTFunction, "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}")
CORVEL_LUT_TYPE_INFO(CFloatLinearCircularLUTFunction, "{1591F27D-516A-4D26-806D-BCAF5444EE31}")
CORVEL_LUT_TYPE_INFO(CFloatSplineCircularLUTFunction, "{AAC13163-0B6E-4a60-A1BE-257878A0B336}")
CORVEL_LUT_TYPE_INFO(CFloatSplineDeprecatedCircularLUTFunction, "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}")
CORVEL_LUT_TYPE_INFO(CDoubleNearestLUTFunction, "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}")
CORVEL_LUT_TYPE_INFO(CDoubleLinearLUTFunction, "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}")
CORVEL_LUT_TYPE_INFO(CDoubleSplineLUTFunction, "{629B2D7F-DC01-4b8f-807A-404F3C396155}")
CORVEL_LUT_TYPE_INFO(CDoubleSplineCircularLUTFunction, "{F659F5AF-E3E2-455d-82B7-F07A47473B31}")

#undef CORVEL_LUT_TYPE_INFO

} // namespace Corvel::Runtime

namespace Corvel::Math {

namespace {

// One initialiser, so the family registers in the order of its table.
[[maybe_unused]] const bool kLookupTableFunctionsRegistered =
    RegisterFunctionClasses<IFunction, CFloatNearestLUTFunction, CFloatLinearLUTFunction, CFloatSplineLUTFunction,
                            CFloatNearestCircularLUTFunction, CFloatLinearCircularLUTFunction,
                            CFloatSplineCircularLUTFunction, CFloatSplineDeprecatedCircularLUTFunction,
                            CDoubleNearestLUTFunction, CDoubleLinearLUTFunction, CDoubleSplineLUTFunction,
                            CDoubleSplineCircularLUTFunction>();

} // namespace

} // namespace Corvel::Math

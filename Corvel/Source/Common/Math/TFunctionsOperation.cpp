/*
 * Registers the four folding operations as IFunction classes during static initialisation; the
 * constants exist only so that their initialisers run the calls, and each keeps the result of its
 * own registration.
 */
#include "Math/TFunctionsOperation.h"

namespace Corvel::Math
{

namespace FL = FunctionsLibrary;

namespace
{

[[maybe_unused]] const bool s_DifferenceRegistered =
    RegisterFunctionClass<TFunctionsOperation<FL::Difference>, IFunction>();
[[maybe_unused]] const bool s_ProductRegistered =
    RegisterFunctionClass<TFunctionsOperation<FL::Product>, IFunction>();
[[maybe_unused]] const bool s_DivisionRegistered =
    RegisterFunctionClass<TFunctionsOperation<FL::Division>, IFunction>();
[[maybe_unused]] const bool s_SumRegistered =
    RegisterFunctionClass<TFunctionsOperation<FL::Sum>, IFunction>();

} // namespace

} // namespace Corvel::Math

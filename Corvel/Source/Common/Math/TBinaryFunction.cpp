/*
 * Registers the two-variable library functions as IBinaryFunction classes during static
 * initialisation and gives access to shared instances of most of them. Each getter picks its
 * library function at compile time and passes through Prototype to TSharedPrototype. Registration
 * and getters are independent lists, so a new function has to be added to each one where it is
 * wanted.
 */
#include "Math/TBinaryFunction.h"

#include "Math/TSharedPrototype.h"

namespace Corvel::Math {

namespace FL = FunctionsLibrary;

namespace {

// The variable exists so that its initialiser runs the registration; nothing here reads the value.
// Initialisers in other source files run in no fixed order relative to this one, so they cannot
// count on these classes being registered yet.
[[maybe_unused]] const bool s_BinaryFunctionsRegistered = RegisterFunctionClasses<IBinaryFunction,
    TBinaryFunction<FL::Average>, TBinaryFunction<FL::Max>, TBinaryFunction<FL::Min>, TBinaryFunction<FL::Sum>,
    TBinaryFunction<FL::Difference>, TBinaryFunction<FL::Product>, TBinaryFunction<FL::Power>,
    TBinaryFunction<FL::Division>, TBinaryFunction<FL::Module>, TBinaryFunction<FL::Distance>,
    TBinaryFunction<FL::Equality>, TBinaryFunction<FL::NotEqual>, TBinaryFunction<FL::LowerThan>,
    TBinaryFunction<FL::LowerThanEqual>, TBinaryFunction<FL::GreaterThan>, TBinaryFunction<FL::GreaterThanEqual>,
    TBinaryFunction<FL::And>, TBinaryFunction<FL::Or>, TBinaryFunction<FL::Modulo>, TBinaryFunction<FL::X>,
    TBinaryFunction<FL::Y>, TBinaryFunction<FL::BitValue>>();

// Sharing one object among all users works because a TBinaryFunction has no state that one user
// could change for another.
template <BinaryLibraryFunction F>
const IBinaryFunction& Prototype()
{
    return TSharedPrototype<TBinaryFunction<F>>::Get();
}

} // namespace

// The getters return a const reference, so the caller must not delete the result; Clone gives an
// object to own.
const IBinaryFunction& GetAverageFunction() { return Prototype<FL::Average>(); }
const IBinaryFunction& GetMaxFunction() { return Prototype<FL::Max>(); }
const IBinaryFunction& GetMinFunction() { return Prototype<FL::Min>(); }
const IBinaryFunction& GetSumFunction() { return Prototype<FL::Sum>(); }
const IBinaryFunction& GetDifferenceFunction() { return Prototype<FL::Difference>(); }
const IBinaryFunction& GetProductFunction() { return Prototype<FL::Product>(); }
const IBinaryFunction& GetPowerFunction() { return Prototype<FL::Power>(); }
const IBinaryFunction& GetDivisionFunction() { return Prototype<FL::Division>(); }
const IBinaryFunction& GetEqualityFunction() { return Prototype<FL::Equality>(); }
const IBinaryFunction& GetNotEqualFunction() { return Prototype<FL::NotEqual>(); }
const IBinaryFunction& GetLowerThanFunction() { return Prototype<FL::LowerThan>(); }
const IBinaryFunction& GetLowerThanEqualFunction() { return Prototype<FL::LowerThanEqual>(); }
const IBinaryFunction& GetGreaterThanFunction() { return Prototype<FL::GreaterThan>(); }
const IBinaryFunction& GetGreaterThanEqualFunction() { return Prototype<FL::GreaterThanEqual>(); }
const IBinaryFunction& GetAndFunction() { return Prototype<FL::And>(); }
const IBinaryFunction& GetOrFunction() { return Prototype<FL::Or>(); }
// Modulo and Module are two separate library functions with separate identifiers. Module and
// Distance are registered above but have no getter.
const IBinaryFunction& GetModuloFunction() { return Prototype<FL::Modulo>(); }
const IBinaryFunction& GetXFunction() { return Prototype<FL::X>(); }
const IBinaryFunction& GetYFunction() { return Prototype<FL::Y>(); }
const IBinaryFunction& GetBitValueFunction() { return Prototype<FL::BitValue>(); }

} // namespace Corvel::Math

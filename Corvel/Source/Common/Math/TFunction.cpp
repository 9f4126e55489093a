/*
 * Registers the one-variable library functions as IFunction classes during static initialisation
 * and serves shared instances of most of them. It mirrors the two-variable file: a getter names a
 * library function, Prototype turns it into its TFunction class, and TSharedPrototype supplies the
 * object. Callers see only the IFunction interface, so they can use these objects and the
 * lookup-table curves alike.
 */
#include "Math/TFunction.h"

#include "Math/DefaultFunctions.h"
#include "Math/TSharedPrototype.h"

namespace Corvel::Math
{

namespace FL = FunctionsLibrary;

namespace
{

// Classes are registered through the initialiser of an otherwise unread constant. SignedSquare,
// SignedSquareRoot, NormSymSquare, NormSymSquareRoot and FromdB appear in this list but have no
// getter below, so removing them here as unused would take away their registration.
[[maybe_unused]] const bool s_FunctionsRegistered = RegisterFunctionClasses<
    IFunction, TFunction<FL::Identity>, TFunction<FL::Negate>, TFunction<FL::Square>,
    TFunction<FL::SquareRoot>, TFunction<FL::SignedSquare>, TFunction<FL::SignedSquareRoot>,
    TFunction<FL::NormSymSquare>, TFunction<FL::NormSymSquareRoot>, TFunction<FL::Exp>, TFunction<FL::Log>,
    TFunction<FL::NormExp>, TFunction<FL::NormLog>, TFunction<FL::NormExp1>, TFunction<FL::NormLog1>,
    TFunction<FL::NormExp2>, TFunction<FL::NormLog2>, TFunction<FL::NormExp3>, TFunction<FL::NormLog3>,
    TFunction<FL::TodB>, TFunction<FL::FromdB>, TFunction<FL::Not>, TFunction<FL::Cos>, TFunction<FL::Sin>,
    TFunction<FL::Tan>, TFunction<FL::Cosh>, TFunction<FL::Sinh>, TFunction<FL::Tanh>, TFunction<FL::Floor>,
    TFunction<FL::Ceil>, TFunction<FL::Round>, TFunction<FL::Abs>>();

// The library function is a template argument, so each one selects its own TSharedPrototype and a
// wrong name is a compile error, not a failed lookup at run time.
template <LibraryFunction F> const IFunction& Prototype()
{
    return TSharedPrototype<TFunction<F>>::Get();
}

} // namespace

// As with the other getters, the result is borrowed and const; a caller that needs to own or keep
// a separate object uses Clone.
const IFunction& GetIdentityFunction()
{
    return Prototype<FL::Identity>();
}
const IFunction& GetNegateFunction()
{
    return Prototype<FL::Negate>();
}
const IFunction& GetSquareFunction()
{
    return Prototype<FL::Square>();
}
const IFunction& GetSquareRootFunction()
{
    return Prototype<FL::SquareRoot>();
}
const IFunction& GetExpFunction()
{
    return Prototype<FL::Exp>();
}
const IFunction& GetLogFunction()
{
    return Prototype<FL::Log>();
}
// The plain, 1, 2 and 3 variants of NormExp and NormLog are separate classes, so the getter chosen
// here decides which class a clone has.
const IFunction& GetNormExpFunction()
{
    return Prototype<FL::NormExp>();
}
const IFunction& GetNormLogFunction()
{
    return Prototype<FL::NormLog>();
}
const IFunction& GetNormExp1Function()
{
    return Prototype<FL::NormExp1>();
}
const IFunction& GetNormLog1Function()
{
    return Prototype<FL::NormLog1>();
}
const IFunction& GetNormExp2Function()
{
    return Prototype<FL::NormExp2>();
}
const IFunction& GetNormLog2Function()
{
    return Prototype<FL::NormLog2>();
}
const IFunction& GetNormExp3Function()
{
    return Prototype<FL::NormExp3>();
}
const IFunction& GetNormLog3Function()
{
    return Prototype<FL::NormLog3>();
}
// Only this direction has a getter; FromdB is registered without one.
const IFunction& GetTodBFunction()
{
    return Prototype<FL::TodB>();
}
const IFunction& GetNotFunction()
{
    return Prototype<FL::Not>();
}
const IFunction& GetCosFunction()
{
    return Prototype<FL::Cos>();
}
const IFunction& GetSinFunction()
{
    return Prototype<FL::Sin>();
}
const IFunction& GetTanFunction()
{
    return Prototype<FL::Tan>();
}
const IFunction& GetCoshFunction()
{
    return Prototype<FL::Cosh>();
}
const IFunction& GetSinhFunction()
{
    return Prototype<FL::Sinh>();
}
const IFunction& GetTanhFunction()
{
    return Prototype<FL::Tanh>();
}
const IFunction& GetFloorFunction()
{
    return Prototype<FL::Floor>();
}
const IFunction& GetCeilFunction()
{
    return Prototype<FL::Ceil>();
}
const IFunction& GetRoundFunction()
{
    return Prototype<FL::Round>();
}
const IFunction& GetAbsFunction()
{
    return Prototype<FL::Abs>();
}

} // namespace Corvel::Math

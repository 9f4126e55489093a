#pragma once

#include "Math/IBinaryFunction.h"
#include "Math/IConstant.h"
#include "Math/IFunction.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Runtime/TTypeInfo.h"

#include <concepts>

namespace Corvel::Math {

// A concrete function class: it implements one of the three function interfaces
// and names itself with `static constexpr const char* kClassID`.
template <class C>
concept FunctionClass =
    (std::derived_from<C, IFunction> || std::derived_from<C, IBinaryFunction> || std::derived_from<C, IConstant>)
    && requires {
           { C::kClassID } -> std::convertible_to<const char*>;
       };

} // namespace Corvel::Math

namespace Corvel::Runtime {

// Every function class is known to the object factory by its own class identifier,
// so no class needs a hand-written type record.
template <class C>
    requires Math::FunctionClass<C>
struct TTypeInfo<C>
{
    static const char* GetID() { return C::kClassID; }
    static const char* GetName() { return C::kClassID; }
};

} // namespace Corvel::Runtime

namespace Corvel::Math {

// Registers the creator of C seen as I. The result says whether the pair was new.
template <class C, class I>
bool RegisterFunctionClass()
{
    return Runtime::RegisterObjectFactory(Runtime::TTypeInfo<C>::GetID(), Runtime::TTypeInfo<I>::GetID(),
                                          &Runtime::TObjectFactory<C, I>::GetInstance());
}

// Registers a family from one initialiser, in the order the classes are listed.
template <class I, class... C>
bool RegisterFunctionClasses()
{
    bool allNew = true;
    ((allNew = RegisterFunctionClass<C, I>() && allNew), ...);
    return allNew;
}

} // namespace Corvel::Math

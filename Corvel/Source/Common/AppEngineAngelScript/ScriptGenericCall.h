#pragma once

#include <angelscript.h>

#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

// Generic-calling-convention wrappers made from a native function at compile time:
//   asFUNCTION(GenericFunction<&F>)  a free function taking the script arguments,
//   asFUNCTION(GenericObjFirst<&F>)  a free function whose first parameter is the object,
//   asFUNCTION(GenericObjLast<&F>)   a free function whose last parameter is the object,
//   asFUNCTION(GenericMethod<&C::M>) a member function called on the object,
//   asFUNCTION(GenericAuxMethod<&C::M>) a member function called on the registration's
//                                    auxiliary object (a global function of that object).
// A reference or handle parameter (&in, &out, @, a function handle) is taken as the
// address the script passes; a primitive value (int64 and double among them) sits on
// the script stack in a 4-byte slot, so it is copied out rather than read in place
// (an 8-byte value there may be misaligned). A returned pointer is handed over as a
// handle that already holds the caller's reference, as for a native function; a
// returned class value is copied into the script's value.

namespace Corvel::AngelScriptEngine {

namespace Detail {

template <class T>
T GenericArgument(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, AS_NAMESPACE_QUALIFIER asUINT index)
{
    if constexpr (std::is_lvalue_reference_v<T>)
    {
        return *static_cast<std::remove_reference_t<T>*>(generic->GetArgAddress(index));
    }
    else if constexpr (std::is_pointer_v<T>)
    {
        return static_cast<T>(generic->GetArgAddress(index));
    }
    else
    {
        static_assert(std::is_trivially_copyable_v<T>, "a value argument is a primitive");
        T value;
        std::memcpy(&value, generic->GetAddressOfArg(index), sizeof(T));
        return value;
    }
}

template <class R> void SetGenericReturn(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, R&& value)
{
    using T = std::decay_t<R>;
    if constexpr (std::is_same_v<T, bool>)
        generic->SetReturnByte(value ? 1 : 0);
    else if constexpr (std::is_same_v<T, float>)
        generic->SetReturnFloat(value);
    else if constexpr (std::is_same_v<T, double>)
        generic->SetReturnDouble(value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    {
        if constexpr (sizeof(T) == 1)
            generic->SetReturnByte(static_cast<AS_NAMESPACE_QUALIFIER asBYTE>(value));
        else if constexpr (sizeof(T) == 2)
            generic->SetReturnWord(static_cast<AS_NAMESPACE_QUALIFIER asWORD>(value));
        else if constexpr (sizeof(T) == 4)
            generic->SetReturnDWord(static_cast<AS_NAMESPACE_QUALIFIER asDWORD>(value));
        else
            generic->SetReturnQWord(static_cast<AS_NAMESPACE_QUALIFIER asQWORD>(value));
    }
    else if constexpr (std::is_pointer_v<T>)
        generic->SetReturnAddress(const_cast<void*>(static_cast<const void*>(value)));
    else
        generic->SetReturnObject(const_cast<T*>(&value));
}

// Calls, then hands the native result, if any, to the script. A result that the
// declaration drops (a count from AddRef declared "void f()") is refused by the
// library without effect, as the native form ignores it.
template <class R, class Call>
void CallAndReturn(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, Call&& call)
{
    if constexpr (std::is_void_v<R>)
        call();
    else
        SetGenericReturn(generic, call());
}

template <auto F, class Signature = decltype(F)> struct TGenericCall;

template <auto F, class R, class... A> struct TGenericCall<F, R (*)(A...)>
{
    template <std::size_t... I>
    static void Invoke(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, std::index_sequence<I...>)
    {
        CallAndReturn<R>(generic, [&]() -> R { return F(GenericArgument<A>(generic, I)...); });
    }

    static void Function(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
    {
        Invoke(generic, std::index_sequence_for<A...>{});
    }
};

template <auto F, class Signature = decltype(F)> struct TGenericObjFirst;

template <auto F, class R, class O, class... A> struct TGenericObjFirst<F, R (*)(O*, A...)>
{
    template <std::size_t... I>
    static void Invoke(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, std::index_sequence<I...>)
    {
        O* object = static_cast<O*>(generic->GetObject());
        CallAndReturn<R>(generic, [&]() -> R { return F(object, GenericArgument<A>(generic, I)...); });
    }

    static void Function(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
    {
        Invoke(generic, std::index_sequence_for<A...>{});
    }
};

template <auto F, class Signature = decltype(F)> struct TGenericObjLast;

template <auto F, class R, class... A>
    requires(sizeof...(A) > 0)
struct TGenericObjLast<F, R (*)(A...)>
{
    using Parameters = std::tuple<A...>;
    static constexpr std::size_t kArguments = sizeof...(A) - 1;
    using Object = std::tuple_element_t<kArguments, Parameters>;
    static_assert(std::is_pointer_v<Object>, "the object comes last, by pointer");

    template <std::size_t... I>
    static void Invoke(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, std::index_sequence<I...>)
    {
        Object object = static_cast<Object>(generic->GetObject());
        CallAndReturn<R>(
            generic,
            [&]() -> R
            { return F(GenericArgument<std::tuple_element_t<I, Parameters>>(generic, I)..., object); });
    }

    static void Function(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
    {
        Invoke(generic, std::make_index_sequence<kArguments>{});
    }
};

template <auto M, class Signature = decltype(M)> struct TGenericMethod;

template <auto M, class C, class R, class... A> struct TGenericMethodBase
{
    template <std::size_t... I>
    static void Invoke(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, C* object, std::index_sequence<I...>)
    {
        CallAndReturn<R>(generic, [&]() -> R { return (object->*M)(GenericArgument<A>(generic, I)...); });
    }

    // The object is the script's object, or the registration's auxiliary object.
    static void Function(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, void* object)
    {
        Invoke(generic, static_cast<C*>(object), std::index_sequence_for<A...>{});
    }
};

template <auto M, class C, class R, class... A>
struct TGenericMethod<M, R (C::*)(A...)> : TGenericMethodBase<M, C, R, A...>
{
};

template <auto M, class C, class R, class... A>
struct TGenericMethod<M, R (C::*)(A...) const> : TGenericMethodBase<M, const C, R, A...>
{
};

} // namespace Detail

template <auto F> void GenericFunction(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    Detail::TGenericCall<F>::Function(generic);
}

template <auto F> void GenericObjFirst(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    Detail::TGenericObjFirst<F>::Function(generic);
}

template <auto F> void GenericObjLast(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    Detail::TGenericObjLast<F>::Function(generic);
}

template <auto M> void GenericMethod(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    Detail::TGenericMethod<M>::Function(generic, generic->GetObject());
}

template <auto M> void GenericAuxMethod(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    Detail::TGenericMethod<M>::Function(generic, generic->GetAuxiliary());
}

} // namespace Corvel::AngelScriptEngine

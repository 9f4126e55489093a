#pragma once

#include <angelscript.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

// Generic-calling-convention wrappers made from a native function at compile time:
//   asFUNCTION(GenericFunction<&F>)  a free function taking the script arguments,
//   asFUNCTION(GenericObjFirst<&F>)  a free function whose first parameter is the object,
//   asFUNCTION(GenericMethod<&C::M>) a member function called on the object.
// Arguments sit on the script stack in 4-byte slots, so values are copied out of them
// rather than read in place (an 8-byte value there may be misaligned). A returned
// pointer is handed over as a handle that already holds the caller's reference, as
// for a native function; a returned class value is copied into the script's value.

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

template <auto F, class Signature = decltype(F)> struct TGenericCall;

template <auto F, class R, class... A> struct TGenericCall<F, R (*)(A...)>
{
    static void Function(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
    {
        Invoke(generic, std::index_sequence_for<A...>{});
    }

    template <std::size_t... I>
    static void Invoke([[maybe_unused]] AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic,
                       std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
            F(GenericArgument<A>(generic, I)...);
        else
            SetGenericReturn(generic, F(GenericArgument<A>(generic, I)...));
    }
};

template <auto F, class Signature = decltype(F)> struct TGenericObjFirst;

template <auto F, class R, class O, class... A> struct TGenericObjFirst<F, R (*)(O*, A...)>
{
    static void Function(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
    {
        Invoke(generic, std::index_sequence_for<A...>{});
    }

    template <std::size_t... I>
    static void Invoke(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, std::index_sequence<I...>)
    {
        O* object = static_cast<O*>(generic->GetObject());
        if constexpr (std::is_void_v<R>)
            F(object, GenericArgument<A>(generic, I)...);
        else
            SetGenericReturn(generic, F(object, GenericArgument<A>(generic, I)...));
    }
};

template <auto M, class Signature = decltype(M)> struct TGenericMethod;

template <auto M, class C, class R, class... A> struct TGenericMethodBase
{
    template <std::size_t... I>
    static void Invoke(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic, std::index_sequence<I...>)
    {
        C* object = static_cast<C*>(generic->GetObject());
        if constexpr (std::is_void_v<R>)
            (object->*M)(GenericArgument<A>(generic, I)...);
        else
            SetGenericReturn(generic, (object->*M)(GenericArgument<A>(generic, I)...));
    }

    static void Function(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
    {
        Invoke(generic, std::index_sequence_for<A...>{});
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

template <auto M> void GenericMethod(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    Detail::TGenericMethod<M>::Function(generic);
}

} // namespace Corvel::AngelScriptEngine

#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace Corvel::DataModel {

// A member function of Object, const or not, seen as a call that takes Args and gives
// Result. Hosts differ in the exact signature of their accessors (const getters, setters
// that return a status), so the pointer's bytes are kept and a thunk made for the real
// type copies them back into that type before calling. A Result of void drops whatever
// the function returns. Null until set.
template <class Object, class Result, class... Args>
class TMemberAccessor
{
public:
    TMemberAccessor() = default;
    TMemberAccessor(std::nullptr_t) {} // NOLINT: a missing accessor is written as nullptr

    // The function may be a member of one of Object's bases, a virtual one included
    // (whose member pointers do not convert to Object's): it is called on that base.
    template <class Class, class R, class... P>
        requires std::is_base_of_v<Class, Object> &&
                 std::is_invocable_r_v<Result, R (Class::*)(P...), Object&, Args...>
    TMemberAccessor(R (Class::*function)(P...)) // NOLINT: implicit, so creators pass &Host::GetX
    {
        Store(function);
    }

    template <class Class, class R, class... P>
        requires std::is_base_of_v<Class, Object> &&
                 std::is_invocable_r_v<Result, R (Class::*)(P...) const, Object&, Args...>
    TMemberAccessor(R (Class::*function)(P...) const) // NOLINT: as above, for const members
    {
        Store(function);
    }

    bool IsSet() const { return m_Thunk != nullptr; }

    // Only when IsSet.
    Result operator()(Object& object, Args... args) const
    {
        return m_Thunk(object, m_Storage, static_cast<Args>(args)...);
    }

private:
    // Every member function pointer has the same size and alignment, whatever its class.
    using Generic = void (Object::*)();
    using Storage = unsigned char[sizeof(Generic)];
    using Thunk = Result (*)(Object&, const Storage&, Args...);

    template <class Function>
    void Store(Function function)
    {
        static_assert(sizeof(Function) == sizeof(Generic) && alignof(Function) <= alignof(Generic));
        if (function == nullptr)
            return;
        std::memcpy(m_Storage, &function, sizeof(Function));
        m_Thunk = &Call<Function>;
    }

    template <class Function>
    static Result Call(Object& object, const Storage& storage, Args... args)
    {
        Function function;
        std::memcpy(&function, storage, sizeof(Function));
        if constexpr (std::is_void_v<Result>)
            (object.*function)(static_cast<Args>(args)...);
        else
            return (object.*function)(static_cast<Args>(args)...);
    }

    alignas(Generic) Storage m_Storage = {};
    Thunk m_Thunk = nullptr;
};

} // namespace Corvel::DataModel

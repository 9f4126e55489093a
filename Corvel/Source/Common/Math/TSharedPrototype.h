#pragma once

#include <new>

namespace Corvel::Math {

// The one process-wide instance of a stateless function class: made on first use
// (thread-safe), never destroyed, and only ever borrowed or cloned. It lives in
// static storage so that taking a default costs no allocation.
template <class C>
class TSharedPrototype
{
public:
    static const C& Get()
    {
        alignas(C) static unsigned char storage[sizeof(C)];
        static const C* const instance = ::new (static_cast<void*>(storage)) C();
        return *instance;
    }
};

} // namespace Corvel::Math

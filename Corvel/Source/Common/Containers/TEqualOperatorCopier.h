#pragma once

#include <cstdint>

namespace Corvel::Core {

// Element-wise assignment for element types that manage resources of their own.
struct TEqualOperatorCopier
{
    template <class T>
    static void Copy(T* destination, const T* source, std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            destination[i] = source[i];
    }
};

} // namespace Corvel::Core

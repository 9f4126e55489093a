#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Corvel::Core {

// Byte copy for plain element types: growth is one allocation and one copy.
struct TMemoryCopier
{
    template <class T>
    static void Copy(T* destination, const T* source, std::int32_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>, "TMemoryCopier needs a trivially copyable element type");
        if (count > 0 && destination && source)
            std::memcpy(destination, source, static_cast<std::size_t>(count) * sizeof(T));
    }
};

} // namespace Corvel::Core

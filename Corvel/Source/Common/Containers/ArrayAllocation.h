#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace Corvel::Core::Detail {

// Element arrays of the growable containers. Class types are default-constructed,
// plain types are left uninitialised (default-initialisation of new[]). An allocation
// that cannot be satisfied ends the process: callers index the new elements right
// away, so carrying on with a short array would corrupt memory.
template <class T>
T* AllocateArray(std::int64_t count)
{
    if (count <= 0)
        return nullptr;
    constexpr std::size_t maxCount = std::numeric_limits<std::size_t>::max() / sizeof(T);
    // A byte size past the size type is asked for as the largest size so that it fails
    // instead of wrapping around to a small block.
    const std::size_t elements = static_cast<std::uint64_t>(count) > maxCount
        ? std::numeric_limits<std::size_t>::max() / sizeof(T)
        : static_cast<std::size_t>(count);
    T* data = new (std::nothrow) T[elements];
    if (!data)
        std::abort();
    return data;
}

template <class T>
void FreeArray(T* data) noexcept
{
    delete[] data;
}

} // namespace Corvel::Core::Detail

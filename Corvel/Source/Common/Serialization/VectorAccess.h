#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The collection helpers take the framework's vectors (GetCount, SetSize,
// operator[]) as well as standard ones (size, resize, operator[]).

namespace Corvel::Serialization {

template <class Vector>
std::int32_t GetVectorCount(const Vector& vector)
{
    if constexpr (requires { vector.GetCount(); })
        return static_cast<std::int32_t>(vector.GetCount());
    else
        return static_cast<std::int32_t>(vector.size());
}

// New elements come out default-constructed, whatever the vector's own growth
// leaves in reused storage.
template <class Vector>
void ResizeVector(Vector& vector, std::int32_t count)
{
    const std::int32_t oldCount = GetVectorCount(vector);
    if constexpr (requires { vector.SetSize(count, true); }) {
        vector.SetSize(count, true);
        using Element = std::remove_cvref_t<decltype(vector[0])>;
        for (std::int32_t i = oldCount; i < count; ++i)
            vector[i] = Element();
    } else {
        vector.resize(static_cast<std::size_t>(count));
    }
}

} // namespace Corvel::Serialization

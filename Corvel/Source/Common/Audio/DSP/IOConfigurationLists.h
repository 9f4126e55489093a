#pragma once

#include <cstdint>
#include <type_traits>

namespace Corvel::Audio::DSP::Detail {

// Resizes a configuration list. The step-growth vector keeps elements past its count
// within the capacity, so entries that come back into range are reset to a new default
// element: a list grown by resizing always shows fresh descriptors.
template <class Collection>
void ResizeWithFreshElements(Collection& collection, std::int32_t count)
{
    auto& vector = collection.GetVector();
    using Element = typename std::remove_reference_t<decltype(vector)>::ElementType;
    const std::int32_t oldCount = vector.GetCount();
    const std::int32_t oldCapacity = vector.GetCapacity();
    vector.SetSize(count < 0 ? 0 : count);
    if (vector.GetCapacity() != oldCapacity)
        return;
    for (std::int32_t k = oldCount; k < vector.GetCount(); ++k)
        vector[k] = Element();
}

} // namespace Corvel::Audio::DSP::Detail

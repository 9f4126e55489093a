#pragma once

#include "Math/Buffer.h"

#include <cstddef>
#include <cstring>

namespace partconv {

inline std::size_t NextPowerOfTwo(std::size_t n)
{
    std::size_t power = 1;
    while (power < n)
        power *= 2;
    return power;
}

// Same-sized buffers are copied in place, without a new allocation.
inline bool CopyInto(Buffer<float>& target, const Buffer<float>& source)
{
    if (target.GetSize() != source.GetSize())
        return target.CopyFrom(source);
    if (source.GetSize() != 0)
        std::memcpy(target.GetData(), source.GetData(), source.GetSize() * sizeof(float));
    return true;
}

} // namespace partconv

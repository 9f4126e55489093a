#pragma once

#include <cstddef>

namespace Corvel::Core {

// External memory source of the fixed-capacity buffers. A buffer built on an allocator
// hands its block back through Free with the byte size it asked for, then calls Release
// once, after which it no longer touches the allocator.
class IBufferAllocator
{
public:
    virtual ~IBufferAllocator() = default;

    // Null when the block cannot be had; the block must suit the element alignment.
    virtual void* Allocate(std::size_t bytes) = 0;
    virtual void Free(void* data, std::size_t bytes) = 0;
    virtual void Release() = 0;
};

} // namespace Corvel::Core

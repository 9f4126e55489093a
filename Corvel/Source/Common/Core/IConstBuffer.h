#pragma once

#include <cstdint>

namespace Corvel::Core {

// Read-only bytes handed to a caller, who deletes the buffer when done.
class IConstBuffer
{
public:
    // Null when the buffer is empty.
    virtual const void* GetData() const = 0;
    virtual std::int32_t GetSize() const = 0;
    virtual ~IConstBuffer() = default;
};

} // namespace Corvel::Core

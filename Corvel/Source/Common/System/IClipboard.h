#pragma once

#include "Containers/IConstValueIterator.h"
#include "Core/IConstBuffer.h"

#include <cstdint>

namespace Corvel::System {

// The system clipboard as byte buffers under format names.
class IClipboard
{
public:
    virtual bool Clear() = 0;
    // Puts a copy of size bytes under the format.
    virtual bool SetData(const void* bytes, std::int32_t size, const char* format) = 0;
    virtual bool HasFormat(const char* format) = 0;
    // -1 when there is no clipboard to count changes of.
    virtual std::int32_t GetChangeCount() = 0;
    // A buffer owned by the caller, or null when the format holds no data.
    virtual Core::IConstBuffer* GetData(const char* format) = 0;
    // The format names present, in the clipboard's order; owned by the caller.
    virtual Containers::IConstValueIterator<const char*>* GetFormats() = 0;
    virtual ~IClipboard() = default;
};

} // namespace Corvel::System

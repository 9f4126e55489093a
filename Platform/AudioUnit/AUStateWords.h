#pragma once

// The big-endian words of a unit's saved state: the unit writes its scopes and elements
// with them, each element its parameters.

#include "Platform/CoreFoundation/CFData.h"

namespace AUStateWords
{

inline void AppendBigEndian(CFMutableDataRef data, UInt32 value)
{
    const UInt8 bytes[4] = {static_cast<UInt8>(value >> 24), static_cast<UInt8>(value >> 16),
                            static_cast<UInt8>(value >> 8), static_cast<UInt8>(value)};
    CFDataAppendBytes(data, bytes, 4);
}

// False, with nothing read, when fewer than four bytes are left.
inline bool ReadBigEndian(const UInt8*& data, const UInt8* end, UInt32& value)
{
    if (data == nullptr || end - data < 4)
        return false;
    value = (static_cast<UInt32>(data[0]) << 24) | (static_cast<UInt32>(data[1]) << 16) |
            (static_cast<UInt32>(data[2]) << 8) | static_cast<UInt32>(data[3]);
    data += 4;
    return true;
}

} // namespace AUStateWords

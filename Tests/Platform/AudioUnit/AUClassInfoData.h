#pragma once

// Class-info dictionaries as a hand-edited session document may carry them: a saved one
// whose "data" holds a single value of element 0 of one scope.

#include <bit>
#include <vector>

#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFDictionary.h"

namespace Corvel::Test::AU
{

// A copy of classInfo (a dictionary) with that "data"; the caller releases it.
inline CFMutableDictionaryRef WithOneValue(CFPropertyListRef classInfo, AudioUnitScope scope,
                                           AudioUnitParameterID id, AudioUnitParameterValue value)
{
    std::vector<UInt8> bytes;
    // Scope, one element: its index 0, one value: id and bits, all big-endian.
    for (const UInt32 word : {UInt32{scope}, 1u, 0u, 1u, UInt32{id}, std::bit_cast<UInt32>(value)})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<UInt8>(word >> shift));
    CFDataRef data = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(classInfo));
    CFDictionarySetValue(copy, CFSTR("data"), data);
    CFRelease(data);
    return copy;
}

} // namespace Corvel::Test::AU

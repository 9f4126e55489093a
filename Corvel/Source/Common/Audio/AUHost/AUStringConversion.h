#pragma once

// Text between the Audio Unit layer's strings and the framework's UTF-8 strings.

#include "Core/CCharString.h"
#include "Platform/CoreFoundation/CFString.h"

#include <memory>
#include <new>

namespace Corvel::Audio::AUHost {

// The string's text as UTF-8; empty for a null string.
inline Core::CCharString ToUTF8String(CFStringRef text)
{
    if (text == nullptr)
        return Core::CCharString();
    if (const char* direct = CFStringGetCStringPtr(text, kCFStringEncodingUTF8))
        return Core::CCharString(direct);
    const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (buffer == nullptr || !CFStringGetCString(text, buffer.get(), size, kCFStringEncodingUTF8))
        return Core::CCharString();
    return Core::CCharString(buffer.get());
}

// A new[] UTF-8 copy of the string's text (the caller frees it with delete[]); null for a
// null string or when memory runs out.
inline char* NewUTF8Text(CFStringRef text)
{
    if (text == nullptr)
        return nullptr;
    return ToUTF8String(text).Duplicate();
}

} // namespace Corvel::Audio::AUHost

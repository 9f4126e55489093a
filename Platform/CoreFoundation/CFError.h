#pragma once

// Errors handed out beside a null result: a domain, a code and a readable text.

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFString.h"

struct CFErrorObject;
using CFErrorRef = CFErrorObject*;

// The codes the property-list codecs report.
inline constexpr CFIndex kCFPropertyListReadCorruptError = 3840;
inline constexpr CFIndex kCFPropertyListWriteInvalidError = 3851;

CFTypeID CFErrorGetTypeID();
CFErrorRef CFErrorCreateWithText(CFAllocatorRef allocator, CFIndex code, const char* text);
CFIndex CFErrorGetCode(CFErrorRef error);
// A new string (the caller releases it).
CFStringRef CFErrorCopyDescription(CFErrorRef error);

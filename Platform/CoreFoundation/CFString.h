#pragma once

// Immutable text values, held as UTF-8.

#include "Platform/CoreFoundation/CFBase.h"

struct CFStringObject;
using CFStringRef = const CFStringObject*;
using CFMutableStringRef = CFStringObject*;

using CFStringEncoding = UInt32;
inline constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
inline constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
inline constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
inline constexpr CFStringEncoding kCFStringEncodingUTF16BE = 0x10000100;

using CFStringCompareFlags = CFOptionFlags;
inline constexpr CFStringCompareFlags kCFCompareCaseInsensitive = 1;

CFTypeID CFStringGetTypeID();

// UTF-8 or ASCII text; null for null text, another encoding, or bytes that are not
// valid in the encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// As above for a counted run of bytes (UTF-8, ASCII or UTF-16BE).
CFStringRef CFStringCreateWithBytes(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const UniChar* characters, CFIndex count);
CFStringRef CFStringCreateCopy(CFAllocatorRef allocator, CFStringRef text);

// Length in UTF-16 code units.
CFIndex CFStringGetLength(CFStringRef text);
// Bytes that length UTF-16 units may need in the encoding, without the NUL.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// Copies the text with its NUL into buffer; false (buffer emptied when it has room)
// when the buffer is too small or the encoding cannot hold the text.
Boolean CFStringGetCString(CFStringRef text, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
// The value's own NUL-terminated UTF-8 bytes (UTF-8 only; ASCII when the text is
// ASCII); null otherwise. Valid while the value lives.
const char* CFStringGetCStringPtr(CFStringRef text, CFStringEncoding encoding);
// UTF-16 code units of range into buffer.
void CFStringGetCharacters(CFStringRef text, CFRange range, UniChar* buffer);

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options);

// A string constant that lives for the whole process; the same text gives the same value.
CFStringRef CFStringMakeConstantString(const char* text);
#define CFSTR(text) CFStringMakeConstantString("" text "")

#pragma once

// Byte buffers; the mutable form grows by appending.

#include "Platform/CoreFoundation/CFBase.h"

struct CFDataObject;
using CFDataRef = const CFDataObject*;
using CFMutableDataRef = CFDataObject*;

CFTypeID CFDataGetTypeID();
// Copies length bytes (none for a null pointer or a negative length: null result).
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
// Refers to the caller's bytes; with kCFAllocatorNull they stay the caller's,
// otherwise they are freed with free() when the data goes.
CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length,
                                      CFAllocatorRef bytesDeallocator);
// capacity 0 = no limit; appends beyond a positive capacity are refused.
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef allocator, CFIndex capacity);
CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity, CFDataRef data);

CFIndex CFDataGetLength(CFDataRef data);
// Null for empty data.
const UInt8* CFDataGetBytePtr(CFDataRef data);
UInt8* CFDataGetMutableBytePtr(CFMutableDataRef data);
// Copies the part of range that lies within the data.
void CFDataGetBytes(CFDataRef data, CFRange range, UInt8* buffer);

void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);
// New bytes are zero.
void CFDataSetLength(CFMutableDataRef data, CFIndex length);

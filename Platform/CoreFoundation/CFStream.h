#pragma once

// Memory streams: a write stream that collects bytes into a growing buffer, and a
// read stream over bytes given by the caller.

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFString.h"

struct CFWriteStreamObject;
using CFWriteStreamRef = CFWriteStreamObject*;
struct CFReadStreamObject;
using CFReadStreamRef = CFReadStreamObject*;

// The write stream's property holding a CFData copy of everything written.
extern const CFStringRef kCFStreamPropertyDataWritten;

CFTypeID CFWriteStreamGetTypeID();
CFWriteStreamRef CFWriteStreamCreateWithAllocatedBuffers(CFAllocatorRef allocator, CFAllocatorRef bufferAllocator);
Boolean CFWriteStreamOpen(CFWriteStreamRef stream);
void CFWriteStreamClose(CFWriteStreamRef stream);
// Bytes written; -1 when the stream is not open.
CFIndex CFWriteStreamWrite(CFWriteStreamRef stream, const UInt8* buffer, CFIndex length);
// kCFStreamPropertyDataWritten: a new CFData (the caller releases it); null for
// any other property.
CFTypeRef CFWriteStreamCopyProperty(CFWriteStreamRef stream, CFStringRef property);

CFTypeID CFReadStreamGetTypeID();
// The bytes are read in place: they must outlive the stream. With a deallocator other
// than kCFAllocatorNull they are freed with free() when the stream goes.
CFReadStreamRef CFReadStreamCreateWithBytesNoCopy(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length,
                                                  CFAllocatorRef bytesDeallocator);
Boolean CFReadStreamOpen(CFReadStreamRef stream);
void CFReadStreamClose(CFReadStreamRef stream);
// Bytes read (0 at the end); -1 when the stream is not open.
CFIndex CFReadStreamRead(CFReadStreamRef stream, UInt8* buffer, CFIndex length);

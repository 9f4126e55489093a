#pragma once

// Property lists: trees of strings, numbers, booleans, data, arrays and dictionaries
// (string keys), written and read as XML 1.0 text or as "bplist00" binary. Readers
// detect the format, refuse anything malformed with a null result and an error, and
// never trust a count or offset of the input.

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFError.h"
#include "Platform/CoreFoundation/CFStream.h"
#include "Platform/CoreFoundation/CFString.h"

using CFPropertyListRef = CFTypeRef;

enum CFPropertyListFormat : CFIndex
{
    kCFPropertyListOpenStepFormat = 1,
    kCFPropertyListXMLFormat_v1_0 = 100,
    kCFPropertyListBinaryFormat_v1_0 = 200
};

// Whether containers (and leaves) read from a list come back mutable. Every value of
// this layer may be changed through its mutable reference, so the option only
// documents the caller's intent.
enum : CFOptionFlags
{
    kCFPropertyListImmutable = 0,
    kCFPropertyListMutableContainers = 1,
    kCFPropertyListMutableContainersAndLeaves = 2
};

// Containers nested deeper than this are refused by writers and readers.
inline constexpr int kCFPropertyListMaxDepth = 512;

// True when the value is a tree of property-list types that the format can hold
// (dictionary keys strings, no cycles, depth within the limit); false for the
// OpenStep format, which is not written.
Boolean CFPropertyListIsValid(CFPropertyListRef list, CFPropertyListFormat format);

// The list in XML or binary form; null with *error set (when error is given; the
// caller releases it) for an invalid list or the OpenStep format.
CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator, CFPropertyListRef list, CFPropertyListFormat format,
                                   CFOptionFlags options, CFErrorRef* error);
// Reads either format (format gets which, when given); null with *error set when
// the bytes are not a property list of a supported format.
CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef allocator, CFDataRef data, CFOptionFlags options,
                                               CFPropertyListFormat* format, CFErrorRef* error);
// A copy of the tree (containers copied, leaves shared).
CFPropertyListRef CFPropertyListCreateDeepCopy(CFAllocatorRef allocator, CFPropertyListRef list,
                                               CFOptionFlags options);

// Stream forms: the write returns the bytes written (0 on failure, *errorString set
// when given); the read takes streamLength bytes (0 = to the end of the stream).
CFIndex CFPropertyListWriteToStream(CFPropertyListRef list, CFWriteStreamRef stream, CFPropertyListFormat format,
                                    CFStringRef* errorString);
CFPropertyListRef CFPropertyListCreateFromStream(CFAllocatorRef allocator, CFReadStreamRef stream,
                                                 CFIndex streamLength, CFOptionFlags options,
                                                 CFPropertyListFormat* format, CFStringRef* errorString);

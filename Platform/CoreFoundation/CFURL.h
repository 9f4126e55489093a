#pragma once

// File URLs over POSIX paths, and reading and writing a whole file through one.

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFString.h"

struct CFURLObject;
using CFURLRef = const CFURLObject*;

struct CFArrayObject;
struct CFDictionaryObject;

enum CFURLPathStyle : CFIndex
{
    kCFURLPOSIXPathStyle = 0
};

CFTypeID CFURLGetTypeID();
// A file URL of an absolute or relative POSIX path; null for an empty path or another
// style. A directory URL keeps (or gains) a trailing '/'.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef path, CFURLPathStyle style,
                                       Boolean isDirectory);
// As above from UTF-8 path bytes.
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* path, CFIndex length,
                                                 Boolean isDirectory);
// The POSIX path (no trailing '/' except for the root).
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);
// The path with bytes outside the URL path characters percent-escaped.
CFStringRef CFURLCopyPath(CFURLRef url);
// "file://" + the escaped path.
CFStringRef CFURLGetString(CFURLRef url);
// The POSIX path with its NUL; false when it does not fit.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer, CFIndex maxLength);
// Replaces %XX escapes by their bytes, except those of the characters in leaveEscaped
// (null = replace none, "" = replace all); null when the result is not UTF-8.
CFStringRef CFURLCreateStringByReplacingPercentEscapes(CFAllocatorRef allocator, CFStringRef text,
                                                       CFStringRef leaveEscaped);

// Whole-file read and write. Property arguments are accepted and ignored (properties
// comes back null); errorCode gets 0 or a negative code (-10 no such file, -11 not
// readable or writable).
Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef allocator, CFURLRef url, CFDataRef* data,
                                                 const CFDictionaryObject** properties,
                                                 const CFArrayObject* desiredProperties, SInt32* errorCode);
Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef data, const CFDictionaryObject* properties,
                                              SInt32* errorCode);

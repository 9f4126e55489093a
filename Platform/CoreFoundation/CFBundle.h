#pragma once

// Bundles: a folder <Name>.<extension>/Contents/ with its Info.plist (an XML or binary
// property list). A bundle value holds the folder's URL and the information dictionary
// read once when it is made; released with CFRelease. No executable is loaded and no
// resources are read here.

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"

struct CFBundleObject;
using CFBundleRef = CFBundleObject*;

// Not among the value types of CFBase.h: bundles are no property-list values.
inline constexpr CFTypeID kCFBundleTypeID = 33;

CFTypeID CFBundleGetTypeID();

// A bundle of the folder; null for a null URL or a path that is not an existing folder.
// A missing or unreadable Info.plist, or one whose top value is not a dictionary, still
// gives a bundle, with an empty information dictionary.
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);

// The folder's URL, retained for the caller; null for a null bundle.
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
// The information dictionary (owned by the bundle, never null for a bundle); null for a
// null bundle.
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
// The dictionary's value for key (owned by the bundle); null when absent.
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
// "CFBundleIdentifier" when it is a string; null otherwise.
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);

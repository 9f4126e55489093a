#pragma once

// Reference-counted values shared by both sides of a plug-in interface: C-like
// functions over opaque references. Every value carries its own type and its own
// way to be destroyed, so a value made in one module (a loaded bundle) may be
// retained, read and released in another.

#include <cstddef>
#include <cstdint>

using Boolean = unsigned char;
using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;
using Float32 = float;
using Float64 = double;
using UniChar = std::uint16_t;

using CFIndex = long;
using CFTypeID = unsigned long;
using CFOptionFlags = unsigned long;
using CFHashCode = unsigned long;

using CFTypeRef = const void*;

struct CFRange
{
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length)
{
    return CFRange{location, length};
}

enum CFComparisonResult : CFIndex
{
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1
};

// Allocators are accepted for the signatures' sake; every value uses the C++ heap.
// kCFAllocatorNull given as a bytes deallocator means "the bytes are not ours".
struct CFAllocatorObject;
using CFAllocatorRef = const CFAllocatorObject*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;
extern const CFAllocatorRef kCFAllocatorNull;

// Fixed type identifiers: the same in every module.
enum : CFTypeID
{
    kCFInvalidTypeID = 0,
    kCFStringTypeID = 7,
    kCFNumberTypeID = 22,
    kCFBooleanTypeID = 21,
    kCFDataTypeID = 20,
    kCFArrayTypeID = 19,
    kCFDictionaryTypeID = 18,
    kCFURLTypeID = 29,
    kCFErrorTypeID = 32,
    kCFReadStreamTypeID = 40,
    kCFWriteStreamTypeID = 41
};

// The count is atomic: values may be retained and released from any thread.
// Null is ignored by CFRelease and returned by CFRetain.
CFTypeRef CFRetain(CFTypeRef value);
void CFRelease(CFTypeRef value);
// 0 for null; values that live forever (constants) report a large count.
CFIndex CFGetRetainCount(CFTypeRef value);
// kCFInvalidTypeID for null.
CFTypeID CFGetTypeID(CFTypeRef value);
// Same type and content (numbers compare by value across their kinds, containers
// element by element). Two nulls are equal; null and a value are not.
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFHashCode CFHash(CFTypeRef value);

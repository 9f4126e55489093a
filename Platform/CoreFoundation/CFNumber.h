#pragma once

// Numbers (integers up to 64 bits, 32- and 64-bit reals) and the two booleans.

#include "Platform/CoreFoundation/CFBase.h"

struct CFNumberObject;
using CFNumberRef = const CFNumberObject*;

enum CFNumberType : CFIndex
{
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberCharType = 7,
    kCFNumberShortType = 8,
    kCFNumberIntType = 9,
    kCFNumberLongType = 10,
    kCFNumberLongLongType = 11,
    kCFNumberFloatType = 12,
    kCFNumberDoubleType = 13,
    kCFNumberCFIndexType = 14
};

CFTypeID CFNumberGetTypeID();
// Null for an unknown type or a null value pointer.
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value);
// The type the number was made with (SInt64 for integers read from a property list,
// Float64 or Float32 for reals).
CFNumberType CFNumberGetType(CFNumberRef number);
CFIndex CFNumberGetByteSize(CFNumberRef number);
Boolean CFNumberIsFloatType(CFNumberRef number);
// Stores the number as type; false when the conversion loses anything (the value is
// still stored, converted as C++ would).
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);
CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void* context);

struct CFBooleanObject;
using CFBooleanRef = const CFBooleanObject*;

CFTypeID CFBooleanGetTypeID();
// Each module has its own pair of constants: compare by CFBooleanGetValue or
// CFEqual, not by address, when a value may come from another module.
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
Boolean CFBooleanGetValue(CFBooleanRef value);

#include "Platform/CoreFoundation/CFNumber.h"

#include "Platform/CoreFoundation/CFObjects.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace CFLayer;

namespace {

const CFBooleanObject s_True(true);
const CFBooleanObject s_False(false);

// The fixed-size kind of each C type of the interface.
CFNumberType Canonical(CFNumberType type)
{
    switch (type)
    {
    case kCFNumberCharType:
        return kCFNumberSInt8Type;
    case kCFNumberShortType:
        return kCFNumberSInt16Type;
    case kCFNumberIntType:
        return kCFNumberSInt32Type;
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
        return kCFNumberSInt64Type;
    case kCFNumberFloatType:
        return kCFNumberFloat32Type;
    case kCFNumberDoubleType:
        return kCFNumberFloat64Type;
    default:
        return type;
    }
}

bool Known(CFNumberType type)
{
    return type >= kCFNumberSInt8Type && type <= kCFNumberCFIndexType;
}

template <class T>
bool StoreInteger(std::int64_t value, void* out)
{
    const T converted = static_cast<T>(value);
    std::memcpy(out, &converted, sizeof converted);
    return static_cast<std::int64_t>(converted) == value;
}

template <class T>
bool StoreFromReal(double value, void* out)
{
    // Out-of-range conversions are undefined in C++: clamp first.
    T converted = 0;
    if (std::isnan(value))
        converted = 0;
    else if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        converted = std::numeric_limits<T>::min();
    else if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        converted = std::numeric_limits<T>::max();
    else
        converted = static_cast<T>(value);
    std::memcpy(out, &converted, sizeof converted);
    return std::isfinite(value) && static_cast<double>(converted) == value;
}

} // namespace

const CFBooleanRef kCFBooleanTrue = &s_True;
const CFBooleanRef kCFBooleanFalse = &s_False;

namespace CFLayer {

CFNumberRef MakeInteger(std::int64_t value)
{
    CFNumberObject* number = NewObject<CFNumberObject>();
    if (number != nullptr)
    {
        number->m_Type = kCFNumberSInt64Type;
        number->m_Integer = value;
    }
    return number;
}

CFNumberRef MakeReal(double value, bool single)
{
    CFNumberObject* number = NewObject<CFNumberObject>();
    if (number != nullptr)
    {
        number->m_Type = single ? kCFNumberFloat32Type : kCFNumberFloat64Type;
        number->m_IsFloat = true;
        number->m_Real = single ? static_cast<double>(static_cast<float>(value)) : value;
    }
    return number;
}

} // namespace CFLayer

CFTypeID CFNumberGetTypeID()
{
    return kCFNumberTypeID;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value)
{
    if (value == nullptr || !Known(type))
        return nullptr;
    CFNumberObject* number = NewObject<CFNumberObject>();
    if (number == nullptr)
        return nullptr;
    number->m_Type = Canonical(type);
    switch (number->m_Type)
    {
    case kCFNumberSInt8Type:
        number->m_Integer = *static_cast<const std::int8_t*>(value);
        break;
    case kCFNumberSInt16Type:
    {
        std::int16_t v;
        std::memcpy(&v, value, sizeof v);
        number->m_Integer = v;
        break;
    }
    case kCFNumberSInt32Type:
    {
        std::int32_t v;
        std::memcpy(&v, value, sizeof v);
        number->m_Integer = v;
        break;
    }
    case kCFNumberFloat32Type:
    {
        float v;
        std::memcpy(&v, value, sizeof v);
        number->m_IsFloat = true;
        number->m_Real = v;
        break;
    }
    case kCFNumberFloat64Type:
    {
        double v;
        std::memcpy(&v, value, sizeof v);
        number->m_IsFloat = true;
        number->m_Real = v;
        break;
    }
    default:
    {
        std::int64_t v;
        std::memcpy(&v, value, sizeof v);
        number->m_Integer = v;
        break;
    }
    }
    return number;
}

CFNumberType CFNumberGetType(CFNumberRef number)
{
    return AsNumber(number) != nullptr ? number->m_Type : kCFNumberSInt64Type;
}

CFIndex CFNumberGetByteSize(CFNumberRef number)
{
    switch (CFNumberGetType(number))
    {
    case kCFNumberSInt8Type:
        return 1;
    case kCFNumberSInt16Type:
        return 2;
    case kCFNumberSInt32Type:
    case kCFNumberFloat32Type:
        return 4;
    default:
        return 8;
    }
}

Boolean CFNumberIsFloatType(CFNumberRef number)
{
    return AsNumber(number) != nullptr && number->m_IsFloat;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value)
{
    if (AsNumber(number) == nullptr || value == nullptr || !Known(type))
        return false;
    const CFNumberType target = Canonical(type);
    if (target == kCFNumberFloat32Type || target == kCFNumberFloat64Type)
    {
        const double real = number->m_IsFloat ? number->m_Real : static_cast<double>(number->m_Integer);
        bool exact = number->m_IsFloat || static_cast<double>(number->m_Integer) < 9223372036854775808.0;
        if (!number->m_IsFloat && exact)
            exact = static_cast<std::int64_t>(real) == number->m_Integer;
        if (target == kCFNumberFloat32Type)
        {
            const float single = static_cast<float>(real);
            std::memcpy(value, &single, sizeof single);
            return exact && (std::isnan(real) || static_cast<double>(single) == real);
        }
        std::memcpy(value, &real, sizeof real);
        return exact;
    }
    if (number->m_IsFloat)
    {
        switch (target)
        {
        case kCFNumberSInt8Type:
            return StoreFromReal<std::int8_t>(number->m_Real, value);
        case kCFNumberSInt16Type:
            return StoreFromReal<std::int16_t>(number->m_Real, value);
        case kCFNumberSInt32Type:
            return StoreFromReal<std::int32_t>(number->m_Real, value);
        default:
            return StoreFromReal<std::int64_t>(number->m_Real, value);
        }
    }
    switch (target)
    {
    case kCFNumberSInt8Type:
        return StoreInteger<std::int8_t>(number->m_Integer, value);
    case kCFNumberSInt16Type:
        return StoreInteger<std::int16_t>(number->m_Integer, value);
    case kCFNumberSInt32Type:
        return StoreInteger<std::int32_t>(number->m_Integer, value);
    default:
        return StoreInteger<std::int64_t>(number->m_Integer, value);
    }
}

CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void*)
{
    if (AsNumber(a) == nullptr || AsNumber(b) == nullptr)
        return kCFCompareEqualTo;
    if (!a->m_IsFloat && !b->m_IsFloat)
        return a->m_Integer < b->m_Integer ? kCFCompareLessThan
               : a->m_Integer > b->m_Integer ? kCFCompareGreaterThan
                                             : kCFCompareEqualTo;
    const double x = a->m_IsFloat ? a->m_Real : static_cast<double>(a->m_Integer);
    const double y = b->m_IsFloat ? b->m_Real : static_cast<double>(b->m_Integer);
    return x < y ? kCFCompareLessThan : x > y ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

CFTypeID CFBooleanGetTypeID()
{
    return kCFBooleanTypeID;
}

Boolean CFBooleanGetValue(CFBooleanRef value)
{
    return AsBoolean(value) != nullptr && value->m_Value;
}

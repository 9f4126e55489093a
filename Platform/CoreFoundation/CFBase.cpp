#include "Platform/CoreFoundation/CFBase.h"

#include "Platform/CoreFoundation/CFObjects.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace CFLayer;

namespace {

const CFAllocatorObject s_NullAllocator{1};

bool NumbersEqual(const CFNumberObject& a, const CFNumberObject& b)
{
    if (!a.m_IsFloat && !b.m_IsFloat)
        return a.m_Integer == b.m_Integer;
    if (a.m_IsFloat && b.m_IsFloat)
        return a.m_Real == b.m_Real || (std::isnan(a.m_Real) && std::isnan(b.m_Real));
    // An integer and a real are equal only when the real is exactly that integer.
    const CFNumberObject& integer = a.m_IsFloat ? b : a;
    const CFNumberObject& real = a.m_IsFloat ? a : b;
    if (!std::isfinite(real.m_Real) || std::trunc(real.m_Real) != real.m_Real)
        return false;
    if (real.m_Real < -9223372036854775808.0 || real.m_Real >= 9223372036854775808.0)
        return false;
    return static_cast<std::int64_t>(real.m_Real) == integer.m_Integer;
}

} // namespace

const CFAllocatorRef kCFAllocatorNull = &s_NullAllocator;

CFTypeRef CFRetain(CFTypeRef value)
{
    if (value != nullptr && !ObjectOf(value)->m_Immortal)
        const_cast<SObject*>(ObjectOf(value))->m_Count.fetch_add(1, std::memory_order_relaxed);
    return value;
}

void CFRelease(CFTypeRef value)
{
    if (value == nullptr || ObjectOf(value)->m_Immortal)
        return;
    SObject* object = const_cast<SObject*>(ObjectOf(value));
    if (object->m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

CFIndex CFGetRetainCount(CFTypeRef value)
{
    if (value == nullptr)
        return 0;
    if (ObjectOf(value)->m_Immortal)
        return 0x7fffffff;
    return ObjectOf(value)->m_Count.load(std::memory_order_relaxed);
}

CFTypeID CFGetTypeID(CFTypeRef value)
{
    return value == nullptr ? kCFInvalidTypeID : ObjectOf(value)->m_TypeID;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || CFGetTypeID(a) != CFGetTypeID(b))
        return false;
    switch (CFGetTypeID(a))
    {
    case kCFStringTypeID:
        return AsString(a)->m_Text == AsString(b)->m_Text;
    case kCFNumberTypeID:
        return NumbersEqual(*AsNumber(a), *AsNumber(b));
    case kCFBooleanTypeID:
        return AsBoolean(a)->m_Value == AsBoolean(b)->m_Value;
    case kCFDataTypeID:
    {
        const CFDataObject* x = AsData(a);
        const CFDataObject* y = AsData(b);
        return x->Size() == y->Size() && std::equal(x->Bytes(), x->Bytes() + x->Size(), y->Bytes());
    }
    case kCFArrayTypeID:
    {
        const CFArrayObject* x = AsArray(a);
        const CFArrayObject* y = AsArray(b);
        if (x->m_Values.size() != y->m_Values.size())
            return false;
        const bool values = x->m_Retains && y->m_Retains;
        for (std::size_t i = 0; i < x->m_Values.size(); ++i)
        {
            if (values ? !CFEqual(x->m_Values[i], y->m_Values[i]) : x->m_Values[i] != y->m_Values[i])
                return false;
        }
        return true;
    }
    case kCFDictionaryTypeID:
    {
        const CFDictionaryObject* x = AsDictionary(a);
        const CFDictionaryObject* y = AsDictionary(b);
        if (x->m_Entries.size() != y->m_Entries.size())
            return false;
        const bool values = x->m_RetainsValues && y->m_RetainsValues;
        auto i = x->m_Entries.begin();
        auto j = y->m_Entries.begin();
        for (; i != x->m_Entries.end(); ++i, ++j)
        {
            if (i->first != j->first)
                return false;
            if (values ? !CFEqual(i->second.value, j->second.value) : i->second.value != j->second.value)
                return false;
        }
        return true;
    }
    case kCFURLTypeID:
    {
        const auto* x = static_cast<const CFURLObject*>(a);
        const auto* y = static_cast<const CFURLObject*>(b);
        return x->m_Path == y->m_Path && x->m_IsDirectory == y->m_IsDirectory;
    }
    case kCFErrorTypeID:
    {
        const auto* x = static_cast<const CFErrorObject*>(a);
        const auto* y = static_cast<const CFErrorObject*>(b);
        return x->m_Code == y->m_Code && x->m_Text == y->m_Text;
    }
    default:
        // Streams are equal only to themselves.
        return false;
    }
}

CFHashCode CFHash(CFTypeRef value)
{
    switch (CFGetTypeID(value))
    {
    case kCFInvalidTypeID:
        return 0;
    case kCFStringTypeID:
        return std::hash<std::string>()(AsString(value)->m_Text);
    case kCFNumberTypeID:
    {
        // Equal numbers hash alike: integral reals hash as their integer.
        const CFNumberObject* number = AsNumber(value);
        if (!number->m_IsFloat)
            return static_cast<CFHashCode>(number->m_Integer);
        if (std::isfinite(number->m_Real) && std::trunc(number->m_Real) == number->m_Real &&
            number->m_Real >= -9223372036854775808.0 && number->m_Real < 9223372036854775808.0)
            return static_cast<CFHashCode>(static_cast<std::int64_t>(number->m_Real));
        return std::hash<double>()(number->m_Real);
    }
    case kCFBooleanTypeID:
        return AsBoolean(value)->m_Value ? 1 : 0;
    case kCFDataTypeID:
    {
        const CFDataObject* data = AsData(value);
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(data->Bytes()), data->Size()));
    }
    case kCFArrayTypeID:
        return AsArray(value)->m_Values.size();
    case kCFDictionaryTypeID:
        return AsDictionary(value)->m_Entries.size();
    default:
        return reinterpret_cast<CFHashCode>(value);
    }
}

namespace CFLayer {

long Utf16LengthOfUtf8(std::string_view text)
{
    long units = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (lead < 0x80)
        {
            ++i;
            ++units;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07;
        }
        else
            return -1;
        if (text.size() - i <= extra)
            return -1;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return -1;
            code = (code << 6) | (next & 0x3F);
        }
        static const std::uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return -1;
        units += code >= 0x10000 ? 2 : 1;
        i += extra + 1;
    }
    return units;
}

void AppendUtf8(std::uint32_t code, std::string& out)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool Utf8ToUtf16(std::string_view text, std::vector<UniChar>& out)
{
    if (Utf16LengthOfUtf8(text) < 0)
        return false;
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
        std::uint32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(static_cast<UniChar>(0xD800 | (code >> 10)));
            out.push_back(static_cast<UniChar>(0xDC00 | (code & 0x3FF)));
        }
        else
            out.push_back(static_cast<UniChar>(code));
        i += extra + 1;
    }
    return true;
}

bool Utf16ToUtf8(const UniChar* units, std::size_t count, std::string& out)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        AppendUtf8(code, out);
    }
    return true;
}

void ReportError(CFErrorRef* error, CFIndex code, const std::string& text)
{
    if (error != nullptr)
        *error = CFErrorCreateWithText(kCFAllocatorDefault, code, text.c_str());
}

} // namespace CFLayer

CFTypeID CFErrorGetTypeID()
{
    return kCFErrorTypeID;
}

CFErrorRef CFErrorCreateWithText(CFAllocatorRef, CFIndex code, const char* text)
{
    try
    {
        return NewObject<CFErrorObject>(code, std::string(text != nullptr ? text : ""));
    }
    catch (...)
    {
        return nullptr;
    }
}

CFIndex CFErrorGetCode(CFErrorRef error)
{
    return IsType(error, kCFErrorTypeID) ? error->m_Code : 0;
}

CFStringRef CFErrorCopyDescription(CFErrorRef error)
{
    return IsType(error, kCFErrorTypeID) ? MakeString(error->m_Text) : nullptr;
}

#pragma once

// The layout of the values behind the opaque references. Internal to the layer:
// every module that links it compiles the same layout, and a value's type id and
// virtual destructor travel with it, so a value may be released by another module
// than the one that made it. Never dynamic_cast: type information is not shared
// between modules; the type id decides.

#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFError.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFStream.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <atomic>
#include <utility>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace CFLayer {

struct SObject
{
    explicit SObject(CFTypeID typeID, bool immortal = false) : m_TypeID(typeID), m_Immortal(immortal) {}
    virtual ~SObject() = default;
    SObject(const SObject&) = delete;
    SObject& operator=(const SObject&) = delete;

    std::atomic<CFIndex> m_Count{1};
    const CFTypeID m_TypeID;
    const bool m_Immortal;
};

// The object behind a reference, or null.
inline const SObject* ObjectOf(CFTypeRef value)
{
    return static_cast<const SObject*>(value);
}
inline bool IsType(CFTypeRef value, CFTypeID typeID)
{
    return value != nullptr && ObjectOf(value)->m_TypeID == typeID;
}

// Creation that never throws: null when memory runs out.
template <class T, class... Args>
T* NewObject(Args&&... args) noexcept
{
    try
    {
        return new T(std::forward<Args>(args)...);
    }
    catch (...)
    {
        return nullptr;
    }
}

// The callbacks of arrays and dictionaries that hold the layer's own values.
inline const void* RetainValue(CFAllocatorRef, const void* value)
{
    return CFRetain(value);
}
inline void ReleaseValue(CFAllocatorRef, const void* value)
{
    CFRelease(value);
}
inline Boolean EqualValues(const void* a, const void* b)
{
    return CFEqual(a, b);
}

// UTF helpers shared by strings, URLs and the codecs.
// Number of UTF-16 units of valid UTF-8 text; -1 when the text is not valid UTF-8
// (overlong forms, surrogates and values above U+10FFFF are invalid).
long Utf16LengthOfUtf8(std::string_view text);
// Appends UTF-16 units; false for invalid UTF-8.
bool Utf8ToUtf16(std::string_view text, std::vector<UniChar>& out);
// Appends UTF-8; false for unpaired surrogates.
bool Utf16ToUtf8(const UniChar* units, std::size_t count, std::string& out);
void AppendUtf8(std::uint32_t codePoint, std::string& out);

} // namespace CFLayer

struct CFAllocatorObject
{
    int tag;
};

struct CFStringObject : CFLayer::SObject
{
    CFStringObject(std::string text, CFIndex utf16Length, bool immortal = false)
        : SObject(kCFStringTypeID, immortal), m_Text(std::move(text)), m_Utf16Length(utf16Length)
    {
    }
    const std::string m_Text;
    const CFIndex m_Utf16Length;
};

struct CFNumberObject : CFLayer::SObject
{
    CFNumberObject() : SObject(kCFNumberTypeID) {}
    CFNumberType m_Type = kCFNumberSInt64Type;
    bool m_IsFloat = false;
    std::int64_t m_Integer = 0;
    double m_Real = 0.0;
};

struct CFBooleanObject : CFLayer::SObject
{
    explicit CFBooleanObject(bool value) : SObject(kCFBooleanTypeID, true), m_Value(value) {}
    const bool m_Value;
};

struct CFDataObject : CFLayer::SObject
{
    CFDataObject() : SObject(kCFDataTypeID) {}
    ~CFDataObject() override;
    const UInt8* Bytes() const { return m_pExternal != nullptr ? m_pExternal : m_Bytes.data(); }
    std::size_t Size() const { return m_pExternal != nullptr ? m_ExternalSize : m_Bytes.size(); }

    std::vector<UInt8> m_Bytes;
    // Bytes of the caller's (no-copy data); mutable data never has them.
    const UInt8* m_pExternal = nullptr;
    std::size_t m_ExternalSize = 0;
    bool m_FreeExternal = false;
    CFIndex m_Capacity = 0;
};

struct CFArrayObject : CFLayer::SObject
{
    explicit CFArrayObject(bool retains) : SObject(kCFArrayTypeID), m_Retains(retains) {}
    ~CFArrayObject() override;
    const bool m_Retains;
    CFIndex m_Capacity = 0;
    std::vector<const void*> m_Values;
};

struct CFDictionaryObject : CFLayer::SObject
{
    explicit CFDictionaryObject(bool retainsValues) : SObject(kCFDictionaryTypeID), m_RetainsValues(retainsValues) {}
    ~CFDictionaryObject() override;
    struct SEntry
    {
        CFStringRef key;
        const void* value;
    };
    const bool m_RetainsValues;
    CFIndex m_Capacity = 0;
    // Keyed by the key's UTF-8 text; std::less orders by bytes, which is code-point order.
    std::map<std::string, SEntry, std::less<>> m_Entries;
};

struct CFURLObject : CFLayer::SObject
{
    CFURLObject() : SObject(kCFURLTypeID) {}
    ~CFURLObject() override;
    std::string m_Path;
    bool m_IsDirectory = false;
    // Made on first CFURLGetString, released with the URL.
    mutable std::atomic<CFStringRef> m_String{nullptr};
};

struct CFErrorObject : CFLayer::SObject
{
    CFErrorObject(CFIndex code, std::string text) : SObject(kCFErrorTypeID), m_Code(code), m_Text(std::move(text)) {}
    const CFIndex m_Code;
    const std::string m_Text;
};

struct CFWriteStreamObject : CFLayer::SObject
{
    CFWriteStreamObject() : SObject(kCFWriteStreamTypeID) {}
    bool m_Open = false;
    bool m_Closed = false;
    std::vector<UInt8> m_Bytes;
};

struct CFReadStreamObject : CFLayer::SObject
{
    CFReadStreamObject() : SObject(kCFReadStreamTypeID) {}
    ~CFReadStreamObject() override;
    const UInt8* m_pBytes = nullptr;
    std::size_t m_Size = 0;
    std::size_t m_Position = 0;
    bool m_FreeBytes = false;
    bool m_Open = false;
    bool m_Closed = false;
};

namespace CFLayer {

// Content of a value of a known type (null when the reference is null or of another type).
inline const CFStringObject* AsString(CFTypeRef value)
{
    return IsType(value, kCFStringTypeID) ? static_cast<const CFStringObject*>(value) : nullptr;
}
inline const CFNumberObject* AsNumber(CFTypeRef value)
{
    return IsType(value, kCFNumberTypeID) ? static_cast<const CFNumberObject*>(value) : nullptr;
}
inline const CFBooleanObject* AsBoolean(CFTypeRef value)
{
    return IsType(value, kCFBooleanTypeID) ? static_cast<const CFBooleanObject*>(value) : nullptr;
}
inline const CFDataObject* AsData(CFTypeRef value)
{
    return IsType(value, kCFDataTypeID) ? static_cast<const CFDataObject*>(value) : nullptr;
}
inline const CFArrayObject* AsArray(CFTypeRef value)
{
    return IsType(value, kCFArrayTypeID) ? static_cast<const CFArrayObject*>(value) : nullptr;
}
inline const CFDictionaryObject* AsDictionary(CFTypeRef value)
{
    return IsType(value, kCFDictionaryTypeID) ? static_cast<const CFDictionaryObject*>(value) : nullptr;
}

// A new string of valid UTF-8 text (null otherwise).
CFStringRef MakeString(std::string_view utf8);
// A new 64-bit integer or real number.
CFNumberRef MakeInteger(std::int64_t value);
CFNumberRef MakeReal(double value, bool single);
// Sets *error (when asked) to a new error with the text.
void ReportError(CFErrorRef* error, CFIndex code, const std::string& text);

} // namespace CFLayer

#pragma once

// Owning holders and short makers for the value-layer tests.

#include "Platform/CoreFoundation/CoreFoundation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CFTest {

// Releases its reference when it goes.
template <class Ref>
class CHeld
{
public:
    CHeld() = default;
    explicit CHeld(Ref value) : m_Value(value) {}
    ~CHeld() { CFRelease(m_Value); }
    CHeld(const CHeld&) = delete;
    CHeld& operator=(const CHeld&) = delete;
    CHeld(CHeld&& other) noexcept : m_Value(other.m_Value) { other.m_Value = nullptr; }
    Ref Get() const { return m_Value; }
    Ref* Out() { return &m_Value; }
    explicit operator bool() const { return m_Value != nullptr; }

private:
    Ref m_Value = nullptr;
};

inline CFStringRef Str(const std::string& text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

inline CFNumberRef Integer(std::int64_t value)
{
    return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value);
}

inline CFNumberRef Real(double value)
{
    return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
}

inline CFDataRef Bytes(const std::vector<std::uint8_t>& bytes)
{
    return CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
}

inline std::string Text(CFTypeRef value)
{
    const char* text = CFStringGetCStringPtr(static_cast<CFStringRef>(value), kCFStringEncodingUTF8);
    return text != nullptr ? std::string(text) : std::string("<not a string>");
}

// Adds the value under key and drops the caller's reference to it.
inline void Put(CFMutableDictionaryRef dictionary, const std::string& key, CFTypeRef value)
{
    CHeld<CFStringRef> name(Str(key));
    CFDictionarySetValue(dictionary, name.Get(), value);
    CFRelease(value);
}

inline void Append(CFMutableArrayRef array, CFTypeRef value)
{
    CFArrayAppendValue(array, value);
    CFRelease(value);
}

inline CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

inline CFMutableArrayRef NewArray()
{
    return CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
}

inline std::vector<std::uint8_t> DataBytes(CFDataRef data)
{
    const UInt8* bytes = CFDataGetBytePtr(data);
    return bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + CFDataGetLength(data)) : std::vector<std::uint8_t>();
}

} // namespace CFTest

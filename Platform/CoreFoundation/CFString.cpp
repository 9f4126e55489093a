#include "Platform/CoreFoundation/CFString.h"

#include "Platform/CoreFoundation/CFObjects.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

using namespace CFLayer;

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

CFStringRef MakeFromBytes(std::string_view bytes, CFStringEncoding encoding)
{
    if (encoding == kCFStringEncodingASCII && !IsAscii(bytes))
        return nullptr;
    if (encoding != kCFStringEncodingASCII && encoding != kCFStringEncodingUTF8)
        return nullptr;
    return MakeString(bytes);
}

} // namespace

namespace CFLayer {

CFStringRef MakeString(std::string_view utf8)
{
    const long units = Utf16LengthOfUtf8(utf8);
    if (units < 0)
        return nullptr;
    try
    {
        return NewObject<CFStringObject>(std::string(utf8), static_cast<CFIndex>(units));
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace CFLayer

CFTypeID CFStringGetTypeID()
{
    return kCFStringTypeID;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding)
{
    if (text == nullptr)
        return nullptr;
    return MakeFromBytes(std::string_view(text), encoding);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex length, CFStringEncoding encoding,
                                    Boolean)
{
    if (length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    if (encoding == kCFStringEncodingUTF16BE)
    {
        if (length % 2 != 0)
            return nullptr;
        try
        {
            std::vector<UniChar> units(static_cast<std::size_t>(length / 2));
            for (std::size_t i = 0; i < units.size(); ++i)
                units[i] = static_cast<UniChar>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
            return CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(units.size()));
        }
        catch (...)
        {
            return nullptr;
        }
    }
    return MakeFromBytes(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)),
                         encoding);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* characters, CFIndex count)
{
    if (count < 0 || (characters == nullptr && count > 0))
        return nullptr;
    try
    {
        std::string text;
        if (!Utf16ToUtf8(characters, static_cast<std::size_t>(count), text))
            return nullptr;
        return MakeString(text);
    }
    catch (...)
    {
        return nullptr;
    }
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef text)
{
    return AsString(text) != nullptr ? MakeString(text->m_Text) : nullptr;
}

CFIndex CFStringGetLength(CFStringRef text)
{
    return AsString(text) != nullptr ? text->m_Utf16Length : 0;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
{
    if (length < 0)
        return -1;
    if (encoding == kCFStringEncodingUTF8)
        return length > (0x7fffffffffffffffL / 3) ? -1 : length * 3;
    if (encoding == kCFStringEncodingUTF16BE)
        return length > (0x7fffffffffffffffL / 2) ? -1 : length * 2;
    return length;
}

Boolean CFStringGetCString(CFStringRef text, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    if (buffer == nullptr || bufferSize <= 0)
        return false;
    buffer[0] = '\0';
    if (AsString(text) == nullptr)
        return false;
    if (encoding != kCFStringEncodingUTF8 && !(encoding == kCFStringEncodingASCII && IsAscii(text->m_Text)))
        return false;
    if (text->m_Text.size() + 1 > static_cast<std::size_t>(bufferSize))
        return false;
    std::memcpy(buffer, text->m_Text.c_str(), text->m_Text.size() + 1);
    return true;
}

const char* CFStringGetCStringPtr(CFStringRef text, CFStringEncoding encoding)
{
    if (AsString(text) == nullptr)
        return nullptr;
    if (encoding == kCFStringEncodingUTF8 || (encoding == kCFStringEncodingASCII && IsAscii(text->m_Text)))
        return text->m_Text.c_str();
    return nullptr;
}

void CFStringGetCharacters(CFStringRef text, CFRange range, UniChar* buffer)
{
    if (AsString(text) == nullptr || buffer == nullptr || range.location < 0 || range.length <= 0)
        return;
    std::vector<UniChar> units;
    try
    {
        Utf8ToUtf16(text->m_Text, units);
    }
    catch (...)
    {
        return;
    }
    const auto first = static_cast<std::size_t>(range.location);
    for (std::size_t i = 0; i < static_cast<std::size_t>(range.length) && first + i < units.size(); ++i)
        buffer[i] = units[first + i];
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options)
{
    const std::string empty;
    const std::string& x = AsString(a) != nullptr ? a->m_Text : empty;
    const std::string& y = AsString(b) != nullptr ? b->m_Text : empty;
    int order = 0;
    if ((options & kCFCompareCaseInsensitive) != 0)
    {
        // ASCII letters fold; other characters compare by their bytes.
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n && order == 0; ++i)
        {
            const int cx = std::tolower(static_cast<unsigned char>(x[i]));
            const int cy = std::tolower(static_cast<unsigned char>(y[i]));
            order = cx < cy ? -1 : cx > cy ? 1 : 0;
        }
        if (order == 0)
            order = x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    else
        order = x.compare(y);
    return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

CFStringRef CFStringMakeConstantString(const char* text)
{
    if (text == nullptr || Utf16LengthOfUtf8(text) < 0)
        return nullptr;
    // Interned for the whole process; the table is never destroyed, so constants stay
    // valid in exit handlers too.
    static std::mutex* lock = new std::mutex;
    static auto* table = new std::map<std::string, CFStringRef, std::less<>>;
    std::lock_guard<std::mutex> guard(*lock);
    try
    {
        auto found = table->find(std::string_view(text));
        if (found != table->end())
            return found->second;
        std::string copy(text);
        const auto units = static_cast<CFIndex>(Utf16LengthOfUtf8(copy));
        CFStringRef made = new CFStringObject(copy, units, true);
        table->emplace(std::move(copy), made);
        return made;
    }
    catch (...)
    {
        return nullptr;
    }
}

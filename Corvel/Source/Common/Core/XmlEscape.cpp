#include "Core/XmlEscape.h"

#include "Core/HexDigit.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace Corvel::Core {

namespace {

bool IsXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of a well-formed hexadecimal character reference at text ("&#x" followed by
// 1 to 6 hex digits and ';', naming a character XML allows), or 0.
std::size_t ReferenceLength(const char* text)
{
    if (std::strncmp(text, "&#x", 3) != 0)
        return 0;
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (int d = HexDigitValue(text[3]); d >= 0 && digits < 6; d = HexDigitValue(text[3 + digits]))
    {
        value = value * 16 + static_cast<std::uint32_t>(d);
        ++digits;
    }
    if (digits == 0 || text[3 + digits] != ';' || !IsXmlChar(value))
        return 0;
    return 3 + digits + 1;
}

const char* Entity(char c)
{
    switch (c)
    {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\t': return "&#x09;";
    case '\n': return "&#x0A;";
    case '\r': return "&#x0D;";
    default: return nullptr;
    }
}

// Writes the escaped text to out when it is not null; returns its length either way.
std::size_t Escape(const char* text, char* out)
{
    std::size_t n = 0;
    auto put = [&](const char* piece, std::size_t length) {
        if (out != nullptr)
            std::memcpy(out + n, piece, length);
        n += length;
    };
    for (const char* p = text; *p != '\0';)
    {
        if (const std::size_t reference = ReferenceLength(p))
        {
            put(p, reference);
            p += reference;
            continue;
        }
        if (const char* entity = Entity(*p))
            put(entity, std::strlen(entity));
        else if (static_cast<unsigned char>(*p) >= 0x20)
            put(p, 1);
        ++p;
    }
    return n;
}

} // namespace

char* EscapeXmlText(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return nullptr;
    const std::size_t length = Escape(text, nullptr);
    char* escaped = new (std::nothrow) char[length + 1];
    if (escaped == nullptr)
        return nullptr;
    Escape(text, escaped);
    escaped[length] = '\0';
    return escaped;
}

} // namespace Corvel::Core

/*
 * Converts a 16-byte identifier to hexadecimal text and back, two digits per byte with the high
 * half first.
 */
#include "Platform/VST3/FUIDText.h"

#include <cstring>

namespace VST3
{

namespace
{

// Gives 0 to 15, or -1 so that the caller can tell a bad character from the digit 0.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string ToText(const Iid& id)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        // Unsigned, so that the shift yields an index from 0 to 15 even for bytes above 0x7F. The
        // byte 0xC3 becomes C and 3.
        const auto byte = static_cast<unsigned char>(id.bytes[i]);
        text[static_cast<std::size_t>(2 * i)] = kDigits[byte >> 4];
        text[static_cast<std::size_t>(2 * i + 1)] = kDigits[byte & 0x0F];
    }
    return text;
}

bool FromText(const char* text, Iid& id)
{
    if (text == nullptr || std::strlen(text) != 32)
        return false;
    Iid parsed;
    for (int i = 0; i < 16; ++i)
    {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The digits 7 and A give (7 << 4) | 10 = 0x7A.
        parsed.bytes[i] = static_cast<char>((high << 4) | low);
    }
    id = parsed;
    return true;
}

} // namespace VST3

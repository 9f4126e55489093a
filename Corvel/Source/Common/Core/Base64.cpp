#include "Core/Base64.h"

#include <array>
#include <climits>
#include <cstring>
#include <new>

namespace Corvel::Core {

namespace {

constexpr char g_StandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char g_IdentifierAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";

constexpr unsigned char kPad = 64;
constexpr unsigned char kInvalid = 255;

constexpr std::array<unsigned char, 256> MakeDecodeTable()
{
    std::array<unsigned char, 256> values{};
    for (unsigned char& v : values)
        v = kInvalid;
    for (unsigned char i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(g_StandardAlphabet[i])] = i;
    values[static_cast<unsigned char>('=')] = kPad;
    return values;
}

// Built at compile time: decoding may run from other objects' static initialisers.
constexpr std::array<unsigned char, 256> g_DecodeTable = MakeDecodeTable();

unsigned char Decode(char c)
{
    return g_DecodeTable[static_cast<unsigned char>(c)];
}

char* Encode(const void* bytes, std::size_t count, const char* alphabet, bool pad)
{
    if (bytes == nullptr && count > 0)
        return nullptr;
    const std::size_t groups = count / 3 + (count % 3 != 0 ? 1 : 0);
    if (groups > (SIZE_MAX - 1) / 4)
        return nullptr;
    char* text = new (std::nothrow) char[groups * 4 + 1];
    if (text == nullptr)
        return nullptr;
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    char* out = text;
    for (std::size_t i = 0; i < count; i += 3)
    {
        const std::size_t left = count - i;
        const std::uint32_t b0 = in[i];
        const std::uint32_t b1 = left > 1 ? in[i + 1] : 0;
        const std::uint32_t b2 = left > 2 ? in[i + 2] : 0;
        const std::uint32_t bits = b0 << 16 | b1 << 8 | b2;
        *out++ = alphabet[bits >> 18 & 63];
        *out++ = alphabet[bits >> 12 & 63];
        if (left > 1)
            *out++ = alphabet[bits >> 6 & 63];
        else if (pad)
            *out++ = '=';
        if (left > 2)
            *out++ = alphabet[bits & 63];
        else if (pad)
            *out++ = '=';
    }
    *out = '\0';
    return text;
}

// Checks every character and the padding, which may only end the last group as
// "x=" or "==". Returns the decoded size, or -1 when the text is malformed.
std::int64_t CheckedDecodedSize(const char* text, std::size_t count)
{
    if (text == nullptr || count == 0 || count % 4 != 0)
        return -1;
    for (std::size_t i = 0; i < count; ++i)
    {
        const unsigned char v = Decode(text[i]);
        if (v == kInvalid)
            return -1;
        if (v == kPad)
        {
            const std::size_t inGroup = i % 4;
            const bool lastGroup = i + 4 - inGroup == count;
            const bool allowed = lastGroup && (inGroup == 3 || (inGroup == 2 && text[i + 1] == '='));
            if (!allowed)
                return -1;
        }
    }
    std::int64_t size = static_cast<std::int64_t>(count / 4 * 3);
    if (text[count - 1] == '=')
        --size;
    if (text[count - 2] == '=')
        --size;
    return size;
}

// The text is known to be well-formed.
std::size_t DecodeChecked(unsigned char* out, const char* text, std::size_t count)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; i += 4)
    {
        const unsigned char c0 = Decode(text[i]);
        const unsigned char c1 = Decode(text[i + 1]);
        const unsigned char c2 = Decode(text[i + 2]);
        const unsigned char c3 = Decode(text[i + 3]);
        out[written++] = static_cast<unsigned char>(c0 << 2 | c1 >> 4);
        if (c2 != kPad)
            out[written++] = static_cast<unsigned char>((c1 & 15) << 4 | c2 >> 2);
        if (c3 != kPad)
            out[written++] = static_cast<unsigned char>((c2 & 3) << 6 | c3);
    }
    return written;
}

} // namespace

char* Base64Encode(const void* bytes, std::size_t count)
{
    return Encode(bytes, count, g_StandardAlphabet, true);
}

char* Base64EncodeIdentifier(const void* bytes, std::size_t count)
{
    return Encode(bytes, count, g_IdentifierAlphabet, false);
}

std::size_t Base64DecodedSize(const char* text, std::size_t characterCount)
{
    if (text == nullptr || characterCount == 0)
        return 0;
    // Never look past the text's own end, whatever count the caller passes.
    if (std::strlen(text) < characterCount)
        return 0;
    const std::int64_t size = CheckedDecodedSize(text, characterCount);
    return size < 0 ? 0 : static_cast<std::size_t>(size);
}

std::size_t Base64DecodeInto(void* out, const char* text)
{
    if (out == nullptr || text == nullptr)
        return 0;
    const std::size_t count = std::strlen(text);
    if (CheckedDecodedSize(text, count) <= 0)
        return 0;
    return DecodeChecked(static_cast<unsigned char*>(out), text, count);
}

char* Base64Decode(const char* text, std::uint64_t& size)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t count = std::strlen(text);
    std::int64_t decoded = 0;
    if (count > 0)
    {
        decoded = CheckedDecodedSize(text, count);
        if (decoded < 0)
            return nullptr;
    }
    // At least one byte, so that the empty text still gives an array.
    char* bytes = new (std::nothrow) char[decoded > 0 ? static_cast<std::size_t>(decoded) : 1];
    if (bytes == nullptr)
        return nullptr;
    if (decoded > 0)
        DecodeChecked(reinterpret_cast<unsigned char*>(bytes), text, count);
    size = static_cast<std::uint64_t>(decoded);
    return bytes;
}

char* Base64DecodeToInt(const char* text, std::int32_t& size)
{
    std::uint64_t size64 = 0;
    char* bytes = Base64Decode(text, size64);
    if (bytes != nullptr && size64 > static_cast<std::uint64_t>(INT32_MAX))
    {
        delete[] bytes;
        bytes = nullptr;
    }
    size = bytes != nullptr ? static_cast<std::int32_t>(size64) : 0;
    return bytes;
}

} // namespace Corvel::Core

/*
 * Outgoing text is repaired before the library's converter sees it, because that converter throws
 * on invalid UTF-8; incoming text is decoded unit by unit.
 */
#include "Platform/VST3/VST3Text.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include <utf8.h>

namespace VST3
{

bool CopyToString128(const char* utf8, TChar* field)
{
    if (field == nullptr)
        return false;
    std::memset(field, 0, kString128Units * sizeof(TChar));
    if (utf8 == nullptr)
        return true;
    const std::string text(utf8);
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u16string wide;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(wide));
    // At most 127 units fit, since the last zero from memset must remain as terminator. Longer
    // text is refused whole, as a cut could split a surrogate pair.
    if (wide.size() >= kString128Units)
        return false;
    std::memcpy(field, wide.data(), wide.size() * sizeof(TChar));
    return true;
}

std::string ToUTF8(const TChar* text, std::size_t maxUnits)
{
    std::string result;
    if (text == nullptr)
        return result;
    std::size_t length = 0;
    while (length < maxUnits && text[length] != 0)
        ++length;
    // Decode by hand: a host may hand over unpaired surrogates, which the library rejects.
    for (std::size_t i = 0; i < length; ++i)
    {
        std::uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        utf8::append(unit, std::back_inserter(result));
    }
    return result;
}

} // namespace VST3

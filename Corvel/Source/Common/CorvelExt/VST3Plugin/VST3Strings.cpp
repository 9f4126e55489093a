/*
 * Fills fixed 8-bit text fields, tolerating null texts and empty fields.
 */
#include "CorvelExt/VST3Plugin/VST3Strings.h"

#include <cstring>

namespace CorvelExt::VST3Plugin
{

void CopyToChar8Field(const char* text, char* field, std::size_t size)
{
    if (field == nullptr || size == 0)
        return;
    std::memset(field, 0, size);
    if (text == nullptr)
        return;
    std::size_t length = std::strlen(text);
    // Counted in bytes: "abcde" in a field of 4 keeps "abc" and the zero.
    if (length > size - 1)
        length = size - 1;
    std::memcpy(field, text, length);
}

} // namespace CorvelExt::VST3Plugin

#pragma once

#include "Core/CCharString.h"

#include <charconv>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace Corvel::Serialization {

// Formats one value in the "C" locale with the digits T always represents exactly
// plus 5 as precision. The text replaces out's content; out is left unchanged when
// formatting fails, and the result tells which happened.
template <class T>
bool FormatValueToCharString(const T& value, Core::CCharString& out, bool shrink, bool fixed)
{
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // Integers have one plain decimal form whatever the locale and precision;
        // to_chars gives it without the stream's allocations.
        char text[std::numeric_limits<T>::digits10 + 3];
        const std::to_chars_result written = std::to_chars(text, text + sizeof(text) - 1, value);
        if (written.ec != std::errc())
            return false;
        *written.ptr = '\0';
        out.SetText(text, shrink);
        return true;
    } else {
        try {
            std::ostringstream stream;
            stream.imbue(std::locale::classic());
            stream.precision(std::numeric_limits<T>::digits10 + 5);
            if (fixed)
                stream << std::fixed;
            stream << value;
            if (!stream)
                return false;
            const std::string text = stream.str();
            out.SetText(text.c_str(), shrink);
            return true;
        } catch (...) {
            return false;
        }
    }
}

} // namespace Corvel::Serialization

#pragma once

#include <string>

namespace Corvel::Test
{

// Copies a text the caller owns (new[]) and frees it; "<null>" stands for no text.
inline std::string TakeText(char* text)
{
    std::string copy = text != nullptr ? text : "<null>";
    delete[] text;
    return copy;
}

} // namespace Corvel::Test

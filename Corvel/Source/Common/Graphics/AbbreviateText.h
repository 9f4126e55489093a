#pragma once

#include <cstdint>
#include <string>

namespace Corvel::Graphics
{

// Shortens a text to at most maximum bytes, dropping the least informative characters
// first: blanks from the right, then punctuation, inner lower-case vowels, repeated
// letters and inner lower-case letters, word by word from the last word; the first
// character of a word stays. Cut at the end when that is still not enough. A text that
// fits comes back unchanged.
std::string AbbreviateText(const char* text, std::int32_t maximum);

// The blank-removing step: removes blanks from the right end, one per byte of excess
// over the target length.
std::string SqueezeBlanks(const char* text, std::int32_t target);

} // namespace Corvel::Graphics

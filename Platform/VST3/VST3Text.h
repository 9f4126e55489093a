#pragma once

// UTF-16 <-> UTF-8 for the fixed text fields and string values of the VST3 interface.

#include <cstddef>
#include <string>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

// Fixed text fields of 128 UTF-16 units (String128).
constexpr std::size_t kString128Units = 128;

// Clears the field, then stores the UTF-8 text as UTF-16 with its terminator. A text of
// 128 units or more leaves the field empty (false); invalid UTF-8 is repaired first.
bool CopyToString128(const char* utf8, TChar* field);

// The UTF-16 text up to its terminator or maxUnits units, as UTF-8; unpaired surrogates
// are replaced. Empty for a null text.
std::string ToUTF8(const TChar* text, std::size_t maxUnits = kString128Units);

} // namespace VST3

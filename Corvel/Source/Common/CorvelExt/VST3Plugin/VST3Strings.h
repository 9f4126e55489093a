#pragma once

#include <cstddef>
#include <string>

#include "Platform/VST3/VST3Base.h"

namespace CorvelExt::VST3Plugin
{

// Texts of the host records: fixed fields of 128 UTF-16 units.
constexpr std::size_t kString128Units = 128;

// Clears the field, then stores the UTF-8 text as UTF-16 with its terminator. A text of
// 128 units or more leaves the field empty (false); invalid UTF-8 is repaired first.
bool CopyToString128(const char* utf8, VST3::TChar* field);

// The UTF-16 text up to its terminator or maxUnits units, as UTF-8; unpaired surrogates
// are replaced. Empty for a null text.
std::string ToUTF8(const VST3::TChar* text, std::size_t maxUnits = kString128Units);

// Copies at most size - 1 bytes of the text into an 8-bit field and zero-fills the rest,
// so that the field always ends with a zero.
void CopyToChar8Field(const char* text, char* field, std::size_t size);

} // namespace CorvelExt::VST3Plugin

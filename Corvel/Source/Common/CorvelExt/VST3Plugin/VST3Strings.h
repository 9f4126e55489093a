#pragma once

#include <cstddef>
#include <string>

#include "Platform/VST3/VST3Base.h"
#include "Platform/VST3/VST3Text.h"

namespace CorvelExt::VST3Plugin
{

// Texts of the host records: fixed fields of 128 UTF-16 units.
using VST3::kString128Units;

// UTF-8 into a String128 field and back; shared with the host side.
using VST3::CopyToString128;
using VST3::ToUTF8;

// Copies at most size - 1 bytes of the text into an 8-bit field and zero-fills the rest,
// so that the field always ends with a zero.
void CopyToChar8Field(const char* text, char* field, std::size_t size);

} // namespace CorvelExt::VST3Plugin

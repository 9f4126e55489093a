#pragma once

// The text form of a class identifier that hosts store in documents and preset files: its
// 16 bytes in memory order as 32 upper-case hexadecimal digits, no separators.

#include <string>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

std::string ToText(const Iid& id);

// Accepts exactly 32 hexadecimal digits (either case); anything else leaves id unchanged
// and answers false.
bool FromText(const char* text, Iid& id);

} // namespace VST3

#pragma once

#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

// Largest width or height a PNG file may declare.
constexpr unsigned kMaxPNGSide = 32768;

// Reads a PNG file into a new top-down 32-bit premultiplied context owned by the caller,
// or null. The flag, when asked for, tells whether any pixel has alpha below 255; false
// on every failure.
CGContextRef LoadPNGFile(const char* path, bool* hasTransparency);

} // namespace Corvel::Graphics

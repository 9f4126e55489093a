#pragma once

#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

// The most that libpng may allocate for one chunk other than the pixels (text,
// profiles), decompressed.
constexpr unsigned long kMaxPNGChunkBytes = 8 * 1024 * 1024;

// Reads a PNG file into a new top-down 32-bit premultiplied context owned by the caller,
// or null (also for a picture beyond the picture limits). The flag, when asked for, tells whether any pixel has alpha below 255; false
// on every failure.
CGContextRef LoadPNGFile(const char* path, bool* hasTransparency);

} // namespace Corvel::Graphics

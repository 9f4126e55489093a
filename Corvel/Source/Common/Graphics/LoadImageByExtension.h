#pragma once

#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

// Reads an image file by its extension, compared in lower case: ".png" with the PNG
// reader, ".svg" rendered at scale 1, anything else with the image source. A new
// top-down 32-bit premultiplied context owned by the caller, or null for a null or
// empty path; the flag receives the chosen loader's transparency.
CGContextRef LoadImageByExtension(const char* path, bool* hasTransparency);

} // namespace Corvel::Graphics

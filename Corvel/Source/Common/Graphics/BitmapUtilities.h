#pragma once

#include "Core/C2DPoint.h"

#include <cstdint>

namespace Corvel::Graphics
{

class IBitmap;
class ISharedBitmap;

// Draws the source at (0, 0) into the target; nothing when the target gives no surface.
void CopyBitmapInto(const IBitmap& source, IBitmap& target);
// A new bitmap of the source's depth scaled by the factor (sides rounded half away from
// zero); empty when the new size is zero or too large.
ISharedBitmap* ResampleBitmap(const IBitmap& source, double scale);
// A new 32-bit bitmap: the colour image's pixels weighed by the mask's grey level.
ISharedBitmap* ApplyMaskToBitmap(const IBitmap& color, const IBitmap& mask);
// A new 8-bit bitmap whose grey levels are the source's alpha.
ISharedBitmap* ExtractAlphaMask(const IBitmap& source);
// Red in the low byte, then green and blue; 0 outside the bitmap or without pixel access.
std::uint32_t GetBitmapPixelRGB(const IBitmap& bitmap, const Core::C2DPoint& point);

} // namespace Corvel::Graphics

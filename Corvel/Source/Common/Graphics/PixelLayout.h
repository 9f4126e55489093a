#pragma once

#include <cstdint>

namespace Corvel::Graphics
{

// Depths as scripts and skins name them; elsewhere depths are plain integers.
enum EPixelFormat
{
    k8Bits = 8,
    k24Bits = 24,
    k32Bits = 32
};

// Row stride in bytes of a bitmap's pixel memory, for the bits per pixel it reports:
// 32: 4w (B, G, R, A premultiplied); 24: three bytes B, G, R, rows padded to 4 bytes;
// 16: little-endian R5 G5 B5 words, rows of an even pixel count; 8: grey bytes, rows
// padded to 4 bytes. 0 for any other depth or a negative width.
constexpr std::int64_t GetPixelRowStride(int bitsPerPixel, std::int64_t width)
{
    if (width < 0)
        return 0;
    switch (bitsPerPixel)
    {
    case 32: return 4 * width;
    case 24: return ((24 * width + 31) >> 3) & ~std::int64_t(3);
    case 16: return 2 * (width + (width & 1));
    case 8: return (width + 3) & ~std::int64_t(3);
    default: return 0;
    }
}

} // namespace Corvel::Graphics

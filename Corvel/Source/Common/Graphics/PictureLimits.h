#pragma once

#include <cstdint>

namespace Corvel::Graphics
{

// The largest picture that a file, an SVG drawn at a scale or a script may make. A
// header of a few bytes may declare any size, and the pixels are allocated before a
// row is read: 256 MiB at most at 32 bits.
constexpr std::int64_t kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = 64 * 1024 * 1024;

constexpr bool IsAllowedPictureSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

} // namespace Corvel::Graphics

#pragma once

#include "Graphics/SVGImageData.h"

#include <cstddef>
#include <cstdint>

namespace Corvel::Graphics
{

// Skins hand the reader their files: larger ones are refused unread, and a document
// keeps at most this many shapes and points, gradients, stops per gradient and stops
// copied into its shapes' paints (each paint holds its own copy). Looking gradients up
// by name compares at most kMaxSVGGradientSearchSteps definitions in all.
constexpr long kMaxSVGFileSize = 16L * 1024 * 1024;
constexpr std::int32_t kMaxSVGShapes = 1 << 16;
constexpr std::int64_t kMaxSVGPoints = std::int64_t(1) << 21;
constexpr std::int32_t kMaxSVGGradients = 1 << 12;
constexpr std::int32_t kMaxSVGGradientStops = 1 << 8;
constexpr std::int64_t kMaxSVGPaintStops = std::int64_t(1) << 20;
constexpr std::int64_t kMaxSVGGradientSearchSteps = std::int64_t(1) << 24;

// Parses a writable NUL-terminated text, cutting it in place. The current colour is what
// "currentcolor" stands for until a "color" attribute changes it. Null when memory runs out.
SVGImageData* ParseSVGText(char* text, const char* units, std::uint32_t currentColor, float dotsPerInch);
// Null when the file cannot be opened or read whole, or is larger than kMaxSVGFileSize.
SVGImageData* ParseSVGFile(const char* path, const char* units, float dotsPerInch);
// Frees the image with its shapes, sub-paths and gradients; null is ignored.
void FreeSVGImageData(SVGImageData* image);

} // namespace Corvel::Graphics

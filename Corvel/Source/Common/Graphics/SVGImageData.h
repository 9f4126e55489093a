#pragma once

#include <cstdint>

namespace Corvel::Graphics
{

// The records of a parsed SVG picture: plain heap blocks made and freed by the reader.
// Colours are packed red + green * 256 + blue * 65536 + alpha * 2^24, not premultiplied.

struct SVGGradientStop
{
    std::uint32_t color;
    float offset;
};

// A resolved gradient: its transform maps picture coordinates into unit space (linear:
// colour along the unit y axis from 0 to 1; radial: the unit circle is the end circle).
// The stops follow the header in the same allocation.
struct SVGGradient
{
    float transform[6];
    std::uint8_t spread; // 0 pad, 1 reflect, 2 repeat
    float focalX;
    float focalY;
    std::int32_t stopCount;

    SVGGradientStop* GetStops() { return reinterpret_cast<SVGGradientStop*>(this + 1); }
    const SVGGradientStop* GetStops() const { return reinterpret_cast<const SVGGradientStop*>(this + 1); }
};

enum SVGPaintKind : std::uint8_t
{
    kSVGPaintNone = 0,
    kSVGPaintColor = 1,
    kSVGPaintLinearGradient = 2,
    kSVGPaintRadialGradient = 3
};

struct SVGPaintData
{
    std::uint8_t kind;
    union
    {
        std::uint32_t color;
        SVGGradient* gradient;
    };
};

// A start point and three points per cubic segment, in picture coordinates.
struct SVGPathData
{
    float* points; // x, y pairs
    std::int32_t count;
    std::uint8_t closed;
    float bounds[4]; // min x, min y, max x, max y
    SVGPathData* next;
};

struct SVGShapeData
{
    char identifier[64];
    SVGPaintData fill;
    SVGPaintData stroke;
    float opacity;
    float strokeWidth;
    float dashOffset;
    float dashes[8];
    std::int8_t dashCount;
    std::uint8_t lineJoin; // 0 miter, 1 round, 2 bevel
    std::uint8_t lineCap;  // 0 butt, 1 round, 2 square
    float miterLimit;
    std::uint8_t fillRule; // 0 nonzero, 1 even-odd
    std::uint8_t flags;    // bit 0: visible
    float bounds[4];
    SVGPathData* paths; // most recently completed first
    SVGShapeData* next;
};

struct SVGImageData
{
    float width;
    float height;
    SVGShapeData* shapes; // document order
};

} // namespace Corvel::Graphics

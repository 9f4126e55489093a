// SVG markup from skins: whatever the text, the reader gives a picture whose sub-paths
// are whole cubic segments, whose dash counts and gradient stops are in range and
// ordered, and which draws into a small bitmap without touching memory it does not own.
//
// Input: the markup.

#include "Graphics/CBitmap.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/SVGParser.h"
#include "Graphics/SVGRendering.h"

#include "FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Corvel::Graphics;

namespace
{

void CheckPaint(const SVGPaintData& paint)
{
    Corvel::Fuzz::Check(paint.kind <= kSVGPaintRadialGradient, "a paint kind is one of four");
    if (paint.kind < kSVGPaintLinearGradient)
        return;
    const SVGGradient& gradient = *paint.gradient;
    Corvel::Fuzz::Check(gradient.stopCount > 0 && gradient.stopCount <= kMaxSVGGradientStops,
                        "a gradient paint has stops, at most its bound");
    for (std::int32_t i = 1; i < gradient.stopCount; ++i)
        Corvel::Fuzz::Check(!(gradient.GetStops()[i].offset < gradient.GetStops()[i - 1].offset),
                            "stops are stored by offset");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    SVGImageData* image = ParseSVGText(text.data(), "px", 0x336699, 96.0f);
    Corvel::Fuzz::Check(image != nullptr, "a parse gives a picture");
    std::int32_t shapes = 0;
    for (const SVGShapeData* shape = image->shapes; shape != nullptr; shape = shape->next)
    {
        ++shapes;
        Corvel::Fuzz::Check(shape->dashCount >= 0 && shape->dashCount <= 8, "at most eight dashes");
        Corvel::Fuzz::Check(shape->paths != nullptr, "a shape has sub-paths");
        for (const SVGPathData* path = shape->paths; path != nullptr; path = path->next)
            Corvel::Fuzz::Check(path->count >= 4 && (path->count - 1) % 3 == 0, "sub-paths are whole segments");
        CheckPaint(shape->fill);
        CheckPaint(shape->stroke);
    }
    Corvel::Fuzz::Check(shapes <= kMaxSVGShapes, "a document keeps its shape bound");

    // Drawn onto 16 x 16 pixels, the picture fitted when it has a usable size.
    CDIBBitmap bitmap(Corvel::Core::C2DSize(16, 16), 32);
    if (IDrawSurface* surface = bitmap.CreateDrawSurface())
    {
        if (std::isfinite(image->width) && std::isfinite(image->height) && image->width > 0 && image->height > 0)
            surface->GetTransform().Scale(16.0 / image->width, 16.0 / image->height);
        DrawSVGImageData(image, *surface);
        delete surface;
    }
    FreeSVGImageData(image);
    return 0;
}

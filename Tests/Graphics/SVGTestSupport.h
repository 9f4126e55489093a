#pragma once

#include "Graphics/SVGParser.h"

#include <memory>
#include <string>
#include <vector>

namespace CorvelTest
{

struct FreeSVGImage
{
    void operator()(Corvel::Graphics::SVGImageData* image) const { Corvel::Graphics::FreeSVGImageData(image); }
};
using SVGImagePtr = std::unique_ptr<Corvel::Graphics::SVGImageData, FreeSVGImage>;

// Parses a copy of the markup in pixels at 96 per inch.
inline SVGImagePtr ParseSVG(const std::string& markup, std::uint32_t currentColor = 0)
{
    std::vector<char> text(markup.begin(), markup.end());
    text.push_back('\0');
    return SVGImagePtr(Corvel::Graphics::ParseSVGText(text.data(), "px", currentColor, 96.0f));
}

inline std::vector<const Corvel::Graphics::SVGShapeData*> ShapesOf(const Corvel::Graphics::SVGImageData* image)
{
    std::vector<const Corvel::Graphics::SVGShapeData*> shapes;
    for (auto* shape = image != nullptr ? image->shapes : nullptr; shape != nullptr; shape = shape->next)
        shapes.push_back(shape);
    return shapes;
}

// The sub-paths of a shape in document order (the shape keeps them newest first).
inline std::vector<const Corvel::Graphics::SVGPathData*> PathsOf(const Corvel::Graphics::SVGShapeData* shape)
{
    std::vector<const Corvel::Graphics::SVGPathData*> paths;
    for (auto* path = shape->paths; path != nullptr; path = path->next)
        paths.insert(paths.begin(), path);
    return paths;
}

} // namespace CorvelTest

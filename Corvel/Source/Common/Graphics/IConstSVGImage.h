#pragma once

namespace Corvel::Graphics
{

class IDrawSurface;

// A parsed, read-only SVG picture; its size is in pixels at 96 per inch.
class IConstSVGImage
{
public:
    virtual double GetWidth() const = 0;
    virtual double GetHeight() const = 0;
    // Draws in the picture's own coordinates; the caller sets the surface's transform.
    virtual void Draw(IDrawSurface& surface) const = 0;
    virtual ~IConstSVGImage() = default;
};

} // namespace Corvel::Graphics

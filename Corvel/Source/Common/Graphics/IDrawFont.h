#pragma once

#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/Rectangle.h"

#include <utility>

typedef struct _PangoFont PangoFont;

namespace Corvel::Graphics
{

class IFont;

// Texts are UTF-8 and are brought to canonical composed form before use.
class IDrawFont
{
public:
    // Relative to the current point; see TextExtentMode for the vertical extent.
    virtual Geometry::Rectangle<double> GetTextExtents(const char* text, TextExtentMode mode) = 0;
    // (width, height) of GetTextExtents.
    virtual std::pair<double, double> GetTextSize(const char* text, TextExtentMode mode) = 0;
    virtual void SelectFontFace(const char* family, FontSlant slant, FontWeight weight) = 0;
    virtual void SetFontSize(double size) = 0;
    // Uses the native font's face and size; null restores the default face.
    virtual void SetNativeFont(PangoFont* font) = 0;
    // Uses the font's native font and description; null restores the default face.
    virtual void SetFont(const IFont* font) = 0;
    virtual ~IDrawFont() = default;
};

} // namespace Corvel::Graphics

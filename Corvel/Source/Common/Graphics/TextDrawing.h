#pragma once

#include "Core/C2DRectangle.h"
#include "Core/C2DSize.h"
#include "Graphics/Rectangle.h"

#include <cstdint>

// Measuring a line of text, sizing a box for it, and drawing it aligned and rotated in a
// rectangle.
namespace Corvel::Graphics
{

class IDrawSurface;
class IFont;

// How a text drawer lays out its line.
struct CTextLayout
{
    // Bit 0 single line, bit 1 word break; one line is always drawn.
    std::uint8_t flags = 1;
    // 0 top, 1 centre, 2 bottom.
    int verticalAlignment = 1;
    // 0 left, 1 centre, 2 right.
    int horizontalAlignment = 1;
    // Degrees, counter-clockwise on screen.
    double angle = 0;
};

// The text's typographic extents in the font (null: the surface's current font) at the
// scale. Without a surface the process-wide measuring surface is used under its lock;
// that surface comes from a 2 x 2 bitmap, so none exists until bitmaps can make surfaces.
Geometry::Rectangle<double> MeasureText(const char* text, const IFont* font, IDrawSurface* surface, double scale);

// The text box plus a margin (3 unless given), as the bounding box of the rotated box
// when the layout is rotated.
Core::C2DSize ComputeTextBoxSize(double width, double height, const CTextLayout& layout, double margin = 3.0);

// Draws the text aligned in the box, rotated about it by the layout's angle; without
// extents the text is measured on the surface.
void DrawTextInRectangle(IDrawSurface& surface, const char* text, const Core::C2DRectangle& box,
                         const CTextLayout& layout, const Geometry::Rectangle<double>* extents);

} // namespace Corvel::Graphics

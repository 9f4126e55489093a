/*
 * Draws lines, rectangles and bitmaps and edits the clip through the surface interface. The
 * surface has one current path, so each helper clears it before adding its own shape. The bitmap
 * helpers save and restore the state around their transform and clip, while the clip helpers leave
 * the changed clip in place for the caller.
 */
#include "Graphics/DrawingHelpers.h"

#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::Graphics
{

namespace
{

double ByteToUnit(std::uint8_t component)
{
    // Single precision on purpose: the factor 0.003921569 as a float, widened afterwards.
    return static_cast<double>(static_cast<float>(component) * (1.0f / 255.0f));
}

void AddRectangle(IDrawPath& path, const Core::C2DRectangle& rectangle)
{
    path.Rectangle(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
}

} // namespace

void SetSurfaceColorFromBytes(IDrawSurface& surface, const Core::CColor& color, double opacity)
{
    const double r = ByteToUnit(color.r);
    const double g = ByteToUnit(color.g);
    const double b = ByteToUnit(color.b);
    if (opacity >= 1.0)
        surface.GetSource().SetRGB(r, g, b);
    else
        surface.GetSource().SetRGBA(r, g, b, opacity);
}

void ApplyLineStyle(IDrawSurface&, int) {}

void FillRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    AddRectangle(path, rectangle);
    surface.FillPath();
}

void StrokeRectangleInside(IDrawSurface& surface, const Core::C2DRectangle& rectangle)
{
    // Below one pixel the reduced width or height would turn negative. A side of exactly 1 becomes
    // 0 and the outline collapses to a line.
    if (rectangle.width < 1 || rectangle.height < 1)
        return;
    IDrawPath& path = surface.GetPath();
    path.Clear();
    // Half a pixel in on each side: x 0 and width 10 give edges at 0.5 and 9.5, whose 1-wide
    // strokes cover 0 to 1 and 9 to 10.
    path.Rectangle(rectangle.x + 0.5, rectangle.y + 0.5, rectangle.width - 1.0, rectangle.height - 1.0);
    surface.StrokePath();
}

void DrawLine(IDrawSurface& surface, const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    // From (2, 5) to (8, 5) the line runs from 2 to 8.5 at y 5.5. Equal end points also come this
    // way and give a half-pixel line instead of one without length.
    if (from.y == to.y)
        path.MoveTo(from.x, from.y + 0.5);
    else
        path.MoveTo(from.x + 0.5, from.y + 0.5);
    path.LineTo(to.x + 0.5, to.y + 0.5);
    surface.StrokePath();
}

void DrawLine(IDrawSurface& surface, const Geometry::Point<double>& from, const Geometry::Point<double>& to)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.MoveTo(from.x, from.y);
    path.LineTo(to.x, to.y);
    surface.StrokePath();
}

void DrawBitmapPart(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                    const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    surface.SaveState();
    surface.GetTransform().Translate(destination.x, destination.y);
    surface.GetSource().SetBitmap(bitmap, source.x, source.y, kExtendNone, kFilterBilinear);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(0, 0, size.width, size.height);
    surface.ClipWithPath();
    surface.Paint();
    surface.RestoreState();
}

void DrawBitmapScaled(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DRectangle& source,
                      const Core::C2DRectangle& destination, PatternFilter filter, double opacity,
                      PatternExtend extend)
{
    // The scale below divides by both sides.
    if (source.width == 0 || source.height == 0)
        return;
    surface.SaveState();
    surface.GetTransform().Translate(destination.x, destination.y);
    // The cast keeps the ratio fractional: a source 20 wide over a destination 50 wide scales by
    // 2.5. From here on shapes are in source pixels, so the clip box has the source's size.
    surface.GetTransform().Scale(static_cast<double>(destination.width) / source.width,
                                 static_cast<double>(destination.height) / source.height);
    surface.GetSource().SetBitmap(bitmap, source.x, source.y, extend, filter);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(0, 0, source.width, source.height);
    surface.ClipWithPath();
    if (opacity == 1.0)
        surface.Paint();
    else
        surface.PaintWithAlpha(opacity);
    surface.RestoreState();
}

void ClipToRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    AddRectangle(path, rectangle);
    surface.ClipWithPath();
}

void ExcludeClipRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle)
{
    // The hole below depends on opposite directions cancelling, which only the winding rule does.
    surface.GetSettings().SetFillRule(kFillRuleWinding);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    // A rectangle over all of the clip's extents leaves nothing: an empty box clips as
    // much without the cost of clipping to a shape with a hole.
    const bool coversClip = rectangle.x <= clip.x && rectangle.y <= clip.y &&
                            rectangle.x + rectangle.width >= clip.x + clip.width &&
                            rectangle.y + rectangle.height >= clip.y + clip.height;
    if (coversClip) {
        path.Rectangle(clip.x, clip.y, 0, 0);
        surface.ClipWithPath();
        path.Clear();
    }
    // With a clip of 0 to 100 and a rectangle of 20 to 50, points inside both count 1 - 1 = 0 and
    // drop out. Where the rectangle sticks out of the clip the count is -1, which would be kept,
    // but the new clip is intersected with the previous one.
    path.Rectangle(clip.x, clip.y, clip.width, clip.height);
    // Wound the other way, so the winding rule leaves it out.
    path.Rectangle(rectangle.x + rectangle.width, rectangle.y, -rectangle.width, rectangle.height);
    if (!coversClip)
        surface.ClipWithPath();
}

bool IsClipRectangleEmpty(IDrawSurface& surface)
{
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    // One side of zero is enough, as such a box has no area.
    return clip.width == 0 || clip.height == 0;
}

} // namespace Corvel::Graphics

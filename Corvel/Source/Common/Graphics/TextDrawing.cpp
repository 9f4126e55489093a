/*
 * Measures a line of text, works out the box a rotated line needs, and draws text aligned inside
 * such a box. MeasureText runs on the caller's surface or, without one, on a shared surface
 * guarded by a lock. ComputeTextBoxSize turns a text size into the bounding box of the rotated
 * text, and DrawTextInRectangle solves the same equations backwards to find the unrotated box
 * again. Both functions that touch a surface save its state first and restore it afterwards.
 */
#include "Graphics/TextDrawing.h"

#include "Graphics/CBitmap.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "System/CCriticalSection.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace Corvel::Graphics
{

namespace
{

struct CMeasuringSurface
{
    System::CCriticalSection lock;
    CDIBBitmap bitmap{Core::C2DSize(2, 2), 32};
    std::unique_ptr<IDrawSurface> surface;

    // A surface that lost its drawing context is made again.
    IDrawSurface* Get()
    {
        if (surface != nullptr && surface->GetInterface(kNativeContextInterfaceID) == nullptr)
            surface.reset();
        if (surface == nullptr)
            surface.reset(bitmap.CreateDrawSurface());
        return surface.get();
    }
};

CMeasuringSurface& MeasuringSurface()
{
    // Created on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static CMeasuringSurface* shared = new CMeasuringSurface();
    return *shared;
}

int RoundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

Geometry::Rectangle<double> MeasureText(const char* text, const IFont* font, IDrawSurface* surface, double scale)
{
    CMeasuringSurface* shared = nullptr;
    if (surface == nullptr)
    {
        shared = &MeasuringSurface();
        shared->lock.Lock();
        // Get may replace the surface, so it runs under the lock, which is held until the extents
        // have been read. If no surface can be made, the default extents are returned.
        surface = shared->Get();
    }
    Geometry::Rectangle<double> extents;
    if (surface != nullptr)
    {
        surface->SaveState();
        surface->GetTransform().Scale(scale, scale);
        if (font != nullptr)
            surface->GetFont().SetFont(font);
        extents = surface->GetFont().GetTextExtents(text, kTextAsTypographicLine);
        surface->RestoreState();
    }
    if (shared != nullptr)
        shared->lock.Unlock();
    return extents;
}

Core::C2DSize ComputeTextBoxSize(double width, double height, const CTextLayout& layout, double margin)
{
    // The margin is added before the rotation. Text of 100 x 20 with margin 3 becomes 103 x 23,
    // and at 90 degrees the result is 23 x 103.
    const int w = RoundHalfAway(width + margin);
    const int h = RoundHalfAway(height + margin);
    if (layout.angle == 0)
        return Core::C2DSize(w, h);
    const float radians = static_cast<float>(layout.angle * std::numbers::pi / 180);
    const float s = std::fabs(std::sin(radians));
    const float c = std::fabs(std::cos(radians));
    return Core::C2DSize(static_cast<int>(s * h + 0.5f + c * w), static_cast<int>(s * w + 0.5f + c * h));
}

void DrawTextInRectangle(IDrawSurface& surface, const char* text, const Core::C2DRectangle& box,
                         const CTextLayout& layout, const Geometry::Rectangle<double>* extents)
{
    surface.SaveState();
    surface.GetTransform().Translate(box.x, box.y);
    const double W = box.width;
    const double H = box.height;
    double boxWidth = W;
    double boxHeight = H;
    const double a = layout.angle;
    if (a != 0)
    {
        const double s = std::sin(a * std::numbers::pi / 180);
        const double c = std::cos(a * std::numbers::pi / 180);
        const double as = std::fabs(s);
        const double ac = std::fabs(c);
        if (std::fabs(ac - as) >= 1e-6)
        {
            // Inverts W = w * ac + h * as and H = w * as + h * ac. At 30 degrees a box of 96.6 x
            // 67.3 gives k = 2 and the text box 100 x 20.
            const double k = 1 / (c * c - s * s);
            boxWidth = (ac * W - as * H) * k;
            boxHeight = (H * ac - W * as) * k;
        }
        else
        {
            // At 45 degrees and its odd multiples the two equations coincide and k would divide by
            // zero, so the height is measured and the width follows from H = (w + h) * ac.
            boxHeight = surface.GetFont().GetTextExtents(text, kTextAsTypographicLine).height;
            boxWidth = H / ac - boxHeight;
        }
        // The origin moves to where the text box's top left corner lands after the turn, which
        // depends on the quadrant: -90 becomes 270 and starts at the right edge.
        const double v = std::fmod(a + 360, 360);
        double ox;
        double oy;
        if (v <= 90)
        {
            ox = 0;
            oy = boxWidth * as;
        }
        else if (v <= 180)
        {
            ox = boxWidth * ac;
            oy = H;
        }
        else if (v <= 270)
        {
            ox = W;
            oy = H - boxWidth * as;
        }
        else
        {
            ox = W - boxWidth * ac;
            oy = 0;
        }
        surface.GetTransform().Translate(ox, oy);
        surface.GetTransform().Rotate(-a);
    }
    const Geometry::Rectangle<double> e =
        extents != nullptr ? *extents : surface.GetFont().GetTextExtents(text, kTextAsTypographicLine);
    double x = 0;
    if (layout.horizontalAlignment == 1)
        x = (boxWidth - e.width) * 0.5;
    else if (layout.horizontalAlignment == 2)
        x = boxWidth - e.width;
    double y = 0;
    if (layout.verticalAlignment == 1)
        y = (boxHeight - e.height) * 0.5;
    else if (layout.verticalAlignment == 2)
        y = boxHeight - e.height;
    // Extents may start away from the pen position; subtracting their offset puts their corner,
    // not the pen, at (x, y).
    surface.GetPath().MoveTo(x - e.x, y - e.y);
    surface.WriteText(text);
    surface.RestoreState();
}

} // namespace Corvel::Graphics

/*
 * Draws parsed SVG shapes onto a surface and renders whole pictures into 32-bit bitmaps. Both
 * bitmap routes share one helper, which sizes the bitmap, scales a surface to it and calls back to
 * draw; the file route parses its picture first and frees it afterwards, while the other borrows
 * the caller's image. Drawing walks the shapes in list order, so later ones cover earlier ones,
 * and builds one path per shape for both fill and stroke. A gradient paint becomes a pattern
 * object that must live until the path is painted and is then deleted.
 */
#include "Graphics/SVGRendering.h"

#include "Graphics/CBitmap.h"
#include "Graphics/CParsedSVGImage.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternFactory.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IGradientDrawPattern.h"
#include "Graphics/PictureLimits.h"
#include "Graphics/SVGParser.h"
#include "Graphics/SVGParserState.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <cmath>
#include <cstdint>

namespace Corvel::Graphics
{

namespace
{

constexpr double kByteToUnit = 0.00392156862745098;

// Byte 0 is the lowest: callers read red, green, blue and alpha from bytes 0 to 3, so a byte of
// 128 gives about 0.502.
double Component(std::uint32_t color, int byte)
{
    return static_cast<double>((color >> (8 * byte)) & 0xFFu) * kByteToUnit;
}

// Points are x, y pairs, hence twice the count.
bool IsFinitePath(const SVGPathData& path)
{
    for (std::int32_t i = 0; i < 2 * path.count; ++i)
        if (!std::isfinite(path.points[i]))
            return false;
    return true;
}

bool IsFiniteTransform(const float* t)
{
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(t[i]))
            return false;
    return true;
}

// The focal point pulled just inside the circle when it lies outside, on the same ray.
void PullFocusInside(double cx, double cy, double r, double& fx, double& fy)
{
    const double vx = fx - cx, vy = fy - cy;
    // A focus inside or exactly on the circle stays as it is. Past this test the offset is longer
    // than a positive radius, so its larger component is not zero and can be divided by below.
    if (!(r > 0) || vx * vx + vy * vy <= r * r)
        return;
    double dx = 0, dy = 0;
    if (std::fabs(vx) >= std::fabs(vy))
    {
        const double m = vy / vx;
        // With dy = m * dx, this solves dx * dx + dy * dy = 0.999 * r * r, about 0.9995 of the
        // radius from the centre. For centre (0, 0), r 10 and focus (30, 40), the other branch
        // runs with m = 0.75 and gives about (6.0, 8.0).
        dx = std::sqrt(0.999 * r * r / (1 + m * m));
        // The root is positive, so the side of the centre the focus lay on has to be put back.
        if (!(fx >= cx))
            dx = -dx;
        dy = m * dx;
    }
    else
    {
        const double m = vx / vy;
        dy = std::sqrt(0.999 * r * r / (1 + m * m));
        if (fy < cy)
            dy = -dy;
        dx = m * dy;
    }
    fx = cx + dx;
    fy = cy + dy;
}

IDrawPattern* ApplyGradient(IDrawSurface& surface, const SVGPaintData& paint, double opacity)
{
    const SVGGradient& gradient = *paint.gradient;
    float m[6];
    // The stored transform leads from user space to gradient space; its inverse places the
    // gradient in user space. A linear gradient runs there from (0, 0) to (0, 1): with m = {1, 0,
    // 0, 50, 10, 20} it goes from (10, 20) to (10, 70).
    InvertSVGTransform(m, gradient.transform);
    // A picture of hostile numbers may overflow its gradient: such a paint sets nothing.
    if (!IsFiniteTransform(m))
        return nullptr;
    IGradientDrawPattern* pattern = nullptr;
    if (paint.kind == kSVGPaintLinearGradient)
        pattern = surface.GetPatterns().NewLinearGradient(m[4], m[5], m[2] + m[4], m[3] + m[5]);
    else
    {
        const double cx = m[4], cy = m[5];
        // The radius is the length of the unit y axis after the transform, the radial gradient
        // being a unit circle about the origin.
        const double r = std::sqrt(static_cast<double>(m[2]) * m[2] + static_cast<double>(m[3]) * m[3]);
        double fx = m[0] * gradient.focalX + m[2] * gradient.focalY + m[4];
        double fy = m[1] * gradient.focalX + m[3] * gradient.focalY + m[5];
        PullFocusInside(cx, cy, r, fx, fy);
        pattern = surface.GetPatterns().NewRadialGradient(fx, fy, 0, cx, cy, r);
    }
    if (pattern == nullptr)
        return nullptr;
    const SVGGradientStop* stops = gradient.GetStops();
    for (std::int32_t i = 0; i < gradient.stopCount; ++i)
        pattern->AddColorStopRGBA(stops[i].offset, Component(stops[i].color, 0), Component(stops[i].color, 1),
                                  Component(stops[i].color, 2), Component(stops[i].color, 3) * opacity);
    static const PatternExtend extends[3] = {kExtendPad, kExtendReflect, kExtendRepeat};
    // A spread outside the table falls back to padding.
    pattern->SetExtend(extends[gradient.spread < 3 ? gradient.spread : 0]);
    pattern->SelectAsSource();
    return pattern;
}

// The side of the bitmap for a picture side at the scale, rounded half away from zero;
// 0 when it is below one pixel, -1 beyond the bitmap cap.
std::int32_t PixelSide(double side, double scale)
{
    const double scaled = side * scale;
    if (!std::isfinite(scaled))
        return -1;
    const double rounded = scaled >= 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
    if (rounded < 1)
        return 0;
    // The cap is tested while the value is still a double, as converting one too large for the
    // integer is undefined.
    if (rounded > static_cast<double>(kCGBitmapContextMaxSide))
        return -1;
    return static_cast<std::int32_t>(rounded);
}

template <class DrawPicture>
CGContextRef RenderToBitmap(double width, double height, double scale, bool* hasTransparency, DrawPicture draw)
{
    // Set before the early returns, so a failed render reports transparency.
    if (hasTransparency != nullptr)
        *hasTransparency = true;
    const std::int32_t pixelWidth = PixelSide(width, scale);
    const std::int32_t pixelHeight = PixelSide(height, scale);
    if (pixelWidth < 1 || pixelHeight < 1 || !IsAllowedPictureSize(pixelWidth, pixelHeight))
        return nullptr;
    CGContextRef context = CreateTopDownBitmapContext(Core::C2DSize(pixelWidth, pixelHeight), 32);
    if (context == nullptr)
        return nullptr;
    CBitmapAdapter bitmap(context);
    IDrawSurface* surface = bitmap.CreateDrawSurface();
    if (surface == nullptr)
        return nullptr; // the adapter releases the context
    // Uses the rounded sides, not the requested scale, so that the picture fills the bitmap
    // exactly: a width of 10.3 at scale 1 gives 10 pixels and a factor of about 0.971. The two
    // axes may therefore differ slightly.
    surface->GetTransform().Scale(pixelWidth / width, pixelHeight / height);
    draw(*surface);
    // The surface goes before the pixels are scanned and the context is detached from the adapter,
    // which would otherwise release it.
    delete surface;
    if (hasTransparency != nullptr)
        *hasTransparency = HasTransparentPixels(context);
    return bitmap.Detach();
}

} // namespace

// Stops at the first pixel whose top byte, the alpha, is below 255. A context that is null or has
// no pixel data counts as transparent.
bool HasTransparentPixels(CGContextRef context)
{
    if (context == nullptr)
        return true;
    const auto* pixels = static_cast<const std::uint8_t*>(CGBitmapContextGetData(context));
    if (pixels == nullptr)
        return true;
    const std::size_t width = CGBitmapContextGetWidth(context);
    const std::size_t height = CGBitmapContextGetHeight(context);
    const std::size_t stride = CGBitmapContextGetBytesPerRow(context);
    for (std::size_t y = 0; y < height; ++y)
    {
        // Rows are found by the stride, since a row may hold padding after its last pixel.
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
        for (std::size_t x = 0; x < width; ++x)
            if ((row[x] >> 24) < 255)
                return true;
    }
    return false;
}

IDrawPattern* ApplySVGPaint(IDrawSurface& surface, const SVGPaintData& paint, double opacity)
{
    switch (paint.kind)
    {
    case kSVGPaintColor:
        surface.GetSource().SetRGBA(Component(paint.color, 0), Component(paint.color, 1), Component(paint.color, 2),
                                    Component(paint.color, 3) * opacity);
        return nullptr;
    case kSVGPaintLinearGradient:
    case kSVGPaintRadialGradient:
        return ApplyGradient(surface, paint, opacity);
    default:
        return nullptr;
    }
}

void DrawSVGImageData(const SVGImageData* image, IDrawSurface& surface)
{
    if (image == nullptr)
        return;
    for (const SVGShapeData* shape = image->shapes; shape != nullptr; shape = shape->next)
    {
        // A shape is skipped when bit 0 of its flags is clear or when it has neither fill nor
        // stroke.
        if ((shape->flags & 1) == 0 || (shape->fill.kind == kSVGPaintNone && shape->stroke.kind == kSVGPaintNone))
            continue;
        surface.GetSettings().SetFillRule(shape->fillRule == 1 ? kFillRuleEvenOdd : kFillRuleWinding);
        IDrawPath& path = surface.GetPath();
        path.Clear();
        for (const SVGPathData* sub = shape->paths; sub != nullptr; sub = sub->next)
        {
            // Coordinates that overflowed a float would put the surface out of order.
            if (!IsFinitePath(*sub))
                continue;
            const float* p = sub->points;
            path.NewSubPath();
            path.MoveTo(p[0], p[1]);
            // After the start point, each three points are two controls and an end. Seven points
            // give two curves; an incomplete last group is ignored.
            for (std::int32_t i = 1; i + 2 < sub->count; i += 3)
                path.CurveTo(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], p[2 * i + 4], p[2 * i + 5]);
            if (sub->closed)
                path.Close();
        }
        if (shape->fill.kind != kSVGPaintNone)
        {
            IDrawPattern* pattern = ApplySVGPaint(surface, shape->fill, shape->opacity);
            surface.FillPath();
            delete pattern;
        }
        if (shape->stroke.kind != kSVGPaintNone)
        {
            surface.GetSettings().SetLineWidth(shape->strokeWidth);
            // Opacity is applied to fill and stroke separately, so the fill shows through a
            // translucent stroke where they overlap.
            IDrawPattern* pattern = ApplySVGPaint(surface, shape->stroke, shape->opacity);
            surface.StrokePath();
            delete pattern;
        }
        path.Clear();
    }
}

CGContextRef RenderSVGFileToBitmap(const char* path, bool* hasTransparency, double scale)
{
    if (hasTransparency != nullptr)
        *hasTransparency = true;
    if (path == nullptr)
        return nullptr;
    SVGImageData* image = ParseSVGFile(path, "px", 96.0f);
    if (image == nullptr)
        return nullptr;
    CGContextRef context = RenderToBitmap(image->width, image->height, scale, hasTransparency,
                                          [image](IDrawSurface& surface) { DrawSVGImageData(image, surface); });
    // Drawing has finished by now, so the callback no longer needs the image. It is freed whether
    // or not a bitmap was made.
    FreeSVGImageData(image);
    return context;
}

CGContextRef RenderSVGImageToBitmap(const IConstSVGImage& image, bool* hasTransparency, double scale)
{
    return RenderToBitmap(image.GetWidth(), image.GetHeight(), scale, hasTransparency,
                          [&image](IDrawSurface& surface) { image.Draw(surface); });
}

} // namespace Corvel::Graphics

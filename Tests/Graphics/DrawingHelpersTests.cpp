#include "Graphics/DrawingHelpers.h"

#include "RecordingDrawSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Corvel::Graphics;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::Core::CColor;
using Strings = std::vector<std::string>;

namespace
{

// A bitmap the helpers only pass on.
class CNoBitmap : public IBitmap
{
public:
    CGContextRef GetNativeContext() const override { return nullptr; }
    C2DSize GetSize() const override { return {}; }
    int GetBitsPerPixel() const override { return 0; }
    const void* GetPixels() const override { return nullptr; }
    void* GetPixels() override { return nullptr; }
    IDrawSurface* CreateDrawSurface() const override { return nullptr; }
    IDrawSurface* CreateDrawSurface() override { return nullptr; }
    void Clear() override {}
    ISharedImage* CreateImage() override { return nullptr; }
    IRGBPixelAccess* CreatePixelAccess() const override { return nullptr; }
    IRGBPixelAccess* CreatePixelAccess() override { return nullptr; }
};

} // namespace

TEST(DrawingHelpers, EachHelperMakesTheSurfaceCallsOfItsRecipe)
{
    CNoBitmap bitmap;
    struct Case
    {
        const char* name;
        std::function<void(IDrawSurface&)> draw;
        Strings calls;
    };
    const std::vector<Case> cases = {
        {"colour opaque at 1.5", [](IDrawSurface& s) { SetSurfaceColorFromBytes(s, CColor(255, 0, 51, 9), 1.5); },
         {"Source.SetRGB(1, 0, 0.2)"}},
        {"colour with alpha at 0.999",
         [](IDrawSurface& s) { SetSurfaceColorFromBytes(s, CColor(255, 0, 51), 0.999); },
         {"Source.SetRGBA(1, 0, 0.2, 0.999)"}},
        {"line style", [](IDrawSurface& s) { ApplyLineStyle(s, 3); }, {}},
        {"fill", [](IDrawSurface& s) { FillRectangle(s, C2DRectangle(1, 2, 3, 4)); },
         {"Clear", "Rectangle(1, 2, 3, 4)", "FillPath"}},
        {"stroke 1x1", [](IDrawSurface& s) { StrokeRectangleInside(s, C2DRectangle(10, 10, 1, 1)); },
         {"Clear", "Rectangle(10.5, 10.5, 0, 0)", "StrokePath"}},
        {"stroke empty", [](IDrawSurface& s) { StrokeRectangleInside(s, C2DRectangle(10, 10, 0, 5)); }, {}},
        {"horizontal line", [](IDrawSurface& s) { DrawLine(s, C2DPoint(0, 5), C2DPoint(10, 5)); },
         {"Clear", "MoveTo(0, 5.5)", "LineTo(10.5, 5.5)", "StrokePath"}},
        {"vertical line", [](IDrawSurface& s) { DrawLine(s, C2DPoint(5, 0), C2DPoint(5, 10)); },
         {"Clear", "MoveTo(5.5, 0.5)", "LineTo(5.5, 10.5)", "StrokePath"}},
        {"double line",
         [](IDrawSurface& s) { DrawLine(s, Corvel::Geometry::Point<double>(0.25, 1), {2, 3.5}); },
         {"Clear", "MoveTo(0.25, 1)", "LineTo(2, 3.5)", "StrokePath"}},
        {"bitmap part",
         [&](IDrawSurface& s) { DrawBitmapPart(s, bitmap, C2DPoint(3, 4), C2DPoint(10, 20), C2DSize(5, 6)); },
         {"SaveState", "Translate(10, 20)", "Source.SetBitmap(3, 4, 0, 4)", "Clear", "Rectangle(0, 0, 5, 6)",
          "ClipWithPath", "Paint", "RestoreState"}},
        {"bitmap scaled",
         [&](IDrawSurface& s) {
             DrawBitmapScaled(s, bitmap, C2DRectangle(2, 0, 10, 4), C2DRectangle(5, 6, 20, 2), kFilterBest, 1.0);
         },
         {"SaveState", "Translate(5, 6)", "Scale(2, 0.5)", "Source.SetBitmap(2, 0, 0, 2)", "Clear",
          "Rectangle(0, 0, 10, 4)", "ClipWithPath", "Paint", "RestoreState"}},
        {"bitmap scaled with opacity",
         [&](IDrawSurface& s) {
             DrawBitmapScaled(s, bitmap, C2DRectangle(0, 0, 4, 4), C2DRectangle(0, 0, 4, 4), kFilterFast, 0.5);
         },
         {"SaveState", "Translate(0, 0)", "Scale(1, 1)", "Source.SetBitmap(0, 0, 0, 0)", "Clear",
          "Rectangle(0, 0, 4, 4)", "ClipWithPath", "PaintWithAlpha(0.5)", "RestoreState"}},
        {"bitmap scaled from nothing",
         [&](IDrawSurface& s) {
             DrawBitmapScaled(s, bitmap, C2DRectangle(0, 0, 0, 4), C2DRectangle(0, 0, 4, 4), kFilterFast, 1.0);
         },
         {}},
        {"clip", [](IDrawSurface& s) { ClipToRectangle(s, C2DRectangle(1, 2, 3, 4)); },
         {"Clear", "Rectangle(1, 2, 3, 4)", "ClipWithPath"}},
        {"exclude", [](IDrawSurface& s) { ExcludeClipRectangle(s, C2DRectangle(1, 2, 3, 4)); },
         {"SetFillRule(0)", "Clear", "Rectangle(0, 0, 100, 100)", "Rectangle(4, 2, -3, 4)", "ClipWithPath"}},
    };
    for (const Case& c : cases)
    {
        CorvelTest::RecordingDrawSurface surface;
        c.draw(surface);
        EXPECT_EQ(surface.calls, c.calls) << c.name;
    }
}

TEST(DrawingHelpers, ColourComponentsAreScaledInSinglePrecision)
{
    // 1/255 as a float, not as a double: 128 gives 0.50196081399917603, not 0.50196078431372548.
    CorvelTest::RecordingDrawSurface surface;
    struct Capture : IDrawPatternSelect
    {
        double r = 0;
        void SetRGB(double red, double, double) override { r = red; }
        void SetRGBA(double, double, double, double) override {}
        void SetBitmap(const IBitmap&, double, double, PatternExtend, PatternFilter) override {}
    };
    struct Surface : CorvelTest::RecordingDrawSurface
    {
        Capture capture;
        IDrawPatternSelect& GetSource() override { return capture; }
    } capturing;
    SetSurfaceColorFromBytes(capturing, CColor(128, 0, 0), 1.0);
    EXPECT_EQ(capturing.capture.r, static_cast<double>(128.0f * (1.0f / 255.0f)));
    EXPECT_NE(capturing.capture.r, 128.0 / 255.0);
}

TEST(DrawingHelpers, IsClipRectangleEmptyWhenEitherExtentIsZero)
{
    struct Case
    {
        Corvel::Geometry::Rectangle<double> clip;
        bool empty;
    };
    const std::vector<Case> cases = {
        {{0, 0, 10, 10}, false}, {{5, 5, 0, 10}, true}, {{5, 5, 10, 0}, true}, {{0, 0, 0.5, 0.5}, false}};
    for (const Case& c : cases)
    {
        CorvelTest::RecordingDrawSurface surface;
        surface.clipExtents = c.clip;
        EXPECT_EQ(IsClipRectangleEmpty(surface), c.empty);
    }
}

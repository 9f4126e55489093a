/*
 * Tests the drawing helpers in two ways. Most tests run a helper on a recording surface and
 * compare the calls it made, or the answer it gave, with fixed expectations. The last one draws
 * into a real 32-bit bitmap and checks each pixel, because a list of calls cannot show which area
 * a clip really leaves. Each case gets a surface of its own, so neither calls nor clips carry
 * over.
 */
#include "Graphics/DrawingHelpers.h"

#include "Graphics/CBitmap.h"
#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawPatternSelect.h"

#include "RecordingDrawSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    // Empty answers are enough here, because the recipe cases compare recorded calls and no pixels
    // are read.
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
    // An opacity of 1 or more uses SetRGB and less uses SetRGBA; the colour's own fourth
    // component, 9 here, has no effect. Integer lines and strokes move by half a pixel to run
    // through pixel centres, so a 1x1 stroke at 10 becomes a 0x0 path at 10.5, while lines given
    // as doubles stay as they are. In the exclude cases the negative width draws the rectangle
    // from its right edge, 1 + 3 = 4, back to 1, against the direction of the outer one.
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
             // The scale is target over source: 20 / 10 = 2 across and 2 / 4 = 0.5 down. The clip
             // rectangle comes after the scaling, so it is given in source units, 10 by 4.
             DrawBitmapScaled(s, bitmap, C2DRectangle(2, 0, 10, 4), C2DRectangle(5, 6, 20, 2), kFilterBest, 1.0);
         },
         {"SaveState", "Translate(5, 6)", "Scale(2, 0.5)", "Source.SetBitmap(2, 0, 0, 2)", "Clear",
          "Rectangle(0, 0, 10, 4)", "ClipWithPath", "Paint", "RestoreState"}},
        {"bitmap scaled with opacity",
         [&](IDrawSurface& s) {
             // Opacity below 1 changes only the final paint call. Equal sizes still record a
             // translation by 0 and a scale of 1.
             DrawBitmapScaled(s, bitmap, C2DRectangle(0, 0, 4, 4), C2DRectangle(0, 0, 4, 4), kFilterFast, 0.5);
         },
         {"SaveState", "Translate(0, 0)", "Scale(1, 1)", "Source.SetBitmap(0, 0, 0, 0)", "Clear",
          "Rectangle(0, 0, 4, 4)", "ClipWithPath", "PaintWithAlpha(0.5)", "RestoreState"}},
        {"bitmap scaled from nothing",
         [&](IDrawSurface& s) {
             // A source width of 0 would make the scale 4 / 0, so the helper must leave before its
             // first call, SaveState included.
             DrawBitmapScaled(s, bitmap, C2DRectangle(0, 0, 0, 4), C2DRectangle(0, 0, 4, 4), kFilterFast, 1.0);
         },
         {}},
        {"clip", [](IDrawSurface& s) { ClipToRectangle(s, C2DRectangle(1, 2, 3, 4)); },
         {"Clear", "Rectangle(1, 2, 3, 4)", "ClipWithPath"}},
        {"exclude", [](IDrawSurface& s) { ExcludeClipRectangle(s, C2DRectangle(1, 2, 3, 4)); },
         {"SetFillRule(0)", "Clear", "Rectangle(0, 0, 100, 100)", "Rectangle(4, 2, -3, 4)", "ClipWithPath"}},
        {"exclude over the whole clip",
         [](IDrawSurface& s) { ExcludeClipRectangle(s, C2DRectangle(-5, 0, 110, 100)); },
         {"SetFillRule(0)", "Clear", "Rectangle(0, 0, 0, 0)", "ClipWithPath", "Clear", "Rectangle(0, 0, 100, 100)",
          "Rectangle(105, 0, -110, 100)"}},
    };
    for (const Case& c : cases)
    {
        CorvelTest::RecordingDrawSurface surface;
        c.draw(surface);
        // Compares the whole list, so an extra, missing or reordered call fails too.
        EXPECT_EQ(surface.calls, c.calls) << c.name;
    }
}

TEST(DrawingHelpers, ColourComponentsAreScaledInSinglePrecision)
{
    // 1/255 as a float, not as a double: 128 gives 0.50196081399917603, not 0.50196078431372548.
    CorvelTest::RecordingDrawSurface surface;
    // Keeps the component as a number. The recorded text is too coarse for this test: it shows 51
    // / 255 as 0.2 in either precision.
    struct Capture : IDrawPatternSelect
    {
        double r = 0;
        void SetRGB(double red, double, double) override { r = red; }
        // Can stay empty, because full opacity takes the SetRGB path.
        void SetRGBA(double, double, double, double) override {}
        void SetBitmap(const IBitmap&, double, double, PatternExtend, PatternFilter) override {}
    };
    struct Surface : CorvelTest::RecordingDrawSurface
    {
        Capture capture;
        // The helper reaches its colour source through this call, so overriding it is enough to
        // catch the value.
        IDrawPatternSelect& GetSource() override { return capture; }
    } capturing;
    SetSurfaceColorFromBytes(capturing, CColor(128, 0, 0), 1.0);
    EXPECT_EQ(capturing.capture.r, static_cast<double>(128.0f * (1.0f / 255.0f)));
    // Makes sure the two precisions really differ for 128, so that the check above can tell them
    // apart.
    EXPECT_NE(capturing.capture.r, 128.0 / 255.0);
}

TEST(DrawingHelpers, IsClipRectangleEmptyWhenEitherExtentIsZero)
{
    struct Case
    {
        Corvel::Geometry::Rectangle<double> clip;
        bool empty;
    };
    // One zero extent is enough to make the clip empty. The 0.5 by 0.5 case must not be rounded
    // down to nothing.
    const std::vector<Case> cases = {
        {{0, 0, 10, 10}, false}, {{5, 5, 0, 10}, true}, {{5, 5, 10, 0}, true}, {{0, 0, 0.5, 0.5}, false}};
    for (const Case& c : cases)
    {
        CorvelTest::RecordingDrawSurface surface;
        // Sets the clip that the surface reports, without any clipping calls.
        surface.clipExtents = c.clip;
        EXPECT_EQ(IsClipRectangleEmpty(surface), c.empty);
    }
}

TEST(DrawingHelpers, ExcludingARectangleTakesExactlyItsPixelsOutOfTheClip)
{
    constexpr int kSide = 20;
    const C2DRectangle clip(2, 2, 10, 10);
    struct Case
    {
        const char* name;
        C2DRectangle excluded;
    };
    // The clip covers pixels 2 to 11 both ways. The second case reaches past it on all sides, the
    // third leaves columns 7 to 11, the fourth cuts a hole of 3 by 2, and the last does not touch
    // it.
    const std::vector<Case> cases = {
        {"the clip itself", clip},
        {"more than the clip", C2DRectangle(0, 1, 15, 12)},
        {"the left half", C2DRectangle(2, 2, 5, 10)},
        {"a middle part", C2DRectangle(4, 5, 3, 2)},
        {"outside", C2DRectangle(14, 14, 3, 3)},
    };
    const auto contains = [](const C2DRectangle& r, int x, int y) {
        // The right and bottom edges are exclusive, so neighbouring rectangles share no pixel: a
        // start of 2 and a width of 10 end with pixel 11.
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(C2DSize(kSide, kSide), 32);
        // The check below counts any non-zero pixel as painted, so the bitmap has to start
        // cleared.
        bitmap.Clear();
        IDrawSurface* surface = bitmap.CreateDrawSurface();
        ASSERT_NE(surface, nullptr);
        // The clip must be set first, since the exclusion works on what is already there.
        ClipToRectangle(*surface, clip);
        ExcludeClipRectangle(*surface, c.excluded);
        // The overlap equals the clip exactly when the excluded rectangle covers all of it. For
        // the left half the overlap is only 5 wide, so something is left.
        const bool nothingLeft = c.excluded.Intersect(clip) == clip;
        EXPECT_EQ(IsClipRectangleEmpty(*surface), nothingLeft) << c.name;
        surface->GetSource().SetRGB(1, 1, 1);
        // Paint has no shape of its own and fills the whole clip, so the white pixels show the
        // clip itself.
        surface->Paint();
        // The test owns the surface and deletes it before reading; the pixels belong to the bitmap
        // and remain.
        delete surface;
        const auto* pixels = static_cast<const std::uint32_t*>(bitmap.GetPixels());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // For the middle part this expects 100 - 6 = 94 painted pixels. Testing both ways
                // also catches paint outside the clip.
                const bool expected = contains(clip, x, y) && !contains(c.excluded, x, y);
                // The index relies on rows of exactly 20 pixels of 32 bits, with no padding
                // between them.
                EXPECT_EQ(pixels[y * kSide + x] != 0, expected) << c.name << " at " << x << ", " << y;
            }
    }
}

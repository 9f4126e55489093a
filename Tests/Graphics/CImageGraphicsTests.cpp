/*
 * Checks how CImageGraphics draws, hit-tests, reports transparency, applies opacity and raises
 * redraws in three draw modes: 0 draws the picture once, 1 tiles it and 2 stretches it. Recording
 * surfaces check the calls and their arguments. Cairo canvases check finished pixels, at single
 * points or against a reference made with plain cairo calls. Tests that draw a tiled or stretched
 * picture hold the result of ScaledCairoSurface::Install in a local while they draw.
 */
#include "Graphics/CEmptyResource.h"
#include "Graphics/CImageGraphics.h"

#include "GraphicsTestFiles.h"
#include "ImageResourceFakes.h"

#include "Core/TIArgCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace Corvel::Graphics;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using CorvelTest::BitmapResource;
using CorvelTest::CairoCanvas;
using CorvelTest::RecordingDrawSurface;
using CorvelTest::ResourceLog;
using CorvelTest::ScaledCairoSurface;
using CorvelTest::ScaledRecordingSurface;

namespace
{

// Opaque colours with full alpha in the top byte, so they read the same with or without
// premultiplied alpha and can be compared exactly. kWhite is what a canvas pixel holds where
// nothing was drawn.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A picture whose bitmap at a whole scale repeats each pixel, as a cache's rendition
// at that scale would: the tiles then line up with a plain cairo pattern.
class QuadrantResource : public BitmapResource
{
public:
    QuadrantResource(int width, int height, ResourceLog* log = nullptr)
        : BitmapResource(CorvelTest::MakeQuadrantBitmap(width, height, kRed, kGreen, kBlue, kBlack), log)
    {
    }
    ISharedBitmap* GetBitmap(double scale) override
    {
        if (!givesBitmap)
            return nullptr;
        const int factor = static_cast<int>(scale);
        // A scale of 2.0 passes, 1.5 truncates to 1 and differs, and 0.5 truncates to 0; the last
        // two go to the base class.
        if (factor < 1 || factor != scale)
            return BitmapResource::GetBitmap(scale);
        const C2DSize size = GetSize();
        auto* bitmap = new CDIBBitmap(C2DSize(size.width * factor, size.height * factor), 32);
        const auto* from = static_cast<const std::uint32_t*>(GetPixels().GetPixels());
        auto* to = static_cast<std::uint32_t*>(bitmap->GetPixels());
        // Integer division maps target to source: for width 4 and factor 2, target (5, 1) is index
        // 13 and takes source index 2. The indexing relies on rows without padding, which 32-bit
        // pixels give.
        for (int y = 0; y < size.height * factor; ++y)
            for (int x = 0; x < size.width * factor; ++x)
                to[y * size.width * factor + x] = from[(y / factor) * size.width + x / factor];
        return bitmap;
    }
};

BitmapResource* SolidPicture(int width, int height, std::uint32_t color, ResourceLog* log = nullptr)
{
    return new BitmapResource(CorvelTest::MakeQuadrantBitmap(width, height, color, color, color, color), log);
}

// The image surface over a quadrant picture's pixels, for plain cairo references.
cairo_surface_t* PictureSurface(BitmapResource& resource)
{
    // The caller destroys the returned surface. It lies over the resource's own pixels, so the
    // resource must stay alive until the reference has been painted.
    return CorvelTest::CairoTestSurface::SurfaceOf(resource.GetPixels());
}

std::string Picture(const char* name)
{
    return CorvelTest::GraphicsTestFolder() + "/" + name;
}

// Lets the recording surface do the formatting, so an expected value such as 1/3 is rounded
// exactly as in the recorded call. The surface is new, so the text is its entry 0.
std::string Format(const char* pattern, std::initializer_list<double> values)
{
    RecordingDrawSurface formatter;
    formatter.Log(pattern, values);
    return formatter.calls[0];
}

// Compares whole entries: looking for "Paint" does not find "PaintWithAlpha(1)".
bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class CRedrawCounter : public Corvel::Core::TIArgCommand<const C2DRectangle&>
{
public:
    void Execute(const C2DRectangle&) override { ++count; }
    int count = 0;
};

} // namespace

TEST(CImageGraphics, ANewOneDrawsNothingIsTransparentAndHitsNowhere)
{
    for (int mode : {0, 1, 2})
    {
        CImageGraphics graphics;
        graphics.SetDrawMode(mode);
        graphics.SetSize(C2DSize(20, 20));
        RecordingDrawSurface surface;
        graphics.Draw(surface);
        EXPECT_TRUE(surface.calls.empty()) << mode;
        EXPECT_TRUE(graphics.IsTransparent()) << mode;
        for (const C2DPoint point : {C2DPoint(0, 0), C2DPoint(10, 10), C2DPoint(19, 19)})
            EXPECT_FALSE(graphics.HitTest(point)) << mode;
        EXPECT_EQ(graphics.GetImageSize(), C2DSize(0, 0));
    }
}

TEST(CImageGraphics, NormalModeDrawsThePictureInsideTheClippedAreaAndAnswersFromTheSizes)
{
    ResourceLog log;
    CImageGraphics graphics;
    BitmapResource* picture = SolidPicture(10, 10, kRed, &log);
    graphics.SetImage(picture, nullptr);
    EXPECT_EQ(graphics.GetImageSize(), C2DSize(10, 10));
    graphics.FitToImage();
    EXPECT_EQ(graphics.GetSize(), C2DSize(10, 10));
    EXPECT_FALSE(graphics.IsTransparent());
    // The picture covers x from 0 to 9 of 20, so the rest shows what is behind: the area counts as
    // transparent and (15, 5) misses.
    graphics.SetSize(C2DSize(20, 10));
    EXPECT_TRUE(graphics.IsTransparent()) << "narrower than the area";
    EXPECT_TRUE(graphics.HitTest(C2DPoint(5, 5)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(15, 5)));

    RecordingDrawSurface surface;
    graphics.Draw(surface);
    EXPECT_EQ(surface.calls,
              (std::vector<std::string>{"SaveState", "Clear", "Rectangle(0, 0, 20, 10)", "ClipWithPath",
                                        "Translate(0, 0)", "Resource.Draw", "RestoreState"}));
    EXPECT_TRUE(log.hints.empty()) << "an unscaled draw gives no hint";

    surface.Forget();
    // A clip of zero width is enough, whatever its height. It is noticed after SaveState, so
    // RestoreState must still follow.
    surface.clipExtents = Corvel::Geometry::Rectangle<double>(0, 0, 0, 40);
    graphics.Draw(surface);
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"SaveState", "Clear", "Rectangle(0, 0, 20, 10)",
                                                       "ClipWithPath", "RestoreState"}))
        << "an empty clip draws nothing";

    // Stretched, the picture fills the width; transparency still answers from the sizes.
    graphics.SetStretchHorizontally(true);
    EXPECT_TRUE(graphics.IsTransparent());
    const auto maker = ScaledCairoSurface::Install();
    CairoCanvas canvas(20, 10, 1);
    {
        ScaledCairoSurface drawn(canvas.cairo);
        graphics.Draw(drawn);
    }
    canvas.Save(Picture("image-stretched-width.png"));
    // One scaled draw sets the hint and takes it back afterwards; the vector holds the hint's
    // values in order.
    EXPECT_EQ(log.hints, (std::vector<bool>{true, false}));
    // Sample points keep off the outermost pixels, where bilinear filtering mixes in the empty
    // surroundings: pixel 0 has its centre at 0.25 in picture units across, short of the first
    // picture pixel's centre at 0.5.
    for (const C2DPoint point : {C2DPoint(1, 1), C2DPoint(10, 5), C2DPoint(18, 8)})
        EXPECT_EQ(canvas.Pixel(point.x, point.y), kRed) << point.x << ", " << point.y;
    CairoCanvas reference(20, 10, 1);
    cairo_surface_t* red = PictureSurface(*picture);
    cairo_scale(reference.cairo, 2, 1);
    cairo_set_source_surface(reference.cairo, red, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(reference.cairo), CAIRO_FILTER_BILINEAR);
    cairo_rectangle(reference.cairo, 0, 0, 10, 10);
    cairo_clip(reference.cairo);
    cairo_paint(reference.cairo);
    cairo_surface_destroy(red);
    EXPECT_LE(canvas.MaxDifference(reference), 1);

    auto* transparent = SolidPicture(10, 10, kRed);
    transparent->transparent = true;
    graphics.SetImage(transparent, nullptr);
    graphics.SetSize(C2DSize(10, 10));
    EXPECT_TRUE(graphics.IsTransparent()) << "a picture with transparency";
}

TEST(CImageGraphics, TileModeTestsPointsModuloThePictureSize)
{
    ResourceLog maskLog;
    CImageGraphics graphics;
    graphics.SetDrawMode(1);
    graphics.SetSize(C2DSize(30, 10));
    graphics.SetImage(SolidPicture(10, 10, kRed), SolidPicture(10, 10, kRed, &maskLog));
    // The return value does not matter here; the mask's log shows which point was asked. 25 % 10 =
    // 5, while -3 % 10 stays -3 in C++.
    graphics.HitTest(C2DPoint(25, 3));
    graphics.HitTest(C2DPoint(-3, 2));
    ASSERT_EQ(maskLog.hitPoints.size(), 2u);
    EXPECT_EQ(maskLog.hitPoints[0], C2DPoint(5, 3));
    EXPECT_EQ(maskLog.hitPoints[1], C2DPoint(-3, 2)) << "the remainder keeps the sign of the point";

    graphics.SetImage(SolidPicture(10, 10, kRed), nullptr);
    EXPECT_TRUE(graphics.HitTest(C2DPoint(25, 3)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(-3, 2)));
    EXPECT_FALSE(graphics.IsTransparent()) << "tiles cover the whole area";
}

TEST(CImageGraphics, TileModeRepeatsThePictureLikeACairoPatternAtScalesOneAndTwo)
{
    const auto maker = ScaledCairoSurface::Install();
    for (double scale : {1.0, 2.0})
    {
        CImageGraphics graphics;
        graphics.SetDrawMode(1);
        // A 10 by 6 area over a 4 by 4 picture starts tiles at 0, 4 and 8 across and at 0 and 4
        // down; the last column and row are cut to 2. Moved by (1, 1) on a 12 by 8 canvas, it
        // leaves a white border of one unit.
        graphics.SetSize(C2DSize(10, 6));
        auto* resource = new QuadrantResource(4, 4);
        graphics.SetImage(resource, nullptr);

        CairoCanvas canvas(12, 8, scale);
        {
            ScaledCairoSurface drawn(canvas.cairo);
            cairo_translate(canvas.cairo, 1, 1);
            graphics.Draw(drawn);
        }
        char name[64];
        std::snprintf(name, sizeof name, "image-tiled-x%g.png", scale);
        canvas.Save(Picture(name));

        CairoCanvas reference(12, 8, scale);
        cairo_surface_t* picture = PictureSurface(*resource);
        cairo_translate(reference.cairo, 1, 1);
        cairo_set_source_surface(reference.cairo, picture, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(reference.cairo), CAIRO_EXTEND_REPEAT);
        // Nearest keeps hard pixel edges at scale 2, matching the repeated pixels that
        // QuadrantResource gives there.
        cairo_pattern_set_filter(cairo_get_source(reference.cairo), CAIRO_FILTER_NEAREST);
        cairo_rectangle(reference.cairo, 0, 0, 10, 6);
        cairo_fill(reference.cairo);
        cairo_surface_destroy(picture);
        std::snprintf(name, sizeof name, "image-tiled-x%g-reference.png", scale);
        reference.Save(Picture(name));
        EXPECT_LE(canvas.MaxDifference(reference), 1) << "scale " << scale;
        const int s = static_cast<int>(scale);
        EXPECT_EQ(canvas.Pixel(0, 0), kWhite);
        EXPECT_EQ(canvas.Pixel(1 * s, 1 * s), kRed);
        EXPECT_EQ(canvas.Pixel(6 * s, 2 * s), kRed) << "second tile";
        EXPECT_EQ(canvas.Pixel(4 * s, 4 * s), kBlack);
        // Canvas (10, 4) less the move is (9, 3), and 9 % 4 = 1, so this is the left, lower
        // quadrant of the third tile. Multiplying by s reaches the same spot at scale 2.
        EXPECT_EQ(canvas.Pixel(10 * s, 4 * s), kBlue) << "the cut third tile";
        EXPECT_EQ(canvas.Pixel(11 * s, 1 * s), kWhite) << "outside the area";
    }
}

TEST(CImageGraphics, TileCacheFollowsThePictureTheSizeAndTheOpacity)
{
    const auto maker = ScaledCairoSurface::Install();
    CImageGraphics graphics;
    graphics.SetDrawMode(1);
    graphics.SetSize(C2DSize(8, 4));
    graphics.SetImage(new QuadrantResource(4, 4), nullptr);
    {
        CairoCanvas canvas(16, 4, 1);
        ScaledCairoSurface drawn(canvas.cairo);
        graphics.Draw(drawn);
        EXPECT_EQ(canvas.Pixel(4, 0), kRed);
    }
    graphics.SetSize(C2DSize(16, 4));
    {
        CairoCanvas canvas(16, 4, 1);
        ScaledCairoSurface drawn(canvas.cairo);
        graphics.Draw(drawn);
        canvas.Save(Picture("image-tiled-resized.png"));
        // Stretching the old two-tile cache from 8 to 16 would put its column 6, green, at column
        // 12; four real tiles have 12 % 4 = 0 there, red.
        EXPECT_EQ(canvas.Pixel(12, 1), kRed) << "a fourth tile, not the old cache stretched";
        EXPECT_EQ(canvas.Pixel(14, 1), kGreen);
    }
    // The new picture has the old one's size, so a cache that watched sizes alone would still show
    // the quadrants.
    graphics.SetImage(SolidPicture(4, 4, kBlue), nullptr);
    CairoCanvas canvas(16, 4, 1);
    {
        ScaledCairoSurface drawn(canvas.cairo);
        graphics.Draw(drawn);
    }
    canvas.Save(Picture("image-tiled-changed.png"));
    EXPECT_EQ(canvas.Pixel(1, 1), kBlue) << "the new picture";
    EXPECT_EQ(canvas.Pixel(14, 3), kBlue);

    EXPECT_TRUE(graphics.SetOpacity(0.5));
    RecordingDrawSurface surface;
    graphics.Draw(surface);
    EXPECT_TRUE(Contains(surface.calls, "Source.SetBitmap(0, 0, 0, 4)"));
    EXPECT_TRUE(Contains(surface.calls, "Scale(1, 1)"));
    EXPECT_TRUE(Contains(surface.calls, "Rectangle(0, 0, 16, 4)"));
    EXPECT_EQ(surface.calls.end()[-2], "PaintWithAlpha(0.5)");

    auto* bitmapless = SolidPicture(4, 4, kBlue);
    bitmapless->givesBitmap = false;
    CImageGraphics empty;
    empty.SetDrawMode(1);
    empty.SetSize(C2DSize(8, 8));
    empty.SetImage(bitmapless, nullptr);
    surface.Forget();
    empty.Draw(surface);
    EXPECT_FALSE(Contains(surface.calls, "Paint")) << "a picture without a bitmap leaves an empty tile";
}

TEST(CImageGraphics, StretchModeMatchesPlainCairoScalingAtScalesOneAndTwo)
{
    const auto maker = ScaledCairoSurface::Install();
    for (double scale : {1.0, 2.0})
    {
        ResourceLog log;
        CImageGraphics graphics;
        graphics.SetDrawMode(2);
        graphics.SetSize(C2DSize(12, 8));
        auto* resource = new QuadrantResource(4, 4, &log);
        graphics.SetImage(resource, nullptr);
        EXPECT_FALSE(graphics.IsTransparent());

        CairoCanvas canvas(12, 8, scale);
        {
            ScaledCairoSurface drawn(canvas.cairo);
            graphics.Draw(drawn);
        }
        char name[64];
        std::snprintf(name, sizeof name, "image-stretched-x%g.png", scale);
        canvas.Save(Picture(name));
        EXPECT_EQ(log.hints, (std::vector<bool>{true, false})) << "the cache is drawn scaled";

        CairoCanvas reference(12, 8, scale);
        cairo_surface_t* picture = PictureSurface(*resource);
        // 12 / 4 = 3 and 8 / 4 = 2; the canvas's own scale multiplies on top of this.
        cairo_scale(reference.cairo, 3, 2);
        cairo_set_source_surface(reference.cairo, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(reference.cairo), CAIRO_FILTER_BILINEAR);
        cairo_rectangle(reference.cairo, 0, 0, 4, 4);
        cairo_clip(reference.cairo);
        cairo_paint(reference.cairo);
        cairo_surface_destroy(picture);
        EXPECT_LE(canvas.MaxDifference(reference), 1) << "scale " << scale;
        // The quadrants meet at x = 6 and y = 4, where filtering blends colours; both points lie
        // clear of that.
        EXPECT_EQ(canvas.Pixel(int(2 * scale), int(2 * scale)), kRed);
        EXPECT_EQ(canvas.Pixel(int(10 * scale), int(6 * scale)), kBlack);

        // A second draw at the same scale uses the cache as it is.
        CairoCanvas again(12, 8, scale);
        {
            ScaledCairoSurface drawn(again.cairo);
            graphics.Draw(drawn);
        }
        // Still one draw after two: the second reused the cache, which is why the pixels must
        // agree with no tolerance at all.
        EXPECT_EQ(log.draws, 1);
        EXPECT_EQ(again.MaxDifference(canvas), 0);
    }
}

TEST(CImageGraphics, StretchModeHitTestsInPictureCoordinatesAndRedrawsAChangedPictureAlone)
{
    ResourceLog maskLog;
    CImageGraphics graphics;
    graphics.SetDrawMode(2);
    graphics.SetImage(SolidPicture(10, 10, kRed), SolidPicture(10, 10, kRed, &maskLog));
    // With no area there is nothing to scale by, so the miss is decided before the mask is asked.
    EXPECT_FALSE(graphics.HitTest(C2DPoint(0, 0))) << "no size";
    EXPECT_TRUE(maskLog.hitPoints.empty());
    graphics.SetSize(C2DSize(20, 40));
    graphics.HitTest(C2DPoint(15, 20));
    graphics.HitTest(C2DPoint(19, 39));
    ASSERT_EQ(maskLog.hitPoints.size(), 2u);
    EXPECT_EQ(maskLog.hitPoints[0], C2DPoint(8, 5)) << "7.5 rounds away from zero";
    // Points scale by picture size over area size. 19 * 10 / 20 = 9.5 and 39 * 10 / 40 = 9.75 both
    // round to 10, so the far corner asks the mask about a point one past the picture's last
    // pixel.
    EXPECT_EQ(maskLog.hitPoints[1], C2DPoint(10, 10));

    const auto maker = ScaledCairoSurface::Install();
    graphics.SetImage(SolidPicture(10, 10, kRed), nullptr);
    {
        CairoCanvas canvas(20, 40, 1);
        ScaledCairoSurface drawn(canvas.cairo);
        graphics.Draw(drawn);
        EXPECT_EQ(canvas.Pixel(10, 20), kRed);
    }
    auto* clear = new BitmapResource(new CDIBBitmap(C2DSize(10, 10), 32));
    clear->transparent = true;
    // The red picture was drawn through the cache just before. Painting clear pixels over it would
    // leave the red standing, so the cache has to start blank when a changed picture is drawn.
    graphics.SetImage(clear, nullptr);
    CairoCanvas canvas(20, 40, 1);
    {
        ScaledCairoSurface drawn(canvas.cairo);
        graphics.Draw(drawn);
    }
    EXPECT_EQ(canvas.Pixel(10, 20), kWhite) << "a see-through picture does not show the previous one";
}

TEST(CImageGraphics, SnappingMovesEdgesOntoDevicePixelsOnlyAtFractionalScales)
{
    CImageGraphics graphics;
    graphics.SetImage(SolidPicture(10, 10, kRed), nullptr);
    graphics.SetSize(C2DSize(10, 10));
    // Together bits 1 and 2 move the left and top edges: below, the corner shifts while the far
    // edges stay at 10.
    graphics.SetPixelSnapping(1 | 2);

    // Placed at (1, 1) on a 1.5 grid the corner lies at device 1.5 and snaps to 2.
    ScaledRecordingSurface fractional(1.5, 1, 1);
    graphics.Draw(fractional);
    // Device 2 back in local units: 2 / 1.5 = 1.333, less the placement of 1, is 0.333. The size
    // shrinks by the same amount, so right and bottom stay at 10.
    const double corner = 2 / 1.5 - 1;
    EXPECT_TRUE(Contains(fractional.calls, Format("Rectangle", {corner, corner, 10 - corner, 10 - corner})));
    EXPECT_TRUE(Contains(fractional.calls, Format("Translate", {corner, corner})));

    // At scales 1 and 2 the corner (1, 1) already falls on a whole device pixel, so the area keeps
    // its plain numbers.
    for (double scale : {1.0, 2.0})
    {
        ScaledRecordingSurface whole(scale, 1, 1);
        graphics.Draw(whole);
        EXPECT_FALSE(Contains(whole.calls, "SnapToDevicePixel(0, 0)")) << scale;
        EXPECT_TRUE(Contains(whole.calls, "Rectangle(0, 0, 10, 10)")) << scale;
    }
    // One whole scale is enough to switch snapping off for the other axis too.
    ScaledRecordingSurface oneAxis(1.5, 1, 1, 2.0);
    graphics.Draw(oneAxis);
    EXPECT_TRUE(Contains(oneAxis.calls, "Rectangle(0, 0, 10, 10)")) << "both scales must be fractional";

    // On cairo at 1.5 with all four sides snapped, device column 1 stays untouched and
    // the picture ends at device 17 (16.5 rounded away from zero).
    const auto maker = ScaledCairoSurface::Install();
    // 15 sets all four side bits, 0 none. The edges lie at 1 * 1.5 = 1.5 and 11 * 1.5 = 16.5;
    // snapped, they go to 2 and 17, so columns 2 to 16 are painted.
    for (int sides : {15, 0})
    {
        graphics.SetPixelSnapping(sides);
        CairoCanvas canvas(12, 12, 1.5);
        {
            ScaledCairoSurface drawn(canvas.cairo);
            cairo_translate(canvas.cairo, 1, 1);
            graphics.Draw(drawn);
        }
        canvas.Save(Picture(sides ? "image-snapped-x1.5.png" : "image-unsnapped-x1.5.png"));
        EXPECT_EQ(canvas.Pixel(9, 9), kRed);
        if (sides)
        {
            EXPECT_EQ(canvas.Pixel(1, 9), kWhite);
            EXPECT_EQ(canvas.Pixel(9, 1), kWhite);
            EXPECT_EQ(canvas.Pixel(17, 9), kWhite);
            EXPECT_NE(canvas.Pixel(16, 9), kWhite);
        }
        else
        {
            EXPECT_NE(canvas.Pixel(1, 9), kWhite) << "unsnapped, the edge half covers device column 1";
        }
    }
}

TEST(CImageGraphics, SettersRedrawOnlyOnAChangeAndSetImageNever)
{
    // Declared before graphics and so destroyed after it: the event is connected to this very
    // object by reference.
    CRedrawCounter counter;
    CImageGraphics graphics;
    graphics.SetSize(C2DSize(5, 5));
    graphics.GetRedrawEvent().Connect(counter);
    graphics.SetImage(SolidPicture(3, 3, kRed), nullptr);
    EXPECT_EQ(counter.count, 0);
    graphics.SetDrawMode(0);
    graphics.SetPixelSnapping(0);
    graphics.SetStretchHorizontally(false);
    graphics.SetStretchVertically(false);
    EXPECT_EQ(counter.count, 0);
    // Eight calls but four changes: the second call of each pair sets the value already held.
    graphics.SetDrawMode(2);
    graphics.SetDrawMode(2);
    graphics.SetPixelSnapping(12);
    graphics.SetPixelSnapping(12);
    graphics.SetStretchHorizontally(true);
    graphics.SetStretchHorizontally(true);
    graphics.SetStretchVertically(true);
    graphics.SetStretchVertically(true);
    EXPECT_EQ(counter.count, 4);
}

TEST(CImageGraphics, OpacityIsKeptInTheCachedModesAndAskedOfThePictureInNormalMode)
{
    const auto maker = ScaledCairoSurface::Install();
    ResourceLog log;
    CImageGraphics graphics;
    graphics.SetSize(C2DSize(4, 4));
    auto* picture = SolidPicture(4, 4, kRed, &log);
    graphics.SetImage(picture, nullptr);
    EXPECT_TRUE(graphics.SetOpacity(0.5));
    EXPECT_EQ(log.opacities, std::vector<double>{0.5});

    picture->acceptsOpacity = false;
    EXPECT_FALSE(graphics.SetOpacity(0.25)) << "the picture cannot apply it";
    graphics.SetDrawMode(2);
    RecordingDrawSurface surface;
    graphics.Draw(surface);
    // The refusal does not bring back the earlier 0.5, and switching the mode does not revive the
    // refused 0.25.
    EXPECT_TRUE(Contains(surface.calls, "PaintWithAlpha(1)")) << "a refused opacity falls back to 1";

    EXPECT_TRUE(graphics.SetOpacity(0.25));
    // The log stands at 2 from 0.5 and the refused 0.25, which is logged as well; a forwarded
    // third request would make it 3.
    EXPECT_EQ(log.opacities.size(), 2u) << "stretch mode keeps the opacity itself";
    surface.Forget();
    graphics.Draw(surface);
    EXPECT_TRUE(Contains(surface.calls, "PaintWithAlpha(0.25)"));
    graphics.SetDrawMode(1);
    EXPECT_TRUE(graphics.SetOpacity(1.0));
    surface.Forget();
    graphics.Draw(surface);
    // Tile mode takes the plain call at 1, whereas stretch mode above used PaintWithAlpha even for
    // 1. Index -2 from the end is the next-to-last call, so one more call follows the paint.
    EXPECT_EQ(surface.calls.end()[-2], "Paint") << "tiles at full opacity paint plainly";
}

/*
 * Draws a box made of nine pictures into small bitmaps and reads the pixels back to see which
 * picture covers which point. The helpers give the parts distinct solid colours, so the colour of
 * a pixel tells which part was drawn last there. A typical test sets pictures and size, draws, and
 * compares points with a layout worked out by hand. Other tests ask the box about transparency,
 * hits, opacity and redraws, or paint through the clip it leaves. The box takes over the pictures
 * handed to it, so the tests do not delete them.
 */
#include "DataModel/GUIWidgets/CImageGroupBoxGraphics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <cairo.h>

#include "Graphics/CairoDrawSurfaceMaker.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/SolidPictures.h"
#include "Tests/Graphics/DrawerFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using CorvelTest::BitmapResource;
using CorvelTest::MakeQuadrantBitmap;
using CorvelTest::RedrawRecorder;
using CorvelTest::ResourceLog;
using Test::DrawToBitmap;
using Test::PixelAt;
using Test::SolidPicture;

using Box = CImageGroupBoxGraphics;

// One opaque colour per part, in part order.
constexpr std::array<std::uint32_t, Box::kPartCount> kPartColors = {0xFF800000, 0xFF008000, 0xFF000080,
                                                                    0xFF808000, 0xFF008080, 0xFF800080,
                                                                    0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

// Corners of 10 by 10 and edges 10 thick, each part in its own colour.
void PutNineParts(Box& box)
{
    // With corners of 10, a box needs at least 20 by 20 before its corners stop overlapping.
    for (int part = 0; part < Box::kPartCount; ++part)
        box.SetPartImage(part, SolidPicture(10, 10, kPartColors[part]), nullptr);
}

// Compares all 32 bits, so a blended, faded or blank pixel matches no part and gives -1. A failure
// that reports part -1 therefore points to a gap or a mixed edge, not to a wrong part.
int PartOfColor(std::uint32_t pixel)
{
    for (int part = 0; part < Box::kPartCount; ++part)
        if (kPartColors[part] == pixel)
            return part;
    return -1;
}

// Both rounds end with the same size and pictures and must give the same pixels. In the size-first
// round the pictures reach a box that already has its size, and the later SetSize passes an
// unchanged value, so a layout that reacted to new sizes alone would fail. The middle column is
// 100 - 10 - 10 = 80 wide and the middle row 60 - 10 - 10 = 40 high.
TEST(CImageGroupBoxGraphics, PartsFrameA100By60BoxWhicheverOfSizeAndPicturesComesFirst)
{
    // The worked layout: corners at their size, edges and centre fill what is left.
    const std::array<C2DRectangle, Box::kPartCount> expected = {
        C2DRectangle(0, 0, 10, 10),  C2DRectangle(10, 0, 80, 10),  C2DRectangle(90, 0, 10, 10),
        C2DRectangle(0, 10, 10, 40), C2DRectangle(10, 10, 80, 40), C2DRectangle(90, 10, 10, 40),
        C2DRectangle(0, 50, 10, 10), C2DRectangle(10, 50, 80, 10), C2DRectangle(90, 50, 10, 10)};
    for (const bool sizeFirst : {false, true})
    {
        Box box;
        if (sizeFirst)
            box.SetSize(C2DSize(100, 60));
        PutNineParts(box);
        box.SetSize(C2DSize(100, 60));
        auto bitmap = DrawToBitmap(box, C2DSize(100, 60));
        int wrong = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                for (int part = 0; part < Box::kPartCount; ++part)
                {
                    // The rectangles are half open: the top-left corner owns x 0 to 9 and the top
                    // edge starts at 10. They tile the box without overlap, so a pixel is checked
                    // against a single part.
                    const C2DRectangle& r = expected[part];
                    // The counter comes last in the condition, so it grows for wrong pixels alone.
                    // All of them are counted but just the first five are reported, which keeps a
                    // broken layout from printing up to 6000 failures.
                    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height &&
                        PartOfColor(PixelAt(*bitmap, x, y)) != part && wrong++ < 5)
                        ADD_FAILURE()
                            << "sizeFirst " << sizeFirst << " (" << x << ", " << y << ") shows part "
                            << PartOfColor(PixelAt(*bitmap, x, y)) << " instead of " << part;
                }
        EXPECT_EQ(wrong, 0) << "sizeFirst " << sizeFirst;
        if (!sizeFirst)
            Corvel::Test::SavePicture(*bitmap, "ImageGroupBox100x60.png");
        EXPECT_FALSE(box.IsTransparent());
    }
}

// In a box too small for two corners side by side, the corners keep their 10 by 10 size and stay
// at their own sides. At 15 by 15 the right and bottom corners start at 15 - 10 = 5, so (7, 7)
// lies in all four and shows bottom-right, while (2, 7) lies in the two left ones and shows
// bottom-left. Edges vanish just where there is no room: at 15 by 60 the side edges still run from
// y 10 to 50.
TEST(CImageGroupBoxGraphics, BoxSmallerThanItsCornersShowsOnlyTheOverlappingCorners)
{
    struct Probe
    {
        C2DPoint point;
        int part;
    };
    struct Case
    {
        C2DSize size;
        std::vector<Probe> probes;
    };
    // Corners drawn in part order: a later corner covers an earlier one.
    const std::vector<Case> cases = {
        {C2DSize(15, 15),
         {{{2, 2}, Box::kTopLeft},
          {{12, 2}, Box::kTopRight},
          {{7, 2}, Box::kTopRight},
          {{2, 7}, Box::kBottomLeft},
          {{7, 7}, Box::kBottomRight},
          {{12, 12}, Box::kBottomRight}}},
        {C2DSize(15, 60), {{{2, 30}, Box::kLeft}, {{12, 30}, Box::kRight}, {{7, 2}, Box::kTopRight}}},
        {C2DSize(100, 15), {{{50, 2}, Box::kTop}, {{50, 12}, Box::kBottom}, {{2, 7}, Box::kBottomLeft}}},
    };
    for (const Case& c : cases)
    {
        Box box;
        PutNineParts(box);
        box.SetSize(c.size);
        auto bitmap = DrawToBitmap(box, c.size);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(PartOfColor(PixelAt(*bitmap, probe.point.x, probe.point.y)), probe.part)
                << c.size.width << "x" << c.size.height << " at (" << probe.point.x << ", " << probe.point.y
                << ")";
        // The centre would come out 15 - 20 = -5 wide, high or both. The whole box is scanned
        // because a negative size that was drawn anyway could show up at other points than the
        // probes.
        for (int y = 0; y < c.size.height; ++y)
            for (int x = 0; x < c.size.width; ++x)
                ASSERT_NE(PartOfColor(PixelAt(*bitmap, x, y)), Box::kCenter)
                    << "a centre of no size drew at (" << x << ", " << y << ")";
    }
}

// Both negative sides are clamped to 0, and the box has to recover from that with the pictures it
// was given before. At 20 by 20 the bottom-right corner starts at 20 - 10 = 10, so (15, 15) must
// show it.
TEST(CImageGroupBoxGraphics, NegativeSizeBecomesEmptyAndDrawsNothingInside)
{
    Box box;
    PutNineParts(box);
    box.SetSize(C2DSize(-5, -8));
    EXPECT_EQ(box.GetSize(), C2DSize(0, 0));
    box.SetSize(C2DSize(20, 20));
    EXPECT_EQ(PartOfColor(PixelAt(*DrawToBitmap(box, C2DSize(20, 20)), 15, 15)), Box::kBottomRight);
}

// A picture that fills its rectangle and hands out bitmaps made at each scale, so that no
// resampling softens its sides.
class CCrispPicture : public CorvelTest::BitmapResource
{
public:
    // The base class gets a bitmap at scale 1; the overrides below work from the side and colour
    // kept here instead.
    CCrispPicture(int side, std::uint32_t color)
        : BitmapResource(MakeQuadrantBitmap(side, side, color, color, color, color)), m_Side(side),
          m_Color(color)
    {
    }
    void Draw(Graphics::IDrawSurface& surface) override
    {
        // The top byte of the colour is left out, so the fill is opaque. Dividing by 255 maps a
        // byte to the range 0 to 1 that SetRGB is given here.
        surface.GetSource().SetRGB(((m_Color >> 16) & 0xFF) / 255.0, ((m_Color >> 8) & 0xFF) / 255.0,
                                   (m_Color & 0xFF) / 255.0);
        // Clearing first keeps a path left over from earlier drawing out of this fill.
        surface.GetPath().Clear();
        surface.GetPath().Rectangle(0, 0, m_Side, m_Side);
        surface.FillPath();
    }
    Graphics::ISharedBitmap* GetBitmap(double scale) override
    {
        // lround takes halves away from zero: a side of 5 at scale 1.5 is 7.5 and becomes 8
        // pixels, so this bitmap is not smaller than the area it has to cover.
        const int side = static_cast<int>(std::lround(m_Side * scale));
        return MakeQuadrantBitmap(side, side, m_Color, m_Color, m_Color, m_Color);
    }

private:
    int m_Side;
    std::uint32_t m_Color;
};

// If two neighbours each covered half of device column 7 with smoothed sides, the pixel would end
// at 0.5 + 0.5 * 0.5 = 0.75 alpha, about 191, and the background would shine through. Full alpha
// across the inner boundaries shows that no such gap is left, in either middle mode.
TEST(CImageGroupBoxGraphics, PartsMeetWithoutSeamsAtAFractionalDeviceScale)
{
    // Part sides at 5 and 20 fall on device 7.5 and 30 at a scale of 1.5.
    for (int mode : {1, 2})
    {
        Box box;
        for (int part = 0; part < Box::kPartCount; ++part)
            box.SetPartImage(part, new CCrispPicture(5, kPartColors[part]), nullptr);
        box.SetMiddleMode(mode);
        box.SetSize(C2DSize(25, 25));
        // 25 units at a scale of 1.5 are 37.5 device pixels, so 38 are needed to hold the box.
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 38, 38);
        cairo_surface_set_device_scale(target, 1.5, 1.5);
        cairo_t* cairo = cairo_create(target);
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::MakeCairoDrawSurface(cairo));
        // This gives up the test's own reference; the drawing below relies on the surface holding
        // another one.
        cairo_destroy(cairo);
        ASSERT_TRUE(surface);
        box.Draw(*surface);
        // The draw surface is released before the pixels are read. The flush then makes cairo
        // finish pending drawing, which it requires before the image memory is read directly.
        surface.reset();
        cairo_surface_flush(target);
        const unsigned char* data = cairo_image_surface_get_data(target);
        // Rows can be padded, so row offsets come from the stride and not from 38 * 4. Byte 3 of a
        // pixel is its alpha on a little-endian machine.
        const int stride = cairo_image_surface_get_stride(target);
        int seams = 0;
        // The outer sides are not snapped: device row and column 37 are half covered.
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 37; ++x)
                if (data[y * stride + x * 4 + 3] != 255 && seams++ < 3)
                    ADD_FAILURE() << "mode " << mode << ": device pixel (" << x << ", " << y
                                  << ") is see-through";
        EXPECT_EQ(seams, 0) << "mode " << mode;
        cairo_surface_write_to_png(target,
                                   Corvel::Test::PicturePath(mode == 1 ? "ImageGroupBoxRepeatedX1.5.png"
                                                                       : "ImageGroupBoxStretchedX1.5.png")
                                       .c_str());
        cairo_surface_destroy(target);
    }
}

// A point tells the modes apart when they map it to different quarters of the picture. (27, 2) is
// 17 px into the top edge: repeated, 17 mod 10 = 7 falls in the right half, blue; stretched
// eightfold, 17 / 8 = 2.1 falls in the left half, red. (2, 42) is 32 px down the left edge:
// repeated gives 2, red, and stretched fourfold gives 32 / 4 = 8, green.
TEST(CImageGroupBoxGraphics, EdgesAndCentreRepeatUnlessStretched)
{
    constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;
    struct Probe
    {
        int mode;
        C2DPoint point;
        std::uint32_t color;
    };
    // Edge pictures of 10 by 10 cut in four: repeated every 10 px, stretched eight- and
    // fourfold along the top and left edges.
    const std::vector<Probe> probes = {
        {1, {27, 2}, kBlue},    {2, {27, 2}, kRed},  {1, {62, 2}, kRed},  {2, {62, 2}, kBlue},
        {1, {2, 27}, kGreen},   {2, {2, 27}, kRed},  {1, {2, 42}, kRed},  {2, {2, 42}, kGreen},
        {1, {27, 27}, kYellow}, {2, {27, 27}, kRed}, {1, {62, 42}, kRed}, {2, {62, 42}, kYellow},
    };
    for (const Probe& probe : probes)
    {
        Box box;
        PutNineParts(box);
        // Setting a part a second time replaces its solid picture; the corners and the other two
        // edges keep theirs.
        for (int part : {Box::kTop, Box::kLeft, Box::kCenter})
            box.SetPartImage(
                part, new BitmapResource(MakeQuadrantBitmap(10, 10, kRed, kBlue, kGreen, kYellow)), nullptr);
        box.SetSize(C2DSize(100, 60));
        // The mode comes after the pictures and the size, so it has to take effect on parts that
        // are already laid out.
        box.SetMiddleMode(probe.mode);
        auto bitmap = DrawToBitmap(box, C2DSize(100, 60));
        Corvel::Test::SavePicture(*bitmap, probe.mode == 1 ? "ImageGroupBoxRepeated.png"
                                                           : "ImageGroupBoxStretched.png");
        EXPECT_EQ(PixelAt(*bitmap, probe.point.x, probe.point.y), probe.color)
            << "mode " << probe.mode << " at (" << probe.point.x << ", " << probe.point.y << ")";
    }
}

// The recorder connects after SetSize, so the resize adds no area. Two areas are expected, one for
// the mode and one for the picture, and even a 4 by 4 picture asks for the full 40 by 30.
TEST(CImageGroupBoxGraphics, SettersRedrawTheWholeBoxModeOnlyOnAChange)
{
    Box box;
    box.SetSize(C2DSize(40, 30));
    RedrawRecorder redraws;
    box.GetRedrawEvent().Connect(redraws);
    box.SetMiddleMode(1);
    EXPECT_TRUE(redraws.areas.empty()) << "mode 1 is the default";
    box.SetMiddleMode(2);
    box.SetPartImage(Box::kCenter, SolidPicture(4, 4, kPartColors[0]), nullptr);
    EXPECT_EQ(redraws.areas, std::vector<C2DRectangle>(2, C2DRectangle(0, 0, 40, 30)));
    EXPECT_EQ(box.GetMiddleMode(), 2);
    // The recorder is declared after the box and so destroyed before it; disconnecting keeps the
    // event from holding a listener that is gone.
    box.GetRedrawEvent().DisconnectAll(&redraws);
}

// Ownership passes even when the index is refused: 3 indexes with 2 pictures each make 6 destroyed
// while the box is still alive. A caller must not use the pictures after such a call.
TEST(CImageGroupBoxGraphics, PartIndexOutsideTheNineDestroysThePicturesAndChangesNothing)
{
    Box box;
    box.SetSize(C2DSize(20, 20));
    RedrawRecorder redraws;
    box.GetRedrawEvent().Connect(redraws);
    ResourceLog log;
    for (int part : {-1, 9, 1000})
        box.SetPartImage(part, SolidPicture(20, 20, kPartColors[0], &log),
                         SolidPicture(20, 20, kPartColors[1], &log));
    EXPECT_EQ(log.destroyed, 6);
    EXPECT_TRUE(redraws.areas.empty());
    EXPECT_TRUE(Corvel::Test::IsBlank(*DrawToBitmap(box, C2DSize(20, 20))));
    box.GetRedrawEvent().DisconnectAll(&redraws);
}

// With no corners or edges to make room for, the centre starts at (0, 0) and takes all 100 by 60.
// Passing null for a part that is already empty must not disturb this.
TEST(CImageGroupBoxGraphics, OnlyACentreFillsTheWholeBox)
{
    Box box;
    box.SetPartImage(Box::kCenter, SolidPicture(10, 10, kPartColors[Box::kCenter]), nullptr);
    box.SetPartImage(Box::kTopLeft, nullptr, nullptr);
    box.SetSize(C2DSize(100, 60));
    auto bitmap = DrawToBitmap(box, C2DSize(100, 60));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(PartOfColor(PixelAt(*bitmap, x, y)), Box::kCenter) << "(" << x << ", " << y << ")";
    EXPECT_FALSE(box.IsTransparent());
}

// A box without its top-left part counts as transparent even though the neighbouring edges reach
// into that corner, as the clip test shows. The centre is the one part that can make the box
// opaque alone, and it no longer does once an edge joins it.
TEST(CImageGroupBoxGraphics, IsOpaqueOnlyWithAllNineOpaquePartsOrALoneOpaqueCentre)
{
    struct Case
    {
        const char* name;
        std::vector<int> parts;
        int transparentPart;
        bool transparent;
    };
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<Case> cases = {
        {"all nine opaque", all, -1, false},
        {"top-left left out", {1, 2, 3, 4, 5, 6, 7, 8}, -1, true},
        {"bottom-right left out", {0, 1, 2, 3, 4, 5, 6, 7}, -1, true},
        {"only the centre", {Box::kCenter}, -1, false},
        {"nothing", {}, -1, true},
        {"a see-through edge", all, Box::kTop, true},
        {"a see-through lone centre", {Box::kCenter}, Box::kCenter, true},
        {"centre and top edge", {Box::kCenter, Box::kTop}, -1, true},
        {"only a corner", {Box::kTopLeft}, -1, true},
    };
    for (const Case& c : cases)
    {
        Box box;
        for (int part : c.parts)
        {
            BitmapResource* picture = SolidPicture(10, 10, kPartColors[part]);
            // A transparentPart of -1 equals no part index, so all pictures of that case stay
            // opaque. The flag is set before the box receives the picture and can read it.
            picture->transparent = part == c.transparentPart;
            box.SetPartImage(part, picture, nullptr);
        }
        box.SetSize(C2DSize(100, 60));
        EXPECT_EQ(box.IsTransparent(), c.transparent) << c.name;
    }
}

// The right and bottom limits are exclusive: (99, 59) is the last point of a 100 by 60 box and
// (100, 30) is already outside. Without a centre picture the middle is a hole, so (50, 30) misses
// although it lies within the size.
TEST(CImageGroupBoxGraphics, HitsOnlyInsideItsParts)
{
    struct Case
    {
        C2DPoint point;
        bool withCentre;
        bool hit;
    };
    const std::vector<Case> cases = {
        {{5, 5}, true, true},     {{50, 30}, true, true},  {{99, 59}, true, true},  {{50, 30}, false, false},
        {{100, 30}, true, false}, {{150, 5}, true, false}, {{50, 65}, true, false}, {{-1, 5}, true, false},
    };
    for (const Case& c : cases)
    {
        Box box;
        PutNineParts(box);
        if (!c.withCentre)
            box.SetPartImage(Box::kCenter, nullptr, nullptr);
        box.SetSize(C2DSize(100, 60));
        EXPECT_EQ(box.HitTest(c.point), c.hit)
            << "(" << c.point.x << ", " << c.point.y << ") centre " << c.withCentre;
    }
}

// The result tells the caller whether the box did the fading. The probe at (50, 5) lies in the top
// edge, not in the refusing corner, so it shows whether a part that would accept was left faded.
// 0.5 * 255 = 127.5 is expected as 128 within one; an untouched edge stays at 255.
TEST(CImageGroupBoxGraphics, OpacityRefusedByOnePartIsAppliedByNoPart)
{
    struct Case
    {
        int refusingPart;
        bool applied;
        int edgeAlpha;
    };
    // When the caller fades the whole box, the edges must not fade a second time.
    for (const Case& c : {Case{-1, true, 128}, Case{Box::kTopLeft, false, 255}})
    {
        Box box;
        for (int part = 0; part < Box::kPartCount; ++part)
        {
            BitmapResource* picture = SolidPicture(10, 10, kPartColors[part]);
            picture->acceptsOpacity = part != c.refusingPart;
            box.SetPartImage(part, picture, nullptr);
        }
        box.SetSize(C2DSize(100, 60));
        EXPECT_EQ(box.SetOpacity(0.5), c.applied) << c.refusingPart;
        const std::uint32_t edge = PixelAt(*DrawToBitmap(box, C2DSize(100, 60)), 50, 5);
        EXPECT_NEAR(static_cast<int>(edge >> 24), c.edgeAlpha, 1) << c.refusingPart;
    }
}

// White is painted over a cleared bitmap, so a pixel still at 0 was cut from the clip. The bitmap
// is 20 wider than the box, which makes x 115 a point outside it. With the origin at (10, 0),
// bitmap point (60, 30) is box point (50, 30) in the missing centre and gets painted, while (105,
// 55) is (95, 55) in the bottom-right corner and does not.
TEST(CImageGroupBoxGraphics, ClipLosesTheOpaquePartsOfASeeThroughBoxAndAllOfAnOpaqueOne)
{
    struct Case
    {
        const char* name;
        int missingPart;
        C2DPoint origin;
        std::vector<std::pair<C2DPoint, bool>> painted;
    };
    const std::vector<Case> cases = {
        {"opaque", -1, {0, 0}, {{{5, 5}, false}, {{50, 30}, false}, {{115, 30}, true}}},
        // The top and left edges reach into the corner left out.
        {"no top-left",
         Box::kTopLeft,
         {0, 0},
         {{{5, 5}, false}, {{15, 5}, false}, {{50, 30}, false}, {{115, 30}, true}}},
        {"no centre, moved",
         Box::kCenter,
         {10, 0},
         {{{5, 5}, true}, {{15, 5}, false}, {{60, 30}, true}, {{105, 55}, false}}},
    };
    for (const Case& c : cases)
    {
        Box box;
        PutNineParts(box);
        if (c.missingPart >= 0)
            box.SetPartImage(c.missingPart, nullptr, nullptr);
        box.SetSize(C2DSize(100, 60));
        Graphics::CDIBBitmap bitmap(C2DSize(120, 60), 32);
        bitmap.Clear();
        std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        ASSERT_TRUE(surface);
        box.ExcludeFromClip(*surface, c.origin, C2DRectangle(0, 0, 120, 60));
        surface->GetSource().SetRGB(1, 1, 1);
        surface->Paint();
        // Releasing the surface ends the drawing before the pixels are read.
        surface.reset();
        for (const auto& [point, painted] : c.painted)
            EXPECT_EQ(PixelAt(bitmap, point.x, point.y) != 0, painted)
                << c.name << " at (" << point.x << ", " << point.y << ")";
    }
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

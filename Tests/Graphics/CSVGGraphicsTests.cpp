/*
 * Checks a graphic that stretches a parsed SVG picture to its own size. Show sets size and picture
 * and asks for a rendering; hit tests and transparency are then judged by the rendered pixels,
 * drawing by the calls a recording surface receives. Without a picture every question must still
 * get an answer.
 */
#include "Graphics/CSVGGraphics.h"

#include "Graphics/CParsedSVGImage.h"

#include "RecordingDrawSurface.h"
#include "SVGDrawableSupport.h"

#include <gtest/gtest.h>

#include <string>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using namespace Corvel::Graphics;

namespace
{

// A drawable of the size showing the markup.
void Show(CSVGGraphics& graphics, const std::string& markup, const C2DSize& size)
{
    graphics.SetSize(size);
    graphics.GetImage().Set(CreateSVGImageFromText(markup.c_str(), 0), 1);
    // Comes last, so that the rendering asked for is of the new picture at the new size.
    graphics.RequestRender();
}

TEST(CSVGGraphics, HitsOnlyWhereTheRenderedPictureIsBrightEnough)
{
    CSVGGraphics graphics;
    // A 10 x 10 picture stretched to 20 x 20: white left, black right, blue bottom right.
    Show(graphics,
         "<svg width='10' height='10'><rect width='5' height='10' fill='white'/>"
         "<rect x='5' width='5' height='5' fill='black'/><rect x='5' y='5' width='5' height='5' fill='blue'/></svg>",
         C2DSize(20, 20));
    // Points are in the stretched size, twice the picture's. (15, 2) falls on picture point (7.5,
    // 1), which is black and misses although it is opaque; (15, 15) falls on blue and hits. The
    // last three points lie outside, as 20 is already past the edge.
    struct Case
    {
        C2DPoint point;
        bool hit;
    } cases[] = {{{2, 2}, true},  {{15, 2}, false},  {{15, 15}, true}, {{-1, 2}, false},
                 {{20, 2}, false}, {{2, 20}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(graphics.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
}

TEST(CSVGGraphics, IsTransparentUnlessThePictureCoversItsSizeOpaquely)
{
    CSVGGraphics graphics;
    Show(graphics, "<svg width='4' height='4'><rect width='4' height='4'/></svg>", C2DSize(12, 8));
    // A rect without a fill is black in SVG, so what counts here is coverage, not brightness.
    EXPECT_FALSE(graphics.IsTransparent());
    Show(graphics, "<svg width='4' height='4'><rect width='4' height='3'/></svg>", C2DSize(12, 8));
    // Three of the four picture rows are covered, which leaves the lowest 2 of the 8 rendered rows
    // clear.
    EXPECT_TRUE(graphics.IsTransparent());
}

TEST(CSVGGraphics, WithoutAPictureDrawsNothingHitsNothingAndIsTransparent)
{
    CSVGGraphics graphics;
    graphics.SetSize(C2DSize(10, 10));
    CorvelTest::RecordingDrawSurface surface;
    graphics.Draw(surface);
    EXPECT_TRUE(surface.calls.empty());
    EXPECT_FALSE(graphics.HitTest(C2DPoint(5, 5)));
    EXPECT_TRUE(graphics.IsTransparent());
    EXPECT_FALSE(graphics.SetOpacity(0.5));
}

TEST(CSVGGraphics, DrawsThePictureStretchedToItsSize)
{
    CSVGGraphics graphics;
    Show(graphics, "<svg width='10' height='20'/>", C2DSize(30, 10));
    CorvelTest::RecordingDrawSurface surface;
    graphics.Draw(surface);
    ASSERT_FALSE(surface.calls.empty());
    // Each axis has its own factor, without regard to proportions: 30 / 10 = 3 and 10 / 20 = 0.5.
    EXPECT_EQ(surface.calls[0], "Scale(3, 0.5)");
}

TEST(CSVGGraphics, AskingForARenderingNotifiesARedraw)
{
    CorvelTest::RedrawCounter redraws;
    CSVGGraphics graphics;
    graphics.SetSize(C2DSize(6, 4));
    // Connected after SetSize, so the count holds only the notice of RequestRender.
    graphics.GetRedrawEvent().Connect(redraws);
    graphics.RequestRender();
    EXPECT_EQ(redraws.count, 1);
    EXPECT_EQ(redraws.last.width, 6);
    EXPECT_EQ(redraws.last.height, 4);
}

} // namespace

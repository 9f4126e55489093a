/*
 * Checks a drawer that shows one frame of a strip picture, by looking at the part of the strip it
 * asks for. Frame count and direction give the frame size, the frame index gives the offset into
 * the strip, and both drawing and hit testing go through this offset. The remaining tests pin down
 * frame counts below one, the rounding of frame sizes and the changes that notify a redraw.
 */
#include "Graphics/CMultiFilmStripDrawer.h"

#include "DrawerFakes.h"

#include <gtest/gtest.h>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::Graphics::CMultiFilmStripDrawer;
using namespace CorvelTest;

namespace
{

// A strip of frames of 40 x 50 pixels, stacked as asked.
void FillStrip(CMultiFilmStripDrawer& drawer, int frames, bool vertical, PictureLog* log = nullptr)
{
    drawer.SetVertical(vertical);
    drawer.SetFrameCount(frames);
    // Only the side along the stacking direction grows: 5 frames give 40 x 250 when vertical and
    // 200 x 50 when horizontal.
    PutPicture(drawer.GetCatalog(), 0, "strip", vertical ? 40 : 40 * frames, vertical ? 50 * frames : 50, log);
}

} // namespace

TEST(CMultiFilmStripDrawer, DrawsTheFramesPartOfTheStripAtTheOrigin)
{
    struct FrameCase
    {
        bool vertical;
        int frame;
        double x;
        double y;
    };
    // The offset is the index times the frame's side: 3 x 50 = 150 down a vertical strip, 3 x 40 =
    // 120 along a horizontal one.
    const FrameCase cases[] = {{true, 0, 0, 0}, {true, 3, 0, 150}, {true, 4, 0, 200}, {false, 3, 120, 0}};
    for (const FrameCase& c : cases)
    {
        CMultiFilmStripDrawer drawer;
        FillStrip(drawer, 5, c.vertical);
        // Needs the direction, the frame count and the picture, all of which FillStrip has set.
        drawer.FitToFrames();
        EXPECT_EQ(drawer.GetSize(), C2DSize(40, 50));
        drawer.SetFrameIndex(c.frame);
        PieceSurface surface;
        drawer.Draw(surface);
        ASSERT_EQ(surface.pieces.size(), 1u);
        const DrawnPiece& piece = surface.pieces[0];
        EXPECT_EQ(piece.part.x, c.x) << c.frame;
        EXPECT_EQ(piece.part.y, c.y) << c.frame;
        EXPECT_EQ(piece.part.width, 40);
        EXPECT_EQ(piece.part.height, 50);
        EXPECT_EQ(piece.x, 0);
        EXPECT_EQ(piece.y, 0);
    }
}

TEST(CMultiFilmStripDrawer, HitTestLooksAtTheFramesPixelsInsideTheDrawerOnly)
{
    PictureLog log;
    CMultiFilmStripDrawer drawer;
    FillStrip(drawer, 5, true, &log);
    drawer.FitToFrames();
    drawer.SetFrameIndex(3);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(7, 9)));
    ASSERT_EQ(log.hitPoints.size(), 0u) << "a picture without a hit mask is tested by its size";
    // The right and bottom edges are exclusive: 39 is the last column and 49 the last row.
    for (const C2DPoint outside : {C2DPoint(-1, 0), C2DPoint(40, 0), C2DPoint(0, 50), C2DPoint(0, -1)})
        EXPECT_FALSE(drawer.HitTest(outside)) << outside.x << "," << outside.y;

    // With a hit mask the frame's offset reaches the mask.
    auto* mask = new NamedPicture("mask", 40, 250, &log);
    drawer.GetCatalog().SetImage(0, new NamedPicture("strip", 40, 250), mask);
    drawer.HitTest(C2DPoint(7, 9));
    ASSERT_EQ(log.hitPoints.size(), 1u);
    // Frame 3 starts at row 150, so row 9 of the drawer is row 159 of the mask.
    EXPECT_EQ(log.hitPoints[0], C2DPoint(7, 159));
}

TEST(CMultiFilmStripDrawer, FrameCountBelowOneCountsAsOne)
{
    for (int frames : {0, -3})
    {
        CMultiFilmStripDrawer drawer;
        drawer.SetFrameCount(frames);
        EXPECT_EQ(drawer.GetFrameCount(), 1) << frames;
        PutPicture(drawer.GetCatalog(), 0, "strip", 40, 120);
        drawer.FitToFrames();
        // With one frame the whole strip is the frame.
        EXPECT_EQ(drawer.GetSize(), C2DSize(40, 120)) << frames;
        drawer.SetFrameIndex(2);
        EXPECT_FALSE(drawer.HitTest(C2DPoint(5, 5))) << "frame 2 of one lies below the strip";
        PieceSurface surface;
        drawer.Draw(surface);
        ASSERT_EQ(surface.pieces.size(), 1u);
        // The frame index is not clamped to the count: frame 2 still asks for the part at 2 x 120
        // = 240, beyond the strip's end.
        EXPECT_EQ(surface.pieces[0].part.y, 240) << frames;
    }
}

TEST(CMultiFilmStripDrawer, ImageIndexOfTheSamePictureNotifiesNoRedraw)
{
    // Only the addresses of these two serve, as the identity of a picture's source: pictures 0 and
    // 1 share one, picture 2 has another.
    int source = 0, other = 0;
    CMultiFilmStripDrawer drawer;
    PutPicture(drawer.GetCatalog(), 0, "strip", 40, 250, nullptr, &source);
    PutPicture(drawer.GetCatalog(), 1, "strip again", 40, 250, nullptr, &source);
    PutPicture(drawer.GetCatalog(), 2, "another strip", 40, 250, nullptr, &other);
    drawer.SetSize(C2DSize(40, 50));
    RedrawRecorder redraws;
    drawer.GetRedrawEvent().Connect(redraws);

    drawer.SetImageIndex(1);
    EXPECT_TRUE(redraws.areas.empty());
    // The index moves on even though nothing has to be redrawn.
    EXPECT_EQ(drawer.GetImageIndex(), 1);
    drawer.SetImageIndex(2);
    EXPECT_EQ(redraws.areas, std::vector<C2DRectangle>{C2DRectangle(0, 0, 40, 50)});
    // Neither call changes anything: index 2 is current and a new drawer shows frame 0.
    drawer.SetImageIndex(2);
    drawer.SetFrameIndex(0);
    EXPECT_EQ(redraws.areas.size(), 1u);
    drawer.SetFrameIndex(1);
    EXPECT_EQ(redraws.areas.size(), 2u);
    drawer.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(CMultiFilmStripDrawer, FitToFramesDividesTheLargestStripAlongItsAxis)
{
    for (bool vertical : {true, false})
    {
        CMultiFilmStripDrawer drawer;
        drawer.SetVertical(vertical);
        drawer.SetFrameCount(4);
        PutPicture(drawer.GetCatalog(), 0, "a", 30, 203);
        PutPicture(drawer.GetCatalog(), 1, "b", 43, 100);
        drawer.FitToFrames();
        // The largest sides are 43 and 203. Only the one along the strip is divided, rounding
        // down: 203 / 4 = 50 and 43 / 4 = 10.
        EXPECT_EQ(drawer.GetSize(), vertical ? C2DSize(43, 50) : C2DSize(10, 203)) << vertical;
    }
}

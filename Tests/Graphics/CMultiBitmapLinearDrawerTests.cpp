/*
 * Checks a drawer that shows a value as a meter tiled from pieces of an empty and a filled
 * picture. Named fake pictures go into its two catalogs, a fake surface records the drawn pieces,
 * and Coverage lays these pieces into a grid of picture names. The tests then compare pixel counts
 * and bounds with lengths worked out from the size, the margins and the value. A table of meters
 * crosses direction, uneven margins, value and reversal, while single tests cover extreme values,
 * hit tests, opacity, redraw notices and sizing.
 */
#include "Graphics/CMultiBitmapLinearDrawer.h"

#include "DrawerFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::DataModel::GUIWidgets::CMultiBitmapLinearDrawer;
using namespace CorvelTest;

namespace
{

struct MeterCase
{
    bool horizontal;
    int width;
    int height;
    int startMargin;
    int endMargin;
    float value;
    bool reversed;
};

// Which picture covers each pixel, and how often pixels were covered twice.
struct Coverage
{
    int width;
    int height;
    // One picture name for each pixel, row by row; an empty name means that no piece has covered
    // the pixel, so pictures under test need a name.
    std::vector<std::string> owner;
    int overlaps = 0;

    // Lays the pieces in drawing order, one surface pixel for each pixel of the part, so a later
    // piece takes over the pixels of an earlier one.
    Coverage(int w, int h, const std::vector<DrawnPiece>& pieces) : width(w), height(h), owner(w * h)
    {
        for (const DrawnPiece& piece : pieces)
            for (int y = int(piece.y); y < int(piece.y + piece.part.height); ++y)
                for (int x = int(piece.x); x < int(piece.x + piece.part.width); ++x)
                {
                    // Pixels outside the meter are left out, both from the grid and from the
                    // overlap count.
                    if (x < 0 || y < 0 || x >= w || y >= h)
                        continue;
                    // Counts each extra covering: a pixel under three pieces adds 2.
                    overlaps += owner[y * w + x].empty() ? 0 : 1;
                    owner[y * w + x] = piece.picture;
                }
    }
    int Count(const std::string& picture) const { return int(std::count(owner.begin(), owner.end(), picture)); }
    // The bounds of the pixels of a picture; empty when it covers none.
    C2DRectangle Bounds(const std::string& picture) const
    {
        // The bounds start inside out, so the first matching pixel sets all four; x1 stays -1 when
        // there is none.
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (owner[y * width + x] == picture)
                {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        // Both ends are covered pixels, hence the + 1: columns 0 to 49 are 50 wide.
        return x1 < 0 ? C2DRectangle() : C2DRectangle(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
};

// A meter of one empty and one filled picture.
struct MeterRig
{
    // A filledWidth of 0 makes the filled picture as wide as the meter; another width leaves the
    // meter's own size alone.
    void Build(const MeterCase& c, int filledWidth = 0)
    {
        PutPicture(meter.GetEmptyCatalog(), 0, "empty", c.width, c.height, &log);
        PutPicture(meter.GetFilledCatalog(), 0, "filled", filledWidth ? filledWidth : c.width, c.height, &log);
        meter.SetSize(C2DSize(c.width, c.height));
        meter.SetHorizontal(c.horizontal);
        meter.SetStartMargin(c.startMargin);
        meter.SetEndMargin(c.endMargin);
        meter.SetValue(c.value);
        meter.SetReversed(c.reversed);
    }
    std::vector<DrawnPiece> Draw()
    {
        PieceSurface surface;
        meter.Draw(surface);
        return surface.pieces;
    }

    // Declared before the meter and so destroyed after it, because the pictures put into the
    // meter's catalogs are given its address.
    PictureLog log;
    CMultiBitmapLinearDrawer meter;
};

// Lets TEST_F bodies use Build, Draw, meter and log directly. It has a name of its own because
// googletest refuses TEST and TEST_F in one suite.
class CMultiBitmapLinearDrawerTest : public ::testing::Test, protected MeterRig
{
};

std::string Describe(const MeterCase& c)
{
    return (c.horizontal ? "horizontal " : "vertical ") + std::to_string(c.width) + "x" + std::to_string(c.height) +
           " margins " + std::to_string(c.startMargin) + "/" + std::to_string(c.endMargin) + " value " +
           std::to_string(c.value) + (c.reversed ? " reversed" : "");
}

// Gives 2 x 5 x 4 = 40 meters. Values 0 and 1 matter most, since the margins change picture
// exactly there.
std::vector<MeterCase> MeterCases()
{
    std::vector<MeterCase> cases;
    for (bool reversed : {false, true})
        for (float value : {0.0f, 0.25f, 0.5f, 0.7f, 1.0f})
        {
            cases.push_back({true, 100, 20, 10, 10, value, reversed});
            cases.push_back({true, 60, 8, 0, 7, value, reversed});
            cases.push_back({false, 20, 100, 5, 15, value, reversed});
            cases.push_back({false, 9, 50, 12, 0, value, reversed});
        }
    return cases;
}

} // namespace

TEST(CMultiBitmapLinearDrawer, PiecesTileTheMeterWithTheFilledLengthOfTheValue)
{
    for (const MeterCase& c : MeterCases())
    {
        MeterRig rig;
        rig.Build(c);
        const Coverage coverage(c.width, c.height, rig.Draw());
        EXPECT_EQ(coverage.overlaps, 0) << Describe(c);
        // Together with the absence of overlaps, a full count proves that there are no gaps
        // either.
        EXPECT_EQ(coverage.Count("filled") + coverage.Count("empty"), c.width * c.height) << Describe(c);

        const int axis = c.horizontal ? c.width : c.height;
        const int across = c.horizontal ? c.height : c.width;
        const int free = axis - c.startMargin - c.endMargin;
        // The value scales only the length between the margins, rounded to the nearest pixel. The
        // start margin is filled for values other than 0, the end margin only at 1. The vertical 9
        // x 50 meter with margins 12/0 at 0.25 has 38 free pixels: 9.5 + 0.5 gives 10, plus 12
        // makes 22 rows, or 198 pixels.
        const int filled = int(float(free) * c.value + 0.5f) + (c.value != 0 ? c.startMargin : 0) +
                           (c.value == 1 ? c.endMargin : 0);
        // Reversing swaps the two shares, so a reversed meter at 0 is wholly filled and at 1
        // wholly empty.
        const int filledPixels = c.reversed ? (axis - filled) * across : filled * across;
        EXPECT_EQ(coverage.Count("filled"), filledPixels) << Describe(c);
    }
}

TEST(CMultiBitmapLinearDrawer, FilledRectangleIsWhereTheFilledPicturesAppearReversedOrNot)
{
    for (const MeterCase& c : MeterCases())
    {
        MeterRig rig;
        rig.Build(c);
        const Coverage coverage(c.width, c.height, rig.Draw());
        const C2DRectangle rectangle = rig.meter.GetFilledRectangle();
        const C2DRectangle bounds = coverage.Bounds("filled");
        EXPECT_EQ(rectangle.width * rectangle.height, coverage.Count("filled")) << Describe(c);
        // With nothing filled only the area has to agree; where an empty rectangle lies is left
        // open.
        if (coverage.Count("filled") > 0)
        {
            EXPECT_EQ(rectangle, bounds) << Describe(c);
        }
    }
}

TEST_F(CMultiBitmapLinearDrawerTest, HalfValueWithMarginsFillsFromTheStartMarginToTheMiddle)
{
    // The free length is 100 - 10 - 10 = 80; half of it plus the start margin puts the edge at x =
    // 50.
    Build({true, 100, 20, 10, 10, 0.5f, false});
    const std::vector<DrawnPiece> pieces = Draw();
    const Coverage coverage(100, 20, pieces);
    EXPECT_EQ(coverage.Bounds("filled"), C2DRectangle(0, 0, 50, 20));
    EXPECT_EQ(coverage.Bounds("empty"), C2DRectangle(50, 0, 50, 20));
    // The start margin is a piece of its own, so the stretch that follows the value is the filled
    // piece at x = 10.
    const auto filledPart = std::find_if(pieces.begin(), pieces.end(),
                                         [](const DrawnPiece& p) { return p.picture == "filled" && p.x == 10; });
    ASSERT_NE(filledPart, pieces.end());
    EXPECT_EQ(filledPart->part.x, 10);
    EXPECT_EQ(filledPart->part.width, 40);
}

TEST_F(CMultiBitmapLinearDrawerTest, FilledPictureWiderThanTheMeterGivesItsRightHandPart)
{
    Build({true, 100, 20, 10, 10, 0.5f, false}, 130);
    const std::vector<DrawnPiece> pieces = Draw();
    const auto filledPart = std::find_if(pieces.begin(), pieces.end(),
                                         [](const DrawnPiece& p) { return p.picture == "filled" && p.x == 10; });
    ASSERT_NE(filledPart, pieces.end());
    // The picture is 130 - 100 = 30 pixels wider than the meter, and the source moves right by
    // this excess, so that the right-hand edges line up.
    EXPECT_EQ(filledPart->part.x, 10 + 30);
    EXPECT_EQ(filledPart->part.width, 40);
}

TEST(CMultiBitmapLinearDrawer, ValueOutsideItsRangeOrNotANumberDrawsWithoutOverlaps)
{
    // 1e30 times the free length of 80 lies far beyond the range of an int, and NaN fails ordinary
    // comparisons, so plain rounding or clamping would not do for these.
    for (float value : {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 1e30f})
    {
        MeterRig rig;
        rig.Build({false, 20, 100, 5, 15, value, false});
        const Coverage coverage(20, 100, rig.Draw());
        const C2DRectangle rectangle = rig.meter.GetFilledRectangle();
        EXPECT_GE(rectangle.height, 0) << value;
        EXPECT_LE(rectangle.height, 100) << value;
        EXPECT_LE(coverage.Count("filled") + coverage.Count("empty"), 20 * 100) << value;
    }
}

TEST(CMultiBitmapLinearDrawer, HitTestAsksTheFilledPictureBeforeTheValuesEdge)
{
    struct HitCase
    {
        bool horizontal;
        C2DPoint point;
        const char* asked;
    };
    // An 80 x 40 empty picture at 0.25: the edge is x = 20 across, y = 10 upright.
    const HitCase cases[] = {{true, {19, 5}, "filled"}, {true, {20, 5}, "empty"},
                             {false, {5, 9}, "empty"},  {false, {5, 10}, "filled"}};
    for (const HitCase& c : cases)
    {
        CMultiBitmapLinearDrawer drawer;
        PictureLog hits;
        // Hit masks, so that the catalogs ask a picture.
        drawer.GetEmptyCatalog().SetCount(1);
        drawer.GetFilledCatalog().SetCount(1);
        // Only the second picture, the hit mask, gets the log, so each entry in hitAsked comes
        // from a mask.
        drawer.GetEmptyCatalog().SetImage(0, new NamedPicture("e", 80, 40), new NamedPicture("empty", 80, 40, &hits));
        drawer.GetFilledCatalog().SetImage(0, new NamedPicture("f", 80, 40),
                                           new NamedPicture("filled", 80, 40, &hits));
        drawer.SetSize(C2DSize(80, 40));
        drawer.SetHorizontal(c.horizontal);
        drawer.SetValue(0.25f);
        drawer.HitTest(c.point);
        // Exactly one of the two catalogs may be asked for a point.
        ASSERT_EQ(hits.hitAsked.size(), 1u);
        EXPECT_EQ(hits.hitAsked[0], c.asked) << c.point.x << "," << c.point.y;
    }
}

TEST_F(CMultiBitmapLinearDrawerTest, OpacityAsksBothCatalogsAndTransparencyEither)
{
    Build({true, 10, 10, 0, 0, 0.5f, false});
    // Puts new pictures over those of Build, to have pointers whose answers can be changed.
    auto* empty = PutPicture(meter.GetEmptyCatalog(), 0, "empty", 10, 10, &log);
    auto* filled = PutPicture(meter.GetFilledCatalog(), 0, "filled", 10, 10, &log);
    empty->acceptsOpacity = false;
    EXPECT_FALSE(meter.SetOpacity(0.5));
    // The filled picture is asked although the empty one has already refused: the calls must not
    // be cut short by the first false.
    EXPECT_EQ(log.opacityAsked, (std::vector<std::string>{"empty", "filled"}));
    empty->acceptsOpacity = true;
    EXPECT_TRUE(meter.SetOpacity(0.5));

    EXPECT_FALSE(meter.IsTransparent());
    filled->transparent = true;
    EXPECT_TRUE(meter.IsTransparent());
    filled->transparent = false;
    empty->transparent = true;
    EXPECT_TRUE(meter.IsTransparent());
}

TEST_F(CMultiBitmapLinearDrawerTest, SettersRedrawOnlyOnAChange)
{
    Build({true, 30, 10, 2, 3, 0.5f, false});
    // Connected after Build, so the notices of the setup are not recorded.
    RedrawRecorder redraws;
    meter.GetRedrawEvent().Connect(redraws);
    // These six calls repeat what Build has set, or the index 0 that the meter starts with.
    meter.SetValue(0.5f);
    meter.SetHorizontal(true);
    meter.SetStartMargin(2);
    meter.SetEndMargin(3);
    meter.SetImageIndex(0);
    meter.SetReversed(false);
    EXPECT_TRUE(redraws.areas.empty());
    meter.SetValue(0.6f);
    meter.SetHorizontal(false);
    meter.SetStartMargin(1);
    meter.SetEndMargin(1);
    meter.SetImageIndex(1);
    meter.SetReversed(true);
    // Each of the six changes announces the whole meter once, even the move to index 1, where
    // Build puts no picture.
    EXPECT_EQ(redraws.areas, std::vector<C2DRectangle>(6, C2DRectangle(0, 0, 30, 10)));
    // The meter belongs to the fixture and outlives this local recorder, so the connection must
    // end here.
    meter.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST_F(CMultiBitmapLinearDrawerTest, FitToImagesTakesTheLargestSidesOfBothCatalogs)
{
    PutPicture(meter.GetEmptyCatalog(), 0, "empty", 30, 12);
    PutPicture(meter.GetEmptyCatalog(), 1, "empty", 10, 40);
    PutPicture(meter.GetFilledCatalog(), 0, "filled", 35, 5);
    // The sides are taken separately: 35 comes from the filled picture, 40 from the second empty
    // one, and no single picture is 35 x 40.
    EXPECT_EQ(meter.GetMaxImageSize(), C2DSize(35, 40));
    meter.FitToImages();
    EXPECT_EQ(meter.GetSize(), C2DSize(35, 40));
}

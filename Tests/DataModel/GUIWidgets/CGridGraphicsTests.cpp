/*
 * Paints grids into bitmaps and finds the lines again by colour. Main, origin and subdivision
 * lines each get a colour of their own, so scanning a single row or column tells where each group
 * falls. The positions come from the axis configuration's step count, counted from the parameter's
 * default value as the origin. Other tests count strokes on a recording surface to bound the work
 * for huge counts, run the grid of a curve viewer, and listen for the events a zoom raises.
 */
#include "DataModel/GUIWidgets/CGridGraphics.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CParamInfo.h"
#include "DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "DataModel/GUIWidgets/CGUIGrid.h"
#include "Graphics/CairoGlue.h"
#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"
#include "Tests/Graphics/RecordingDrawSurface.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets {
namespace {

namespace CT = Corvel::Test;

const Core::CColor kMain(255, 0, 0);
const Core::CColor kOrigin(0, 0, 255);
const Core::CColor kSubdiv(0, 255, 0);

// A grid of width x height over two axes from 0 to 1, each line group in a colour of
// its own.
struct CGrid
{
    CGrid(int width, int height)
        : xInfo(Objects::kParamReal, "x", nullptr, nullptr, nullptr, 0, 1, 0),
          yInfo(Objects::kParamReal, "y", nullptr, nullptr, nullptr, 0, 1, 0), widget(&xInfo, &yInfo)
    {
        GetGraphics().SetSize(Core::C2DSize(width, height));
        GetGraphics().SetColor(kMain);
        GetGraphics().SetOriginColor(kOrigin);
        GetGraphics().SetSubdivColor(kSubdiv);
    }

    CGridGraphics& GetGraphics() { return widget.GetGridGraphics(); }

    std::unique_ptr<Graphics::CDIBBitmap> Paint(const char* name)
    {
        std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawIntoBitmap(GetGraphics(), GetGraphics().GetSize()));
        Graphics::SaveBitmapAsPNG(*picture, CT::PicturePath(name).c_str());
        return picture;
    }

    // Both descriptors stand before the widget because it is built with their addresses, and they
    // have to outlive it.
    Objects::CParamInfo xInfo;
    Objects::CParamInfo yInfo;
    CGUIGrid widget;
};

// The columns of a row (or the rows of a column) painted in the colour.
std::vector<int> Lines(const Graphics::IBitmap& picture, bool alongX, int across, const Core::CColor& color)
{
    // Pixels are compared exactly and in ascending order, so a blended edge pixel does not count
    // as a line and the result can be compared with a sorted list.
    std::vector<int> found;
    const Core::C2DSize size = picture.GetSize();
    const int length = alongX ? size.width : size.height;
    for (int i = 0; i < length; ++i)
        if (CT::RGBAt(picture, alongX ? i : across, alongX ? across : i) == CT::ToRGB(color))
            found.push_back(i);
    return found;
}

struct CLinesCase
{
    const char* name;
    bool xAxis;
    // Five positions on 101 pixels lie (101 - 1) / 4 = 25 pixels apart.
    std::int32_t positions;
    // The default value is the origin of the count: 0.5 puts the origin line at pixel 50.
    double defaultValue;
    std::int32_t subdivs;
    // The line at the origin is painted in its own colour, so its pixel is missing from this list.
    std::vector<int> main;
    std::vector<int> origin;
    // One subdivision halves each gap: the line between 0 and 25 belongs at 12.5 and shows at
    // pixel 12.
    std::vector<int> subdiv;
};

class GridLines : public ::testing::TestWithParam<CLinesCase>
{
};

TEST_P(GridLines, FallOnThePositionsCountedFromTheOrigin)
{
    const CLinesCase& c = GetParam();
    CGrid grid(c.xAxis ? 101 : 20, c.xAxis ? 20 : 101);
    Objects::CParamInfo& info = c.xAxis ? grid.xInfo : grid.yInfo;
    info.SetDefaultValue(c.defaultValue);
    (c.xAxis ? grid.widget.GetXConfig() : grid.widget.GetYConfig()).SetStepsCount(c.positions);
    if (c.xAxis)
    {
        // The other axis has no step count and would draw a line at every pixel, covering the row
        // or column that is scanned, so its lines are hidden.
        grid.GetGraphics().SetShowYLines(false);
        grid.GetGraphics().SetXSubdivCount(c.subdivs);
    }
    else
    {
        grid.GetGraphics().SetShowXLines(false);
        grid.GetGraphics().SetYSubdivCount(c.subdivs);
    }
    const auto picture = grid.Paint((std::string("Grid_") + c.name + ".png").c_str());
    EXPECT_EQ(Lines(*picture, c.xAxis, 10, kMain), c.main);
    EXPECT_EQ(Lines(*picture, c.xAxis, 10, kOrigin), c.origin);
    EXPECT_EQ(Lines(*picture, c.xAxis, 10, kSubdiv), c.subdiv);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridLines,
    ::testing::Values(
        CLinesCase{"FivePositions", true, 5, 0, 0, {25, 50, 75, 100}, {0}, {}},
        CLinesCase{"OneSubdivision", true, 5, 0, 1, {25, 50, 75, 100}, {0}, {12, 37, 62, 87}},
        CLinesCase{"OriginInTheMiddle", true, 5, 0.5, 0, {0, 25, 75, 100}, {50}, {}},
        // Positions grow upward: the origin at 0 is the bottom row.
        CLinesCase{"RowsGrowUpward", false, 5, 0, 0, {0, 25, 50, 75}, {100}, {}},
        // An origin far outside reaches the widget without walking every position between.
        CLinesCase{"FarOrigin", true, 5, 1e12, 0, {0, 25, 50, 75, 100}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Grid, ThreeSubdivisionsPutThreeLinesBetweenEachPairOfLines)
{
    CGrid grid(101, 20);
    grid.widget.GetXConfig().SetStepsCount(5);
    grid.GetGraphics().SetShowYLines(false);
    grid.GetGraphics().SetXSubdivCount(3);
    const auto picture = grid.Paint("Grid_ThreeSubdivisions.png");
    std::vector<int> lines = Lines(*picture, true, 10, kMain);
    // The origin line has another colour and is not found by the scan, but it bounds the first
    // gap, so without it the loop would miss three subdivisions.
    lines.push_back(0); // the origin
    std::sort(lines.begin(), lines.end());
    const std::vector<int> subdivs = Lines(*picture, true, 10, kSubdiv);
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(std::count_if(subdivs.begin(), subdivs.end(),
                                [&](int x) { return x > lines[i - 1] && x < lines[i]; }),
                  3)
            << "between " << lines[i - 1] << " and " << lines[i];
    // Four gaps with three lines each make 12, so none lies outside the gaps or on a main line.
    EXPECT_EQ(subdivs.size(), 12u);
}

TEST(Grid, AContinuousAxisDrawsALineAtEveryPixel)
{
    CGrid grid(20, 10);
    grid.GetGraphics().SetShowYLines(false);
    const auto picture = grid.Paint("Grid_Continuous.png");
    // One of the 20 columns is the origin's and has its colour, so the two groups are added.
    const std::size_t lines = Lines(*picture, true, 5, kMain).size() + Lines(*picture, true, 5, kOrigin).size();
    EXPECT_EQ(lines, 20u);
}

struct CBoundCase
{
    const char* name;
    std::int32_t positions;
    std::int32_t subdivs;
};

class GridBound : public ::testing::TestWithParam<CBoundCase>
{
};

TEST_P(GridBound, DrawsAtMostFourLinesPerPixel)
{
    const CBoundCase& c = GetParam();
    CGrid grid(101, 20);
    grid.widget.GetXConfig().SetStepsCount(c.positions);
    grid.GetGraphics().SetXSubdivCount(c.subdivs);
    grid.GetGraphics().SetShowYLines(false);
    CorvelTest::RecordingDrawSurface surface;
    // The calls are counted on a recording surface because lines that share a pixel could not be
    // told apart in a bitmap.
    grid.GetGraphics().Draw(surface);
    const int strokes = CT::CountCalls(surface.calls, "StrokePath");
    // The upper bound alone would also pass for a grid that gives up and draws nothing.
    EXPECT_GT(strokes, 0);
    // Four lines per pixel, and a few just beyond the edges that a wide line would reach.
    EXPECT_LE(strokes, 4 * 101 + 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridBound,
                         ::testing::Values(CBoundCase{"HugePositionsCount", 1 << 30, 0},
                                           CBoundCase{"HugeSubdivisionCount", 5, 1 << 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Grid, ACurveGridFollowsItsCurvesAxesWhateverTheOrientation)
{
    CT::CCountingFunction zero;
    CT::CTestCurve axes(zero, 0, 1, 0, 1);
    CGUICurveGridViewer widget(&axes.curve);
    CGridGraphics& graphics = widget.GetGridGraphics();
    graphics.SetSize(Core::C2DSize(101, 20));
    graphics.SetColor(kMain);
    graphics.SetShowYLines(false);
    widget.GetViewer().GetXConfig().SetStepsCount(5);
    // Turning the curve on its side must leave the x lines in place: the columns are the same as
    // for five positions on a plain grid.
    widget.GetViewer().SetVertical(true);
    const std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawIntoBitmap(graphics, graphics.GetSize()));
    EXPECT_EQ(Lines(*picture, true, 10, kMain), (std::vector<int>{25, 50, 75, 100}));
}

TEST(Grid, AZoomRedrawsAndRaisesTheExtraPixels)
{
    CGrid grid(100, 50);
    CT::CEventCounter redraws(grid.widget.GetRedrawRequestedEvent());
    CT::CEventCounter extra(grid.GetGraphics().GetExtraPixelsChangedEvent());
    grid.widget.GetYConfig().SetZoom(2.0);
    // The zoomed axis is 50 * 2 = 100 pixels long, 50 more than the widget shows.
    EXPECT_EQ(grid.GetGraphics().GetYExtraPixels(), 50.0);
    EXPECT_GE(redraws.Count(), 1);
    // The extra pixels must be announced exactly once, while more than one redraw request is
    // accepted.
    EXPECT_EQ(extra.Count(), 1);
    EXPECT_FALSE(grid.widget.IsMouseSensitive());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

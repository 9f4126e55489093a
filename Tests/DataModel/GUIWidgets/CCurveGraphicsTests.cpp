/*
 * Tests how a curve is sampled and drawn as a line, bars or a filled area. One helper ties a
 * counted function, its axes, a viewer and the graphics together, with axis values equal to pixel
 * columns. Drawing either goes to a recording surface, where calls and evaluated positions are
 * inspected, or into a bitmap whose pixels are probed. Recorded coordinates grow with the value,
 * while bitmap rows count downward from the top. The tests cover sampling density, clipping, gaps,
 * infinite values and limits, and end with redraw and scrolling notifications of the surrounding
 * widget.
 */
#include "DataModel/GUIWidgets/CCurveGraphics.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"
#include "Graphics/CairoGlue.h"
#include "Tests/Graphics/RecordingDrawSurface.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets {
namespace {

namespace CT = Corvel::Test;

using CT::CCountingFunction;
using CT::CTestCurve;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A graph of width x height over a counted curve whose x values are the pixel columns
// (x axis 0 to width - 1) and whose y axis runs from yMin to yMax.
struct CGraph
{
    // Each member is built from the ones before it, so the declaration order below has to stay.
    // The x axis ends at width - 1, the centre of the last column.
    CGraph(std::function<double(double)> shape, int width, int height, double yMin = 0, double yMax = 1)
        : function(std::move(shape)), axes(function, 0, width - 1, yMin, yMax), viewer(&axes.curve),
          graphics(viewer)
    {
        graphics.SetSize(Core::C2DSize(width, height));
        // The clip of a width x height surface, in the graph's pixel-centred user space.
        surface.clipExtents = Geometry::Rectangle<double>(-0.5, -0.5, width, height);
    }

    // Forgets earlier evaluations and calls first, so that what a test reads belongs to this one
    // draw. The clip extents set by a test beforehand still apply.
    void Record()
    {
        function.evaluations.clear();
        surface.Forget();
        graphics.Draw(surface);
    }

    // Returns a bitmap owned by the caller. The recording surface is not involved, so its calls do
    // not change.
    std::unique_ptr<Graphics::CDIBBitmap> Paint()
    {
        function.evaluations.clear();
        return std::unique_ptr<Graphics::CDIBBitmap>(CT::DrawIntoBitmap(graphics, graphics.GetSize()));
    }

    std::string LastCall(const std::string& prefix) const
    {
        for (auto call = surface.calls.rbegin(); call != surface.calls.rend(); ++call)
            if (call->rfind(prefix, 0) == 0)
                return *call;
        // No call begins with the prefix, so a comparison with an expected call fails with an
        // empty text.
        return "";
    }

    CCountingFunction function;
    CTestCurve axes;
    Controls::CCurveViewer viewer;
    CCurveGraphics graphics;
    CorvelTest::RecordingDrawSurface surface;
};

struct CSamplingCase
{
    const char* name;
    int width;
    float sampleRate;
    std::int32_t positions; // -1 continuous
    // For a continuous axis this is 1 / sample rate, and with steps it is the last column divided
    // by steps - 1: 100 / 4 = 25 for five positions over 101 pixels.
    double step;            // expected pixels between samples
    int samples;
};

class CurveGraphSampling : public ::testing::TestWithParam<CSamplingCase>
{
};

TEST_P(CurveGraphSampling, SamplesEveryStepAcrossTheWidth)
{
    const CSamplingCase& c = GetParam();
    CGraph graph([](double x) { return x; }, c.width, 50);
    graph.graphics.SetSampleRate(c.sampleRate);
    graph.viewer.GetXConfig().SetStepsCount(c.positions);
    graph.Record();
    // Has to stop the test on a mismatch, because the loop below indexes the evaluations up to the
    // expected count.
    ASSERT_EQ(graph.function.evaluations.size(), std::size_t(c.samples));
    for (int i = 0; i < c.samples; ++i)
        EXPECT_NEAR(graph.function.evaluations[i], i * c.step, 1e-9) << "sample " << i;
}

// The lambda turns the case name into part of the test name, so names may hold only letters,
// digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveGraphSampling,
    ::testing::Values(CSamplingCase{"ContinuousAtRate1", 100, 1.0f, -1, 1.0, 100},
                      CSamplingCase{"ContinuousAtRate2", 100, 2.0f, -1, 0.5, 200},
                      CSamplingCase{"FivePositionsOver101Pixels", 101, 1.0f, 5, 25.0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurveGraph, ATenPixelClipEvaluatesTheVisibleColumnsAndOneStepAroundThem)
{
    CGraph graph([](double x) { return x; }, 100, 50);
    // Spans 39.5 to 49.5, which is the full width of columns 40 to 49.
    graph.surface.clipExtents = Geometry::Rectangle<double>(39.5, -0.5, 10, 50);
    graph.Record();
    const auto& seen = graph.function.evaluations;
    // Ten visible columns and one on either side, which lets the line enter and leave the clip at
    // the right slope.
    EXPECT_LE(seen.size(), 12u);
    for (double column = 40; column <= 49; ++column)
        EXPECT_NE(std::find(seen.begin(), seen.end(), column), seen.end()) << column;
}

TEST(CurveGraph, ALineShortOfTheLastColumnEndsThereAtTheValueOfPositionOne)
{
    // Half a sample per pixel: 50 samples, the last at x = 98.
    CGraph graph([](double x) { return x / 99; }, 100, 11);
    graph.graphics.SetSampleRate(0.5f);
    graph.Record();
    ASSERT_FALSE(graph.function.evaluations.empty());
    // The regular samples stop at 98, so one more is taken at the end of the axis. Its value is 99
    // / 99 = 1, which lies at y = 10 in a graph 11 pixels high.
    EXPECT_EQ(graph.function.evaluations.back(), 99.0);
    EXPECT_EQ(graph.LastCall("LineTo"), "LineTo(99, 10)");
}

struct CInfinityCase
{
    const char* name;
    double value;
    const char* firstPoint;
};

class CurveGraphInfinity : public ::testing::TestWithParam<CInfinityCase>
{
};

// The axis covers y from 0 to 10, so positive infinity is placed at 10 + 10 = 20 and negative
// infinity at 0 - 10 = -10. Finite coordinates keep the line drawable and its steep ends outside
// the visible area.
TEST_P(CurveGraphInfinity, IsDrawnOneHeightBeyondTheEdge)
{
    const CInfinityCase& c = GetParam();
    const double value = c.value;
    CGraph graph([value](double) { return value; }, 20, 11);
    graph.Record();
    EXPECT_EQ(graph.LastCall("MoveTo"), c.firstPoint);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveGraphInfinity,
                         ::testing::Values(CInfinityCase{"Positive", kInfinity, "MoveTo(0, 20)"},
                                           CInfinityCase{"Negative", -kInfinity, "MoveTo(0, -10)"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CAntialiasCase
{
    bool antiAlias;
    int mode;
    const char* applied;
};

TEST(CurveGraph, AntialiasingOffDrawsWithoutAntialiasWhateverTheModeAndAnUnknownModeInTheDefault)
{
    // With antialiasing off, the mode is ignored and 1 is applied. With it on, known modes pass
    // through unchanged and 99 falls back to 0.
    const CAntialiasCase cases[] = {
        {false, 6, "SetAntialias(1)"}, {false, 4, "SetAntialias(1)"}, {true, 4, "SetAntialias(4)"},
        {true, 6, "SetAntialias(6)"}, {true, 99, "SetAntialias(0)"}};
    for (const CAntialiasCase& c : cases)
    {
        CGraph graph([](double) { return 0.5; }, 20, 11);
        graph.graphics.SetAntiAlias(c.antiAlias);
        graph.graphics.SetAntiAliasMode(c.mode);
        graph.Record();
        EXPECT_EQ(graph.LastCall("SetAntialias"), c.applied) << c.antiAlias << " " << c.mode;
    }
}

TEST(CurveGraph, AFilledGraphFillsBetweenTheCurveAndTheDefaultLineOnBothSides)
{
    // y from -24 to 24 with default 0: +12 on the left half, -12 on the right half.
    CGraph graph([](double x) { return x < 50 ? 12.0 : -12.0; }, 101, 49, -24, 24);
    // The fill is closed along the axis default, so this value sets the line that both halves are
    // filled towards.
    graph.axes.curve.GetInfo().GetYAxisInfo().SetDefaultValue(0);
    graph.graphics.SetGraphStyle(CCurveGraphics::kGraphFilled);
    graph.graphics.SetColor(Core::CColor(255, 0, 0));
    const auto picture = graph.Paint();
    Graphics::SaveBitmapAsPNG(*picture, CT::PicturePath("CurveGraph_filled.png").c_str());
    // Rows: +12 lies on row 12, the 0 line on row 24, -12 on row 36.
    struct
    {
        // Column 20 is filled between rows 12 and 24, so row 18 is red and rows 5 and 30 are not.
        // Column 80 mirrors this between rows 24 and 36. The points keep away from the jump at
        // column 50 and from the edges of the fill.
        int x, y;
        bool filled;
    } probes[] = {{20, 5, false}, {20, 18, true}, {20, 30, false}, {80, 18, false}, {80, 30, true}, {80, 45, false}};
    for (const auto& probe : probes)
        EXPECT_EQ(CT::PixelAt(*picture, probe.x, probe.y) == 0xFFFF0000u, probe.filled)
            << probe.x << ", " << probe.y;
}

TEST(CurveGraph, AVerticalGraphRunsItsXAxisDownwardAndItsValuesRightward)
{
    CGraph graph([](double x) { return x < 50 ? 1.0 : 0.0; }, 11, 100);
    // The x axis runs along the height: its values are the rows.
    CT::SetAxis(graph.axes.curve.GetInfo().GetXAxisInfo(), 0, 99, 0);
    graph.viewer.SetVertical(true);
    graph.graphics.SetColor(Core::CColor(0, 0, 255));
    const auto picture = graph.Paint();
    Graphics::SaveBitmapAsPNG(*picture, CT::PicturePath("CurveGraph_vertical.png").c_str());
    // Value 1 lies at the right edge, column 10, for rows below 50, and value 0 at the left edge,
    // column 0, from there on. Rows 10 and 80 stay clear of the connecting line at the step.
    EXPECT_EQ(CT::RGBAt(*picture, 10, 10), 0x0000FFu) << "the top half at the right edge";
    EXPECT_EQ(CT::RGBAt(*picture, 0, 10), 0u);
    EXPECT_EQ(CT::RGBAt(*picture, 0, 80), 0x0000FFu) << "the bottom half at the left edge";
    EXPECT_EQ(CT::RGBAt(*picture, 10, 80), 0u);
}

struct CGapCase
{
    const char* name;
    int style;
    const char* call; // the call that shows the two pieces
    int count;
};

class CurveGraphGap : public ::testing::TestWithParam<CGapCase>
{
};

TEST_P(CurveGraphGap, ValuesThatAreNotNumbersLeaveAGap)
{
    const CGapCase& c = GetParam();
    // Columns 40 to 59 have no number, which leaves 80 drawable samples in two runs.
    CGraph graph([](double x) { return x >= 40 && x < 60 ? kNaN : 0.5; }, 100, 11);
    graph.graphics.SetGraphStyle(c.style);
    graph.Record();
    // A NaN must not reach the surface in any style; the samples have to be skipped before a
    // coordinate is made from them.
    EXPECT_FALSE(CT::AnyCallHasNaN(graph.surface.calls));
    EXPECT_EQ(CT::CountCalls(graph.surface.calls, c.call), c.count);
}

// A line starts once per run and a filled area is closed once per run, giving 2. Bars are stroked
// one by one, giving 100 - 20 = 80.
INSTANTIATE_TEST_SUITE_P(Cases, CurveGraphGap,
                         ::testing::Values(CGapCase{"Line", CCurveGraphics::kGraphCurve, "MoveTo", 2},
                                           CGapCase{"Bars", CCurveGraphics::kGraphBars, "StrokePath", 80},
                                           CGapCase{"Filled", CCurveGraphics::kGraphFilled, "Close", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CCountCase
{
    const char* name;
    float sampleRate;
    std::int32_t positions;
};

class CurveGraphCount : public ::testing::TestWithParam<CCountCase>
{
};

// Requests far beyond the pixel count must neither overflow nor flood the curve with evaluations.
// The samples that remain have to be spread over the full width, not bunched at its start.
TEST_P(CurveGraphCount, IsCappedAtFourSamplesPerPixelAndStillCrossesTheWidth)
{
    const CCountCase& c = GetParam();
    CGraph graph([](double x) { return x / 99; }, 100, 11);
    graph.graphics.SetSampleRate(c.sampleRate);
    graph.viewer.GetXConfig().SetStepsCount(c.positions);
    graph.Record();
    const auto& seen = graph.function.evaluations;
    EXPECT_GE(seen.size(), 100u);
    // Four per pixel, and the closing value at position 1 when the steps fall short.
    EXPECT_LE(seen.size(), 401u);
    ASSERT_FALSE(seen.empty());
    // Shows that the capped samples reach the right end: the last is at column 98 or later out of
    // 0 to 99.
    EXPECT_GE(seen.back(), 98.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveGraphCount,
                         ::testing::Values(CCountCase{"HugeSampleRate", 1e9f, -1},
                                           CCountCase{"HugePositionsCount", 1.0f, 1 << 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveGraph, SettersRedrawOnlyOnAChangeAndModeZeroNever)
{
    CGUICurveViewer widget;
    widget.GetCurveGraphics().SetSize(Core::C2DSize(10, 10));
    CCurveGraphics& graphics = widget.GetCurveGraphics();
    // Connected after the size is set, so the count starts from a graph that is already laid out.
    CT::CEventCounter redraws(widget.GetRedrawRequestedEvent());
    // Differs from the current colour in the fourth component alone, which does not count as a
    // change.
    graphics.SetColor(Core::CColor(0, 0, 0, 7)); // black in other words
    graphics.SetLineWidth(1.0);
    // Mode 0 is expected to request no redraw, unlike mode 4 below.
    graphics.SetAntiAliasMode(0);
    EXPECT_EQ(redraws.Count(), 0);
    graphics.SetColor(Core::CColor(1, 0, 0));
    graphics.SetAntiAliasMode(4);
    EXPECT_EQ(redraws.Count(), 2);
}

TEST(CurveGraph, ZoomAndSizeChangeTheExtraPixels)
{
    CGUICurveViewer widget;
    CCurveGraphics& graphics = widget.GetCurveGraphics();
    // Connected before the size is set, because that is the first of the three expected changes;
    // the two zooms are the others.
    CT::CEventCounter changes(graphics.GetExtraPixelsChangedEvent());
    graphics.SetSize(Core::C2DSize(100, 40));
    widget.GetViewer().GetXConfig().SetZoom(3.0);
    widget.GetViewer().GetYConfig().SetZoom(1.5);
    // The extra pixels are size * (zoom - 1), the part of the zoomed graph that does not fit: 100
    // * 2 = 200 across and 40 * 0.5 = 20 down.
    EXPECT_EQ(graphics.GetXExtraPixels(), 200.0);
    EXPECT_EQ(graphics.GetYExtraPixels(), 20.0);
    EXPECT_EQ(changes.Count(), 3);
    EXPECT_FALSE(widget.IsMouseSensitive());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

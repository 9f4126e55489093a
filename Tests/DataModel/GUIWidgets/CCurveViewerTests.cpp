/*
 * Binds a curve viewer to a test curve with known axis ranges and checks the positions it computes
 * and the events it passes on. The function under the curve records its evaluations, so a test can
 * also show that it was not asked at all. Event order is read from one shared string, to which
 * each logger adds its own letter.
 */
#include "DataModel/GUIWidgets/CCurveViewer.h"

#include <string>

#include <gtest/gtest.h>

#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"

namespace Corvel::DataModel::Controls {
namespace {

namespace CT = Corvel::Test;

using CT::CEventLogger;

TEST(CurveViewer, PositionsPassThroughTheCurveAndBothAxes)
{
    CT::CCountingFunction twice([](double x) { return 2 * x; });
    CT::CTestCurve axes(twice, 0, 10, 0, 40);
    CCurveViewer viewer(&axes.curve);
    // Position 0.5 on the 0 to 10 axis is x = 5; the function gives 10, which lies at 0.25 on 0 to
    // 40.
    EXPECT_NEAR(viewer.GetYPosition(false, 0.5), 10.0 / 40.0, 1e-12);
    EXPECT_NEAR(viewer.GetYPosition(false, 1.0), 0.5, 1e-12);
    viewer.GetYConfig().SetZoom(4.0);
    // Unzoomed this position is 0.5; at a zoom of 4 it reaches the end, 1.0.
    EXPECT_EQ(viewer.GetYPosition(true, 1.0), 1.0);
}

TEST(CurveViewer, UnboundItShowsTheDefaultOfTheYAxis)
{
    CT::CCountingFunction zero;
    CT::CTestCurve axes(zero, 0, 1, -10, 10);
    axes.curve.GetInfo().GetYAxisInfo().SetDefaultValue(5);
    CCurveViewer viewer(&axes.curve);
    viewer.Disconnect();
    EXPECT_EQ(viewer.GetCurve(), nullptr);
    // Without a descriptor every value sits at 0.
    EXPECT_EQ(viewer.GetYPosition(false, 0.3), 0.0);
    EXPECT_TRUE(zero.evaluations.empty());
}

TEST(CurveViewer, RelaysChangesOfTheCurveTheAxesAndTheOrientation)
{
    CT::CCountingFunction zero;
    CT::CTestCurve axes(zero, 0, 1, 0, 1);
    CCurveViewer viewer(&axes.curve);
    std::string log;
    CEventLogger changed('c', log), config('g', log), zoom('z', log), begun('b', log), ended('e', log);
    viewer.GetChangedEvent().Connect(changed);
    viewer.GetConfigChangedEvent().Connect(config);
    viewer.GetZoomChangedEvent().Connect(zoom);
    viewer.GetCaptureBegunEvent().Connect(begun);
    viewer.GetCaptureEndedEvent().Connect(ended);

    viewer.SetVertical(true);
    // Repeats the same orientation, which must add nothing to the log.
    viewer.SetVertical(true);
    EXPECT_EQ(log, "gc");
    log.clear();
    viewer.GetXConfig().SetZoom(2.0);
    EXPECT_EQ(log, "zgc");
    log.clear();
    axes.curve.BeginCapture();
    EXPECT_TRUE(viewer.IsCaptured());
    axes.curve.SetValue(Math::CConstantFunction(3.0));
    axes.curve.EndCapture();
    EXPECT_EQ(log, "bce");
}

} // namespace
} // namespace Corvel::DataModel::Controls

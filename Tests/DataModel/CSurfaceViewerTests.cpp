/*
 * Checks a viewer that draws a surface through three axis configurations. A pair of x and y
 * positions is turned into axis values, the surface is evaluated there, and the z configuration
 * turns the result into a position. The viewer binds the configurations to the axes of its
 * surface's descriptor and relays their events along with the surface's value and gesture events.
 */
#include "DataModel/CSurfaceViewer.h"

#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureSurface.h"
#include "Math/CConstantBinaryFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Controls {
namespace {

using Objects::CCaptureSurface;
using Test::CEventLogger;

// Goes through the descriptor's setters, so a connected viewer hears the change.
void SetRange(Objects::IParamInfo& axis, double minimum, double maximum)
{
    axis.SetMinValue(minimum);
    axis.SetMaxValue(maximum);
}

// z = x + y
class CSumSurface : public Math::CConstantBinaryFunction
{
public:
    // Depends on both inputs, so a skipped or swapped axis would show in the result.
    double Evaluate(double x, double y) const override { return x + y; }
};

TEST(SurfaceViewer, ConstantSurfaceSitsMidwayOnItsZAxis)
{
    Math::CConstantBinaryFunction five(5.0);
    CCaptureSurface surface(&five, 0);
    SetRange(surface.GetInfo().GetZAxisInfo(), 0.0, 10.0);
    CSurfaceViewer viewer(&surface);
    for (double x : {0.0, 0.3, 1.0})
        for (double y : {0.0, 0.6, 1.0})
            EXPECT_NEAR(viewer.GetZPosition(true, x, y), 0.5, 1e-12) << x << ", " << y;
}

TEST(SurfaceViewer, PositionsPassThroughTheXAndYAxes)
{
    CSumSurface sum;
    CCaptureSurface surface(&sum, 0);
    SetRange(surface.GetInfo().GetXAxisInfo(), 0.0, 10.0);
    SetRange(surface.GetInfo().GetYAxisInfo(), 0.0, 100.0);
    SetRange(surface.GetInfo().GetZAxisInfo(), 0.0, 110.0);
    CSurfaceViewer viewer(&surface);
    // Position 0.5 means x = 5 and y = 50, so z is 55 in a range of 110.
    EXPECT_NEAR(viewer.GetZPosition(true, 0.5, 0.5), 55.0 / 110.0, 1e-12);
    viewer.GetZConfig().SetZoom(2.0);
    // The sum at the far corner is 110, the full z range; zoom 2 doubles that to 2.0, and only the
    // clamped call limits it to 1.
    EXPECT_NEAR(viewer.GetZPosition(false, 1.0, 1.0), 2.0, 1e-12);
    EXPECT_EQ(viewer.GetZPosition(true, 1.0, 1.0), 1.0);

    // The axes follow the descriptor as it changes.
    SetRange(surface.GetInfo().GetZAxisInfo(), 0.0, 220.0);
    // The zoom survives the range change: 55 / 220 = 0.25, doubled to 0.5.
    EXPECT_NEAR(viewer.GetZPosition(false, 0.5, 0.5), 2.0 * 55.0 / 220.0, 1e-12);

    viewer.Disconnect();
    EXPECT_EQ(viewer.GetZPosition(true, 0.5, 0.5), 0.0);
    EXPECT_EQ(viewer.GetXConfig().GetParamInfo(), nullptr);
    EXPECT_EQ(viewer.GetZConfig().GetParamInfo(), nullptr);
}

TEST(SurfaceViewer, AxisChangesAreRelayedOnce)
{
    CCaptureSurface surface;
    CSurfaceViewer viewer(&surface);
    std::string log;
    CEventLogger changed('c', log), config('g', log), zoom('z', log);
    viewer.GetEventProvider().Connect(changed);
    viewer.GetConfigChangedEvent().Connect(config);
    viewer.GetZoomChangedEvent().Connect(zoom);

    viewer.GetXConfig().SetZoom(3.0);
    // The order runs from specific to general: zoom, configuration, then the overall change. Each
    // is heard once although one setter raises several events.
    EXPECT_EQ(log, "zgc");
    log.clear();
    viewer.GetYConfig().SetReverse(true);
    EXPECT_EQ(log, "gc");
}

TEST(SurfaceViewer, RelaysTheSurfacesValueAndGesture)
{
    CCaptureSurface surface;
    CCaptureSurface other;
    CSurfaceViewer viewer(&surface);
    std::string log;
    CEventLogger changed('c', log), begun('b', log), ended('e', log);
    viewer.GetEventProvider().Connect(changed);
    viewer.GetCaptureBegunEvent().Connect(begun);
    viewer.GetCaptureEndedEvent().Connect(ended);

    Math::CConstantBinaryFunction two(2.0);
    surface.BeginCapture();
    EXPECT_TRUE(viewer.IsCaptured());
    surface.SetValue(two);
    surface.EndCapture();
    EXPECT_EQ(log, "bce");

    log.clear();
    viewer.Connect(&other);
    surface.BeginCapture();
    surface.SetValue(Math::CConstantBinaryFunction(3.0));
    EXPECT_FALSE(viewer.IsCaptured());
    // Only gesture letters are searched for, because connecting to the other surface may itself
    // log a change.
    EXPECT_EQ(log.find_first_of("be"), std::string::npos);
    surface.EndCapture();
    viewer.Disconnect();
    EXPECT_FALSE(viewer.IsCaptured());
}

} // namespace
} // namespace Corvel::DataModel::Controls

/*
 * Checks how a viewer maps a parameter's value to a position between 0 and 1, and how a control
 * writes positions back as stepped values. The viewer listens to the bound parameter's value,
 * range and capture events, and rebinding must move this listening to the new object. A viewer has
 * its own gesture and, apart from it, a mirror of the parameter's gesture. The event loggers
 * append one letter per event to a shared string, which lets a test check both the number and the
 * order of events.
 */
#include "DataModel/CParamControl.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamViewer.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Controls {
namespace {

using Objects::CCaptureParam;
using Test::CEventLogger;

void Describe(CCaptureParam& param, std::int32_t type, double minimum, double maximum, double defaultValue = 0.0)
{
    param.GetInfo().SetValueType(type);
    param.GetInfo().SetMinValue(minimum);
    param.GetInfo().SetMaxValue(maximum);
    param.GetInfo().SetDefaultValue(defaultValue);
}

TEST(ParamViewer, PositionFollowsTheBoundValue)
{
    CCaptureParam param;
    Describe(param, Objects::kParamInteger, 0.0, 10.0);
    param.SetValue(3.0);
    CParamViewer viewer(&param);
    // An integer range from 0 to 10 has eleven values and thus eleven steps; the value 3 lies at
    // 3/10.
    EXPECT_EQ(viewer.GetStepsCount(), 11);
    EXPECT_NEAR(viewer.GetPosition(), 0.3, 1e-12);

    std::string log;
    CEventLogger moved('m', log);
    viewer.GetPositionChangedEvent().Connect(moved);
    param.SetValue(7.0);
    EXPECT_NEAR(viewer.GetPosition(), 0.7, 1e-12);
    viewer.SetReverse(true);
    // Reversal mirrors the position: 1 - 0.7 = 0.3. It counts as a move, so the log holds one
    // letter for the value and one for the reversal.
    EXPECT_NEAR(viewer.GetPosition(), 0.3, 1e-12);
    viewer.SetZoom(1.0); // no change, no move
    EXPECT_EQ(log, "mm");

    // Unbinding drops the position to 0 and is announced as a move. After that the old parameter
    // no longer reaches the viewer.
    viewer.Connect(nullptr);
    EXPECT_EQ(viewer.GetPosition(), 0.0);
    EXPECT_EQ(viewer.GetParamInfo(), nullptr);
    EXPECT_EQ(log, "mmm");
    param.SetValue(9.0);
    EXPECT_EQ(log, "mmm");
}

TEST(ParamViewer, RebindingFollowsTheNewObjectOnly)
{
    CCaptureParam first;
    CCaptureParam second;
    Describe(first, Objects::kParamReal, 0.0, 10.0);
    Describe(second, Objects::kParamReal, 0.0, 100.0);
    first.SetValue(5.0);
    second.SetValue(25.0);
    CParamViewer viewer(&first);
    viewer.Connect(&second);
    EXPECT_EQ(viewer.GetViewedObject(), &second);
    EXPECT_EQ(viewer.GetParamInfo(), &second.GetInfo());
    EXPECT_NEAR(viewer.GetPosition(), 0.25, 1e-12);
    // These changes to the old object must not disturb the position 25/100.
    first.SetValue(1.0);
    first.GetInfo().SetMaxValue(2.0);
    EXPECT_NEAR(viewer.GetPosition(), 0.25, 1e-12);
    second.GetInfo().SetMaxValue(50.0);
    // The value is still 25, but the range now ends at 50. A change of the range alone therefore
    // moves the position.
    EXPECT_NEAR(viewer.GetPosition(), 0.5, 1e-12);
}

TEST(ParamViewer, MirrorsTheObjectsGestureApartFromItsOwn)
{
    CCaptureParam param;
    CCaptureParam idle;
    Describe(param, Objects::kParamReal, 0.0, 1.0);
    param.BeginCapture();
    CParamViewer viewer(&param);
    // Bound mid-gesture: the mirror starts captured.
    EXPECT_TRUE(viewer.GetObjectCapture().IsCaptured());
    param.EndCapture();
    EXPECT_FALSE(viewer.GetObjectCapture().IsCaptured());
    param.BeginCapture();
    EXPECT_TRUE(viewer.GetObjectCapture().IsCaptured());
    EXPECT_FALSE(viewer.IsCaptured());

    viewer.Connect(&idle);
    // The new object is idle, so the mirror ends its gesture although the old parameter is still
    // captured.
    EXPECT_FALSE(viewer.GetObjectCapture().IsCaptured());
}

TEST(ParamViewer, RangeAndViewTests)
{
    CParamViewer unbound;
    EXPECT_FALSE(unbound.IsOutOfRange());
    EXPECT_FALSE(unbound.IsInView());

    CCaptureParam param;
    Describe(param, Objects::kParamReal, 0.0, 10.0);
    CParamViewer viewer(&param);
    struct Case
    {
        double value;
        bool outOfRange;
        bool inView;
    };
    // 7 is within the range but outside the zoomed window, so it fails only the second test. A NaN
    // counts as out of range.
    const Case cases[] = {{3.0, false, true}, {7.0, false, false}, {12.0, true, false},
                          {-1.0, true, false}, {std::nan(""), true, false}};
    viewer.SetZoom(2.0); // the window shows [0, 5]
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        param.StoreValue(c.value); // past the clamp, as a processing side may publish
        EXPECT_EQ(viewer.IsOutOfRange(), c.outOfRange);
        EXPECT_EQ(viewer.IsInView(), c.inView);
        // The position stays within 0 and 1 even for stored values beyond the range and for NaN.
        EXPECT_GE(viewer.GetPosition(), 0.0);
        EXPECT_LE(viewer.GetPosition(), 1.0);
    }
}

class ParamControlTest : public ::testing::Test
{
protected:
    ParamControlTest()
    {
        // The default 4 differs from the starting value 0, so a reset that takes effect can be
        // told from one that is ignored.
        Describe(m_Param, Objects::kParamInteger, 0.0, 10.0, 4.0);
        m_Param.SetValue(0.0);
        m_Control.Connect(&m_Param);
    }

    // Declared before the control that is bound to it, so it is destroyed after it.
    CCaptureParam m_Param;
    CParamControl m_Control;
};

TEST_F(ParamControlTest, PositionsAreWrittenAsSteppedValues)
{
    m_Control.SetPosition(0.34);
    // 0.34 of the range is 3.4, which goes to the nearest step, 3. The position read back is that
    // of the step, 0.3, not the one requested.
    EXPECT_EQ(m_Param.GetValue(), 3.0);
    EXPECT_NEAR(m_Control.GetPosition(), 0.3, 1e-12);
    m_Control.SetPosition(1.7);
    EXPECT_EQ(m_Param.GetValue(), 10.0);
    m_Control.SetPosition(-2.0);
    EXPECT_EQ(m_Param.GetValue(), 0.0);
    // The value is already 0 here; the check makes sure that a NaN position does not end up in the
    // parameter.
    m_Control.SetPosition(std::nan(""));
    EXPECT_EQ(m_Param.GetValue(), 0.0);
    m_Control.ResetToDefault();
    EXPECT_EQ(m_Param.GetValue(), 4.0);
    EXPECT_EQ(m_Control.GetControlledObject(), &m_Param);
    EXPECT_EQ(m_Control.GetPageSteps(), 5.0);
}

TEST_F(ParamControlTest, DisabledControlWritesNothingButStillCaptures)
{
    std::string log;
    CEventLogger enabled('n', log), begun('b', log), ended('e', log), paramBegun('B', log), paramEnded('E', log);
    m_Control.GetEnableChangedEvent().Connect(enabled);
    m_Control.GetCaptureBegunEvent().Connect(begun);
    m_Control.GetCaptureEndedEvent().Connect(ended);
    m_Param.GetCaptureBegunEvent().Connect(paramBegun);
    m_Param.GetCaptureEndedEvent().Connect(paramEnded);

    m_Control.SetEnabled(false);
    // Already disabled, so no second event follows and the log holds a single 'n'.
    m_Control.SetEnabled(false);
    m_Control.SetPosition(0.5);
    m_Control.ResetToDefault();
    EXPECT_EQ(m_Param.GetValue(), 0.0);

    m_Control.BeginCapture();
    m_Control.BeginCapture();
    EXPECT_TRUE(m_Control.IsCaptured());
    EXPECT_TRUE(m_Param.IsCaptured());
    // The control's own gesture is not the object's: the mirror follows the object.
    EXPECT_TRUE(m_Control.GetCapture().IsCaptured());
    m_Control.EndCapture();
    m_Control.EndCapture();
    EXPECT_FALSE(m_Param.IsCaptured());
    // The control announces its begin before it passes the gesture to the parameter, and at the
    // end the parameter finishes first. The repeated calls add nothing, since each pair counts
    // once.
    EXPECT_EQ(log, "nbBEe");
}

TEST_F(ParamControlTest, DisconnectedControlLeavesTheParameterAlone)
{
    m_Control.Disconnect();
    EXPECT_EQ(m_Control.GetControlledObject(), nullptr);
    EXPECT_EQ(m_Control.GetViewedObject(), nullptr);
    m_Control.SetPosition(1.0);
    m_Control.ResetToDefault();
    m_Control.BeginCapture();
    EXPECT_EQ(m_Param.GetValue(), 0.0);
    EXPECT_FALSE(m_Param.IsCaptured());
    // The control still keeps its own gesture without a parameter, so begin and end remain paired
    // for its listeners.
    EXPECT_TRUE(m_Control.IsCaptured());
    m_Control.EndCapture();
}

TEST_F(ParamControlTest, FineModeNeedsRoomForFinerSteps)
{
    // Eleven values, eleven steps: nothing finer exists.
    m_Control.SetFineMode(true);
    EXPECT_FALSE(m_Control.IsFineMode());
    EXPECT_EQ(m_Control.GetStepsCount(), 11);

    CCaptureParam real;
    Describe(real, Objects::kParamReal, 0.0, 1.0);
    CParamControl continuous(&real);
    continuous.SetFineMode(true);
    EXPECT_TRUE(continuous.IsFineMode());
    // A continuous parameter has no step count, shown as -1, so there is always room for finer
    // steps.
    EXPECT_EQ(continuous.GetStepsCount(), -1);

    CCaptureParam wide;
    Describe(wide, Objects::kParamInteger, 0.0, 1000.0);
    CParamControl control(&wide);
    control.SetStepsCount(11);
    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    // Eleven steps span ten intervals. The factor 10 divides each one, giving 10 * 10 + 1 = 101,
    // and the factor 20 below gives 201 at once, without switching fine mode again.
    EXPECT_EQ(control.GetStepsCount(), 101);
    control.SetFineFactor(20);
    EXPECT_EQ(control.GetFineFactor(), 20);
    EXPECT_TRUE(control.IsFineMode());
    EXPECT_EQ(control.GetStepsCount(), 201);
    control.SetFineMode(false);
    EXPECT_EQ(control.GetStepsCount(), 11);
    control.SetFineFactor(0);
    // Factors below 1 are raised to 1, which keeps the step calculation meaningful.
    EXPECT_EQ(control.GetFineFactor(), 1);

    // A finer count the parameter refuses: the user's count comes back.
    control.SetFineFactor(200);
    control.SetFineMode(true);
    // The factor 200 would need 10 * 200 + 1 = 2001 steps, but the range 0 to 1000 has only 1001
    // integer values.
    EXPECT_FALSE(control.IsFineMode());
    EXPECT_EQ(control.GetStepsCount(), 11);
}

TEST_F(ParamControlTest, FineStepsRefinePositions)
{
    CCaptureParam wide;
    Describe(wide, Objects::kParamInteger, 0.0, 100.0);
    CParamControl control(&wide);
    control.SetStepsCount(11);
    control.SetPosition(0.34);
    // With eleven steps the values lie 10 apart, so 34 goes to 30. Fine mode gives 101 steps, one
    // for each integer, and the same position then yields 34.
    EXPECT_EQ(wide.GetValue(), 30.0);
    control.SetFineMode(true);
    control.SetPosition(0.34);
    EXPECT_EQ(wide.GetValue(), 34.0);
}

} // namespace
} // namespace Corvel::DataModel::Controls

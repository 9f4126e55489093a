/*
 * Drives the camera of an OpenGL widget through its setters and its mouse target, then checks the
 * stored values, the change events and the capture gestures. Counters are attached once a test has
 * put the widget in its starting state, so they count what the tested step does and nothing
 * earlier. Setters stay silent on an unchanged value, while a right click notifies regardless. The
 * matrix checks call free functions and read single elements by index, in column-major order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DataModel/GUIWidgets/COpenGLWidget.h"
#include "Tests/DataModel/GUIWidgets/CameraEvents.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using Corvel::GUI::OpenGL::COpenGLWidget;
using Corvel::GUI::OpenGL::GLMatrix;
using Corvel::Test::CCameraMouseEvent;
using Corvel::Test::CCameraWheelEvent;
using Corvel::Test::CEventCounter;

namespace {

// The six change events of a widget, counted in the order of the widget's table.
struct CSixCounters
{
    // Create this after the widget: the counters are then destroyed before the events they listen
    // to.
    explicit CSixCounters(COpenGLWidget& w)
        : tx(w.GetTxChangedEvent()), ty(w.GetTyChangedEvent()), tz(w.GetTzChangedEvent()), rx(w.GetRxChangedEvent()),
          ry(w.GetRyChangedEvent()), rz(w.GetRzChangedEvent())
    {
    }
    std::vector<int> Counts() const { return {tx.Count(), ty.Count(), tz.Count(), rx.Count(), ry.Count(), rz.Count()}; }
    CEventCounter tx, ty, tz, rx, ry, rz;
};

// A wheel step changes Tz by -0.3 per unit of delta, and by a tenth of that with Shift: -2 becomes
// -2.3 or -2.03.
struct CWheelCase
{
    float start;
    int delta;
    bool shift;
    int steps;
    float expected;
};

class COpenGLWidgetWheel : public ::testing::TestWithParam<CWheelCase>
{
};

// Ten steps of delta 5 from -2.3 move by 1.5 each: -3.8, -5.3, -6.8, -8.3, -9.8, and then the end
// at -10. From -0.1 a step the other way would reach 0.2 and stops at 0.
TEST_P(COpenGLWidgetWheel, TheWheelMovesTheSceneAlongZInStepsAndStopsAtTheEnds)
{
    const CWheelCase& c = GetParam();
    COpenGLWidget widget;
    widget.SetTz(c.start);
    CEventCounter tz(widget.GetTzChangedEvent());
    CEventCounter begun(widget.GetCapture().GetCaptureBegunEvent()), ended(widget.GetCapture().GetCaptureEndedEvent());
    for (int i = 0; i < c.steps; ++i) {
        CCameraWheelEvent wheel(c.delta, c.shift);
        widget.GetMouseTarget()->OnMouseWheel(wheel);
    }
    EXPECT_NEAR(widget.GetTz(), c.expected, 1e-5f);
    // A step opens and closes a gesture of its own, even at the end where it moves nothing. Change
    // events can be fewer: in the ten-step case six steps move the value, so that count is checked
    // against bounds.
    EXPECT_EQ(begun.Count(), c.steps);
    EXPECT_EQ(ended.Count(), c.steps);
    EXPECT_FALSE(widget.GetCapture().IsCaptured());
    EXPECT_LE(tz.Count(), c.steps);
    EXPECT_GE(tz.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, COpenGLWidgetWheel,
                         ::testing::Values(CWheelCase{-2.0f, 1, false, 1, -2.3f}, CWheelCase{-2.0f, 1, true, 1, -2.03f},
                                           CWheelCase{-2.3f, 5, false, 10, -10.0f},
                                           CWheelCase{-0.1f, -1, false, 1, 0.0f}));

TEST(COpenGLWidget, AWheelStepAtTheEndChangesNothingAndTellsNobody)
{
    COpenGLWidget widget;
    widget.SetTz(-10.0f);
    CEventCounter tz(widget.GetTzChangedEvent());
    CCameraWheelEvent wheel(3, false);
    widget.GetMouseTarget()->OnMouseWheel(wheel);
    // The comparison is exact because the value must stay untouched, not merely end up close to
    // -10.
    EXPECT_EQ(widget.GetTz(), -10.0f);
    EXPECT_EQ(tz.Count(), 0);
}

TEST(COpenGLWidget, ARightClickRestoresTheDefaultsAndNotifiesAllSixEventsInOneGesture)
{
    COpenGLWidget widget;
    widget.SetDefaultTx(0.5f);
    widget.SetDefaultTy(-0.25f);
    widget.SetDefaultTz(-4.0f);
    widget.SetDefaultRx(30.0f);
    widget.SetDefaultRy(-45.0f);
    widget.SetDefaultRz(10.0f);
    widget.SetTx(2);
    widget.SetTy(3);
    widget.SetTz(-1);
    widget.SetRx(5);
    CSixCounters events(widget);
    CEventCounter begun(widget.GetCapture().GetCaptureBegunEvent()), ended(widget.GetCapture().GetCaptureEndedEvent());
    CCameraMouseEvent press(Core::C2DPoint(3, 4), {1});
    // No button release is sent: the press alone opens the gesture, restores the values and closes
    // it again.
    widget.GetMouseTarget()->OnRightButtonDown(press);
    EXPECT_EQ(events.Counts(), std::vector<int>(6, 1));
    EXPECT_EQ(widget.GetTx(), 0.5f);
    EXPECT_EQ(widget.GetTy(), -0.25f);
    EXPECT_EQ(widget.GetTz(), -4.0f);
    // Angles go through radians and back, so they are compared with a tolerance; the translations
    // need no conversion and compare exactly.
    EXPECT_NEAR(widget.GetRx(), 30.0f, 1e-4f);
    EXPECT_NEAR(widget.GetRy(), -45.0f, 1e-4f);
    EXPECT_NEAR(widget.GetRz(), 10.0f, 1e-4f);
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_EQ(ended.Count(), 1);
    // Again with nothing to change: the events still come.
    widget.GetMouseTarget()->OnRightButtonDown(press);
    EXPECT_EQ(events.Counts(), std::vector<int>(6, 2));
}

TEST(COpenGLWidget, AnAngleIsStoredInRadiansAndReadBackInDegrees)
{
    COpenGLWidget widget;
    widget.SetRx(90.0f);
    EXPECT_FLOAT_EQ(widget.GetRx(), 90.0f);
    // What the scene turns by: Rx(-pi/2) takes y to -z.
    const GLMatrix r = Corvel::GUI::OpenGL::CameraRotationMatrix(static_cast<float>(M_PI / 2), 0, 0);
    // An element is at 4 * column + row. Column 1 is the image of the y axis: its z part is
    // sin(-pi/2) = -1 and its y part cos(-pi/2) = 0.
    EXPECT_NEAR(r[4 * 1 + 2], -1.0f, 1e-6f);
    EXPECT_NEAR(r[4 * 1 + 1], 0.0f, 1e-6f);
}

// Each setter, with the event it must raise (null: none).
struct CSetterCase
{
    // Also used as the suffix of the test name, so it must be unique and made of characters valid
    // in an identifier.
    const char* name;
    void (COpenGLWidget::*set)(float);
    float (COpenGLWidget::*get)() const;
    Core::IEventProvider& (COpenGLWidget::*event)();
};

class COpenGLWidgetSetters : public ::testing::TestWithParam<CSetterCase>
{
};

// 0.75 has to differ from the starting value of a property with an event, or the first call would
// raise nothing and the count would be 0. Tz takes 0.75 as well, so the end at 0 that stops the
// wheel does not bind the setter.
TEST_P(COpenGLWidgetSetters, ASetterStoresANewValueOnceAndIgnoresTheSameValue)
{
    const CSetterCase& c = GetParam();
    COpenGLWidget widget;
    std::unique_ptr<CEventCounter> counter;
    // The ratios have no event to attach a counter to; for them just the stored value is checked.
    if (c.event != nullptr)
        counter = std::make_unique<CEventCounter>((widget.*c.event)());
    (widget.*c.set)(0.75f);
    (widget.*c.set)(0.75f);
    EXPECT_NEAR((widget.*c.get)(), 0.75f, 1e-6f);
    if (counter != nullptr)
        EXPECT_EQ(counter->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, COpenGLWidgetSetters,
    ::testing::Values(
        CSetterCase{"Tx", &COpenGLWidget::SetTx, &COpenGLWidget::GetTx, &COpenGLWidget::GetTxChangedEvent},
        CSetterCase{"Ty", &COpenGLWidget::SetTy, &COpenGLWidget::GetTy, &COpenGLWidget::GetTyChangedEvent},
        CSetterCase{"Tz", &COpenGLWidget::SetTz, &COpenGLWidget::GetTz, &COpenGLWidget::GetTzChangedEvent},
        CSetterCase{"Rx", &COpenGLWidget::SetRx, &COpenGLWidget::GetRx, &COpenGLWidget::GetRxChangedEvent},
        CSetterCase{"Ry", &COpenGLWidget::SetRy, &COpenGLWidget::GetRy, &COpenGLWidget::GetRyChangedEvent},
        CSetterCase{"Rz", &COpenGLWidget::SetRz, &COpenGLWidget::GetRz, &COpenGLWidget::GetRzChangedEvent},
        CSetterCase{"XRatio", &COpenGLWidget::SetXRatio, &COpenGLWidget::GetXRatio, nullptr},
        CSetterCase{"YRatio", &COpenGLWidget::SetYRatio, &COpenGLWidget::GetYRatio, nullptr},
        CSetterCase{"ZRatio", &COpenGLWidget::SetZRatio, &COpenGLWidget::GetZRatio, nullptr}),
    [](const ::testing::TestParamInfo<CSetterCase>& info) { return info.param.name; });

TEST(COpenGLWidget, ARatioChangeTellsNoTransformListener)
{
    COpenGLWidget widget;
    CSixCounters events(widget);
    widget.SetXRatio(0.5f);
    widget.SetYRatio(0.5f);
    widget.SetZRatio(0.5f);
    EXPECT_EQ(events.Counts(), std::vector<int>(6, 0));
}

TEST(COpenGLWidget, ALeftPressAndReleaseAreOneGestureAndOnlyThePressStartsADrag)
{
    COpenGLWidget widget;
    // The cast reaches IsDragging on the widget's own target type. It is unchecked, so it holds
    // only while GetMouseTarget returns a CMouseTarget.
    auto& target = static_cast<COpenGLWidget::CMouseTarget&>(*widget.GetMouseTarget());
    CEventCounter begun(widget.GetCapture().GetCaptureBegunEvent()), ended(widget.GetCapture().GetCaptureEndedEvent());
    CCameraMouseEvent at(Core::C2DPoint(10, 10));
    EXPECT_FALSE(target.IsDragging());
    // The press by itself starts both the drag and the capture, before any movement.
    target.OnLeftButtonDown(at);
    EXPECT_TRUE(target.IsDragging());
    EXPECT_TRUE(widget.GetCapture().IsCaptured());
    EXPECT_TRUE(target.OnMouseDrag(at));
    target.OnLeftButtonUp(at);
    EXPECT_FALSE(target.IsDragging());
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_EQ(ended.Count(), 1);
}

// The pointer goes 30 right and 20 down with the button held, and still no angle changes, because
// this widget was put in no view.
TEST(COpenGLWidget, AMoveWithoutAViewChangesNoAngleEvenWhileDragging)
{
    COpenGLWidget widget;
    CSixCounters events(widget);
    CCameraMouseEvent from(Core::C2DPoint(10, 10)), to(Core::C2DPoint(40, 30));
    widget.GetMouseTarget()->OnLeftButtonDown(from);
    widget.GetMouseTarget()->OnMouseMove(to);
    EXPECT_EQ(events.Counts(), std::vector<int>(6, 0));
}

TEST(COpenGLWidget, TheMatrixProductIsColumnMajorWithTheLeftFactorAppliedLast)
{
    // Translate by (1, 2, 3) after scaling by 2: a point p goes to 2p + (1, 2, 3).
    const GLMatrix translate{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const GLMatrix scale{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const GLMatrix m = Corvel::GUI::OpenGL::MultiplyMatrices(translate, scale);
    // The fourth component of 1 lets the translation count; with 0 the sums would be the scaled 2
    // alone.
    const float p[4] = {1, 1, 1, 1};
    for (int row = 0; row < 3; ++row) {
        // The elements of one row lie 4 apart. Row 0 gives 2 * 1 + 1 = 3, row 1 gives 4 and row 2
        // gives 5.
        float sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += m[4 * k + row] * p[k];
        EXPECT_FLOAT_EQ(sum, 2.0f + static_cast<float>(row + 1));
    }
    // Element 12 is the x offset: 1 in the first product and 2 * 1 = 2 in this one, so swapping
    // the factors shows.
    const GLMatrix other = Corvel::GUI::OpenGL::MultiplyMatrices(scale, translate);
    EXPECT_FLOAT_EQ(other[12], 2.0f); // scaling after translating doubles the offset
}

} // namespace

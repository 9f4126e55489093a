/*
 * Checks a pad that writes the pointer's place into two parameters, one per axis, as the mouse
 * moves with no button pressed. A table of pad sizes and pointer places runs through one loop,
 * which builds fresh parameters and a fresh pad for each case. The move goes to the pad's mouse
 * target; the test then reads both values, the gesture counts and the move passed on to listeners.
 */
#include "DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"

#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Objects::CCaptureParam;
namespace CT = Corvel::Test;

// Below every position the pad can write.
constexpr double kUntouched = -1.0;

// Keeps a copy of each point it is sent, so both the number of relayed moves and their places can
// be compared.
class CPointRecorder : public Core::TIArgCommand<const C2DPoint&>
{
public:
    void Execute(const C2DPoint& point) override { points.push_back(point); }
    std::vector<C2DPoint> points;
};

TEST(ParamMouseCoordinates, MovesWriteThePointerPlaceInsideThePadWithoutAGesture)
{
    // Positions follow x / (width - 1) and 1 - y / (height - 1): on a 101-pixel pad, (50, 25)
    // gives 0.5 and 0.75. A side of one pixel makes the divisor zero, so that axis is not written
    // while the other still is. A pointer outside the pad writes neither.
    struct Case
    {
        const char* name;
        C2DSize pad;
        C2DPoint pointer;
        bool connectX;
        double x, y; // positions written, kUntouched when none
    } cases[] = {
        {"centre column, upper quarter", C2DSize(101, 101), C2DPoint(50, 25), true, 0.5, 0.75},
        {"bottom right", C2DSize(101, 101), C2DPoint(100, 100), true, 1.0, 0.0},
        {"top left", C2DSize(101, 101), C2DPoint(0, 0), true, 0.0, 1.0},
        {"one pixel wide", C2DSize(1, 101), C2DPoint(0, 25), true, kUntouched, 0.75},
        {"one pixel high", C2DSize(101, 1), C2DPoint(50, 0), true, 0.5, kUntouched},
        {"right of the pad", C2DSize(101, 101), C2DPoint(101, 25), true, kUntouched, kUntouched},
        {"above the pad", C2DSize(101, 101), C2DPoint(50, -1), true, kUntouched, kUntouched},
        {"y only", C2DSize(101, 101), C2DPoint(50, 25), false, kUntouched, 0.75},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Axes from -1 to 1 hold the sentinel; position p is the value 2p - 1.
        CCaptureParam x, y;
        for (CCaptureParam* param : {&x, &y})
        {
            param->GetInfo().SetMinValue(-1.0);
            param->GetInfo().SetMaxValue(1.0);
            param->SetValue(-1.0);
        }
        // A null axis is allowed: y is still written when x has no parameter.
        CGUIParamMouseCoordinates pad(c.connectX ? &x : nullptr, &y);
        pad.SetSize(c.pad);
        CT::CEventCounter xGestures(x.GetCaptureBegunEvent()), yGestures(y.GetCaptureBegunEvent());
        CPointRecorder relayed;
        pad.GetMouseMoveEvent().Connect(relayed);

        pad.GetMouseTarget()->OnMouseMove(CT::CPointerEvent(c.pointer));
        EXPECT_NEAR(x.GetValue(), c.x == kUntouched ? -1.0 : 2 * c.x - 1, 1e-12);
        EXPECT_NEAR(y.GetValue(), c.y == kUntouched ? -1.0 : 2 * c.y - 1, 1e-12);
        EXPECT_EQ(xGestures.Count() + yGestures.Count(), 0);
        EXPECT_FALSE(x.IsCaptured() || y.IsCaptured());
        // The light widget's own target still sees the move.
        ASSERT_EQ(relayed.points.size(), 1u);
        EXPECT_EQ(relayed.points[0], c.pointer);
        // The recorder is declared after the pad and so is destroyed first; it has to be
        // disconnected before that.
        pad.GetMouseMoveEvent().DisconnectAll(&relayed);
    }
}

TEST(ParamMouseCoordinates, IsAnInvisibleTargetHitAnywhereInside)
{
    CGUIParamMouseCoordinates pad;
    pad.SetSize(C2DSize(10, 10));
    EXPECT_TRUE(pad.GetGraphics()->IsTransparent());
    EXPECT_TRUE(pad.GetGraphics()->HitTest(C2DPoint(9, 0)));
    EXPECT_FALSE(pad.GetGraphics()->HitTest(C2DPoint(10, 0)));
    EXPECT_TRUE(pad.IsMouseSensitive());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

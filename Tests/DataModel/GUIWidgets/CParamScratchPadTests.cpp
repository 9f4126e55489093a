/*
 * Feeds mouse, wheel, key and focus events into two kinds of pad and checks the values and
 * gestures of three parameters. The scratch pad moves values relative to where a drag began, while
 * the click pad first jumps to the pressed point. Gestures must balance: what a press, key or
 * wheel step begins, a release, focus loss, timer or the pad's destruction has to end. Timers
 * advance by hand, so no test waits.
 */
#include "DataModel/GUIWidgets/CParamScratchPad.h"

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CGUIInvisibleParamPad.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;

using CT::kOption;

// Scratch pad and click pad on three parameters at 0.5 (defaults 0.1), 200 × 100 at (30, 20)
// of a root, so that screen points differ from the pad's own.
template <class TPad>
class PadFixture : public ::testing::Test
{
protected:
    PadFixture()
    {
        pad.SetSize(C2DSize(200, 100));
        pad.SetPosition(C2DPoint(30, 20));
        root.AddChild(&pad, 0, nullptr);
    }
    // The pad is a member declared after root and so destroyed before it. Removing it here keeps
    // root from holding a pointer to a child that is gone.
    ~PadFixture() override { root.RemoveAllChildren(); }

    GUI::IMouseTarget& Mouse() { return *pad.GetMouseTarget(); }
    GUI::IKeyboardTarget& Keys() { return *pad.GetKeyboardTarget(); }
    void Press(C2DPoint p, int modifier = CT::kNoModifier) { Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(p, modifier)); }
    void DragTo(C2DPoint p, int modifier = CT::kNoModifier) { Mouse().OnMouseDrag(CT::CModifiedPointerEvent(p, modifier)); }
    void Release(C2DPoint p) { Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(p, CT::kNoModifier)); }
    void Key(const GUI::IKeyEvent& event)
    {
        Keys().OnKeyDown(event);
        Keys().OnKeyUp(event);
    }

    // The declaration order matters: pad receives pointers to the parameters and the timers, so
    // they must exist before it and outlive it.
    CT::CCountedParam x, y, z;
    CT::CManualTimerProvider timers;
    CT::CTestLightWidget root{C2DSize(400, 300)};
    TPad pad{&x.param, &y.param, &z.param, &timers};
};

using ScratchPad = PadFixture<CParamScratchPad>;
using ClickPad = PadFixture<CGUIInvisibleParamPad>;

// The full course from 0 to 1 is 40 px, although the pad is 200 wide: 20 px right add 0.5 and 10
// px up add 10 / 40 = 0.25. At 60 px x would reach 2.0 and is held at 1.
TEST_F(ScratchPad, ADragMovesXRightAndYUpRelativeToWhereItBeganWithinTheCourse)
{
    Press(C2DPoint(100, 50));
    EXPECT_TRUE(pad.GetPushableState().IsPushed());
    DragTo(C2DPoint(120, 40));
    EXPECT_DOUBLE_EQ(x.Value(), 1.0);
    EXPECT_DOUBLE_EQ(y.Value(), 0.75);
    DragTo(C2DPoint(160, 40));
    EXPECT_DOUBLE_EQ(x.Value(), 1.0) << "the course ends at 1";
    Release(C2DPoint(160, 40));
    EXPECT_FALSE(pad.GetPushableState().IsPushed());
    for (const CT::CCountedParam* axis : {&x, &y})
        EXPECT_TRUE(axis->begun.Count() == 1 && axis->ended.Count() == 1) << "one gesture per axis";
    EXPECT_EQ(z.begun.Count(), 0);
}

// A change of modifier starts a new base at the current point and value. From the old base, 110
// with Shift would give 0.5 + 10 / 400 = 0.525 and the value would jump back. From the new one,
// the next 10 px add 0.025.
TEST_F(ScratchPad, ShiftMidDragContinuesFromTheValuesTenTimesSlower)
{
    Press(C2DPoint(100, 50));
    DragTo(C2DPoint(110, 50));
    EXPECT_DOUBLE_EQ(x.Value(), 0.75);
    DragTo(C2DPoint(110, 50), CT::kShift);
    EXPECT_DOUBLE_EQ(x.Value(), 0.75) << "no jump when Shift comes";
    DragTo(C2DPoint(120, 50), CT::kShift);
    EXPECT_NEAR(x.Value(), 0.775, 1e-12);
    Release(C2DPoint(120, 50));
}

TEST_F(ScratchPad, ResetModifierAndRightClickResetAllThreeInOneGestureEach)
{
    Press(C2DPoint(100, 50), kOption);
    Release(C2DPoint(100, 50));
    for (const CT::CCountedParam* axis : {&x, &y, &z})
        EXPECT_TRUE(axis->Value() == 0.1 && axis->begun.Count() == 1 && axis->ended.Count() == 1);
    EXPECT_FALSE(pad.GetPushableState().IsPushed()) << "a reset starts no drag";

    // Moves the values off the default so that the second reset is visible. Setting them directly
    // opens no gesture, or the counts below would exceed 2.
    for (CT::CCountedParam* axis : {&x, &y, &z})
        axis->param.SetValue(0.6);
    Mouse().OnRightButtonDown(CT::CPointerEvent(C2DPoint(10, 10)));
    // The right-click reset keeps its gesture open until the button comes up.
    EXPECT_TRUE(z.param.IsCaptured());
    Mouse().OnRightButtonUp(CT::CPointerEvent(C2DPoint(10, 10)));
    for (const CT::CCountedParam* axis : {&x, &y, &z})
        EXPECT_TRUE(axis->Value() == 0.1 && axis->begun.Count() == 2 && axis->ended.Count() == 2);
}

// A key step equals one pixel of the 40 px course, 1 / 40 = 0.025; Page Down takes five and Shift
// a tenth. The repeat count multiplies the step, so a single event with 2 repeats moves 2 / 40.
TEST_F(ScratchPad, KeysMoveXYAndZByOnePixelOfTheirRangesAndDResets)
{
    struct Case
    {
        const char* name;
        CT::CKeyPress key;
        double dx, dy, dz;
    };
    const Case cases[] = {
        {"right", CT::CKeyPress(GUI::kKeyRight), 1.0 / 40, 0, 0},
        {"left twice by repeat", CT::CKeyPress(GUI::kKeyLeft, -1, CT::kNoModifier, 2), -2.0 / 40, 0, 0},
        {"up", CT::CKeyPress(GUI::kKeyUp), 0, 1.0 / 40, 0},
        {"page down", CT::CKeyPress(GUI::kKeyPageDown), 0, -5.0 / 40, 0},
        {"plus", CT::CharacterKey('+'), 0, 0, 1.0 / 40},
        {"minus with Shift", CT::CharacterKey('-', CT::kShift), 0, 0, -1.0 / 400},
        {"d", CT::CharacterKey('d'), 0.1 - 0.5, 0.1 - 0.5, 0.1 - 0.5},
    };
    for (const Case& c : cases)
    {
        for (CT::CCountedParam* axis : {&x, &y, &z})
            axis->param.SetValue(0.5);
        Key(c.key);
        EXPECT_NEAR(x.Value(), 0.5 + c.dx, 1e-12) << c.name;
        EXPECT_NEAR(y.Value(), 0.5 + c.dy, 1e-12) << c.name;
        EXPECT_NEAR(z.Value(), 0.5 + c.dz, 1e-12) << c.name;
        for (const CT::CCountedParam* axis : {&x, &y, &z})
            EXPECT_FALSE(axis->param.IsCaptured()) << c.name << ": the release ends every gesture";
    }
}

TEST_F(ScratchPad, FocusLossEndsTheGestureOfAHeldKey)
{
    Keys().OnKeyDown(CT::CKeyPress(GUI::kKeyUp));
    EXPECT_TRUE(y.param.IsCaptured());
    Keys().OnFocusLost(CT::CPointerEvent(C2DPoint()));
    EXPECT_FALSE(y.param.IsCaptured());
    EXPECT_EQ(y.ended.Count(), 1);
}

// A tick ends the gesture if no step came since the tick before. The first step starts the timer
// and the second follows it, so the first tick keeps the gesture; the second tick ends it and
// removes the timer. A burst of steps thus becomes one gesture.
TEST_F(ScratchPad, WheelStepsMoveZInOneGestureThatTheIdleTimerEnds)
{
    Mouse().OnMouseWheel(CT::CWheelStep(1));
    Mouse().OnMouseWheel(CT::CWheelStep(1));
    EXPECT_NEAR(z.Value(), 0.5 + 2.0 / 40, 1e-12);
    EXPECT_EQ(timers.GetOnlyPeriod(), 200);
    timers.Tick();
    EXPECT_TRUE(z.param.IsCaptured()) << "a step came since the timer started";
    timers.Tick();
    EXPECT_EQ(z.begun.Count(), 1);
    EXPECT_EQ(z.ended.Count(), 1);
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

TEST_F(ScratchPad, AOnePositionAxisKeepsItsValueOnKeysAndWheel)
{
    pad.GetXControl().SetStepsCount(1);
    pad.GetZControl().SetStepsCount(1);
    // 0.3 is neither an end of the range nor the default, so a snap to one of those would show.
    x.param.SetValue(0.3);
    z.param.SetValue(0.3);
    Key(CT::CKeyPress(GUI::kKeyRight));
    Mouse().OnMouseWheel(CT::CWheelStep(1));
    EXPECT_DOUBLE_EQ(x.Value(), 0.3);
    EXPECT_DOUBLE_EQ(z.Value(), 0.3);
}

TEST_F(ScratchPad, DestroyingThePadEndsAPendingWheelGesture)
{
    // The pad lives on the heap so that it can be destroyed in mid-gesture, and it works without x
    // and y parameters. The z parameter and the timers belong to the fixture and can be checked
    // afterwards.
    auto* pending = new CParamScratchPad(nullptr, nullptr, &z.param, &timers);
    pending->GetMouseTarget()->OnMouseWheel(CT::CWheelStep(-1));
    EXPECT_TRUE(z.param.IsCaptured());
    delete pending;
    EXPECT_FALSE(z.param.IsCaptured());
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

// x becomes 50 / 200 = 0.25 and y, which grows upwards, 1 - 25 / 100 = 0.75. Since the pixel
// ranges equal the pad's size, dragging 100 px right adds 100 / 200 and the value stays under the
// pointer.
TEST_F(ClickPad, APressPutsXAndYOnThePointAndTheDragKeepsThemUnderTheMouse)
{
    EXPECT_EQ(pad.GetXPixelRange(), 200);
    EXPECT_EQ(pad.GetYPixelRange(), 100);
    Press(C2DPoint(50, 25));
    EXPECT_DOUBLE_EQ(x.Value(), 0.25);
    EXPECT_DOUBLE_EQ(y.Value(), 0.75);
    DragTo(C2DPoint(150, 75));
    EXPECT_DOUBLE_EQ(x.Value(), 0.75);
    EXPECT_DOUBLE_EQ(y.Value(), 0.25);
    Release(C2DPoint(150, 75));
    EXPECT_EQ(x.begun.Count(), 1);
    EXPECT_EQ(x.ended.Count(), 1);
}

// A jump to (150, 10) would give 0.75 and 0.9, so 0.1 on both axes shows that the reset alone
// acted.
TEST_F(ClickPad, AResetPressDoesNotJumpToThePoint)
{
    Press(C2DPoint(150, 10), kOption);
    EXPECT_DOUBLE_EQ(x.Value(), 0.1);
    EXPECT_DOUBLE_EQ(y.Value(), 0.1);
}

// An empty pad has no width or height to divide by. Both axes go to 0, even y, which is 1 at the
// top of a pad with a height.
TEST_F(ClickPad, AnEmptyPadPutsThePressAtZero)
{
    pad.SetSize(C2DSize(0, 0));
    Press(C2DPoint(5, 5));
    EXPECT_DOUBLE_EQ(x.Value(), 0.0);
    EXPECT_DOUBLE_EQ(y.Value(), 0.0);
    Release(C2DPoint(5, 5));
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

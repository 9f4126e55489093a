/*
 * Clicks, drags and presses keys on a button that steps a parameter through a number of positions,
 * and checks the value together with the gestures begun and ended. With n positions, position k
 * has the value k / (n - 1); a step goes to the next one and, when looping, from the last back to
 * 0. The step is made on the release, so leaving the button or losing the focus ends the gesture
 * without a change. Resets write the default within a gesture of their own.
 */
#include "DataModel/GUIWidgets/CGUIImageParamButton.h"

#include <vector>

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/ButtonPointer.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
namespace CT = Corvel::Test;
using PushableWidget::kStatePushed;

using CT::kControl;
using CT::kOption;

// An invisible button (hit all over) of two positions on a parameter at 0 (default 0.5).
class ParamButton : public ::testing::Test
{
protected:
    // Two positions are the values 0 and 1, so a step from 0 can't be mistaken for a reset to the
    // default 0.5.
    ParamButton() { button.GetControl().SetStepsCount(2); }
    GUI::IKeyboardTarget& Keys() { return *button.GetKeyboardTarget(); }
    bool Pushed() { return button.GetPushableState().GetValue() == kStatePushed; }

    CT::CCountedParam p{0.0, 0.5};
    CGUIInvisibleParamButton button{&p.param};
    CT::CHostedButton hosted{button};
};

TEST_F(ParamButton, EachClickStepsToTheNextPositionWrappingOnlyWhenLooping)
{
    struct Case
    {
        const char* name;
        int positions;
        bool loop;
        double start;
        std::vector<double> afterClicks;
    };
    // With four positions 2/3 is the third, so three clicks give 1, then 0 by wrapping, then 1/3.
    // Without looping the last position stays. With a single position even 0.3, which is not on a
    // position, is left as it is.
    const Case cases[] = {
        {"two, looping", 2, true, 0.0, {1.0, 0.0, 1.0}},
        {"two, not looping", 2, false, 0.0, {1.0, 1.0}},
        {"four from the third", 4, true, 2.0 / 3, {1.0, 0.0, 1.0 / 3}},
        {"four, not looping", 4, false, 2.0 / 3, {1.0, 1.0}},
        {"one position stays", 1, true, 0.3, {0.3, 0.3}},
    };
    for (const Case& c : cases)
    {
        button.GetControl().SetStepsCount(c.positions);
        button.SetLoop(c.loop);
        p.param.SetValue(c.start);
        // The counters run on through all cases, so each case compares with the count at its
        // start.
        const int begun = p.begun.Count();
        for (std::size_t i = 0; i < c.afterClicks.size(); ++i)
        {
            hosted.Click();
            EXPECT_NEAR(p.Value(), c.afterClicks[i], 1e-6) << c.name << ", click " << i + 1;
        }
        // A click that can't move the value, such as one on the last position without looping,
        // still makes a complete gesture.
        EXPECT_EQ(p.begun.Count() - begun, static_cast<int>(c.afterClicks.size())) << c.name;
        EXPECT_EQ(p.ended.Count(), p.begun.Count()) << c.name;
        EXPECT_FALSE(Pushed()) << c.name;
    }
}

TEST_F(ParamButton, AnInvisibleButtonCyclesAnEnumerationThroughItsValues)
{
    // No steps count is set here: the integer range 0 to 3 gives the four positions by itself.
    // From 2 the clicks lead to 3 and then wrap to 0.
    CT::CLoggedParam e{Objects::kParamInteger, 0.0, 3.0, 2.0, "A;B;C;D"};
    CGUIInvisibleParamButton invisible{&e};
    CT::CHostedButton other{invisible};
    other.Click();
    EXPECT_DOUBLE_EQ(e.GetValue(), 3.0);
    other.Click();
    EXPECT_DOUBLE_EQ(e.GetValue(), 0.0);
    // The log pins the order as well: each click writes once, between its own begin and end.
    EXPECT_EQ(e.log, (CT::Log{"begin", "set:3", "end", "begin", "set:0", "end"}));
}

TEST_F(ParamButton, DraggingOutEndsTheGestureWithoutAStepAndBackInStepsOnce)
{
    hosted.Press();
    EXPECT_TRUE(Pushed());
    hosted.DragTo(CT::kOutside);
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(p.ended.Count(), 1) << "the gesture ends on leaving";
    hosted.Release(CT::kOutside);
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    // The release outside comes after the gesture has ended and must not end it again.
    EXPECT_EQ(p.ended.Count(), 1);

    hosted.Press();
    hosted.DragTo(CT::kOutside);
    hosted.DragTo(CT::kInside);
    EXPECT_TRUE(Pushed()) << "pushed again on coming back";
    hosted.Release();
    EXPECT_DOUBLE_EQ(p.Value(), 1.0);
    // The first press, the second press and the return into the button each begin a gesture, and
    // each of these is ended.
    EXPECT_EQ(p.begun.Count(), 3);
    EXPECT_EQ(p.ended.Count(), 3);
}

TEST_F(ParamButton, ShiftClicksStepByFinePositions)
{
    // With Shift a step is a tenth of the range instead of the whole way from 0 to 1.
    hosted.Click(CT::kInside, CT::kShift);
    EXPECT_NEAR(p.Value(), 0.1, 1e-6);
    hosted.Click(CT::kInside, CT::kShift);
    EXPECT_NEAR(p.Value(), 0.2, 1e-6);
    // From 0.2, between the two positions, the plain click goes up to the next one, 1.0.
    hosted.Click();
    EXPECT_DOUBLE_EQ(p.Value(), 1.0) << "a plain click after fine ones steps whole positions";
}

TEST_F(ParamButton, TheResetModifierAndTheRightButtonWriteTheDefaultWithoutAStep)
{
    struct Case
    {
        const char* name;
        int resetKey;
        int modifier;
        bool right;
        double expected;
    };
    // The modifier resets only when it matches the chosen reset key, so Option steps to 1.0 while
    // Control is the key. The right button resets without any modifier.
    const Case cases[] = {
        {"Option-click", kOption, kOption, false, 0.5},
        {"Control-click with the Control reset key", kControl, kControl, false, 0.5},
        {"Option-click with the Control reset key steps", kControl, kOption, false, 1.0},
        {"right click", kOption, CT::kNoModifier, true, 0.5},
    };
    for (const Case& c : cases)
    {
        button.GetUserControl().SetResetModifierKey(c.resetKey);
        // From 0 a step gives 1.0 and a reset 0.5, which tells the two apart.
        p.param.SetValue(0.0);
        const int ended = p.ended.Count();
        if (c.right)
        {
            hosted.Mouse().OnMouseMove(CT::CPointerEvent(CT::kInside));
            hosted.Mouse().OnRightButtonDown(CT::CPointerEvent(CT::kInside));
            hosted.Mouse().OnRightButtonUp(CT::CPointerEvent(CT::kInside));
        }
        else
            hosted.Click(CT::kInside, c.modifier);
        EXPECT_DOUBLE_EQ(p.Value(), c.expected) << c.name;
        EXPECT_EQ(p.ended.Count() - ended, 1) << c.name;
        EXPECT_FALSE(Pushed()) << c.name;
    }
}

TEST(ImageParamButton, ItsImagesCountGivesThePositionsAndTheFrameFollowsTheValue)
{
    CT::CCountedParam p{2.0 / 3};
    CGUIImageParamButton button{&p.param};
    // Four images make four positions, and no steps count is set. The value 2/3 is 2 of 3 steps
    // and shows frame 2; the click takes it to 1.0 and frame 3.
    button.GetButtonGraphics().SetImagesCount(4);
    EXPECT_EQ(button.GetButtonGraphics().GetDrawer().GetFrameIndex(), 2);
    button.GetMouseTarget()->OnLeftButtonDown(CT::CPointerEvent(C2DPoint(1, 1)));
    EXPECT_EQ(button.GetPushableState().GetValue(), kStatePushed);
    button.GetMouseTarget()->OnLeftButtonUp(CT::CPointerEvent(C2DPoint(1, 1)));
    EXPECT_DOUBLE_EQ(p.Value(), 1.0);
    EXPECT_EQ(button.GetButtonGraphics().GetDrawer().GetFrameIndex(), 3);
    EXPECT_TRUE(button.GetLoop()) << "loops unless told";
}

TEST_F(ParamButton, ADoubleClickStepsASecondTime)
{
    button.GetControl().SetStepsCount(4);
    hosted.Click();
    // The click leads from 0 to 1/3, and this event alone leads on to 2/3, with a gesture of its
    // own that it also ends.
    button.GetMouseTarget()->OnLeftDoubleClick(CT::CPointerEvent(C2DPoint(5, 5)));
    EXPECT_NEAR(p.Value(), 2.0 / 3, 1e-6);
    EXPECT_EQ(p.ended.Count(), 2);
}

TEST_F(ParamButton, StepKeysStepOnTheirReleaseAndDResets)
{
    struct Case
    {
        const char* name;
        CT::CKeyPress key;
        double expected;
    };
    // With two positions the step keys all lead from 0 to 1.0, while both cases of the letter
    // write the default 0.5.
    const Case cases[] = {
        {"Enter", CT::CKeyPress(GUI::kKeyReturn), 1.0},
        {"Down", CT::CKeyPress(GUI::kKeyDown), 1.0},
        {"Page Up", CT::CKeyPress(GUI::kKeyPageUp), 1.0},
        {"d", CT::CharacterKey('d'), 0.5},
        {"D", CT::CharacterKey('D'), 0.5},
    };
    for (const Case& c : cases)
    {
        p.param.SetValue(0.0);
        EXPECT_TRUE(Keys().IsKeyHandled(c.key)) << c.name;
        Keys().OnKeyDown(c.key);
        Keys().OnKeyUp(c.key);
        EXPECT_DOUBLE_EQ(p.Value(), c.expected) << c.name;
    }
    // One gesture per key, resets included.
    EXPECT_EQ(p.begun.Count(), 5);
    EXPECT_EQ(p.ended.Count(), 5);
}

TEST_F(ParamButton, WithTheDefaultKeysOffKeysPassThrough)
{
    button.GetUserControl().SetEnabled(false);
    const CT::CKeyPress enter(GUI::kKeyReturn);
    EXPECT_FALSE(Keys().IsKeyHandled(enter));
    // Sent although the button declines the key, to show that no gesture begins.
    Keys().OnKeyDown(enter);
    Keys().OnKeyUp(enter);
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    EXPECT_EQ(p.begun.Count(), 0);
}

TEST_F(ParamButton, LosingTheFocusWithAKeyHeldUnpushesWithoutAStepAndEndsTheGesture)
{
    const CT::CKeyPress enter(GUI::kKeyReturn);
    Keys().OnKeyDown(enter);
    EXPECT_TRUE(Pushed());
    // Losing the focus ends the gesture that the key press began, which is why the key's release
    // below finds nothing to finish.
    Keys().OnFocusLost(CT::CPointerEvent(C2DPoint()));
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(p.ended.Count(), 1);
    Keys().OnKeyUp(enter);
    EXPECT_DOUBLE_EQ(p.Value(), 0.0) << "the late release does not step";
    EXPECT_EQ(p.ended.Count(), 1);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

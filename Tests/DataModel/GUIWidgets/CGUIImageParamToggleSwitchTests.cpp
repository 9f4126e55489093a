/*
 * Checks switches that hold their parameter at the maximum while pressed, by mouse or by key, and
 * put it back to the minimum when let go. Each hold is one gesture: a press or dragging back in
 * begins it, and a release, dragging out or losing the focus ends it.
 */
#include "DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CGUIInvisibleParamToggleSwitch.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/BarStrip.h"
#include "Tests/DataModel/GUIWidgets/ButtonPointer.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/Graphics/DrawerFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
namespace CT = Corvel::Test;
using PushableWidget::kStatePushed;

// An invisible switch (hit all over) on a parameter at 0.
class ToggleSwitch : public ::testing::Test
{
protected:
    GUI::IKeyboardTarget& Keys() { return *toggle.GetKeyboardTarget(); }
    bool Pushed() { return toggle.GetPushableState().GetValue() == kStatePushed; }

    // The default of 0.5 differs from both positions, so a switch that wrote the default on
    // release would be noticed.
    CT::CCountedParam p{0.0, 0.5};
    CGUIInvisibleParamToggleSwitch toggle{&p.param};
    CT::CHostedButton hosted{toggle};
};

TEST_F(ToggleSwitch, HoldsTheMaximumWhilePressedAndTheMinimumAfterInOneGesture)
{
    hosted.Press();
    EXPECT_DOUBLE_EQ(p.Value(), 1.0);
    EXPECT_TRUE(Pushed());
    hosted.Release();
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(p.begun.Count(), 1);
    EXPECT_EQ(p.ended.Count(), 1);
}

TEST_F(ToggleSwitch, DraggingOutReleasesItAndBackInPressesItAgain)
{
    hosted.Press();
    // Leaving the area already ends the first gesture with the button still down, and coming back
    // begins a second, which is why the counts reach 2.
    hosted.DragTo(CT::kOutside);
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    EXPECT_EQ(p.ended.Count(), 1);
    hosted.DragTo(CT::kInside);
    EXPECT_DOUBLE_EQ(p.Value(), 1.0);
    hosted.Release();
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    EXPECT_EQ(p.begun.Count(), 2);
    EXPECT_EQ(p.ended.Count(), 2);
}

TEST_F(ToggleSwitch, StepKeysHoldItLikeTheButton)
{
    const CT::CKeyPress keys[] = {CT::CKeyPress(GUI::kKeyReturn), CT::CKeyPress(GUI::kKeyUp),
                                  CT::CKeyPress(GUI::kKeyPageDown)};
    for (const CT::CKeyPress& key : keys)
    {
        // This reference serves only to print the key code when a check fails.
        auto& k = const_cast<CT::CKeyPress&>(key);
        EXPECT_TRUE(Keys().IsKeyHandled(key)) << k.GetKeyCode();
        Keys().OnKeyDown(key);
        EXPECT_DOUBLE_EQ(p.Value(), 1.0) << k.GetKeyCode();
        Keys().OnKeyUp(key);
        EXPECT_DOUBLE_EQ(p.Value(), 0.0) << k.GetKeyCode();
    }
    EXPECT_FALSE(Keys().IsKeyHandled(CT::CharacterKey('d')));
    toggle.GetUserControl().SetEnabled(false);
    EXPECT_FALSE(Keys().IsKeyHandled(keys[0]));
    Keys().OnKeyDown(keys[0]);
    EXPECT_DOUBLE_EQ(p.Value(), 0.0) << "the default keys are off";
    // One gesture for each of the three keys; the press with the default keys off adds none.
    EXPECT_EQ(p.ended.Count(), 3);
}

TEST_F(ToggleSwitch, LosingTheFocusWithAKeyHeldReleasesItAndEndsTheGesture)
{
    const CT::CKeyPress enter(GUI::kKeyReturn);
    Keys().OnKeyDown(enter);
    // No key up is sent, so the focus loss alone has to restore the minimum, lift the pushed state
    // and end the gesture.
    Keys().OnFocusLost(CT::CPointerEvent(C2DPoint()));
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(p.ended.Count(), 1);
}

TEST(ImageParamToggleSwitch, HasTwoPositionsAndShowsThePushedImageWhileHeld)
{
    CT::CCountedParam p{0.0};
    CGUIImageParamToggleSwitch toggle{&p.param};
    EXPECT_EQ(toggle.GetControl().GetStepsCount(), 2);
    toggle.GetSwitchGraphics().SetStateImage(PushableWidget::kStateNormal, CT::MakeBarStrip(1, 8, 4), nullptr);
    toggle.GetSwitchGraphics().SetStateImage(kStatePushed, CT::MakeBarStrip(1, 8, 4), nullptr);
    // The recorder is connected after the images are set, so an entry in it can only come from the
    // press.
    CorvelTest::RedrawRecorder recorder;
    toggle.GetSwitchGraphics().GetRedrawEvent().Connect(recorder);
    toggle.GetMouseTarget()->OnLeftButtonDown(CT::CPointerEvent(C2DPoint(1, 1)));
    EXPECT_EQ(toggle.GetPushableState().GetValue(), kStatePushed);
    EXPECT_DOUBLE_EQ(p.Value(), 1.0);
    EXPECT_FALSE(recorder.areas.empty()) << "the pushed image is drawn";
    toggle.GetMouseTarget()->OnLeftButtonUp(CT::CPointerEvent(C2DPoint(1, 1)));
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    // The recorder is destroyed before the switch, having been declared after it, so it is
    // disconnected while both still exist.
    toggle.GetSwitchGraphics().GetRedrawEvent().DisconnectAll(&recorder);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

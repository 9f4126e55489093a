/*
 * Sends pointer, wheel, key and focus events to the image knob's targets and reads the outcome
 * from a parameter that counts begun and ended gestures. On a continuous knob a drag covers the
 * range over 60 pixels and a wheel or key step is 1/60; Shift makes drags and key steps ten times
 * finer. Setting the images count also sets the number of positions, so tests that want many
 * frames with free values put the steps count back to -1 afterwards. Other tests cover the frame
 * and state image shown, the redraws asked for and the timers that close wheel gestures.
 */
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "GUI/CDragDropSourceBase.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/BarStrip.h"
#include "Tests/DataModel/GUIWidgets/ClockTimers.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/Graphics/DrawerFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;

using CT::kCommand;
using CT::kControl;
using CT::kOption;

// A knob at (40, 30) of a hosted root, on a parameter at 0.2 (default 0.1), wheel timers on a
// manual clock; continuous unless a test gives it images.
class Knob : public ::testing::Test
{
protected:
    Knob()
    {
        knob.SetPosition(C2DPoint(40, 30));
        // Under the root the knob's local points have screen positions: (10, 40) in the knob is
        // (50, 70) in the root. The test that moves the knob during a drag depends on this.
        root.AddChild(&knob, 0, nullptr);
        knob.GetControl().SetStepsCount(-1);
    }
    // The knob is a member declared after the root and so is destroyed before it. Taking it out
    // here keeps the root from holding a child that is already gone.
    ~Knob() override { root.RemoveAllChildren(); }

    GUI::IMouseTarget& Mouse() { return *knob.GetMouseTarget(); }
    GUI::IKeyboardTarget& Keys() { return *knob.GetKeyboardTarget(); }
    // The path needs at least one point, since its first is the press and its last the release.
    // One modifier holds for the whole drag; tests that change it midway send the events
    // themselves.
    void Drag(std::vector<C2DPoint> path, int modifier = CT::kNoModifier)
    {
        Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(path.front(), modifier));
        for (std::size_t i = 1; i < path.size(); ++i)
            Mouse().OnMouseDrag(CT::CModifiedPointerEvent(path[i], modifier));
        Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(path.back(), modifier));
    }
    // Sends the down and the up of one and the same key, so a gesture that the press begins is
    // also ended.
    void Key(const GUI::IKeyEvent& event)
    {
        Keys().OnKeyDown(event);
        Keys().OnKeyUp(event);
    }

    // The order of these members matters: the timers take the clock, the host takes the root, and
    // the knob takes the parameter and the timers. Each is built after what it uses and destroyed
    // before it.
    CT::CCountedParam p{0.2, 0.1};
    CT::CManualClock clock;
    CT::CClockTimerProvider timers{clock};
    CT::CTestLightWidget root{C2DSize(400, 300)};
    GUI::CLightWidgetAdapter host{&root, 0};
    CGUIImageParamKnob knob{&p.param, &timers};
};

TEST_F(Knob, DragsCoverTheCourseOverThePixelRangeFinerWithShiftAlongTheirOrientation)
{
    struct Case
    {
        const char* name;
        bool horizontal;
        C2DPoint to;
        int modifier;
        double expected;
    };
    // Starting at 0.2, 30 pixels of 60 add 0.5, and with Shift 30 of 600 add 0.05. 30 down would
    // give -0.3 and stops at 0.0. A horizontal knob ignores vertical travel and keeps 0.2.
    const Case cases[] = {
        {"30 up", false, C2DPoint(10, -20), CT::kNoModifier, 0.7},
        {"30 up with Shift", false, C2DPoint(10, -20), CT::kShift, 0.25},
        {"30 down", false, C2DPoint(10, 40), CT::kNoModifier, 0.0},
        {"horizontal, 30 right", true, C2DPoint(40, 10), CT::kNoModifier, 0.7},
        {"horizontal, 30 up", true, C2DPoint(10, -20), CT::kNoModifier, 0.2},
    };
    for (const Case& c : cases)
    {
        p.param.SetValue(0.2);
        knob.SetOrientation(c.horizontal);
        Drag({C2DPoint(10, 10), c.to}, c.modifier);
        EXPECT_NEAR(p.Value(), c.expected, 1e-12) << c.name;
    }
    // Setting the value directly opens no gesture, so the five drags account for the whole count,
    // including the one that changes nothing.
    EXPECT_EQ(p.begun.Count(), 5);
    EXPECT_EQ(p.ended.Count(), 5) << "one gesture per drag";
}

TEST_F(Knob, ADragBackToWhereItBeganBringsBackTheValueItBeganWith)
{
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 40)));
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(10, 10)));
    EXPECT_NEAR(p.Value(), 0.7, 1e-12);
    // y is back where the press was, while x is 2 pixels off, which a vertical knob ignores.
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(12, 40)));
    EXPECT_NEAR(p.Value(), 0.2, 1e-12);
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(12, 40)));
}

TEST_F(Knob, APressThatHasNotMovedWritesNothing)
{
    CT::CEventCounter writes(p.param.GetValueChangedEvent());
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 40)));
    // The pointer does move, by 5 pixels sideways, but not along the knob's axis, so the drag has
    // no new value to write.
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(15, 40)));
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(15, 40)));
    EXPECT_EQ(writes.Count(), 0);
}

TEST_F(Knob, ShiftPressedMidDragContinuesFromTheCurrentValue)
{
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 40)));
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(10, 25)));
    EXPECT_NEAR(p.Value(), 0.45, 1e-12);
    // The point is the same and only Shift is new. Scaling all 15 pixels since the press by the
    // finer rate would make the value jump down to 0.2 + 15 / 600 = 0.225, so the fine drag has to
    // start from 0.45.
    Mouse().OnMouseDrag(CT::CModifiedPointerEvent(C2DPoint(10, 25), CT::kShift));
    EXPECT_NEAR(p.Value(), 0.45, 1e-12) << "no jump";
    Mouse().OnMouseDrag(CT::CModifiedPointerEvent(C2DPoint(10, 15), CT::kShift));
    EXPECT_NEAR(p.Value(), 0.45 + 10.0 / 600, 1e-12);
    // Shift is already up in this event, and its 10 pixels count at the full rate of 1/60 each,
    // added to what the fine part reached.
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(10, 5)));
    EXPECT_NEAR(p.Value(), 0.45 + 10.0 / 600 + 10.0 / 60, 1e-12) << "nor when Shift goes";
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(10, 5)));
}

TEST_F(Knob, ADragFollowsScreenPointsSoMovingTheKnobKeepsItsReference)
{
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 40)));
    knob.SetPosition(C2DPoint(40, 0));
    // The knob went up by 30, so local y 70 is now 0 + 70 = 70 on screen, the same as 30 + 40 at
    // the press. Measured in local points this would be a drag of 30 down, ending at 0.0.
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(10, 70)));
    EXPECT_NEAR(p.Value(), 0.2, 1e-12) << "the pointer stayed where it was on screen";
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(10, 70)));
}

TEST_F(Knob, TwoImagesMakeTwoPositionsAndShiftTenthsOfThem)
{
    knob.GetKnobGraphics().SetImagesCount(2);
    p.param.SetValue(0.0);
    Drag({C2DPoint(10, 10), C2DPoint(10, -10)});
    EXPECT_DOUBLE_EQ(p.Value(), 0.0) << "20 pixels of 60 snap back to the lower position";
    Drag({C2DPoint(10, 10), C2DPoint(10, -30)});
    EXPECT_DOUBLE_EQ(p.Value(), 1.0) << "40 pixels of 60 snap to the upper one";
    p.param.SetValue(0.0);
    Key(CT::CKeyPress(GUI::kKeyUp));
    EXPECT_DOUBLE_EQ(p.Value(), 1.0);
    p.param.SetValue(0.0);
    // With two positions a step is the whole range, and Shift takes a tenth of it. The result
    // stays at 0.1, between the positions, and does not snap.
    Key(CT::CKeyPress(GUI::kKeyUp, -1, CT::kShift));
    EXPECT_NEAR(p.Value(), 0.1, 1e-12);
}

TEST_F(Knob, TheFrameIsTheNearestOfTheImagesWithHalfWayTakingTheUpper)
{
    struct Case
    {
        int images;
        double value;
        int frame;
    };
    // The frame is value · (images - 1), rounded with halves going up: 0.375 · 4 = 1.5 gives 2,
    // 0.5 · 9 = 4.5 gives 5, and 0.7 · 63 = 44.1 gives 44.
    const Case cases[] = {{5, 0.375, 2}, {10, 1.0, 9}, {10, 0.5, 5}, {2, 0.49, 0}, {64, 0.7, 44}};
    for (const Case& c : cases)
    {
        knob.GetKnobGraphics().SetImagesCount(c.images);
        // This has to follow the images count, which sets the number of positions anew in each
        // round.
        knob.GetControl().SetStepsCount(-1);
        p.param.SetValue(c.value);
        EXPECT_EQ(knob.GetKnobGraphics().GetDrawer().GetFrameIndex(), c.frame) << c.images << " at " << c.value;
    }
}

TEST_F(Knob, OnlyANewFrameOrStateImageAsksForARedrawOfTheKnob)
{
    CParamKnobGraphics& graphics = knob.GetKnobGraphics();
    graphics.SetImagesCount(5);
    graphics.SetImage(PushableWidget::kStateNormal, CT::MakeBarStrip(5, 8, 4), nullptr);
    graphics.SetImage(PushableWidget::kStatePushed, CT::MakeBarStrip(5, 8, 4), nullptr);
    graphics.UpdateSize();
    knob.GetControl().SetStepsCount(-1);
    p.param.SetValue(0.0);
    CorvelTest::RedrawRecorder redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    // 0.1 · 4 = 0.4 rounds to frame 0, which is already shown. 0.9 · 4 = 3.6 then gives frame 4
    // and the single redraw.
    p.param.SetValue(0.1);
    EXPECT_TRUE(redraws.areas.empty()) << "0.1 still shows frame 0";
    p.param.SetValue(0.9);
    ASSERT_EQ(redraws.areas.size(), 1u);
    EXPECT_EQ(redraws.areas[0], Core::C2DRectangle(C2DPoint(0, 0), C2DSize(8, 4))) << "the knob, no more";
    knob.GetPushableState().SetPushed(true);
    EXPECT_EQ(redraws.areas.size(), 2u) << "the pushed strip";
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST_F(Knob, TheStripShowsTheFrameOfTheValueAndTheImageOfTheState)
{
    CParamKnobGraphics& graphics = knob.GetKnobGraphics();
    graphics.SetImagesCount(64);
    knob.GetControl().SetStepsCount(-1);
    graphics.SetImage(PushableWidget::kStateNormal, CT::MakeBarStrip(64, 64, 8), nullptr);
    graphics.SetImage(PushableWidget::kStatePushed, CT::MakeBarStrip(64, 64, 8), nullptr);
    // The knob takes its size from one frame of the strip, 64 × 8, and not from the whole strip.
    graphics.UpdateSize();
    EXPECT_EQ(knob.GetSize(), C2DSize(64, 8));
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 40)));
    // 30 pixels up bring 0.2 to 0.7, which is frame 44. The button stays down while the picture is
    // drawn, so it comes from the pushed strip.
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(10, 10)));
    EXPECT_EQ(graphics.GetDrawer().GetImageIndex(), PushableWidget::kStatePushed);
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawToBitmap(graphics, C2DSize(64, 8)));
    CT::SavePicture(*picture, "knob-frame-44.png");
    // A bar of 44 pixels fills columns 0 to 43, so 43 is its last pixel and 44 the first one
    // without it.
    EXPECT_EQ(CT::PixelAt(*picture, 43, 4), 0xFFFFFFFFu) << "frame 44 is a bar 44 pixels long";
    EXPECT_EQ(CT::PixelAt(*picture, 44, 4), 0u);
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(10, 10)));
    EXPECT_EQ(graphics.GetDrawer().GetImageIndex(), knob.GetPushableState().GetValue());
    EXPECT_NE(graphics.GetDrawer().GetImageIndex(), PushableWidget::kStatePushed);
}

TEST_F(Knob, ResetModifierAndRightClickWriteTheDefaultWithoutADrag)
{
    struct Case
    {
        const char* name;
        int modifier;
        int resetKey;
    };
    const Case cases[] = {{"Option-click", kOption, kOption}, {"Control-click", kControl, kControl}};
    for (const Case& c : cases)
    {
        p.param.SetValue(0.5);
        knob.GetMouseControl().SetResetModifierKey(c.resetKey);
        Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(10, 40), c.modifier));
        EXPECT_FALSE(p.param.IsCaptured()) << c.name << ": the reset is a gesture of its own";
        EXPECT_FALSE(knob.GetPushableState().IsPushed()) << c.name;
        // If the press had begun a drag, these 30 pixels would raise the value from 0.1 to 0.6.
        Mouse().OnMouseDrag(CT::CModifiedPointerEvent(C2DPoint(10, 10), c.modifier));
        Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(10, 10), c.modifier));
        EXPECT_DOUBLE_EQ(p.Value(), 0.1) << c.name;
    }
    p.param.SetValue(0.5);
    Mouse().OnRightButtonDown(CT::CPointerEvent(C2DPoint(10, 40)));
    EXPECT_DOUBLE_EQ(p.Value(), 0.1);
    EXPECT_TRUE(p.param.IsCaptured()) << "the right click's gesture lasts until the release";
    Mouse().OnRightButtonUp(CT::CPointerEvent(C2DPoint(10, 40)));
    // Two modifier clicks and one right click make three gestures; the ignored drags add none.
    EXPECT_EQ(p.begun.Count(), 3);
    EXPECT_EQ(p.ended.Count(), 3);
}

TEST_F(Knob, ACommandPressOnAKnobThatIsADragSourceLeavesTheDragToDragAndDrop)
{
    struct Case
    {
        const char* name;
        int modifier;
        bool dragSource;
        bool handled;
        double expected;
    };
    const Case cases[] = {
        {"plain drag of a drag source", CT::kNoModifier, true, true, 0.7},
        {"Command drag of a drag source", kCommand, true, false, 0.2},
        {"Command drag of a knob without a drag source", kCommand, false, true, 0.7},
    };
    // A drag source answers only where the knob's picture is hit, in every state: the bar of 0.2
    // is 13 pixels long.
    CParamKnobGraphics& graphics = knob.GetKnobGraphics();
    graphics.SetImagesCount(64);
    // Counting from the disabled to the pushed state relies on the state constants being
    // consecutive.
    for (int state = PushableWidget::kStateDisabled; state <= PushableWidget::kStatePushed; ++state)
        graphics.SetImage(state, CT::MakeBarStrip(64, 64, 8), nullptr);
    graphics.UpdateSize();
    knob.GetControl().SetStepsCount(-1);
    for (const Case& c : cases)
    {
        p.param.SetValue(0.2);
        // The source lives for one round only, so it is removed from the knob at the end of the
        // round, before it is destroyed.
        GUI::CDragDropSourceBase source;
        if (c.dragSource)
            knob.AddDragSource(&source);
        // The counters run on across the cases, so each case compares against its own starting
        // count.
        const int begun = p.begun.Count();
        // The point (2, 4) lies on the 13-pixel bar, so the drag source can answer. The move to y
        // = -26 is 30 pixels up, worth 0.5 if the knob takes it.
        Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(2, 4), c.modifier));
        const bool handled = Mouse().OnMouseDrag(CT::CModifiedPointerEvent(C2DPoint(2, -26), c.modifier));
        EXPECT_EQ(handled, c.handled) << c.name;
        // Capture and pushed state are read before the release, which would clear them and hide
        // the difference between the cases.
        EXPECT_EQ(p.param.IsCaptured(), c.handled) << c.name << ": only the knob's own drag is a gesture";
        EXPECT_EQ(knob.GetPushableState().IsPushed(), c.handled) << c.name;
        Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(2, -26), c.modifier));
        EXPECT_NEAR(p.Value(), c.expected, 1e-9) << c.name;
        EXPECT_EQ(p.begun.Count() - begun, c.handled ? 1 : 0) << c.name;
        EXPECT_EQ(p.ended.Count(), p.begun.Count()) << c.name;
        if (c.dragSource)
            knob.RemoveDragSource(&source);
    }
}

TEST_F(Knob, WheelStepsCloseTogetherAreOneGestureThatEndsOneToTwoDelaysAfterTheLast)
{
    for (int step = 0; step < 3; ++step)
    {
        if (step > 0)
            timers.Advance(50);
        // The steps come 50 ms apart, well within the 200 ms that the gesture at least stays open,
        // so each one prolongs it and none begins another.
        Mouse().OnMouseWheel(CT::CWheelStep(1));
    }
    EXPECT_NEAR(p.Value(), 0.2 + 3.0 / 60, 1e-12);
    // The value -1 means not ended yet. If the gesture never ends within the 500 ms, it remains
    // and fails the lower bound below.
    int endedAfter = -1;
    for (int ms = 1; ms <= 500 && endedAfter < 0; ++ms)
    {
        timers.Advance(1);
        if (p.ended.Count() > 0)
            endedAfter = ms;
    }
    EXPECT_EQ(p.begun.Count(), 1);
    EXPECT_EQ(p.ended.Count(), 1);
    EXPECT_GE(endedAfter, 200);
    EXPECT_LE(endedAfter, 400);
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

TEST_F(Knob, WithoutADelayOrAProviderEachWheelStepIsAGesture)
{
    // There are two ways to have no timer: a delay of 0 on the fixture's knob and a null provider
    // on the second one. Both knobs edit the same parameter, so three steps on each add up to six
    // gestures.
    knob.GetMouseControl().SetWheelEndCaptureDelay(0);
    CGUIImageParamKnob unclocked(&p.param, nullptr);
    for (GUI::IMouseTarget* target : {knob.GetMouseTarget(), unclocked.GetMouseTarget()})
        for (int step = 0; step < 3; ++step)
            target->OnMouseWheel(CT::CWheelStep(1));
    EXPECT_EQ(p.begun.Count(), 6);
    EXPECT_EQ(p.ended.Count(), 6);
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

TEST_F(Knob, AReversedWheelStepLowersTheValue)
{
    knob.GetMouseControl().SetReverseMouseWheel(true);
    knob.GetMouseControl().SetWheelEndCaptureDelay(0);
    // Eleven images make eleven positions, so one step is 1/10 and the reversed wheel goes from
    // 0.5 to 0.4.
    knob.GetKnobGraphics().SetImagesCount(11);
    p.param.SetValue(0.5);
    Mouse().OnMouseWheel(CT::CWheelStep(1));
    EXPECT_NEAR(p.Value(), 0.4, 1e-12);
}

TEST_F(Knob, OnAReversedViewerPlusRaisesTheValueAndUpLowersIt)
{
    knob.GetControl().SetReverse(true);
    p.param.SetValue(0.5);
    // The plus key acts on the value itself, whereas the arrow follows the reversed direction of
    // the viewer, so the same step of 1/60 has opposite signs.
    Key(CT::CharacterKey('+'));
    EXPECT_NEAR(p.Value(), 0.5 + 1.0 / 60, 1e-12);
    p.param.SetValue(0.5);
    Key(CT::CKeyPress(GUI::kKeyUp));
    EXPECT_NEAR(p.Value(), 0.5 - 1.0 / 60, 1e-12);
}

TEST_F(Knob, KeysStepPageAndResetEachInsideTheirPress)
{
    struct Case
    {
        const char* name;
        CT::CKeyPress key;
        double expected;
    };
    // A step is 1/60: a repeat count of 3 takes three at once, Shift takes a tenth of one, and a
    // page takes five. D writes the parameter's default of 0.1.
    const Case cases[] = {
        {"right", CT::CKeyPress(GUI::kKeyRight), 0.5 + 1.0 / 60},
        {"down three by repeat", CT::CKeyPress(GUI::kKeyDown, -1, CT::kNoModifier, 3), 0.5 - 3.0 / 60},
        {"left with Shift", CT::CKeyPress(GUI::kKeyLeft, -1, CT::kShift), 0.5 - 1.0 / 600},
        {"page up", CT::CKeyPress(GUI::kKeyPageUp), 0.5 + 5.0 / 60},
        {"minus", CT::CharacterKey('-'), 0.5 - 1.0 / 60},
        {"D", CT::CharacterKey('D'), 0.1},
        {"x does nothing", CT::CharacterKey('x'), 0.5},
    };
    for (const Case& c : cases)
    {
        p.param.SetValue(0.5);
        Keys().OnKeyDown(c.key);
        EXPECT_NEAR(p.Value(), c.expected, 1e-12) << c.name;
        Keys().OnKeyUp(c.key);
        EXPECT_FALSE(p.param.IsCaptured()) << c.name;
    }
}

TEST_F(Knob, OnlyTheReleaseOfAHandledKeyOrTheFocusLossEndsAKeyGesture)
{
    Keys().OnKeyDown(CT::CKeyPress(GUI::kKeyUp));
    Keys().OnKeyUp(CT::CharacterKey('x'));
    EXPECT_TRUE(p.param.IsCaptured()) << "an unhandled key ends nothing";
    // The arrow key is still down here, and its key up may never reach a widget without focus, so
    // losing the focus has to close the gesture.
    Keys().OnFocusLost(CT::CPointerEvent(C2DPoint()));
    EXPECT_FALSE(p.param.IsCaptured());
    EXPECT_EQ(p.ended.Count(), 1);
}

TEST_F(Knob, WithTheDefaultKeysOffNoKeyActsAndTheFiltersGetTheDelegatesAnswer)
{
    knob.GetKeyboardControl().SetEnabled(false);
    EXPECT_FALSE(Keys().IsKeyHandled(CT::CKeyPress(GUI::kKeyUp)));
    EXPECT_FALSE(Keys().IsKeyHandled(CT::CharacterKey('+')));
    Key(CT::CKeyPress(GUI::kKeyUp));
    EXPECT_DOUBLE_EQ(p.Value(), 0.2);
    EXPECT_EQ(p.begun.Count(), 0);
    knob.GetKeyboardControl().SetEnabled(true);
    // Switching the keys on again makes them handled, Shift by itself included, while Tab is still
    // refused.
    for (int code : {GUI::kKeyShift, GUI::kKeyUp, GUI::kKeyPageDown})
        EXPECT_TRUE(Keys().IsKeyHandled(CT::CKeyPress(code))) << code;
    EXPECT_TRUE(Keys().IsKeyHandled(CT::CharacterKey('e')));
    EXPECT_FALSE(Keys().IsKeyHandled(CT::CKeyPress(GUI::kKeyTab)));
}

TEST_F(Knob, AOnePositionKnobKeepsItsValueOnWheelAndArrows)
{
    // One image leaves one position and therefore no step to take. The value has to stay at 0.3
    // and not be pulled to an end of the range.
    knob.GetKnobGraphics().SetImagesCount(1);
    p.param.SetValue(0.3);
    Mouse().OnMouseWheel(CT::CWheelStep(1));
    Key(CT::CKeyPress(GUI::kKeyUp));
    Key(CT::CKeyPress(GUI::kKeyPageDown));
    EXPECT_DOUBLE_EQ(p.Value(), 0.3);
}

TEST_F(Knob, DestroyingTheKnobEndsAPendingWheelGesture)
{
    // Created with new so that the test can destroy it while the wheel gesture is open. The
    // parameter and the timers belong to the fixture and outlive it, which lets both be examined
    // afterwards.
    auto* pending = new CGUIImageParamKnob(&p.param, &timers);
    pending->GetMouseTarget()->OnMouseWheel(CT::CWheelStep(1));
    EXPECT_TRUE(p.param.IsCaptured());
    delete pending;
    EXPECT_FALSE(p.param.IsCaptured());
    // A timer left behind would later fire for a knob that no longer exists.
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

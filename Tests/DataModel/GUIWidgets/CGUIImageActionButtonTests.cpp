/*
 * Presses an action button by mouse and by Enter, and checks how often its action runs, how many
 * captures begin and end, and whether the button shows as pushed. A press pushes the button and
 * begins a capture; the release runs the action, unless the button is told to run it on the press.
 * Captures are counted apart from runs, because a gesture that runs nothing must still end its
 * capture. The fixture's button is hosted in a helper that plays the mouse gestures, while the
 * image button gets its events directly.
 */
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"

#include <gtest/gtest.h>

#include "DataModel/CAction.h"
#include "DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/BarStrip.h"
#include "Tests/DataModel/GUIWidgets/ButtonPointer.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
namespace CT = Corvel::Test;
using namespace PushableWidget;

// An action counting its runs, and the gestures of the control that presses it.
struct CountedAction
{
    int runs = 0;
    // The lambda holds this and the action holds the address of the command, so the struct must
    // stay where it was built.
    CT::CLambdaCommand command{[this] { ++runs; }};
    Objects::CAction action{&command, 0};
};

// An invisible action button (hit all over) with a main and a right-click action.
class ActionButton : public ::testing::Test
{
protected:
    bool Pushed() { return button.GetPushableState().GetValue() == kStatePushed; }
    GUI::IKeyboardTarget& Keys() { return *button.GetKeyboardTarget(); }

    // Declared in order of use: the button takes the actions' addresses, the counters listen to
    // the button's main control, and the host drives the button. Destruction in reverse order
    // takes the users away first.
    CountedAction main, right;
    CGUIInvisibleActionButton button{&main.action, &right.action};
    CT::CEventCounter begun{button.GetActionControl().GetCaptureBegunEvent()};
    CT::CEventCounter ended{button.GetActionControl().GetCaptureEndedEvent()};
    CT::CHostedButton hosted{button};
};

TEST_F(ActionButton, TheActionRunsOnceOnReleaseOrOnPressWhenToldTo)
{
    for (bool onDown : {false, true})
    {
        // The runs start again for each round but the capture counters go on, hence the totals of
        // 2 after the loop.
        main.runs = 0;
        button.GetUserControl().SetExecuteOnMouseDown(onDown);
        hosted.Press();
        EXPECT_EQ(main.runs, onDown ? 1 : 0) << onDown;
        EXPECT_TRUE(Pushed());
        hosted.Release();
        EXPECT_EQ(main.runs, 1) << onDown;
        EXPECT_FALSE(Pushed());
    }
    EXPECT_EQ(right.runs, 0);
    EXPECT_EQ(begun.Count(), 2);
    EXPECT_EQ(ended.Count(), 2);
}

TEST_F(ActionButton, DraggingOutEndsTheCaptureAndRunsNothingAndBackInRunsOnce)
{
    CT::CEventCounter rightEnded(button.GetRightClickActionControl().GetCaptureEndedEvent());
    hosted.Press();
    // Leaving ends the capture at once, so the release outside has nothing left to end or run.
    hosted.DragTo(CT::kOutside);
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(ended.Count(), 1) << "on leaving";
    EXPECT_EQ(rightEnded.Count(), 1) << "both controls";
    hosted.Release(CT::kOutside);
    EXPECT_EQ(main.runs, 0);

    hosted.Press();
    hosted.DragTo(CT::kOutside);
    hosted.DragTo(CT::kInside);
    EXPECT_TRUE(Pushed());
    EXPECT_EQ(main.runs, 0) << "coming back runs nothing";
    hosted.Release();
    EXPECT_EQ(main.runs, 1);
    // One capture from the first gesture and two from the second: the drag out ends one, and
    // coming back begins another that the release ends.
    EXPECT_EQ(ended.Count(), 3);
}

TEST_F(ActionButton, ADoubleClickRunsTheActionTwice)
{
    hosted.Click();
    // No release follows this event, so its handler alone has to run the action and leave the
    // button unpushed.
    button.GetMouseTarget()->OnLeftDoubleClick(CT::CPointerEvent(C2DPoint(5, 5)));
    EXPECT_EQ(main.runs, 2);
    EXPECT_FALSE(Pushed());
}

TEST_F(ActionButton, TheRightButtonRunsTheRightClickActionOrOnlyPushesWithoutOne)
{
    hosted.Mouse().OnMouseMove(CT::CPointerEvent(CT::kInside));
    hosted.Mouse().OnRightButtonDown(CT::CPointerEvent(CT::kInside));
    EXPECT_TRUE(Pushed());
    hosted.Mouse().OnRightButtonUp(CT::CPointerEvent(CT::kInside));
    EXPECT_EQ(right.runs, 1);
    EXPECT_EQ(main.runs, 0);
    // Without a right-click action the gesture still captures, but it must not fall back on the
    // main action.
    button.GetRightClickActionControl().Connect(nullptr);
    hosted.Mouse().OnRightButtonDown(CT::CPointerEvent(CT::kInside));
    hosted.Mouse().OnRightButtonUp(CT::CPointerEvent(CT::kInside));
    EXPECT_EQ(right.runs, 1);
    EXPECT_EQ(main.runs, 0);
    // This counter listens to the main control, which takes part in the captures of the right
    // button too.
    EXPECT_EQ(ended.Count(), 2);
}

TEST_F(ActionButton, EnterRunsTheActionOnItsReleaseUnlessTheDefaultKeysAreOff)
{
    const CT::CKeyPress enter(GUI::kKeyReturn);
    EXPECT_TRUE(Keys().IsKeyHandled(enter));
    Keys().OnKeyDown(enter);
    EXPECT_EQ(main.runs, 0);
    Keys().OnKeyUp(enter);
    EXPECT_EQ(main.runs, 1);
    EXPECT_FALSE(Keys().IsKeyHandled(CT::CKeyPress(GUI::kKeyUp)));
    button.GetUserControl().SetEnabled(false);
    EXPECT_FALSE(Keys().IsKeyHandled(enter));
    // The keys are sent although the button declines them, to show that the handlers themselves do
    // nothing.
    Keys().OnKeyDown(enter);
    Keys().OnKeyUp(enter);
    EXPECT_EQ(main.runs, 1);
}

TEST_F(ActionButton, LosingTheFocusWithEnterHeldUnpushesRunsNothingAndEndsTheCapture)
{
    const CT::CKeyPress enter(GUI::kKeyReturn);
    Keys().OnKeyDown(enter);
    EXPECT_TRUE(Pushed());
    Keys().OnFocusLost(CT::CPointerEvent(C2DPoint()));
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(ended.Count(), 1);
    // The key comes up after the focus has gone and finds no push to finish, so the action must
    // not run.
    Keys().OnKeyUp(enter);
    EXPECT_EQ(main.runs, 0);
}

TEST_F(ActionButton, ADisabledActionGreysTheButtonOutAtOnce)
{
    EXPECT_TRUE(button.IsEnabled());
    // No click or redraw comes between this and the checks: the button has to follow the action's
    // own change.
    main.action.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(button.GetPushableState().GetValue(), kStateDisabled);
    main.action.SetEnabled(true);
    EXPECT_TRUE(button.IsEnabled());
    CGUIInvisibleActionButton unbound{nullptr, nullptr};
    EXPECT_FALSE(unbound.IsEnabled()) << "no action to run";
}

TEST(ImageActionButton, ShowsThePushedImageWhileHeld)
{
    CountedAction main;
    CGUIImageActionButton button{&main.action, nullptr};
    button.GetButtonGraphics().SetStateImage(kStateNormal, CT::MakeBarStrip(1, 8, 4), nullptr);
    // Both states have 8 by 4 pictures, and fitting gives the button that size, so the point (1,
    // 1) used below lies inside it.
    button.GetButtonGraphics().SetStateImage(kStatePushed, CT::MakeBarStrip(1, 8, 4), nullptr);
    button.GetButtonGraphics().FitToImages();
    EXPECT_EQ(button.GetSize(), Core::C2DSize(8, 4));
    button.GetMouseTarget()->OnLeftButtonDown(CT::CPointerEvent(C2DPoint(1, 1)));
    EXPECT_EQ(button.GetPushableState().GetValue(), kStatePushed);
    button.GetMouseTarget()->OnLeftButtonUp(CT::CPointerEvent(C2DPoint(1, 1)));
    EXPECT_EQ(main.runs, 1);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

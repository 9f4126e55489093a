/*
 * Checks how a widget's enabled, pushed, mouse-over and focus flags fold into one state value, and
 * when that value notifies. The widget sits in an adapter that feeds it pointer events; the state
 * object follows the widget and is given the pushed flag through SetPushed. A state that goes away
 * before its widget has to stop following it, which the last test covers.
 */
#include "DataModel/GUIWidgets/CPushableWidgetState.h"

#include <gtest/gtest.h>

#include "GUI/CLightWidgetAdapter.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;
using namespace PushableWidget;

// A 100 × 100 widget hosted in an adapter, so that the pointer and the focus are real.
class PushableState : public ::testing::Test
{
protected:
    void PointerInside() { adapter.GetMouseTarget()->OnMouseMove(CT::CPointerEvent(C2DPoint(50, 50))); }

    // Declaration order matters: the adapter and the state refer to the widget, so the widget is
    // built first and destroyed last.
    CT::CTestLightWidget widget{C2DSize(100, 100)};
    GUI::CLightWidgetAdapter adapter{&widget, 0};
    CPushableWidgetState state{widget};
};

TEST_F(PushableState, TheValueFollowsTheWidgetWithPushedAboveMouseOverAboveFocus)
{
    struct Case
    {
        const char* name;
        bool enabled, pushed, mouse, focus;
        EStateValue expected;
    };
    const Case cases[] = {
        {"disabled and pushed under the mouse", false, true, true, true, kStateDisabled},
        {"disabled", false, false, false, false, kStateDisabled},
        {"pushed under the mouse", true, true, true, false, kStatePushed},
        {"pushed", true, true, false, false, kStatePushed},
        {"focus and mouse", true, false, true, true, kStateMouseOver},
        {"focus", true, false, false, true, kStateFocused},
        {"nothing", true, false, false, false, kStateNormal},
    };
    for (const Case& c : cases)
    {
        // Fresh objects per case, so no hover, focus or pushed flag carries over from the row
        // before.
        CT::CTestLightWidget tested(C2DSize(100, 100));
        GUI::CLightWidgetAdapter host(&tested, 0);
        CPushableWidgetState testedState(tested);
        if (c.mouse)
            host.GetMouseTarget()->OnMouseMove(CT::CPointerEvent(C2DPoint(50, 50)));
        if (c.focus)
        {
            // Without a native view the platform's focus gain is what the test sends.
            tested.SetFocus(true);
            tested.GetKeyboardTarget()->OnFocusGained(CT::CPointerEvent(C2DPoint()));
        }
        testedState.SetPushed(c.pushed);
        // Comes last, so the other flags are set while the widget is still enabled; the checks
        // below show that hover and focus survive disabling and are merely outranked.
        tested.SetEnabled(c.enabled);
        EXPECT_EQ(tested.IsMouseOver(), c.mouse) << c.name;
        EXPECT_EQ(tested.HasFocus(), c.focus) << c.name;
        EXPECT_EQ(testedState.GetValue(), c.expected) << c.name;
    }
}

TEST_F(PushableState, OnlyChangesNotifyAndTheFlagHasItsOwnEvent)
{
    CT::CEventCounter valueChanges(state.GetValueChangedEvent()), pushedChanges(state.GetPushedChangedEvent());
    EXPECT_EQ(state.GetValue(), kStateNormal);
    PointerInside();
    EXPECT_EQ(state.GetValue(), kStateMouseOver);
    state.SetPushed(true);
    state.SetPushed(true);
    EXPECT_EQ(state.GetValue(), kStatePushed);
    // Hover and push make 2; the repeated SetPushed(true) adds none.
    EXPECT_EQ(valueChanges.Count(), 2);
    EXPECT_EQ(pushedChanges.Count(), 1) << "setting the flag it holds is no change";
    EXPECT_FALSE(state.Update()) << "nothing moved";
    state.SetPushed(false);
    // The pointer is still inside, so releasing falls back to mouse over rather than to normal.
    EXPECT_EQ(state.GetValue(), kStateMouseOver);
    EXPECT_EQ(pushedChanges.Count(), 2);
}

TEST_F(PushableState, AStateDestroyedBeforeItsWidgetNoLongerFollowsIt)
{
    // A state left connected would be run from freed memory here (the sanitizer sees it).
    delete new CPushableWidgetState(widget);
    widget.SetEnabled(false);
    EXPECT_EQ(state.GetValue(), kStateDisabled) << "the remaining state still follows";
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
